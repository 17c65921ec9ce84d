#include "app/calc_startup.h"

#include "core/uPLX_CORE.h"
#include "core/uPLX_Lang.h"
#include "lib/PlxWholeFile.h"
#include "lib/uPLXL.h"
#include "mes/uMES_PLX.h"

namespace {

// The calculator's folder in the user's data, as the framework names its
// user-data folder (TPMES_PLX::ClientVersionSet).
constexpr const char* kDataSubFolder = "orvexsoft/zephan_mes_client_pro/";

}  // namespace

std::string SetsFileIn(const std::string& programFolder) {
  if (PermitsWriting(programFolder)) return programFolder + "sets.ini";
  const std::string data = myfile.GetSpecialFolderPath(35);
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
