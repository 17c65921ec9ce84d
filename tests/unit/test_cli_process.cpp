// The command line run as a user runs it: a program installed in a folder of
// its own, a home without anything in it, hostile files and outputs.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Everything below a folder (relative paths), the folders themselves included.
std::set<std::string> Tree(const std::string& root) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) out.insert(e.path().lexically_relative(root).string());
  return out;
}

// The program and the libraries it loads on first use (liboeecalc-*.so beside
// it) linked into prog/ (copied where a link is not possible), with a home,
// XDG folders and a temporary-files folder that are empty.
class Installed : public ::testing::Test {
 protected:
  Installed() {
    installed = Place(prog);
    ::chmod(runtime.c_str(), 0700);
  }
  // Links the program and its libraries into folder; their names.
  static std::set<std::string> Place(const std::string& folder) {
    std::vector<fs::path> files{OEECALC_PROGRAM};
    for (const auto& e : fs::directory_iterator(fs::path(OEECALC_PROGRAM).parent_path())) {
      const std::string name = e.path().filename().string();
      if (name.starts_with("liboeecalc-") && name.ends_with(".so")) files.push_back(e.path());
    }
    std::set<std::string> names;
    for (const fs::path& file : files) {
      std::error_code ec;
      fs::create_hard_link(file, fs::path(folder) / file.filename(), ec);
      if (ec) fs::copy_file(file, fs::path(folder) / file.filename());
      names.insert(file.filename().string());
    }
    return names;
  }
  // The environment of every run: the fixture's home and folders; env
  // changes it further.
  std::map<std::string, std::optional<std::string>> Environment(
      const std::map<std::string, std::optional<std::string>>& env = {}) const {
    std::map<std::string, std::optional<std::string>> e{{"HOME", home.substr(0, home.size() - 1)},
                                                        {"XDG_DATA_HOME", std::nullopt},
                                                        {"XDG_CONFIG_HOME", std::nullopt},
                                                        {"XDG_CACHE_HOME", std::nullopt},
                                                        {"XDG_STATE_HOME", std::nullopt},
                                                        {"XDG_RUNTIME_DIR", runtime},
                                                        {"TMPDIR", tmpdir},
                                                        {"QT_QPA_PLATFORM", "offscreen"}};
    for (const auto& [name, value] : env) e[name] = value;
    return e;
  }
  ProgramRun Run(const std::vector<std::string>& args, const std::string& stdoutPath = "",
                 const std::map<std::string, std::optional<std::string>>& more = {}) {
    return RunProgram(prog + "oeecalc", args, Environment(more), stdoutPath);
  }

  TempFolder root;
  const std::string prog = root.Mkdir("prog");
  const std::string home = root.Mkdir("home");  // HOME itself without the final "/"
  const std::string runtime = root.Mkdir("runtime");
  const std::string tmpdir = root.Mkdir("tmp");
  const std::string work = root.Mkdir("work");  // the user's own files
  const std::string dataSets = home + ".local/share/orvexsoft/zephan_mes_client_pro/sets.ini";
  std::set<std::string> installed;  // the names of the files in prog/
};

TEST_F(Installed, CommandsThatOnlyReadCreateNothing) {
  const std::string out = root.Mkdir("out");
  const std::set<std::string> before = Tree(root.path());
  const std::vector<std::vector<std::string>> commands = {
      {"report"},
      {"report", "--json", "--set", "B", "--tz", "600"},
      {"sets"},
      {"sets", "--json"},
      {"legend"},
      {"render", "main", "--out", out + "main.png"},
      {"render", "sets", "--out", out + "sets.svg", "--set", "A"},
  };
  // beside a program that may write its folder, and installed (it may not)
  for (const mode_t mode : {0755, 0555}) {
    ::chmod(prog.c_str(), mode);
    for (const auto& args : commands) {
      const ProgramRun r = Run(args);
      EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
    }
  }
  ::chmod(prog.c_str(), 0755);
  std::set<std::string> after = Tree(root.path());
  after.erase("out/main.png");
  after.erase("out/sets.svg");
  EXPECT_EQ(after, before);
}

TEST_F(Installed, AnInstalledProgramKeepsItsSetsInTheUsersDataFolder) {
  ::chmod(prog.c_str(), 0555);  // installed: the program's folder cannot be written
  const ProgramRun st = Run({"store", "A", "--tz", "600", "--braki", "0"});
  ::chmod(prog.c_str(), 0755);
  ASSERT_EQ(st.status, 0) << st.err;
  EXPECT_EQ(st.out, "Zapisano zestaw A: " + dataSets + "\n");
  EXPECT_TRUE(fs::exists(dataSets));
  EXPECT_EQ(Tree(prog), installed);
  // the other commands read the same file
  ::chmod(prog.c_str(), 0555);
  const ProgramRun report = Run({"report", "--set", "A", "--json"});
  const ProgramRun sets = Run({"sets", "--json"});
  ::chmod(prog.c_str(), 0755);
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_EQ(nlohmann::json::parse(report.out)["inputs"]["tz"], 600);
  ASSERT_EQ(sets.status, 0) << sets.err;
  EXPECT_EQ(nlohmann::json::parse(sets.out)["A"]["COP"]["czas_zamowiony"], 600 * 60);
  // a program whose folder can be written keeps the file beside itself
  ASSERT_EQ(Run({"store", "B"}).status, 0);
  EXPECT_TRUE(fs::exists(prog + "sets.ini"));
}

TEST_F(Installed, AFailedWriteOfStandardOutputIsAnError) {
  const std::string sets = root.Write("work/sets.ini", "");
  const std::vector<std::vector<std::string>> commands = {
      {"report", "--json"}, {"report"}, {"sets"}, {"sets", "--json"}, {"legend"}, {"--help"}, {"store", "A"},
  };
  for (std::vector<std::string> args : commands) {
    if (args[0] != "--help") args.insert(args.end(), {"--sets-file", sets});
    const ProgramRun full = Run(args, "/dev/full");
    EXPECT_EQ(full.status, 1) << args[0];
    EXPECT_NE(full.err.find("standardowe wyjście"), std::string::npos) << args[0] << ": " << full.err;
    EXPECT_EQ(Run(args).status, 0) << args[0];  // the same into a file that takes it
  }
}

TEST_F(Installed, HostileSetsFilesAreNeverReplacedNorBlock) {
  struct Fixture {
    const char* what;
    std::function<std::string()> make;
  };
  const Fixture fixtures[] = {
      {"a FIFO",
       [&] {
         ::mkfifo((work + "fifo.ini").c_str(), 0644);
         return work + "fifo.ini";
       }},
      {"a folder",
       [&] {
         root.Mkdir("work/folder.ini");
         return work + "folder.ini";
       }},
      {"mode 0444",
       [&] {
         const std::string p = root.Write("work/ro.ini", "[b0]\ntz=600\n");
         ::chmod(p.c_str(), 0444);
         return p;
       }},
      {"17 MB", [&] { return root.Write("work/huge.ini", SetsTextOver16MB()); }},
  };
  for (const Fixture& f : fixtures) {
    const std::string path = f.make();
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0) << f.what;
    const ProgramRun st = Run({"store", "B", "--tz", "1", "--sets-file", path});
    EXPECT_EQ(st.status, 1) << f.what;
    const std::string what = f.what;
    const char* reason = what == "17 MB"       ? "plik jest za duży"
                         : what == "a folder"  ? "to jest folder"
                         : what == "mode 0444" ? "brak uprawnień"
                                               : "to nie jest zwykły plik";
    EXPECT_EQ(st.err, "oeecalc: store: Unable to write to " + path + ": " + reason + "\n") << f.what;
    EXPECT_EQ(st.out, "") << f.what;
    // the command that only reads still answers, with the defaults, and says
    // why the file was not read; a file it can read (mode 0444) is no failure
    const ProgramRun report = Run({"report", "--set", "A", "--sets-file", path});
    if (what == "mode 0444") {
      EXPECT_EQ(report.status, 0) << f.what;
      EXPECT_EQ(report.out.rfind("Dane: tz=600 ", 0), 0u) << f.what;
    } else {
      EXPECT_EQ(report.status, 1) << f.what;
      EXPECT_EQ(report.out.rfind("Dane: tz=480 ", 0), 0u) << f.what;
      EXPECT_EQ(report.err, "oeecalc: report: nie można odczytać pliku \"" + path + "\": " + reason + "\n") << f.what;
    }
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0) << f.what;
    EXPECT_EQ(after.st_ino, before.st_ino) << f.what;
    EXPECT_EQ(after.st_mode, before.st_mode) << f.what;
    EXPECT_EQ(after.st_size, before.st_size) << f.what;
  }
}

TEST_F(Installed, PathsNameTheSameFileByteForByte) {
  const std::string sets = work + "z\xFF\xFE zestawy.ini";  // not valid UTF-8
  fs::create_symlink("z\xFF\xFE zestawy.ini", work + "link.ini");
  ASSERT_EQ(Run({"store", "A", "--tz", "700", "--sets-file", sets}).status, 0);
  ASSERT_EQ(Run({"store", "B", "--tz", "800", "--sets-file", work + "link.ini"}).status, 0);
  EXPECT_TRUE(fs::is_symlink(work + "link.ini"));
  EXPECT_EQ(ReadFile(sets).substr(0, 12), "[b0]\ntz=700\n");
  const ProgramRun r = Run({"sets", "--json", "--sets-file", sets});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["B"]["COP"]["czas_zamowiony"], 800 * 60);
  const std::string png = work + "obraz \xC5.png";
  ASSERT_EQ(Run({"render", "main", "--out", png}).status, 0);
  EXPECT_EQ(ReadFile(png).substr(1, 3), "PNG");
  EXPECT_EQ(Tree(work), (std::set<std::string>{"link.ini", "obraz \xC5.png", "z\xFF\xFE zestawy.ini"}));
}

// Installed under a prefix (the system's or the user's), the program keeps
// its sets in the user's data folder although it could write its own.
TEST_F(Installed, UnderAPrefixTheProgramNeverWritesBesideItself) {
  const std::string bin = root.Mkdir("prefix/bin");
  root.Mkdir("prefix/share/oeecalc/lang");
  const std::set<std::string> placed = Place(bin);
  const ProgramRun st = RunProgram(bin + "oeecalc", {"store", "A", "--tz", "600"}, Environment());
  ASSERT_EQ(st.status, 0) << st.err;
  EXPECT_EQ(st.out, "Zapisano zestaw A: " + dataSets + "\n");
  EXPECT_EQ(Tree(bin), placed);
  // the same program where it was built or unpacked keeps the old rule
  ASSERT_EQ(Run({"store", "A"}).status, 0);
  EXPECT_TRUE(fs::exists(prog + "sets.ini"));
}

// The window without a display says so in one line of its own and ends with
// status 1; Qt does not abort it.
TEST_F(Installed, TheWindowWithoutADisplaySaysSo) {
  const std::map<std::string, std::optional<std::string>> none{
      {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", std::nullopt}};
  struct Case {
    std::map<std::string, std::optional<std::string>> env;
    std::vector<std::string> args;
    std::string line;
  };
  const std::string pl =
      "oeecalc: brak ekranu: okno kalkulatora nie może się otworzyć; polecenia (oeecalc --help) "
      "działają bez ekranu\n";
  std::map<std::string, std::optional<std::string>> unreachable = none;
  unreachable["DISPLAY"] = ":93";  // a display nobody serves
  std::map<std::string, std::optional<std::string>> xcbOnly = none;
  xcbOnly["QT_QPA_PLATFORM"] = "xcb";
  const Case cases[] = {
      {none, {}, pl},
      {none,
       {"--lang", "en"},
       "oeecalc: no display: the calculator's window cannot open; the commands (oeecalc --help) work without one\n"},
      {unreachable, {}, pl},
      {xcbOnly, {}, pl},
  };
  fs::create_directory_symlink(fs::path(OEECALC_PROGRAM).parent_path() / "lang", prog + "lang");  // English
  for (const Case& c : cases) {
    const ProgramRun r = RunProgram(prog + "oeecalc", c.args, Environment(c.env));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, c.line);
  }
  // the commands work all the same
  const ProgramRun render =
      RunProgram(prog + "oeecalc", {"render", "main", "--out", work + "m.png"}, Environment(none));
  EXPECT_EQ(render.status, 0) << render.err;
}

// Without XDG_RUNTIME_DIR (cron, su) the painting commands say nothing on
// standard error that is not their own.
TEST_F(Installed, PaintingCommandsSayOnlyTheirOwnLines) {
  const std::string csv = root.Write("work/shifts.csv",
                                     "tz;pp;pz;pzm;pzv;pnp;aw;law;ecp;count;braki;kr;occ\n"
                                     "480;30;0;2;0;0;0;0;300;9000;0;1;2\n");
  const std::vector<std::vector<std::string>> commands = {
      {"render", "main", "--out", work + "m.png"},
      {"render", "sets", "--out", work + "s.svg"},
      {"screenshot", "--out", work + "w.png"},
      {"report", "--pdf", work + "r.pdf"},
      {"batch", csv, "--out", work + "rows.csv", "--picture", work + "t.png", "--report", work + "p.pdf"},
  };
  for (const auto& args : commands) {
    const ProgramRun r = RunProgram(prog + "oeecalc", args, Environment({{"XDG_RUNTIME_DIR", std::nullopt}}));
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_EQ(r.err, "") << args[0];
  }
  // a failure is still said
  const ProgramRun bad = RunProgram(prog + "oeecalc", {"render", "main", "--out", work + "no/m.png"},
                                    Environment({{"XDG_RUNTIME_DIR", std::nullopt}}));
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.rfind("oeecalc: render: nie można zapisać pliku", 0), 0u) << bad.err;
}

// On a terminal the legend is plain text in columns; into a pipe it stays
// the engine's mark-up.
TEST_F(Installed, TheLegendOnATerminalIsPlainText) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string program = prog + "oeecalc";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(master);
    ::dup2(slave, STDOUT_FILENO);
    ::execl(program.c_str(), program.c_str(), "legend", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(slave);
  std::string shown;
  char buffer[4096];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<size_t>(n));
  ::close(master);
  int st = 0;
  ASSERT_EQ(::waitpid(pid, &st, 0), pid);
  EXPECT_EQ(WEXITSTATUS(st), 0);
  std::erase(shown, '\r');  // the terminal's line ends
  EXPECT_EQ(shown.find('<'), std::string::npos) << shown;
  EXPECT_EQ(shown.rfind("Tz     czas zamówiony", 0), 0u) << shown;
  EXPECT_NE(shown.find("\nTuspn  ponadnoramtywny czas ustawiania"), std::string::npos) << shown;
  EXPECT_EQ(Run({"legend"}).out.rfind("<b>Tz</b><ind = \"50\">", 0), 0u);
}

// The window, ended once it has painted its first frame: it starts in Polish
// when the remembered language's folder is damaged, and --lang without a
// value opens no window but is refused.
TEST_F(Installed, ABrokenRememberedLanguageStillOpensTheWindow) {
  root.Write("home/.config/oeecalc/oeecalc.ini", "[window]\nlanguage=xx\n");
  root.Write("home/.local/share/oeecalc/lang/xx/lang.ini", "[lang]\nuse=1\nname=Xx\nlang_file=phrases.ini\n");
  const std::map<std::string, std::optional<std::string>> firstFrame = {{"OEECALC_QUIT_AFTER_FIRST_PAINT", "1"},
                                                                        {"OEECALC_LANG", std::nullopt}};
  const ProgramRun window = Run({}, "", firstFrame);
  EXPECT_EQ(window.status, 0) << window.err;
  const ProgramRun noValue = Run({"--lang"}, "", firstFrame);
  EXPECT_EQ(noValue.status, 2);
  EXPECT_EQ(noValue.err, "oeecalc: brak wartości opcji --lang\n");
  // an explicit request for the damaged language is refused with the reason
  const ProgramRun asked = Run({"--lang", "xx"}, "", firstFrame);
  EXPECT_EQ(asked.status, 1);
  EXPECT_NE(asked.err.find("phrases.ini"), std::string::npos) << asked.err;
}

}  // namespace
