// Scoped installers of the process-wide services a test replaces: each
// guard remembers what was installed when it was made and puts it back in
// its destructor, so a test that stops early (a failed ASSERT_*) leaves
// nothing of its own behind for the next one.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/uPLX_CORE.h"
#include "core/uPLX_D.h"
#include "lib/PlxWholeFile.h"
#include "lib/uPLXL.h"

// A service installed through a setter that returns the one it replaces:
// Set installs (as often as the test likes), the destructor reinstalls the
// one that was there before the guard.
template <class T, T (*Install)(T)>
class ScopedService {
 public:
  ScopedService() : previous_(Install(T{})) { Install(previous_); }
  explicit ScopedService(T value) : previous_(Install(value)) {}
  ~ScopedService() { Install(previous_); }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

  void Set(T value) { Install(value); }
  T previous() const { return previous_; }

 private:
  T previous_;
};

// The whole-file replace's test seam.
using ReplaceHookGuard = ScopedService<TReplaceHook, SetReplaceHook>;
// The phrase lookup that names months and days.
using PhraseHookGuard = ScopedService<TPhraseHook, SetPhraseHook>;
// The source of "now".
using ClockHookGuard = ScopedService<TClockHook, SetClockHook>;
// The utility unit's system services (the object must outlive the guard).
using SystemServicesGuard = ScopedService<TPlxSystemServices*, SetSystemServices>;

// The process-wide format settings (separators, date and time pictures):
// the start of the framework changes them, and so do tests.
class FormatSettingsGuard {
 public:
  FormatSettingsGuard() : saved_(FormatSettings()) {}
  ~FormatSettingsGuard() { FormatSettings() = saved_; }
  FormatSettingsGuard(const FormatSettingsGuard&) = delete;
  FormatSettingsGuard& operator=(const FormatSettingsGuard&) = delete;

 private:
  TFormatSettings saved_;
};

// The dialog service of the framework core, plx_core().D: its windows and
// the settings a test or a window changes (touch mode, layer, the form the
// messages follow, the last anchor). Install puts a backend in for the life
// of the guard; the destructor restores the settings and the backend that
// was there before: none, or the one an enclosing guard installed. A
// backend installed before the guard by anything else cannot be put back
// (the service hands out no owner of it); the guard then leaves none and
// the test fails, naming the leak.
class DialogServiceGuard {
 public:
  DialogServiceGuard() : outer_(innermost_), saved_(Save()) { innermost_ = this; }
  explicit DialogServiceGuard(std::shared_ptr<TPLX_DialogUI> ui) : DialogServiceGuard() { Install(std::move(ui)); }
  ~DialogServiceGuard() {
    TPLX_Dialog& d = plx_core().D;
    innermost_ = outer_;
    const std::shared_ptr<TPLX_DialogUI> before = outer_ ? outer_->installed_ : nullptr;
    if (saved_.ui && saved_.ui != before.get())
      ADD_FAILURE() << "a dialog backend was installed without a guard before this test's guard; it is removed";
    d.SetUI(saved_.ui == before.get() ? before : nullptr);
    d.dialog_touch = saved_.dialog_touch;
    d.use_Layer = saved_.use_Layer;
    d.master_form = saved_.master_form;
    d.return_anchor = saved_.return_anchor;
    d.touch_key_pass = saved_.touch_key_pass;
  }
  DialogServiceGuard(const DialogServiceGuard&) = delete;
  DialogServiceGuard& operator=(const DialogServiceGuard&) = delete;

  // Installs ui (nullptr for none) into the service.
  void Install(std::shared_ptr<TPLX_DialogUI> ui) {
    installed_ = std::move(ui);
    plx_core().D.SetUI(installed_);
  }

 private:
  struct Saved {
    TPLX_DialogUI* ui;
    bool dialog_touch;
    uint8_t use_Layer;
    void* master_form;
    std::string return_anchor;
    bool touch_key_pass;
  };
  static Saved Save() {
    const TPLX_Dialog& d = plx_core().D;
    return {d.UI(), d.dialog_touch, d.use_Layer, d.master_form, d.return_anchor, d.touch_key_pass};
  }

  inline static DialogServiceGuard* innermost_ = nullptr;
  DialogServiceGuard* outer_;
  Saved saved_;
  std::shared_ptr<TPLX_DialogUI> installed_;
};

// What a main window installs when it is made: the dialog backend and the
// system services (and its own form as the one messages follow).
struct WindowServicesGuard {
  DialogServiceGuard dialogs;
  SystemServicesGuard system;
};

// The C library's global locale (every category), restored to what it was.
class CLocaleGuard {
 public:
  CLocaleGuard() : saved_(std::setlocale(LC_ALL, nullptr)) {}
  ~CLocaleGuard() { std::setlocale(LC_ALL, saved_.c_str()); }
  CLocaleGuard(const CLocaleGuard&) = delete;
  CLocaleGuard& operator=(const CLocaleGuard&) = delete;

  // setlocale(LC_ALL, name): the name it set, or nullptr when the locale
  // is not there.
  const char* Set(const char* name) { return std::setlocale(LC_ALL, name); }

 private:
  std::string saved_;
};

// The time zone of the C library's local-time functions (TZ), read again
// when it is set and when the guard restores it.
class TimeZoneGuard {
 public:
  TimeZoneGuard() {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  ~TimeZoneGuard() {
    if (saved_)
      ::setenv("TZ", saved_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }
  TimeZoneGuard(const TimeZoneGuard&) = delete;
  TimeZoneGuard& operator=(const TimeZoneGuard&) = delete;

  void Set(const char* tz) {
    ::setenv("TZ", tz, 1);
    ::tzset();
  }

 private:
  std::optional<std::string> saved_;
};

// The file-mode creation mask of the process.
class UmaskGuard {
 public:
  explicit UmaskGuard(mode_t mask) : saved_(::umask(mask)) {}
  ~UmaskGuard() { ::umask(saved_); }
  UmaskGuard(const UmaskGuard&) = delete;
  UmaskGuard& operator=(const UmaskGuard&) = delete;

 private:
  mode_t saved_;
};
