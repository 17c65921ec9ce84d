// The framework core object: its services, its configuration and the
// start-up that fixes the process-wide formats, finds the folders and reads
// the small INI files beside the executable. Standard library only; what
// needs the desktop (application title, hints, tray icon, opening documents,
// help, telling a running instance) goes through TPLX_AppHost; documents
// open through the utility unit (mysystem.execute).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/uPLX_D.h"
#include "core/uPLX_Lang.h"

class TIniFile;
class TPLX_Config;

// Desktop services of the running application. Without a host installed
// the core only keeps what it was asked (see TPLX_VCL, TPLX_TrayIcon).
class TPLX_AppHost {
 public:
  virtual ~TPLX_AppHost() = default;
  // Task-bar text of the application.
  virtual void SetTitle(const std::string& title) = 0;
  // Hint (tool-tip) colour ($00BBGGRR) and how long hints stay visible.
  virtual void SetHints(uint32_t color, int32_t hidePauseMs) = 0;
  // Minimised forms back to normal, the main form shown and brought forward.
  virtual void RestoreApplication() = 0;
  // A notification-area icon whose double-click calls onDoubleClick.
  virtual void ShowTrayIcon(std::function<void()> onDoubleClick) = 0;
  // Topic of the compiled HTML help.
  virtual void ShowHelpTopic(int32_t topic) = 0;
  // Tells the other running instances (message messageName) to come forward,
  // keeps the main form hidden and ends the application.
  virtual void CallOtherInstanceAndQuit(const std::string& messageName, uint32_t messageId) = 0;
};

// Services of subsystems that the calculator does not use further. Each
// keeps what it is given; nothing reads it back in this program.
struct TPLX_DictDef {
  int32_t nr = 0;
  std::string name;
  int32_t phrase = 0;
  std::string remarks;
  std::string code;
};

class TPLX_DIC {
 public:
  bool master_edit = false;
  std::vector<TPLX_DictDef> dicts;
  void SetDict(int32_t nr, const std::string& name, int32_t phrase = 0, const std::string& remarks = {},
               const std::string& code = {});
};

struct TPLX_LDictEntry {
  int32_t list = 0;
  std::string text;    // as given, "^L" texts unresolved
  int32_t phrase = 0;  // AddL: the phrase number
};

class TPLX_LDICT {
 public:
  std::vector<TPLX_LDictEntry> entries;
  void Add(int32_t list, const std::string& text);
  void AddL(int32_t list, int32_t phrase);
  // Entries of one list, in the order they were added.
  std::vector<TPLX_LDictEntry> List(int32_t list) const;
};

struct TPLX_UserRight {
  std::string name;
  std::string prefix;
  bool flag = false;
};

class TPLX_USR {
 public:
  std::vector<std::string> profiles;
  std::vector<TPLX_UserRight> rights;
  int32_t wydzial_dic = 0;
  void AddProfil(const std::string& name);
  void AddUP(const std::string& name, const std::string& prefix, bool flag);
};

class TPLX_DBDB {
 public:
  bool use_utf8 = false;
  bool Use_DataBase_Foto = false;
  std::string foto_table;
  std::string foto_file;
  bool base_created = false;
  // Creates the database component objects without connecting.
  void CreateBaseDataBase() { base_created = true; }
};

class TPLX_DBTool {};
class TPLX_FotoID {};
class TPLX_EUREKA {};
class TPLX_HTMLProcessor {};

// GUI helpers: the application settings the start-up makes.
class TPLX_VCL {
 public:
  std::string AppTitle;
  uint32_t HintColor = 0;
  int32_t HintHidePause = 0;
  // false: the process-wide formats are not taken back from the system when
  // the user changes the regional settings.
  bool UpdateFormatSettings = true;
};

class TPLX_DEBUGER {
 public:
  bool active = false;
  void Start() { active = true; }
  void Stop() { active = false; }
};

struct TPLX_TrayIcon {
  bool visible = false;
  std::function<void()> OnDblClick;
};

struct TappVersionS {
  std::string AppName;
  std::string splash_info;
  std::string spalsh_info_c;
  int32_t nrVersion = 0;
  int32_t nrSubVersion = 0;
  int32_t nrCompile = 0;
  std::string HtmlPColor;
  std::string strona_produktu;
  std::string strona_doc;
  std::string strona_produktu_name;
  std::string strona_doc_name;
};

class TappVersion {
 public:
  explicit TappVersion(TPLX_Config& owner) : owner_(owner) {}

  TappVersionS S;
  std::string ProgramId;
  std::string ProgramIDShort;
  std::string ProgramIDhtml;
  std::string ProgramIDhtml_full;
  std::string ProgramVer;

  void SetVer(const std::string& appName, int32_t nrV, int32_t nrSV, int32_t nrC);
  // Stores the user-data folder (relative to the application-data folder)
  // and the network switch in the configuration and builds the texts.
  void SetAppEnv(const std::string& user_path, bool as_net);

 private:
  TPLX_Config& owner_;
};

struct TPLX_ConfigSet {
  std::string path_user_folder;
  bool path_user_ini_controll = false;
  bool use_console = false;
  std::string serwer_ini_name;
  std::string set_serwer_path;
  uint8_t help_mode = 0;
  std::string help_pdf;
  std::function<void(int32_t)> help_run_execute;
  std::string FastHelpFileKP;
  // false: Start names the user-data and temporary folders but creates
  // neither (a process that only reads leaves no trace).
  bool make_folders = true;
};

struct TPLX_ConfigAfter {
  bool network = false;
  std::string path_user_folder;
  std::string path_exe;
  std::string path_bin;
  std::string path_temp_directory;
  std::string FileNameNoExt;
  bool console_active = false;
  std::unique_ptr<TIniFile> AppIniFile;
  std::unique_ptr<TIniFile> AppLIniFile;
  std::string SerwerIniFileName;
  std::string path_SerwerDataBase;
  std::string SetIniFile;
  std::string SetIniFileEx;
  std::string SetLIniFile;
  std::string SetLIniFileEx;
  std::unique_ptr<TIniFile> SerwerIni;
  std::string local_database_path;
  bool dbg_lock_splash = false;
  bool dbg_1stdatabase_test = false;
  std::unique_ptr<TIniFile> dbg_inifile;
};

class TPLX_Config {
 public:
  TPLX_Config();
  ~TPLX_Config();
  TPLX_Config(const TPLX_Config&) = delete;
  TPLX_Config& operator=(const TPLX_Config&) = delete;

  TappVersion V;
  TPLX_ConfigSet S;
  TPLX_ConfigAfter A;
};

class TPLXCore {
 public:
  TPLXCore();
  ~TPLXCore();  // stops the debug console; releases the single-instance lock
  TPLXCore(const TPLXCore&) = delete;
  TPLXCore& operator=(const TPLXCore&) = delete;

  TPLX_Dialog D;
  TPLX_Config CFG;
  TPLX_DBDB DB;
  TPLX_DIC DIC;
  TPLX_USR USR;
  TPLX_LDICT LD;
  TPLX_DBTool DBTool;
  TPLX_VCL VCL;
  TPLX_LANG_CORE LANG;
  TPLX_DEBUGER DEBUG;
  TPLX_EUREKA EUREKA;
  TPLX_FotoID FotoID;
  TPLX_HTMLProcessor PH;
  std::vector<std::string> config_info;
  std::vector<std::string> start_info;
  TPLX_TrayIcon PLX_TrayIcon;
  uint32_t MessId = 0;
  uint32_t MuxHWND = 0;  // the lock file's descriptor + 1 while held

  // The start-up sequence over the running executable's folder.
  void Start(bool full);
  // The same over another executable folder (ending with "/") and file name
  // without extension; the tests start the framework beside fixture files.
  void Start(bool full, const std::string& exeFolder, const std::string& exeNameNoExt);

  // Appends the current time, a blank and ev to start_info.
  void add_start_info(const std::string& ev);

  // Single-instance guard: true when no other process holds uniquestr. The
  // guard is an exclusive lock (flock) on "<uniquestr>.lock" in the
  // temporary-files folder, released when the process ends. When another
  // instance holds it, that instance is called forward through the host,
  // this application ends and the answer is false.
  bool OneInstanceMutex(const std::string& uniquestr);
  void OneInstanceMutexDestroy();

  void App_Restore();
  void SetSimplyTrayIcon();
  void Open_Path_User_Folder();
  void executeHelp(int32_t i);

  // Desktop services; none until the window installs them.
  void SetHost(std::shared_ptr<TPLX_AppHost> host) { host_ = std::move(host); }
  TPLX_AppHost* Host() const { return host_.get(); }

  // The executable folder the last Start used (ending with "/").
  const std::string& StartFolder() const { return appFolder_; }

 private:
  std::shared_ptr<TPLX_AppHost> host_;
  std::string appFolder_;
  int lockFd_ = -1;
};

// The shared core object, created on first use, kept until the process ends.
TPLXCore& plx_core();

// The executable's file name without its extension.
std::string ExeFileNameNoExt();

// The thousands separator of the user's LC_NUMERIC (from the environment),
// read without touching the C or C++ global locale; "," when the locale has
// none.
std::string UserThousandSeparator();
