// A test run reads and writes nothing of the user's own: HOME and the XDG
// folders point at a fresh temporary folder for the life of the object
// (made in main, before anything reads them), removed afterwards. The
// program speaks Polish unless a test chooses another language.
#pragma once

#include <sys/stat.h>

#include <cstdlib>

#include <string>

#include "tests/support/test_files.h"

class IsolatedHome {
 public:
  IsolatedHome() {
    const std::string home = root_.Mkdir("home");
    env_.Set("HOME", home);
    env_.Set("XDG_CONFIG_HOME", root_.Mkdir("home/.config"));
    env_.Set("XDG_DATA_HOME", root_.Mkdir("home/.local/share"));
    env_.Set("XDG_STATE_HOME", root_.Mkdir("home/.local/state"));
    env_.Set("XDG_CACHE_HOME", root_.Mkdir("home/.cache"));
    const std::string runtime = root_.Mkdir("runtime");
    ::chmod(runtime.c_str(), 0700);  // Qt refuses a runtime folder others can read
    env_.Set("XDG_RUNTIME_DIR", runtime);
    // Polish, whatever the desktop's language, unless a test chooses
    env_.Set("OEECALC_LANG", "pl");
  }
  const std::string& root() const { return root_.path(); }

 private:
  TempFolder root_;
  EnvGuard env_;
};

// Qt's offscreen platform unless the caller chose one (QT_QPA_PLATFORM).
inline void UseOffscreenUnlessChosen() {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}
