#include "app/model/calc_startup.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/uPLX_CORE.h"
#include "core/uPLX_Lang.h"
#include "lib/PlxWholeFile.h"
#include "lib/uPLXL.h"
#include "mes/uMES_PLX.h"

namespace fs = std::filesystem;

namespace {

// The calculator's folder in the user's data, as the framework names its
// user-data folder (TPMES_PLX::ClientVersionSet).
constexpr const char* kDataSubFolder = "orvexsoft/zephan_mes_client_pro/";

}  // namespace

bool InstalledIn(const std::string& programFolder) {
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(fs::path(programFolder), ec);
  if (ec || folder.filename() != "bin") return false;
  // the installed data folder beside the program's folder, as an install
  // under any prefix lays it out
  if (fs::is_directory(folder / OEE_LANG_FROM_PROGRAM, ec)) return true;
  for (const char* system : {"/usr/bin", "/usr/local/bin", "/bin", "/usr/games", "/usr/local/games"})
    if (folder == system) return true;
  const char* home = std::getenv("HOME");
  return home && *home && folder == fs::weakly_canonical(fs::path(home) / ".local/bin", ec);
}

std::string SetsFileIn(const std::string& programFolder) {
  const bool installed = InstalledIn(programFolder);
  if (!installed && PermitsWriting(programFolder)) return programFolder + "sets.ini";
  std::string data = myfile.GetSpecialFolderPath(Tmyfile::kDataFolder);
  if (data.empty() && installed) {
    // no home in the environment (a service, "env -i"): the account's home
    const passwd* user = ::getpwuid(::getuid());
    if (user && user->pw_dir && *user->pw_dir) data = myfile.ForceBackslash(user->pw_dir) + ".local/share/";
  }
  if (data.empty()) return programFolder + "sets.ini";
  return data + kDataSubFolder + "sets.ini";
}

std::string DefaultSetsFile() { return SetsFileIn(AppFolder()); }

bool MakeDefaultSetsFolder() {
  const std::string file = DefaultSetsFile();
  return myfile.MakeDir(file.substr(0, file.rfind('/') + 1));
}

void StartFramework(CalcStart how) {
  static bool started = false;
  if (started) return;
  const bool window = how == CalcStart::Window;
  plx_core().CFG.S.make_folders = window;
  // the Polish files for translators are written by the window's start only
  if (!window) plx_lang().generate_pl_file = false;
  pmes_plx().plx_init(0);
  started = true;
  if (window) MakeDefaultSetsFolder();
}
