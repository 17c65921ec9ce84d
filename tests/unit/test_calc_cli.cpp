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

#include "app/cli/calc_cli.h"
#include "app/model/calc_model.h"
#include "app/model/calc_report.h"
#include "lib/PlxWholeFile.h"
#include "tests/support/service_guards.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Holds one in-process run's exit status and everything it wrote to standard output and standard
// error, so a test can check all three.
struct CliRun {
  int status;
  std::string out, err;
};

// Fixture giving each test its own temporary folder. No sets file exists there until a command
// writes one, so tests can assert on `fs::exists(sets)`.
class Cli : public ::testing::Test {
 protected:
  // Runs the command line with string streams in place of the terminal's streams and returns the
  // status with both texts. No process is started.
  CliRun Call(std::vector<std::string> args) {
    std::ostringstream out, err;
    int st = RunCommandLine(args, out, err);
    return {st, out.str(), err.str()};
  }
  // Every call made through here adds `--json` and the fixture's sets file, so results never
  // depend on a sets file outside the temporary folder. A non-zero status fails the test, showing
  // stderr, before stdout is parsed as JSON.
  nlohmann::json Json(std::vector<std::string> args) {
    args.push_back("--json");
    args.push_back("--sets-file");
    args.push_back(sets);
    CliRun r = Call(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out);
  }

  // Must stay declared before `dir` and `sets`, because members initialise in declaration order
  // and both are computed from the folder.
  TempFolder tmp;
  const fs::path dir = tmp.dir();
  // Only a path. The file is absent until a `store` creates it.
  const std::string sets = (dir / "sets.ini").string();
};

TEST_F(Cli, ReportOfTheDesignValues) {
  const auto j = Json({"report"});
  // 480 minutes is the eight hours shown as the `tz` hint. The summary's 07:00:00 is the sum of
  // the times, and the unaccounted 01:00:00 is 8 h − 7 h.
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
  // Compared after narrowing to `float`, since the JSON double carries the float's extra binary
  // digits rather than the rounded decimal.
  EXPECT_EQ(static_cast<float>(d), 83.72093f);
  // The streamed record name makes a failure say which record is missing.
  for (const char* rec : {"COP", "D", "W", "J", "UR", "OEE", "CAV"}) EXPECT_TRUE(j.contains(rec)) << rec;
  EXPECT_FALSE(fs::exists(sets));  // a report writes nothing
}

TEST_F(Cli, ReportOfAPeriodOfThousandsOfHours) {
  // `tz` 129600 minutes is 2160 h. The summed times come to 2000 h, which leaves 160 h unaccounted
  // and keeps the hours field past two and past four digits.
  const auto j =
      Json({"report", "--tz", "129600", "--pp", "0", "--pz", "0", "--pnp", "0", "--aw", "0", "--ecp", "120000"});
  EXPECT_EQ(j["summary"],
            "suma czasów: <b>2000:00:00</b>     czas nierozliczony ( czas zamówiony - suma ): <b>160:00:00</b><br>");
  // Here `tz` is 60 minutes (1 h) against a 10000 h sum. The summary switches to the red
  // inconsistency text, with an excess of 10000 − 1 = 9999 h.
  const auto over =
      Json({"report", "--tz", "60", "--pp", "0", "--pz", "0", "--pnp", "0", "--aw", "0", "--ecp", "600000"});
  EXPECT_EQ(over["summary"],
            "suma czasów: <b>10000:00:00</b><br><FONT color=\"#FF0000\" size=\"12\"><B>Niespójne dane</B></FONT>  suma "
            "czasów większa od czasu zamówionego o 9999:00:00");
  // beside the mark-up, the same as plain text
  EXPECT_EQ(j["summaryText"], "suma czasów: 2000:00:00     czas nierozliczony ( czas zamówiony - suma ): 160:00:00");
  // In the plain text, the `<br>` before the warning becomes a newline and the font and bold tags
  // are dropped.
  EXPECT_EQ(over["summaryText"],
            "suma czasów: 10000:00:00\nNiespójne dane  suma czasów większa od czasu zamówionego o 9999:00:00");
}

// Every duration at its field's limit: the sum beyond 32 bits is exact and
// inconsistent, and a batch row of the same case has the report's figures.
TEST_F(Cli, TheSumOfTimesAtTheFieldsLimits) {
  // `--pzm` is set to 0 before the loop adds the six durations, each at 9999999.
  std::vector<std::string> args{"report", "--pzm", "0"};
  for (const char* input : {"--tz", "--pp", "--pz", "--pnp", "--aw", "--ecp"})
    args.insert(args.end(), {input, "9999999"});
  const auto j = Json(args);
  // Five of the summed durations at 9999999 minutes give 49999995 minutes, which is 833333 h 15
  // min. Subtracting `tz` (9999999) leaves 39999996 minutes, which is 666666:36:00.
  EXPECT_EQ(j["summary"],
            "suma czasów: <b>833333:15:00</b><br><FONT color=\"#FF0000\" size=\"12\"><B>Niespójne dane</B></FONT>  "
            "suma czasów większa od czasu zamówionego o 666666:36:00");
  // the batch's row of every input the report used (a row starts from nothing)
  std::string header, values;
  // The object's keys are walked in the order nlohmann::json stores them, and name and value are
  // joined in the same walk, so header and row columns line up.
  for (const auto& [name, value] : j["inputs"].items()) {
    header += (header.empty() ? "" : ";") + name;
    // `dump()` writes each value as JSON text, for example 2.0 for `occ`, which the batch reads
    // back as a number.
    values += (values.empty() ? "" : ";") + value.dump();
  }
  const std::string csv = tmp.Write("max.csv", header + "\n" + values + "\n");
  // Without `--json`, the batch is expected to print a `;`-separated header line followed by one
  // value line for the row.
  const CliRun batch = Call({"batch", csv, "--sets-file", sets});
  const auto split = [](const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream s(line);
    for (std::string c; std::getline(s, c, ';');) cells.push_back(c);
    return cells;
  };
  // A missing newline means the batch printed no header, so the test stops before `substr` is
  // taken on `npos`.
  const size_t eol = batch.out.find('\n');
  ASSERT_NE(eol, std::string::npos) << batch.err;
  const std::vector<std::string> names = split(batch.out.substr(0, eol)), cells = split(batch.out.substr(eol + 1));
  const auto cell = [&](const std::string& name) {
    // A name that is not in the header gives `names.size()`. When that reaches past the row, the
    // lookup answers "?" instead of indexing out of range.
    const size_t at = static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    return at < cells.size() ? cells[at] : std::string("?");
  };
  // Keeps the text before the `%`, so "89.58%" is compared as "89.58", the form the batch cell is
  // expected to have.
  const auto percent = [](std::string t) { return t.substr(0, t.find('%')); };
  for (const char* record : {"COP", "D", "W", "J"})
    EXPECT_EQ(cell(record), percent(j[record]["ProcentTXT"])) << record << "\n" << batch.out;
  EXPECT_EQ(cell("OEE"), percent(j["OEE"]["AsString"])) << batch.out;
}

TEST_F(Cli, InputsApplyInOrderLimitedToTheirRange) {
  // The second `--tz` replaces the first and is then cut to 9999999. `--kr` 0 is raised to 1,
  // `--pzm` 9 becomes −1, `--occ` 2.345 is rounded to 2.35, and the negative `--pp` becomes 0.
  const auto j =
      Json({"report", "--tz", "100", "--tz", "20000000", "--kr", "0", "--pzm", "9", "--occ", "2.345", "--pp", "-5"});
  EXPECT_EQ(j["inputs"]["tz"], 9999999);
  EXPECT_EQ(j["inputs"]["kr"], 1);
  EXPECT_EQ(j["inputs"]["pzm"], -1);
  EXPECT_EQ(j["inputs"]["occ"], 2.35);
  EXPECT_EQ(j["inputs"]["pp"], 0);
}

TEST_F(Cli, Conversions) {
  // Each case names the value to convert with `--convert`. Only the resulting numbers are checked:
  // 1 gives 300, 1 gives 9000, and 9 gives 2.0.
  EXPECT_EQ(Json({"report", "--ecp", "1", "--convert", "ecp"})["inputs"]["ecp"], 300);
  EXPECT_EQ(Json({"report", "--count", "1", "--convert", "count"})["inputs"]["count"], 9000);
  EXPECT_EQ(Json({"report", "--occ", "9", "--convert", "occ"})["inputs"]["occ"], 2.0);
}

TEST_F(Cli, StoreThenReportTheSetAndCompareBoth) {
  // Written directly to the fixture's file, because `Json` would add `--json`, which `store`
  // refuses.
  CliRun st = Call({"store", "B", "--tz", "600", "--braki", "0", "--sets-file", sets});
  ASSERT_EQ(st.status, 0) << st.err;
  const auto j = Json({"report", "--set", "B"});
  EXPECT_EQ(j["inputs"]["tz"], 600);
  EXPECT_EQ(j["inputs"]["braki"], 0);
  // `law` was not given to the store, so loading set B leaves it at its default value.
  EXPECT_EQ(j["inputs"]["law"], 2);  // never stored
  // inputs given with --set apply after the loading
  EXPECT_EQ(Json({"report", "--set", "B", "--tz", "700"})["inputs"]["tz"], 700);

  const auto both = Json({"sets"});
  // COP carries `tz` multiplied by 60: the 600 stored for B becomes 36000. Set A was never stored,
  // so it shows the 480 default.
  EXPECT_EQ(both["B"]["COP"]["czas_zamowiony"], 600 * 60);
  EXPECT_EQ(both["B"]["J"]["ProcentTXT"], "100.00%");
  EXPECT_EQ(both["A"]["COP"]["czas_zamowiony"], 480 * 60);  // defaults of the comparison
  EXPECT_EQ(both["A"]["J"]["ProcentTXT"], "0.00%");
}

TEST_F(Cli, Legend) {
  CliRun r = Call({"legend"});
  EXPECT_EQ(r.status, 0);
  // `rfind(x, 0) == 0` is a starts-with test. It asks for the legend's raw mark-up, the same text
  // the window would show.
  EXPECT_EQ(r.out.rfind("<b>Tz</b><ind = \"50\">czas zamówiony", 0), 0u);
  // as a terminal shows it: every symbol's text at one column
  const std::string text = MarkupText(r.out);
  EXPECT_EQ(text.find('<'), std::string::npos);
  EXPECT_EQ(text.rfind("Tz     czas zamówiony", 0), 0u) << text;
}

// The engine's mark-up as a terminal shows it: each indent to the column its
// pixels mean, line breaks, no tags, entities as characters.
TEST(MarkupText, IndentsBecomeColumns) {
  // From these cases, an indent of 50 ends at column 7, 14 at column 2 and 28 at column 4. The
  // column counts characters, not bytes.
  const std::pair<const char*, const char*> cases[] = {
      {"<b>Tz</b><ind = \"50\">czas<br><b>Tuspn</b><ind = \"50\">ustawianie<br>", "Tz     czas\nTuspn  ustawianie\n"},
      {"<ind x=\"14\">a<BR>ż<ind=\"28\">b", "  a\nż   b"},        // a letter of two bytes is one column
      {"długi symbol<ind = \"50\">tekst", "długi symbol tekst"},  // already past the column: one blank
      {"&lt;b&gt; &amp; &quot;x&quot;<br><br>", "<b> & \"x\"\n\n"},
      {"a < b", "a < b"},
  };
  // The HTML input is streamed on failure so the failing case can be identified.
  for (const auto& [html, text] : cases) EXPECT_EQ(MarkupText(html), text) << html;
}

TEST_F(Cli, BadInputIsRefusedAndWritesNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  // Each case pairs a bad command line with a fragment its error must contain: the option, the
  // argument, or the word for commands.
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
    // The empty case stays empty, so it keeps testing a run with no command at all instead of a
    // bare `--sets-file`.
    if (!args.empty()) {
      args.push_back("--sets-file");
      args.push_back(sets);
    }
    CliRun r = Call(args);
    EXPECT_EQ(r.status, 2) << c.mentions;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
    // Checked after every case, so any refusal that wrote the sets file would show up with its own
    // label.
    EXPECT_FALSE(fs::exists(sets)) << c.mentions;
  }
}

TEST_F(Cli, ParsingReadsTheRequestAndRunsNothing) {
  // Sits inside a folder that does not exist. Parsing must keep it only as text and create
  // nothing.
  const std::string inFolder = (dir / "none" / "sets.ini").string();
  // The single-dash `-tz=600` with an attached value is expected to parse like `--tz 600`, and it
  // comes after `--sets-file`'s value.
  const CliParsed p = ParseCommandLine(
      {"report", "--tz", "500", "--set", "b", "--convert", "occ", "--json", "--sets-file", inFolder, "-tz=600"});
  ASSERT_TRUE(p.command) << p.error;
  EXPECT_EQ(p.command->name, "report");
  std::vector<std::pair<std::string, double>> tz;
  for (const CliValue& v : p.args.values)
    if (v.option->name == "tz") tz.emplace_back(v.text, v.number);
  // Both `tz` values are kept in command-line order, each with its source text and parsed number.
  // Applying the last one is left to the run.
  EXPECT_EQ(tz, (std::vector<std::pair<std::string, double>>{{"500", 500}, {"600", 600}}));
  // The lowercase `b` given to `--set` is read as set number 1.
  EXPECT_EQ(p.args.Set(), 1);
  EXPECT_EQ(p.args.Last("convert")->text, "occ");
  EXPECT_TRUE(p.args.Has("json"));
  EXPECT_EQ(p.args.Last("sets-file")->text, inFolder);
  EXPECT_FALSE(fs::exists(dir / "none"));

  // Without `--sets-file`, the parse records none; choosing the default file is left to the run.
  EXPECT_FALSE(ParseCommandLine({"sets"}).args.Has("sets-file"));  // the run takes the default file
  const CliParsed bad = ParseCommandLine({"report", "--tz", "abc"});
  EXPECT_FALSE(bad.command);
  EXPECT_EQ(bad.error, "--tz: 'abc' nie jest liczbą");

  // a message quotes bytes that are not UTF-8 as U+FFFD; a path keeps its bytes
  EXPECT_EQ(ParseCommandLine({"report", "--t\xF5"}).error, "nieznana opcja: --t\xEF\xBF\xBD");
  EXPECT_EQ(ParseCommandLine({"report", "--t\xF5"}).hint, "czy chodziło o: --tz?");
  EXPECT_EQ(ParseCommandLine({"rep\xF5rt"}).error, "nieznane polecenie: rep\xEF\xBF\xBDrt");
  EXPECT_EQ(ParseCommandLine({"rep\xF5rt"}).hint, "czy chodziło o: report?");
  // A file path is not re-encoded: its invalid bytes reach the parsed value unchanged.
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
    // The sets file is inserted straight after the command name, so each case's own arguments keep
    // their order and position.
    args.insert(args.begin() + 1, {"--sets-file", sets});
    const CliRun r = Call(args);
    EXPECT_EQ(r.status, 2) << c.message;
    const std::string command = c.args[0];
    // The whole of stderr is checked: the program prefix, the command, the message, and a pointer
    // to that command's help, each on its own line.
    EXPECT_EQ(r.err, "oeecalc: " + c.message + "\n(oeecalc " + command + " --help: opis polecenia)\n");
    EXPECT_EQ(r.out, "");
  }
  // Counts entries in the temporary folder. Neither a picture nor the sets file may exist after
  // all the refusals.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 0);
  // An unknown command gets a suggestion line and the general help pointer, since there is no
  // command whose help to name.
  const CliRun unknown = Call({"raport"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err,
            "oeecalc: nieznane polecenie: raport\nczy chodziło o: report?\n(oeecalc --help: opis poleceń)\n");
  // any letter case of an ending is the same ending
  EXPECT_TRUE(ParseCommandLine({"render", "main", "--out", "A.SVG"}).command);
}

// A mistyped command or option is refused with the names it may have meant;
// a name close to none gets no guess.
TEST_F(Cli, MistypedNamesGetWhatTheyMayHaveMeant) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string commandHelp = "(oeecalc --help: opis poleceń)\n";
  // As these cases show, suggestions ignore letter case and work for options placed before a
  // command. `--lang en` switches every line of the refusal to English.
  const Case cases[] = {
      {{"reprot"}, "oeecalc: nieznane polecenie: reprot\nczy chodziło o: report?\n" + commandHelp},
      {{"REPORT"}, "oeecalc: nieznane polecenie: REPORT\nczy chodziło o: report?\n" + commandHelp},
      {{"lgend"}, "oeecalc: nieznane polecenie: lgend\nczy chodziło o: legend?\n" + commandHelp},
      {{"xyzzy"}, "oeecalc: nieznane polecenie: xyzzy\n" + commandHelp},
      {{"--verison"},
       "oeecalc: najpierw polecenie, potem opcje: --verison\nczy chodziło o: --version?\n" + commandHelp},
      {{"report", "--josn"},
       "oeecalc: report: nieznana opcja: --josn\nczy chodziło o: --json?\n(oeecalc report --help: opis polecenia)\n"},
      {{"report", "--tx", "5"},
       "oeecalc: report: nieznana opcja: --tx\nczy chodziło o: --tz?\n(oeecalc report --help: opis polecenia)\n"},
      // as close to two options: both
      {{"report", "--p", "5"},
       "oeecalc: report: nieznana opcja: --p\nczy chodziło o: --pp, --pz, --pm lub --mp?\n(oeecalc report --help: opis "
       "polecenia)\n"},
      {{"sets", "--sets-flie", "x"},
       "oeecalc: sets: nieznana opcja: --sets-flie\nczy chodziło o: --sets-file?\n(oeecalc sets --help: opis "
       "polecenia)\n"},
      {{"report", "--scarp", "1"},
       "oeecalc: report: nieznana opcja: --scarp\nczy chodziło o: --scrap?\n(oeecalc report --help: opis polecenia)\n"},
      {{"report", "--frobnicate"},
       "oeecalc: report: nieznana opcja: --frobnicate\n(oeecalc report --help: opis polecenia)\n"},
      {{"--lang", "en", "reprot"},
       "oeecalc: unknown command: reprot\ndid you mean: report?\n(oeecalc --help: the commands)\n"},
  };
  for (const Case& c : cases) {
    const CliRun r = Call(c.args);
    // The last argument labels a failing case.
    EXPECT_EQ(r.status, 2) << c.args.back();
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

// "help report" and "--help report" are the report's help; what the help or
// the version cannot take is refused as a command refuses it.
TEST_F(Cli, HelpOfACommandByNameAndNothingAfterTheVersion) {
  // The reference text is the command's own `--help`. Every other way of asking must print exactly
  // this.
  const std::string reportHelp = Call({"report", "--help"}).out;
  ASSERT_EQ(reportHelp.rfind("Użycie:\n  oeecalc report", 0), 0u) << reportHelp;
  // The `--lang` option between `--help` and the command, and a trailing `--help` after `help
  // report`, must not change the answer.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"help", "report"},
                                             {"--help", "report"},
                                             {"-h", "report"},
                                             {"--help", "--lang", "pl", "report"},
                                             {"help", "report", "--help"}}) {
    const CliRun r = Call(args);
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_EQ(r.out, reportHelp) << args[0];
  }
  // The two forms must also agree in English, not only in the default Polish.
  EXPECT_EQ(Call({"--lang", "en", "help", "report"}).out, Call({"--lang", "en", "report", "--help"}).out);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case refused[] = {
      {{"--version", "extra"}, "oeecalc: nadmiarowy argument: extra\n(oeecalc --help: opis poleceń)\n"},
      {{"help", "report", "sets"}, "oeecalc: nadmiarowy argument: sets\n(oeecalc --help: opis poleceń)\n"},
      {{"help", "reprot"},
       "oeecalc: nieznane polecenie: reprot\nczy chodziło o: report?\n(oeecalc --help: opis poleceń)\n"},
  };
  for (const Case& c : refused) {
    const CliRun r = Call(c.args);
    // The second argument labels the case: the extra word or the mistyped name.
    EXPECT_EQ(r.status, 2) << c.args[1];
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  // A command that takes no arguments refuses a stray one the same way a command does.
  const CliRun legend = Call({"legend", "extra"});
  EXPECT_EQ(legend.status, 2);
  EXPECT_NE(legend.err.find("nadmiarowy argument: extra"), std::string::npos);
  // the language may follow the version
  EXPECT_EQ(Call({"--version", "--lang", "en"}).status, 0);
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
    // The value's trailing newline must not reach stderr raw. It is shown as `\n`, so the message
    // keeps its two lines. The braces bound the guard to this one call.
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
  // The parent folder does not exist, so the store cannot create the file and fails with status 1,
  // not the usage status 2.
  const std::string bad = (dir / "missing-folder" / "sets.ini").string();
  CliRun r = Call({"store", "A", "--sets-file", bad});
  EXPECT_EQ(r.status, 1);
  // The message joins the library's text with the system's description of the failing path, and
  // stdout stays empty.
  EXPECT_EQ(r.err, "oeecalc: store: Unable to write to " + bad + ": nie ma takiego pliku ani folderu\n");
  EXPECT_TRUE(r.out.empty());
}

// A parameter file the user names must be there: a typing error in its name
// gives no figures of the built-in defaults. A store creates it.
TEST_F(Cli, ANamedSetsFileThatIsNotThereIsAnErrorForEveryReadingCommand) {
  const std::string typo = (dir / "typo.ini").string();
  // The CSV is never reached, because each run fails first on the missing sets file.
  const std::string csv = tmp.Write("shifts.csv", "tz,pp\n480,30\n");
  const std::vector<std::vector<std::string>> reading = {{"sets"},
                                                         {"sets", "--json"},
                                                         {"report", "--set", "B"},
                                                         {"report", "--set", "A", "--json"},
                                                         {"store", "A", "--set", "B"},
                                                         {"batch", csv, "--set", "B"}};
  // `args` is taken by value so the `--sets-file` option can be appended without changing
  // `reading`.
  for (std::vector<std::string> args : reading) {
    args.insert(args.end(), {"--sets-file", typo});
    const CliRun r = Call(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err, "oeecalc: " + args[0] + ": nie można odczytać pliku \"" + typo +
                         "\": nie ma takiego pliku ani folderu\n");
    // No reading command may create the mistyped file as a side effect.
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
// table, line for line as wrapped there, and the help lists every command of
// the table.
TEST_F(Cli, TheReadmeSynopsisIsTheHelpsOwn) {
  // `OEE_SOURCE_DIR` must be defined by the build. The README is read from the source tree, not
  // from the test's working folder.
  std::ifstream f(std::string(OEE_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(f) << "README.md";
  std::vector<std::string> readme;
  std::string line;
  bool marked = false, inside = false;
  while (std::getline(f, line)) {
    // Only the first `sh` fence after the synopsis marker is collected. Fences before the marker,
    // and anything after the closing fence, are ignored.
    if (line.find("<!-- synopsis:") == 0)
      marked = true;
    else if (marked && !inside && line == "```sh")
      inside = true;
    else if (inside && line == "```")
      break;
    else if (inside)
      readme.push_back(line);
  }
  std::string shown;
  for (const std::string& s : CliSynopsis()) shown += WrappedSynopsis(s);
  std::vector<std::string> printed;
  std::istringstream lines(shown);
  // Each printed synopsis line starts with a two-space indent, which the README copy does not
  // have.
  for (std::string l; std::getline(lines, l);) printed.push_back(l.substr(2));
  EXPECT_EQ(readme, printed);

  const std::string help = Call({"--help"}).out;
  // The general help starts with the heading, the synopsis exactly as wrapped, and a blank line.
  EXPECT_EQ(help.rfind("Użycie:\n" + shown + "\n", 0), 0u) << help;
  for (const CliCommand& c : CliCommands()) {
    // Each command of the table must appear at the start of an indented line, followed by a space,
    // so one name that contains another cannot satisfy the check.
    EXPECT_NE(help.find("\n  " + c.name + " "), std::string::npos) << c.name;
    EXPECT_EQ(Call({c.name, "--help"}).out.rfind("Użycie:\n" + WrappedSynopsis(Synopsis(c)), 0), 0u) << c.name;
  }
}

// A read of a file's bytes that always fails with an I/O error.
ssize_t BrokenRead(int, void*, size_t) {
  // Has the signature of POSIX `read`. Setting `errno` before returning −1 lets the caller report
  // the system's text for EIO.
  errno = EIO;
  return -1;
}

TEST_F(Cli, AFailedReadOfTheSetsShowsDefaultsSaysWhyAndStoresNothing) {
  // Sections `b0` and `b1` hold the two stored `tz` values. Each `store` case ends by checking the
  // bytes are unchanged.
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
    // The same command is run again, this time against the real sets file.
    args.back() = sets;
    CliRun r;
    {
      // Reads go through `BrokenRead` only inside this block, so the earlier run on the empty file
      // read normally.
      ScopedService<TReadFunction, SetReadFunction> broken(BrokenRead);
      r = Call(args);
    }
    EXPECT_EQ(r.status, 1) << command[0];
    // Even with status 1, stdout must match the defaults run exactly. The reason for the failure
    // appears only on stderr.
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
    // Neither kind of failed store may replace the file's stored sets.
    EXPECT_EQ(ReadFile(sets), stored);
  }
}

}  // namespace
