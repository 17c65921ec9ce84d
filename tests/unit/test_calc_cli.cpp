// The command line, run in-process: the case it computes, its JSON, stored
// sets, and bad input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "app/calc_cli.h"
#include "app/calc_model.h"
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
  ASSERT_TRUE(p.request) << p.error;
  const CliRequest& r = *p.request;
  EXPECT_EQ(r.command, "report");
  const std::vector<std::pair<CalcInput, double>> inputs = {{CalcInput::tz, 500}, {CalcInput::tz, 600}};
  EXPECT_EQ(r.inputs, inputs);
  EXPECT_EQ(r.set, 1);
  EXPECT_EQ(r.convert, "occ");
  EXPECT_TRUE(r.json);
  EXPECT_EQ(r.setsFile, inFolder);
  EXPECT_FALSE(fs::exists(dir / "none"));

  EXPECT_EQ(ParseCommandLine({"sets"}).request->setsFile, "");  // the run takes the default file
  const CliParsed bad = ParseCommandLine({"report", "--tz", "abc"});
  EXPECT_FALSE(bad.request);
  EXPECT_NE(bad.error.find("--tz"), std::string::npos) << bad.error;

  // a message quotes bytes that are not UTF-8 as U+FFFD; a path keeps its bytes
  EXPECT_EQ(ParseCommandLine({"report", "--t\xF5"}).error, "nieznana opcja: --t\xEF\xBF\xBD");
  EXPECT_EQ(ParseCommandLine({"rep\xF5rt"}).error, "nieznane polecenie: rep\xEF\xBF\xBDrt");
  EXPECT_EQ(ParseCommandLine({"sets", "--sets-file", "z\xF3\xB3w"}).request->setsFile, "z\xF3\xB3w");
}

TEST_F(Cli, UnwritableSetsFileFailsWithTheMessage) {
  const std::string bad = (dir / "missing-folder" / "sets.ini").string();
  CliRun r = Call({"store", "A", "--sets-file", bad});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Unable to write to " + bad), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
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

}  // namespace
