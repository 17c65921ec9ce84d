// The framework start-up: formats, folders, the small INI files, the
// configuration list, version texts and the single-instance guard.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <memory>
#include <regex>

#include "core/uPLX_CORE.h"
#include "lib/PlxIniFile.h"
#include "lib/uPLXL.h"
#include "tests/support/service_guards.h"
#include "tests/support/test_files.h"

namespace {

// A start beside fixture files: the executable folder, the shell folders and
// the temporary folder all lie in one temporary folder.
struct StartFixture {
  // Members are built in declaration order, so the format guard comes first and is destroyed last.
  FormatSettingsGuard formats;
  TempFolder root;
  // Expected paths below are built as exe + "serwer.ini", so the returned folder ends with '/'.
  std::string exe = root.Mkdir("exe");
  // Each guard takes its folder from root, which must therefore be declared before them.
  EnvGuard data{"XDG_DATA_HOME", root.Mkdir("data")};
  EnvGuard config{"XDG_CONFIG_HOME", root.Mkdir("config")};
  EnvGuard tmp{"TMPDIR", root.Mkdir("tmp")};
  // Declared last, so core is built only after the environment points into root.
  TPLXCore core;

  StartFixture() {
    // These name and version parts appear in config_info and in the title sent to the host.
    core.CFG.V.SetVer("Zephan OEE MES", 10, 36, 0);
    // The path is the user folder below the data home; CoreVersion shows that true sets A.network.
    core.CFG.V.SetAppEnv("orvexsoft/zephan_mes_client_pro/", true);
  }
  // "calc" is the base name that the INI file names are derived from.
  void Start(bool full = false) { core.Start(full, exe, "calc"); }
};

class FakeHost : public TPLX_AppHost {
 public:
  // One test shares this list with RecordingSystem, so host and desktop requests land in a single
  // ordered list.
  std::vector<std::string> calls;
  // The tray callback is kept so the test can fire it as a double-click would.
  std::function<void()> tray;
  void SetTitle(const std::string& t) override { calls.push_back("title " + t); }
  void SetHints(uint32_t c, int32_t p) override {
    calls.push_back("hints " + std::to_string(c) + " " + std::to_string(p));
  }
  void RestoreApplication() override { calls.push_back("restore"); }
  void ShowTrayIcon(std::function<void()> f) override {
    tray = std::move(f);
    calls.push_back("tray");
  }
  void ShowHelpTopic(int32_t t) override { calls.push_back("topic " + std::to_string(t)); }
  void CallOtherInstanceAndQuit(const std::string& name, uint32_t id) override {
    // Only whether the id lies in the range 0xC000 to 0xFFFF is recorded, so the text stays the
    // same between runs.
    calls.push_back("other " + name + " " + std::to_string(id >= 0xC000 && id <= 0xFFFF));
  }
};

// The utility unit's services, recording what the desktop is asked to open.
class RecordingSystem : public TPlxSystemServices {
 public:
  // A reference: the list belongs to the caller and must outlive this object.
  std::vector<std::string>& calls;
  explicit RecordingSystem(std::vector<std::string>& c) : calls(c) {}
  bool OpenDocument(const std::string& t) override {
    calls.push_back("open " + t);
    return true;
  }
};

}  // namespace

TEST(CoreStart, FormatsAreOurOwnUnderACommaLocale) {
  CLocaleGuard locale;
  // The test needs this locale installed and stops here without it.
  ASSERT_NE(locale.Set("pl_PL.UTF-8"), nullptr)
      << "the locale pl_PL.UTF-8 is missing; scripts/setup.sh generates it (package locales, localedef)";
  // The process locale before the start, used to check that Start leaves it unchanged.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  EnvGuard lcAll("LC_ALL", std::string("pl_PL.UTF-8"));
  StartFixture f;
  TFormatSettings& fs = FormatSettings();
  // These settings are changed on purpose so the test sees Start overwrite them.
  fs.DecimalSeparator = ',';
  fs.ShortDateFormat = "dd.mm.yyyy";
  f.Start();
  // Start fixes the decimal point and date and time formats whatever the locale, but takes the
  // thousand separator from it.
  EXPECT_EQ(fs.DecimalSeparator, '.');
  EXPECT_EQ(fs.ShortDateFormat, "yyyy-mm-dd");
  EXPECT_EQ(fs.DateSeparator, '-');
  EXPECT_EQ(fs.TimeSeparator, ':');
  EXPECT_EQ(fs.ShortTimeFormat, "hh:nn:ss");
  EXPECT_EQ(fs.ThousandSeparator, "\xE2\x80\xAF");  // the Polish locale groups with U+202F
  // FormatFloat follows these settings, not the C locale's comma.
  EXPECT_EQ(FormatFloat("0.00", 1234.5), "1234.50");
  EXPECT_EQ(FormatFloat("#,##0.0", 1234.5),
            "1\xE2\x80\xAF"
            "234.5");
  EXPECT_FALSE(f.core.VCL.UpdateFormatSettings);
  // the global locales are left as the program set them
  EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), before);
  // The C library locale still has a comma, so only the framework's own settings changed.
  EXPECT_EQ(*std::localeconv()->decimal_point, ',');
}

TEST(CoreStart, ThousandSeparatorFallsBackToComma) {
  EnvGuard lcAll("LC_ALL", std::string("C"));
  // The C locale and an unknown locale both yield ","; the second guard sets LC_ALL again inside
  // the first.
  EXPECT_EQ(UserThousandSeparator(), ",");
  EnvGuard bad("LC_ALL", std::string("xx_NOWHERE.UTF-8"));
  EXPECT_EQ(UserThousandSeparator(), ",");
}

TEST(CoreStart, ConfigInfoAndFoldersWithoutServerIni) {
  StartFixture f;
  f.Start();
  // config_info lists these lines in this order. The version line has two spaces because ProgramId
  // begins with a space.
  const auto& A = f.core.CFG.A;
  const std::string user = f.root.path() + "data/orvexsoft/zephan_mes_client_pro/";
  const std::string temp = f.root.path() + "tmp/orvex_temporary/";
  const std::vector<std::string> expected = {
      "application: Zephan OEE MES",
      "version:  10.36.0",
      "",
      "serwerini: " + f.exe + "serwer.ini",
      "serwer: ",
      "path_user: " + user,
      "local_database_path: " + user + "bazy/",
      "set_ini: " + user + "calcSets.ini",
      "temp: " + temp,
  };
  EXPECT_EQ(f.core.config_info, expected);
  EXPECT_EQ(A.path_SerwerDataBase, "");
  EXPECT_EQ(A.SerwerIniFileName, f.exe + "serwer.ini");
  EXPECT_EQ(f.core.CFG.S.serwer_ini_name, "serwer.ini");
  EXPECT_FALSE(f.core.CFG.S.path_user_ini_controll);
  EXPECT_EQ(A.path_exe, f.exe);
  EXPECT_EQ(A.path_bin, f.exe + "bin/");
  EXPECT_EQ(A.FileNameNoExt, "calc");
  EXPECT_EQ(A.path_user_folder, user);
  // The user folder is created with all its parents, but its database subfolder is not; the temp
  // folder is created too.
  EXPECT_TRUE(IsDir(user));             // created with its parents
  EXPECT_FALSE(IsDir(user + "bazy/"));  // not created
  // The L settings file is the set INI name with "LSets" before ".ini".
  EXPECT_EQ(A.SetLIniFile, user + "calcSetsLSets.ini");
  EXPECT_EQ(A.SetLIniFileEx, "calcSetsLSets.ini");
  EXPECT_EQ(A.SetIniFileEx, "");
  ASSERT_TRUE(A.AppIniFile && A.AppLIniFile);
  EXPECT_EQ(A.AppIniFile->FileName(), A.SetIniFile);
  // The INI object exists, but nothing is written to its file yet.
  EXPECT_FALSE(std::filesystem::exists(A.SetIniFile));  // nothing written yet
  EXPECT_EQ(A.path_temp_directory, temp);
  EXPECT_TRUE(IsDir(temp));
  EXPECT_FALSE(A.dbg_lock_splash);
  EXPECT_FALSE(A.dbg_inifile);
  EXPECT_FALSE(A.console_active);
  EXPECT_FALSE(f.core.DB.base_created);
  EXPECT_EQ(f.core.VCL.HintColor, 0x00FF00u);
  EXPECT_EQ(f.core.VCL.HintHidePause, 60000);
  EXPECT_EQ(f.core.VCL.AppTitle, "Zephan OEE MES");

  // a second start finds its folders and lists the same
  f.Start(true);
  EXPECT_EQ(f.core.config_info, expected);
  EXPECT_TRUE(f.core.DB.base_created);
  EXPECT_TRUE(f.core.D.components_registered);
}

TEST(CoreStart, UserDataFolderRulesOfTheServerIni) {
  struct Case {
    const char* local;     // [local] path, nullptr: no key
    const char* userPath;  // S.path_user_folder given by SetAppEnv
    const char* expected;  // below the root; "exe/" is the executable folder
  };
  // path=application in any case puts user data in the executable folder. "user" uses the config
  // home plus the app path. Any other value, or no key, uses the data home plus the app path; with
  // an empty app path and no key, the executable folder is used.
  const Case cases[] = {
      {"application", "u/", "exe/"}, {"APPLICATION", "u/", "exe/"},
      {"User", "u/", "config/u/"},   {"d:\\elsewhere", "u/", "data/u/"},
      {"user", "", "config/"},       {nullptr, "u/", "data/u/"},
      {nullptr, "", "exe/"},
  };
  for (const Case& c : cases) {
    StartFixture f;
    f.core.CFG.V.SetAppEnv(c.userPath, false);
    std::string ini = "[sql]\nbaza=srv:/db/mes.fdb\n";
    if (c.local) ini += std::string("[local]\npath=") + c.local + "\n";
    f.root.Write("exe/serwer.ini", ini);
    f.Start();
    const std::string where = c.local ? c.local : "(none)";
    EXPECT_EQ(f.core.CFG.A.path_user_folder, f.root.path() + c.expected) << where;
    EXPECT_TRUE(IsDir(f.core.CFG.A.path_user_folder)) << where;
    // The flag only records that the key exists, whichever rule then applied.
    EXPECT_EQ(f.core.CFG.S.path_user_ini_controll, c.local != nullptr) << where;
    // [sql] baza gives the server database path, shown as config_info entry 4.
    EXPECT_EQ(f.core.CFG.A.path_SerwerDataBase, "srv:/db/mes.fdb");
    EXPECT_EQ(f.core.config_info[4], "serwer: srv:/db/mes.fdb");
  }
}

TEST(CoreStart, GivenServerPathReadsNoServerIni) {
  StartFixture f;
  f.root.Write("exe/moj.ini", "[sql]\nbaza=ignored\n[local]\npath=application\n");
  f.core.CFG.S.serwer_ini_name = "moj.ini";
  // A server path set in code means the INI file is not read: its [local] has no effect and
  // SerwerIni stays empty, yet config_info still names the file.
  f.core.CFG.S.set_serwer_path = "localhost:/x.fdb";
  f.Start();
  EXPECT_EQ(f.core.CFG.A.path_SerwerDataBase, "localhost:/x.fdb");
  EXPECT_FALSE(f.core.CFG.A.SerwerIni);
  EXPECT_FALSE(f.core.CFG.S.path_user_ini_controll);
  EXPECT_EQ(f.core.CFG.A.path_user_folder, f.root.path() + "data/orvexsoft/zephan_mes_client_pro/");
  EXPECT_EQ(f.core.config_info[3], "serwerini: " + f.exe + "moj.ini");
}

TEST(CoreStart, PlxIniSwitchesAndConsole) {
  const std::pair<const char*, std::pair<bool, bool>> cases[] = {
      {"[set]\nlock_splash=1\nlock_emb_server=1\n", {true, true}},
      {"[SET]\nlock_splash=tak\nlock_emb_server=0\n", {false, false}},  // not a Boolean: false
      {"[set]\nlock_emb_server=1\n", {false, true}},
      {"\xFF\xFE garbage", {false, false}},
  };
  // A _plx.ini in the executable folder sets dbg_inifile whenever it exists, even if unreadable. A
  // switch is on for "1" and off for other text or a missing key.
  for (const auto& [text, want] : cases) {
    StartFixture f;
    f.root.Write("exe/_plx.ini", text);
    // use_console makes Start activate the console and DEBUG.
    f.core.CFG.S.use_console = true;
    f.Start();
    EXPECT_TRUE(f.core.CFG.A.dbg_inifile) << text;
    EXPECT_EQ(f.core.CFG.A.dbg_lock_splash, want.first) << text;
    EXPECT_EQ(f.core.CFG.A.dbg_1stdatabase_test, want.second) << text;
    EXPECT_TRUE(f.core.CFG.A.console_active);
    EXPECT_TRUE(f.core.DEBUG.active);
  }
}

TEST(CoreStart, TemporaryFolderThatCannotBeMadeIsNotAnError) {
  StartFixture f;
  EnvGuard tmp("TMPDIR", f.root.path() + "missing/deeper");
  // A temporary folder whose parent is missing raises nothing, because Start creates one folder
  // level only.
  EXPECT_NO_THROW(f.Start());
  EXPECT_EQ(f.core.CFG.A.path_temp_directory, f.root.path() + "missing/deeper/orvex_temporary/");
  EXPECT_FALSE(IsDir(f.core.CFG.A.path_temp_directory));  // one level only
  // The path is still stored and listed last in config_info.
  EXPECT_EQ(f.core.config_info.back(), "temp: " + f.core.CFG.A.path_temp_directory);
}

TEST(CoreVersion, ProgramTexts) {
  TPLXCore core;
  core.CFG.V.S.HtmlPColor = "#0066CC";
  core.CFG.V.SetVer("Zephan OEE MES", 10, 36, 0);
  core.CFG.V.SetAppEnv("a/b/", true);
  EXPECT_EQ(core.CFG.V.ProgramIDShort, "10.36.0");
  EXPECT_EQ(core.CFG.V.ProgramId, " 10.36.0");
  EXPECT_EQ(core.CFG.V.ProgramIDhtml, "<b><font color=\"#0066CC\" ></font> 10.36.</b>0");
  EXPECT_EQ(core.CFG.V.ProgramIDhtml_full, core.CFG.V.ProgramIDhtml + "   <font size=\"8\"></font>");
  // ProgramVer stays empty, and SetAppEnv stores the folder path unchanged.
  EXPECT_EQ(core.CFG.V.ProgramVer, "");
  EXPECT_EQ(core.CFG.S.path_user_folder, "a/b/");
  EXPECT_TRUE(core.CFG.A.network);
}

TEST(CoreServices, HostCallsAndHelpModes) {
  StartFixture f;
  auto host = std::make_shared<FakeHost>();
  f.core.SetHost(host);
  f.Start();
  // Start sends hint colour 65280 (0x00FF00) and pause 60000 first, then the title.
  EXPECT_EQ(host->calls[0], "hints 65280 60000");
  EXPECT_EQ(host->calls[1], "title Zephan OEE MES");
  host->calls.clear();
  RecordingSystem system(host->calls);
  // Held in a unique_ptr so it can be removed before the checks.
  auto installed = std::make_unique<SystemServicesGuard>(&system);

  f.core.SetSimplyTrayIcon();
  EXPECT_TRUE(f.core.PLX_TrayIcon.visible);
  ASSERT_TRUE(host->tray);
  host->tray();  // a double-click brings the application back
  f.core.Open_Path_User_Folder();
  f.core.CFG.S.help_pdf = "pomoc.pdf";
  f.core.CFG.S.help_mode = 1;
  // Mode 1 opens help_pdf from the executable folder through the desktop services. Mode 2 asks the
  // host for the topic, mode 3 runs help_run_execute only when it is set, and mode 0 does nothing.
  f.core.executeHelp(4);
  f.core.CFG.S.help_mode = 2;
  f.core.executeHelp(4);
  int called = -1;
  f.core.CFG.S.help_mode = 3;
  f.core.executeHelp(5);  // no callback: nothing
  f.core.CFG.S.help_run_execute = [&](int32_t i) { called = i; };
  f.core.executeHelp(6);
  f.core.CFG.S.help_mode = 0;
  f.core.executeHelp(7);
  // The tray double-click produces "restore", and Open_Path_User_Folder opens the user folder.
  const std::vector<std::string> expected = {"tray", "restore", "open " + f.core.CFG.A.path_user_folder,
                                             "open " + f.exe + "pomoc.pdf", "topic 4"};
  installed.reset();
  EXPECT_EQ(host->calls, expected);
  EXPECT_EQ(called, 6);
}

TEST(CoreServices, WithoutHostNothingFails) {
  TPLXCore core;
  core.CFG.S.help_mode = 1;
  // With no host and no start, each of these calls returns quietly.
  EXPECT_NO_THROW(core.executeHelp(1));
  EXPECT_NO_THROW(core.App_Restore());
  EXPECT_NO_THROW(core.SetSimplyTrayIcon());
  EXPECT_NO_THROW(core.Open_Path_User_Folder());
}

TEST(CoreServices, OneInstanceGuard) {
  TempFolder tmpRoot;
  // TMPDIR points at a fresh folder for this test.
  EnvGuard tmp("TMPDIR", tmpRoot.path());
  TPLXCore first, second;
  auto host = std::make_shared<FakeHost>();
  second.SetHost(host);
  // The name holds '/' and a space, and the guard must accept it.
  const std::string name = "zephan/oee calc";  // not a file name as it stands
  EXPECT_TRUE(first.OneInstanceMutex(name));
  EXPECT_NE(first.MuxHWND, 0u);
  EXPECT_TRUE(first.OneInstanceMutex(name));  // the holder asking again
  // The second claimant fails, keeps MuxHWND at 0 and asks the host once to call the running
  // instance.
  EXPECT_FALSE(second.OneInstanceMutex(name));
  EXPECT_EQ(second.MuxHWND, 0u);
  ASSERT_EQ(host->calls.size(), 1u);
  EXPECT_EQ(host->calls[0].rfind("other ", 0), 0u);
  EXPECT_EQ(host->calls[0].back(), '1');  // a registered-message number
  // The failed attempt sets MessId.
  EXPECT_NE(second.MessId, 0u);
  // A different name is independent of the one already held.
  EXPECT_TRUE(second.OneInstanceMutex("another name"));
  first.OneInstanceMutexDestroy();
  EXPECT_EQ(first.MuxHWND, 0u);
  TPLXCore third;
  // After the holder releases it, the same name can be taken again.
  EXPECT_TRUE(third.OneInstanceMutex(name));
}

TEST(CoreServices, StartInfoLines) {
  TPLXCore core;
  core.add_start_info("baza otwarta");
  core.add_start_info("");
  ASSERT_EQ(core.start_info.size(), 2u);
  // Each entry starts with hh:mm:ss and a space, even for empty text.
  EXPECT_TRUE(std::regex_match(core.start_info[0], std::regex("\\d\\d:\\d\\d:\\d\\d baza otwarta")))
      << core.start_info[0];
  EXPECT_TRUE(std::regex_match(core.start_info[1], std::regex("\\d\\d:\\d\\d:\\d\\d ")));
}

TEST(CoreStart, WithoutMakeFoldersNothingIsCreated) {
  StartFixture f;
  // With make_folders off, a full start still computes every path but creates nothing in data or
  // tmp.
  f.core.CFG.S.make_folders = false;
  f.Start(true);
  const std::string user = f.root.path() + "data/orvexsoft/zephan_mes_client_pro/";
  EXPECT_EQ(f.core.CFG.A.path_user_folder, user);  // named all the same
  EXPECT_EQ(f.core.CFG.A.path_temp_directory, f.root.path() + "tmp/orvex_temporary/");
  EXPECT_TRUE(std::filesystem::is_empty(f.root.path() + "data"));
  EXPECT_TRUE(std::filesystem::is_empty(f.root.path() + "tmp"));
}
