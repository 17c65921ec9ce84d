#include "core/uPLX_CORE.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "lib/PlxIniFile.h"
#include "lib/uPLXL.h"

TPLXCore& plx_core() {
  // created once, never freed: the framework's services live as long as the process
  static TPLXCore* core = new TPLXCore();
  return *core;
}

// ---------------------------------------------------------------------------
// Small services

void TPLX_DIC::SetDict(int32_t nr, const std::string& name, int32_t phrase, const std::string& remarks,
                       const std::string& code) {
  dicts.push_back({nr, name, phrase, remarks, code});
}

void TPLX_LDICT::Add(int32_t list, const std::string& text) { entries.push_back({list, text, 0}); }
void TPLX_LDICT::AddL(int32_t list, int32_t phrase) { entries.push_back({list, {}, phrase}); }

std::vector<TPLX_LDictEntry> TPLX_LDICT::List(int32_t list) const {
  std::vector<TPLX_LDictEntry> out;
  for (const auto& e : entries)
    if (e.list == list) out.push_back(e);
  return out;
}

void TPLX_USR::AddProfil(const std::string& name) { profiles.push_back(name); }
void TPLX_USR::AddUP(const std::string& name, const std::string& prefix, bool flag) {
  rights.push_back({name, prefix, flag});
}

// ---------------------------------------------------------------------------
// Version texts

void TappVersion::SetVer(const std::string& appName, int32_t nrV, int32_t nrSV, int32_t nrC) {
  S.AppName = appName;
  S.nrVersion = nrV;
  S.nrSubVersion = nrSV;
  S.nrCompile = nrC;
}

void TappVersion::SetAppEnv(const std::string& user_path, bool as_net) {
  owner_.S.path_user_folder = user_path;
  owner_.A.network = as_net;
  const std::string v = std::to_string(S.nrVersion);
  const std::string sv = std::to_string(S.nrSubVersion);
  const std::string c = std::to_string(S.nrCompile);
  ProgramIDShort = v + "." + sv + "." + c;
  ProgramId = " " + ProgramIDShort;
  ProgramIDhtml = "<b><font color=\"" + S.HtmlPColor + "\" ></font> " + v + "." + sv + ".</b>" + c;
  ProgramIDhtml_full = ProgramIDhtml + "   <font size=\"8\"></font>";
  ProgramVer.clear();
}

TPLX_Config::TPLX_Config() : V(*this) {}
TPLX_Config::~TPLX_Config() = default;

// ---------------------------------------------------------------------------
// Helpers

std::string ExeFileNameNoExt() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.stem().string();
}

std::string UserThousandSeparator() {
  // a locale object of our own: the global C and C++ locales stay as they are
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return ",";
  const char* sep = nl_langinfo_l(THOUSEP, loc);
  std::string out = sep ? std::string(sep) : std::string();
  freelocale(loc);
  return out.empty() ? std::string(",") : out;
}

namespace {

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// TPLXCore

TPLXCore::TPLXCore() = default;

TPLXCore::~TPLXCore() {
  DEBUG.Stop();
  OneInstanceMutexDestroy();
}

void TPLXCore::Start(bool full) { Start(full, AppFolder(), ExeFileNameNoExt()); }

void TPLXCore::Start(bool full, const std::string& exeFolder, const std::string& exeNameNoExt) {
  TPLX_ConfigSet& S = CFG.S;
  TPLX_ConfigAfter& A = CFG.A;
  appFolder_ = myfile.ForceBackslash(exeFolder);

  // Process-wide formats of our own, whatever the regional settings.
  TFormatSettings& fs = FormatSettings();
  fs.DecimalSeparator = '.';
  fs.ShortDateFormat = "yyyy-mm-dd";
  fs.DateSeparator = '-';
  fs.TimeSeparator = ':';
  fs.ShortTimeFormat = "hh:nn:ss";
  fs.ThousandSeparator = UserThousandSeparator();
  VCL.UpdateFormatSettings = false;

  // Hints: lime, visible for a minute.
  VCL.HintColor = 0x0000FF00;
  VCL.HintHidePause = 60000;
  if (host_) host_->SetHints(VCL.HintColor, VCL.HintHidePause);

  // The application's title.
  VCL.AppTitle = CFG.V.S.AppName;
  if (host_) host_->SetTitle(VCL.AppTitle);

  // The first lines of the configuration record: the program and its version.
  config_info.clear();
  config_info.push_back("application: " + CFG.V.S.AppName);
  config_info.push_back("version: " + CFG.V.ProgramId);

  // The server INI file's name, when the program gives none.
  if (S.serwer_ini_name.empty()) S.serwer_ini_name = "serwer.ini";

  // Database path: given by the program, else from the server INI.
  A.SerwerIni.reset();
  if (!S.set_serwer_path.empty()) {
    A.path_SerwerDataBase = S.set_serwer_path;
  } else {
    A.SerwerIni = std::make_unique<TIniFile>(appFolder_ + S.serwer_ini_name);
    A.path_SerwerDataBase = A.SerwerIni->ReadString("sql", "baza", "");
    A.SerwerIniFileName = appFolder_ + S.serwer_ini_name;
  }

  // The executable's folder, its bin/ folder and the executable's name.
  A.path_exe = appFolder_;
  A.path_bin = A.path_exe + "bin/";
  A.FileNameNoExt = exeNameNoExt;

  // The user-data folder.
  const std::string local = A.SerwerIni ? A.SerwerIni->ReadString("local", "path", "") : std::string();
  S.path_user_ini_controll = !local.empty();
  auto shellFolder = [&](int index) {
    // without a home folder the executable's folder stands in, so that the
    // data never lands relative to the working folder
    std::string base = myfile.GetSpecialFolderPath(index);
    if (base.empty()) base = A.path_exe;
    return base + S.path_user_folder;
  };
  if (!local.empty()) {
    if (SameTextAscii(local, "APPLICATION"))
      A.path_user_folder = A.path_exe;
    else if (SameTextAscii(local, "USER"))
      A.path_user_folder = shellFolder(26);
    else
      A.path_user_folder = shellFolder(35);
  } else if (!S.path_user_folder.empty()) {
    A.path_user_folder = shellFolder(35);
  } else {
    A.path_user_folder = A.path_exe;
  }
  A.path_user_folder = myfile.ForceBackslash(A.path_user_folder);
  if (S.make_folders) myfile.MakeDir(A.path_user_folder);  // a failure shows where the data is written

  // The local databases lie in the user-data folder.
  A.local_database_path = A.path_user_folder + "bazy/";

  // Record the folders chosen so far.
  config_info.emplace_back();
  config_info.push_back("serwerini: " + appFolder_ + S.serwer_ini_name);
  config_info.push_back("serwer: " + A.path_SerwerDataBase);
  config_info.push_back("path_user: " + A.path_user_folder);
  config_info.push_back("local_database_path: " + A.local_database_path);

  // The program's own INI files (nothing is created until written).
  A.SetIniFile = A.path_user_folder + A.FileNameNoExt + "Sets.ini";
  {
    const std::filesystem::path p(A.SetIniFile);
    std::string noExt = A.SetIniFile.substr(0, A.SetIniFile.size() - p.extension().string().size());
    A.SetLIniFile = noExt + "LSets.ini";
    A.SetLIniFileEx = std::filesystem::path(A.SetLIniFile).filename().string();
  }
  A.AppIniFile = std::make_unique<TIniFile>(A.SetIniFile);
  A.AppLIniFile = std::make_unique<TIniFile>(A.SetLIniFile);
  config_info.push_back("set_ini: " + A.SetIniFile);

  // Debugging switches.
  const std::string plxIni = appFolder_ + "_plx.ini";
  if (FileExists(plxIni)) {
    A.dbg_inifile = std::make_unique<TIniFile>(plxIni);
    A.dbg_lock_splash = A.dbg_inifile->ReadBool("set", "lock_splash", false);
    A.dbg_1stdatabase_test = A.dbg_inifile->ReadBool("set", "lock_emb_server", false);
  } else {
    A.dbg_inifile.reset();
    A.dbg_lock_splash = false;
    A.dbg_1stdatabase_test = false;
  }

  // The temporary folder (one level).
  A.path_temp_directory = myfile.f_FolderTemp() + "orvex_temporary/";
  if (S.make_folders) {
    std::error_code ec;
    std::filesystem::create_directory(A.path_temp_directory, ec);
  }
  config_info.push_back("temp: " + A.path_temp_directory);

  // The debugging console, when the program asks for it.
  A.console_active = S.use_console;
  if (A.console_active) DEBUG.Start();

  // A full start registers the dialogs and creates the base database.
  if (full) {
    D.RegisterDialogForComponents();
    DB.CreateBaseDataBase();
  }
}

void TPLXCore::add_start_info(const std::string& ev) {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&t, &tm);
  const char sep = FormatSettings().TimeSeparator;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%c%02d%c%02d", tm.tm_hour, sep, tm.tm_min, sep, tm.tm_sec);
  start_info.push_back(std::string(buf) + " " + ev);
}

bool TPLXCore::OneInstanceMutex(const std::string& uniquestr) {
  if (lockFd_ >= 0) return true;  // this object already holds it
  // the name becomes a file name: keep letters, digits and a few marks
  std::string name;
  for (char c : uniquestr) {
    const auto u = static_cast<unsigned char>(c);
    name.push_back(std::isalnum(u) || c == '-' || c == '_' || c == '.' ? c : '_');
  }
  if (name.empty()) name = "_";
  const std::string path = myfile.f_FolderTemp() + name + ".lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no guard possible: let this instance run
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    lockFd_ = fd;
    MuxHWND = static_cast<uint32_t>(fd) + 1;
    return true;
  }
  ::close(fd);
  // another instance runs: call it forward and end this one
  std::error_code ec;
  const std::string exeName = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
  const std::string messageName = Upper(exeName.empty() ? CFG.A.FileNameNoExt : exeName);
  // a registered-message number in the range the desktop gives them
  uint32_t h = 2166136261u;
  for (unsigned char c : messageName) h = (h ^ c) * 16777619u;
  MessId = 0xC000u + h % 0x4000u;
  if (host_) host_->CallOtherInstanceAndQuit(messageName, MessId);
  return false;
}

void TPLXCore::OneInstanceMutexDestroy() {
  if (lockFd_ < 0) return;
  ::close(lockFd_);  // closing releases the lock
  lockFd_ = -1;
  MuxHWND = 0;
}

void TPLXCore::App_Restore() {
  if (host_) host_->RestoreApplication();
}

void TPLXCore::SetSimplyTrayIcon() {
  PLX_TrayIcon.visible = true;
  PLX_TrayIcon.OnDblClick = [this] { App_Restore(); };
  if (host_) host_->ShowTrayIcon(PLX_TrayIcon.OnDblClick);
}

void TPLXCore::Open_Path_User_Folder() {
  if (!CFG.A.path_user_folder.empty()) mysystem.execute(CFG.A.path_user_folder);
}

void TPLXCore::executeHelp(int32_t i) {
  switch (CFG.S.help_mode) {
    case 1: mysystem.execute((appFolder_.empty() ? AppFolder() : appFolder_) + CFG.S.help_pdf); break;
    case 2:
      if (host_) host_->ShowHelpTopic(i);
      break;
    case 3:
      if (CFG.S.help_run_execute) CFG.S.help_run_execute(i);
      break;
    default: break;
  }
}
