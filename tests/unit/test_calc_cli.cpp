// The command line, run in-process: the case it computes, its JSON, stored
// sets, and bad input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "app/calc_cli.h"
#include "app/calc_model.h"
#include "lib/PlxWholeFile.h"
#include "tests/support/service_guards.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

struct CliRun {
  int status;
  std::string out, err;
};

class Cli : public ::testing::Test {
 protected:
  CliRun Call(std::vector<std::string> args) {
    std::ostringstream out, err;
    int st = RunCommandLine(args, out, err);
    return {st, out.str(), err.str()};
  }
  nlohmann::json Json(std::vector<std::string> args) {
    args.push_back("--json");
    args.push_back("--sets-file");
    args.push_back(sets);
    CliRun r = Call(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out);
  }

  TempFolder tmp;
  const fs::path dir = tmp.dir();
  const std::string sets = (dir / "sets.ini").string();
};

TEST_F(Cli, ReportOfTheDesignValues) {
  const auto j = Json({"report"});
  EXPECT_EQ(j["inputs"]["tz"], 480);
  EXPECT_EQ(j["inputs"]["occ"], 2.0);
  EXPECT_EQ(j["summary"],
            "suma czasów: <b>07:00:00</b>     czas nierozliczony ( czas zamówiony - suma ): <b>01:00:00</b><br>");
  EXPECT_EQ(j["hints"]["tz"], "08:00:00");
  EXPECT_EQ(j["COP"]["ProcentTXT"], "89.58%");
  EXPECT_EQ(j["OEE"]["AsString"], "68.22%");
  EXPECT_EQ(j["UR"]["MTTRStr"], "00:22:30");
  EXPECT_EQ(j["J"]["error"], false);
  // a Single reads back as the same float
  const double d = j["D"]["Procent"];
  EXPECT_EQ(static_cast<float>(d), 83.72093f);
  for (const char* rec : {"COP", "D", "W", "J", "UR", "OEE", "CAV"}) EXPECT_TRUE(j.contains(rec)) << rec;
  EXPECT_FALSE(fs::exists(sets));  // a report writes nothing
}

TEST_F(Cli, ReportOfAPeriodOfThousandsOfHours) {
  const auto j =
      Json({"report", "--tz", "129600", "--pp", "0", "--pz", "0", "--pnp", "0", "--aw", "0", "--ecp", "120000"});
  EXPECT_EQ(j["summary"],
            "suma czasów: <b>2000:00:00</b>     czas nierozliczony ( czas zamówiony - suma ): <b>160:00:00</b><br>");
  const auto over =
      Json({"report", "--tz", "60", "--pp", "0", "--pz", "0", "--pnp", "0", "--aw", "0", "--ecp", "600000"});
  EXPECT_EQ(over["summary"],
            "suma czasów: <b>10000:00:00</b><br><FONT color=\"#FF0000\" size=\"12\"><B>Niespójne dane</B></FONT>  suma "
            "czasów większa od czasu zamówionego o 9999:00:00");
}

TEST_F(Cli, InputsApplyInOrderLimitedToTheirRange) {
  const auto j =
      Json({"report", "--tz", "100", "--tz", "20000000", "--kr", "0", "--pzm", "9", "--occ", "2.345", "--pp", "-5"});
  EXPECT_EQ(j["inputs"]["tz"], 9999999);
  EXPECT_EQ(j["inputs"]["kr"], 1);
  EXPECT_EQ(j["inputs"]["pzm"], -1);
  EXPECT_EQ(j["inputs"]["occ"], 2.35);
  EXPECT_EQ(j["inputs"]["pp"], 0);
}

TEST_F(Cli, Conversions) {
  EXPECT_EQ(Json({"report", "--ecp", "1", "--convert", "ecp"})["inputs"]["ecp"], 300);
  EXPECT_EQ(Json({"report", "--count", "1", "--convert", "count"})["inputs"]["count"], 9000);
  EXPECT_EQ(Json({"report", "--occ", "9", "--convert", "occ"})["inputs"]["occ"], 2.0);
}

TEST_F(Cli, StoreThenReportTheSetAndCompareBoth) {
  CliRun st = Call({"store", "B", "--tz", "600", "--braki", "0", "--sets-file", sets});
  ASSERT_EQ(st.status, 0) << st.err;
  const auto j = Json({"report", "--set", "B"});
  EXPECT_EQ(j["inputs"]["tz"], 600);
  EXPECT_EQ(j["inputs"]["braki"], 0);
  EXPECT_EQ(j["inputs"]["law"], 2);  // never stored
  // inputs given with --set apply after the loading
  EXPECT_EQ(Json({"report", "--set", "B", "--tz", "700"})["inputs"]["tz"], 700);

  const auto both = Json({"sets"});
  EXPECT_EQ(both["B"]["COP"]["czas_zamowiony"], 600 * 60);
  EXPECT_EQ(both["B"]["J"]["ProcentTXT"], "100.00%");
  EXPECT_EQ(both["A"]["COP"]["czas_zamowiony"], 480 * 60);  // defaults of the comparison
  EXPECT_EQ(both["A"]["J"]["ProcentTXT"], "0.00%");
}

TEST_F(Cli, Legend) {
  CliRun r = Call({"legend"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("<b>Tz</b><ind = \"50\">czas zamówiony", 0), 0u);
}

TEST_F(Cli, BadInputIsRefusedAndWritesNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  const Case cases[] = {
      {{"store", "A", "--tz", "abc"}, "--tz"},
      {{"store", "A", "--occ", "1,5"}, "--occ"},
      {{"store", "A", "--tz", "1.5"}, "--tz"},
      {{"store", "A", "--tz"}, "--tz"},
      {{"store", "A", "--bogus", "1"}, "--bogus"},
      {{"store", "C"}, "store"},
      {{"store"}, "store"},
      {{"store", "A", "--json"}, "--json"},
      {{"store", "A", "--convert", "x"}, "--convert"},
      {{"store", "A", "--set", "Q"}, "--set"},
      {{"frobnicate"}, "frobnicate"},
      {{"report", "extra"}, "extra"},
      {{}, "polecenia"},
      {{"render", "main"}, "--out"},
      {{"render", "other", "--out", "x.png"}, "other"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    if (!args.empty()) {
      args.push_back("--sets-file");
      args.push_back(sets);
    }
    CliRun r = Call(args);
    EXPECT_EQ(r.status, 2) << c.mentions;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_FALSE(fs::exists(sets)) << c.mentions;
  }
}

TEST_F(Cli, ParsingReadsTheRequestAndRunsNothing) {
  const std::string inFolder = (dir / "none" / "sets.ini").string();
  const CliParsed p = ParseCommandLine(
      {"report", "--tz", "500", "--set", "b", "--convert", "occ", "--json", "--sets-file", inFolder, "-tz=600"});
  ASSERT_TRUE(p.command) << p.error;
  EXPECT_EQ(p.command->name, "report");
  std::vector<std::pair<std::string, double>> tz;
  for (const CliValue& v : p.args.values)
    if (v.option->name == "tz") tz.emplace_back(v.text, v.number);
  EXPECT_EQ(tz, (std::vector<std::pair<std::string, double>>{{"500", 500}, {"600", 600}}));
  EXPECT_EQ(p.args.Set(), 1);
  EXPECT_EQ(p.args.Last("convert")->text, "occ");
  EXPECT_TRUE(p.args.Has("json"));
  EXPECT_EQ(p.args.Last("sets-file")->text, inFolder);
  EXPECT_FALSE(fs::exists(dir / "none"));

  EXPECT_FALSE(ParseCommandLine({"sets"}).args.Has("sets-file"));  // the run takes the default file
  const CliParsed bad = ParseCommandLine({"report", "--tz", "abc"});
  EXPECT_FALSE(bad.command);
  EXPECT_EQ(bad.error, "--tz: 'abc' nie jest liczbą");

  // a message quotes bytes that are not UTF-8 as U+FFFD; a path keeps its bytes
  EXPECT_EQ(ParseCommandLine({"report", "--t\xF5"}).error, "nieznana opcja: --t\xEF\xBF\xBD");
  EXPECT_EQ(ParseCommandLine({"rep\xF5rt"}).error, "nieznane polecenie: rep\xEF\xBF\xBDrt");
  EXPECT_EQ(ParseCommandLine({"sets", "--sets-file", "z\xF3\xB3w"}).args.Last("sets-file")->text, "z\xF3\xB3w");
}

// Every refusal is exit status 2 with one message that names the command and
// the option or argument, and nothing is written.
TEST_F(Cli, RefusedCommandLines) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string png = (dir / "x.png").string();
  const Case cases[] = {
      {{"report", "--tz", "1.5"}, "report: --tz: '1.5' nie jest liczbą całkowitą"},
      {{"report", "--json=1"}, "report: opcja --json nie przyjmuje wartości"},
      {{"report", "--convert", "x"}, "report: --convert: oczekiwano ecp, count lub occ, podano 'x'"},
      {{"report", "--tz"}, "report: brak wartości opcji --tz"},
      {{"report", "extra"}, "report: nadmiarowy argument: extra"},
      {{"sets", "--tz", "5"}, "sets: opcja --tz nie dotyczy polecenia sets"},
      {{"legend", "--json"}, "legend: opcja --json nie dotyczy polecenia legend"},
      {{"store"}, "store: brak argumentu A|B"},
      {{"store", "C"}, "store: zestaw: oczekiwano A lub B, podano 'C'"},
      {{"render", "main"}, "render: brak opcji --out"},
      {{"render", "top", "--out", png}, "render: obraz: oczekiwano main lub sets, podano 'top'"},
      // a picture's file name ends as the picture is made
      {{"render", "main", "--out", "x.jpg"}, "render: --out: oczekiwano pliku .png lub .svg, podano 'x.jpg'"},
      {{"render", "main", "--out", "x"}, "render: --out: oczekiwano pliku .png lub .svg, podano 'x'"},
      {{"screenshot", "--out", "s.svg"}, "screenshot: --out: oczekiwano pliku .png, podano 's.svg'"},
      {{"batch", "--picture", "t.gif"}, "batch: --picture: oczekiwano pliku .png lub .svg, podano 't.gif'"},
      {{"batch", "--group", ""}, "batch: --group: pusty tekst"},
      // inputs that a command would not use are refused, not ignored
      {{"render", "sets", "--out", png, "--tz", "5"}, "render: opcja --tz nie dotyczy obrazu sets"},
      {{"render", "sets", "--out", png, "--convert", "ecp"}, "render: opcja --convert nie dotyczy obrazu sets"},
      {{"screenshot", "--out", png, "--tz", "5"}, "screenshot: opcja --tz nie dotyczy polecenia screenshot"},
      // a value is shown on the message's one line
      {{"report", "--tz=\n"}, "report: --tz: '\\n' nie jest liczbą"},
      // two outputs naming one file, refused before the input is looked at
      {{"batch", "nie-ma.csv", "--trend", "same.png", "--pareto", "same.png"},
       "batch: opcje --trend i --pareto wskazują ten sam plik: same.png"},
      {{"batch", "nie-ma.csv", "--out", "same.pdf", "--report", "same.pdf"},
       "batch: opcje --out i --report wskazują ten sam plik: same.pdf"},
      {{"batch", "nie-ma.csv", "--picture", "x/../t.svg", "--trend", "./t.svg"},
       "batch: opcje --picture i --trend wskazują ten sam plik: ./t.svg"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 1, {"--sets-file", sets});
    const CliRun r = Call(args);
    EXPECT_EQ(r.status, 2) << c.message;
    const std::string command = c.args[0];
    EXPECT_EQ(r.err, "oeecalc: " + c.message + "\n(oeecalc " + command + " --help: opis polecenia)\n");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 0);
  const CliRun unknown = Call({"raport"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err, "oeecalc: nieznane polecenie: raport\n(oeecalc --help: opis poleceń)\n");
  // any letter case of an ending is the same ending
  EXPECT_TRUE(ParseCommandLine({"render", "main", "--out", "A.SVG"}).command);
}

TEST_F(Cli, LanguageOptionsAndQuotedValues) {
  // --lang options before the command: the last one counts
  const CliRun twice = Call({"--lang", "en", "--lang", "pl", "legend"});
  EXPECT_EQ(twice.status, 0) << twice.err;
  EXPECT_EQ(twice.out.rfind("<b>Tz</b><ind = \"50\">czas zamówiony", 0), 0u);
  const CliRun noValue = Call({"--lang"});
  EXPECT_EQ(noValue.status, 2);
  EXPECT_EQ(noValue.err, "oeecalc: brak wartości opcji --lang\n(oeecalc --help: opis poleceń)\n");
  {
    EnvGuard env("OEECALC_LANG", "en\n");
    const CliRun r = Call({"legend"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("oeecalc: OEECALC_LANG: nieznany język: en\\n (dostępne: pl", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  }
  // an empty title is a title, as in the window
  EXPECT_TRUE(ParseCommandLine({"report", "--pdf", "r.pdf", "--title", ""}).command);
}

TEST_F(Cli, UnwritableSetsFileFailsWithTheMessage) {
  const std::string bad = (dir / "missing-folder" / "sets.ini").string();
  CliRun r = Call({"store", "A", "--sets-file", bad});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "oeecalc: store: Unable to write to " + bad + ": nie ma takiego pliku ani folderu\n");
  EXPECT_TRUE(r.out.empty());
}

// A parameter file the user names must be there: a typing error in its name
// gives no figures of the built-in defaults. A store creates it.
TEST_F(Cli, ANamedSetsFileThatIsNotThereIsAnErrorForEveryReadingCommand) {
  const std::string typo = (dir / "typo.ini").string();
  const std::string csv = tmp.Write("shifts.csv", "tz,pp\n480,30\n");
  const std::vector<std::vector<std::string>> reading = {{"sets"},
                                                         {"sets", "--json"},
                                                         {"report", "--set", "B"},
                                                         {"report", "--set", "A", "--json"},
                                                         {"store", "A", "--set", "B"},
                                                         {"batch", csv, "--set", "B"}};
  for (std::vector<std::string> args : reading) {
    args.insert(args.end(), {"--sets-file", typo});
    const CliRun r = Call(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err, "oeecalc: " + args[0] + ": nie można odczytać pliku \"" + typo +
                         "\": nie ma takiego pliku ani folderu\n");
    EXPECT_FALSE(fs::exists(typo)) << args[0];
  }
  // what reads no set runs; a store makes the file, and then it is read
  EXPECT_EQ(Call({"report", "--tz", "600", "--sets-file", typo}).status, 0);
  const CliRun store = Call({"store", "B", "--tz", "600", "--sets-file", typo});
  ASSERT_EQ(store.status, 0) << store.err;
  const CliRun stored = Call({"report", "--set", "B", "--json", "--sets-file", typo});
  ASSERT_EQ(stored.status, 0) << stored.err;
  EXPECT_EQ(nlohmann::json::parse(stored.out)["inputs"]["tz"], 600);
}

TEST_F(Cli, EveryCommandAnswersHelpAndTheVersion) {
  for (const char* command : {"report", "sets", "store", "legend", "render", "screenshot", "batch"}) {
    for (const char* help : {"--help", "-h"}) {
      const CliRun r = Call({command, help});
      EXPECT_EQ(r.status, 0) << command;
      EXPECT_EQ(r.out.rfind(std::string("Użycie:"), 0), 0u) << r.out;
      EXPECT_NE(r.out.find(std::string("oeecalc ") + command), std::string::npos) << r.out;
      EXPECT_EQ(r.err, "");
    }
  }
  // also after other options, and without writing anything
  EXPECT_EQ(Call({"store", "A", "--tz", "5", "--help", "--sets-file", sets}).status, 0);
  EXPECT_FALSE(fs::exists(sets));
  const CliRun v = Call({"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_TRUE(std::regex_match(v.out, std::regex("oeecalc [0-9]+\\.[0-9]+(\\.[0-9]+)?\n"))) << v.out;
  EXPECT_NE(Call({"--help"}).out.find("oeecalc batch"), std::string::npos);
}

// The README's synopsis is the one "oeecalc --help" prints from the command
// table, line for line, and the help lists every command of the table.
TEST_F(Cli, TheReadmeSynopsisIsTheHelpsOwn) {
  std::ifstream f(std::string(OEE_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(f) << "README.md";
  std::vector<std::string> readme;
  std::string line;
  bool marked = false, inside = false;
  while (std::getline(f, line)) {
    if (line.find("<!-- synopsis:") == 0)
      marked = true;
    else if (marked && !inside && line == "```sh")
      inside = true;
    else if (inside && line == "```")
      break;
    else if (inside)
      readme.push_back(line);
  }
  EXPECT_EQ(readme, CliSynopsis());

  const std::string help = Call({"--help"}).out;
  std::string shown;
  for (const std::string& s : CliSynopsis()) shown += "  " + s + "\n";
  EXPECT_EQ(help.rfind("Użycie:\n" + shown + "\n", 0), 0u) << help;
  for (const CliCommand& c : CliCommands()) {
    EXPECT_NE(help.find("\n  " + c.name + " "), std::string::npos) << c.name;
    EXPECT_EQ(Call({c.name, "--help"}).out.rfind("Użycie:\n  " + Synopsis(c) + "\n", 0), 0u) << c.name;
  }
}

// A read of a file's bytes that always fails with an I/O error.
ssize_t BrokenRead(int, void*, size_t) {
  errno = EIO;
  return -1;
}

TEST_F(Cli, AFailedReadOfTheSetsShowsDefaultsSaysWhyAndStoresNothing) {
  const std::string stored = "[b0]\ntz=600\n[b1]\ntz=700\n";
  std::ofstream(sets, std::ios::binary) << stored;
  const std::string why = "nie można odczytać pliku \"" + sets + "\": błąd wejścia-wyjścia";
  // what each reading command answers with a file of no sets
  const std::string none = tmp.Write("none.ini", "");
  const std::vector<std::vector<std::string>> reading = {{"sets"}, {"sets", "--json"}, {"report", "--set", "B"}};
  for (const auto& command : reading) {
    std::vector<std::string> args = command;
    args.insert(args.end(), {"--sets-file", none});
    const CliRun defaults = Call(args);
    ASSERT_EQ(defaults.status, 0) << defaults.err;
    args.back() = sets;
    CliRun r;
    {
      ScopedService<TReadFunction, SetReadFunction> broken(BrokenRead);
      r = Call(args);
    }
    EXPECT_EQ(r.status, 1) << command[0];
    EXPECT_EQ(r.out, defaults.out) << command[0];
    EXPECT_EQ(r.err, "oeecalc: " + command[0] + ": " + why + "\n");
  }
  // a store, with or without a set to start from, refuses and keeps the file
  for (const std::string start : {"", "A"}) {
    std::vector<std::string> args = {"store", "B", "--tz", "5", "--sets-file", sets};
    if (!start.empty()) args.insert(args.end(), {"--set", start});
    CliRun r;
    {
      ScopedService<TReadFunction, SetReadFunction> broken(BrokenRead);
      r = Call(args);
    }
    EXPECT_EQ(r.status, 1) << start;
    EXPECT_EQ(r.out, "") << start;
    EXPECT_EQ(r.err, "oeecalc: store: " +
                         (start.empty() ? "Unable to write to " + sets + ": błąd wejścia-wyjścia" : why) + "\n");
    EXPECT_EQ(ReadFile(sets), stored);
  }
}

}  // namespace
