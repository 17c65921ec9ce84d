// The command line in English: every command's help, the plain outputs, the
// refusals and the failures speak English when English is chosen, what
// scripts read keeps its keys and numbers, and the choice is made by --lang
// before or after the command or by OEECALC_LANG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "app/cli/calc_cli.h"
#include "app/cli/cli_pages.h"
#include "tests/support/language_guard.h"
#include "tests/support/polish_words.h"
#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

struct CliRun {
  int status;
  std::string out, err;
};

CliRun Call(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunCommandLine(args, out, err);
  return {status, out.str(), err.str()};
}

// What in text is Polish (tests/support/polish_words.h, with the vocabulary
// of lang/en/cli.po); empty when there is nothing. The batch's columns and
// the JSON's records keep their names D, W and J in both languages.
const PolishWords& Polish() {
  static const PolishWords polish(std::string(OEE_SOURCE_DIR) + "/lang/en/cli.po");
  return polish;
}
std::string PolishIn(const std::string& text) {
  std::string found;
  for (const std::string& w : Polish().In(text))
    if (w != "D" && w != "W" && w != "J") found += w + " ";
  return found;
}

class EnglishCli : public ::testing::Test {
 protected:
  // text with the test's folder named "DIR", whose random name is no word
  std::string WithoutFolder(std::string text) const {
    for (size_t at; (at = text.find(tmp.path())) != std::string::npos;) text.replace(at, tmp.path().size(), "DIR/");
    return text;
  }

  LanguageGuard english{"en"};  // and Polish again when the test ends
  TempFolder tmp;
  const std::string sets = tmp.Write("sets.ini", "[b0]\ntz=500\npp=40\n[b1]\ntz=450\naw=60\n");
  const std::string table = tmp.Write("shifts.csv",
                                      "id;machine;tz;pp;aw;law;ecp;count;braki\n"
                                      "1;M-1;480;30;15;1;300;8000;100\n"
                                      "2;M-2;500;;30;3;350;9500;250\n"
                                      "3;M-1;x;35;0;1;400;11000;1.5\n");
};

TEST_F(EnglishCli, HelpOutputsRefusalsAndFailuresHaveNoPolishWord) {
  ASSERT_GT(Polish().vocabulary().size(), 100u);
  for (const char* w : {"nie", "plik", "wiersz", "zestaw", "polecenie", "dane"})
    EXPECT_TRUE(Polish().vocabulary().count(w)) << w;
  for (const char* w : {"report", "json", "braki", "sets", "batch", "oee"})
    EXPECT_FALSE(Polish().vocabulary().count(w)) << w;

  // the manual page in English, as the build writes it (the guard chose English)
  const std::string page = ManualPage();
  EXPECT_NE(page.find("\n.SH SYNOPSIS\n"), std::string::npos);
  EXPECT_EQ(PolishIn(page), "");

  struct Case {
    std::vector<std::string> args;
    int status;
  };
  std::vector<Case> cases = {
      {{"--help"}, 0},
      {{"frobnicate"}, 2},
      {{"--tz", "5"}, 2},
      {{"report", "--sets-file", sets}, 0},
      {{"report", "--sets-file", sets, "--tz", "100"}, 0},  // the sum over the ordered time
      {{"report", "--tz", "x"}, 2},
      {{"report", "--json", "--pdf", "x.pdf"}, 2},
      {{"report", "--sets-file", tmp.path(), "--set", "A"}, 1},  // a folder cannot be read
      {{"sets", "--sets-file", sets}, 0},
      {{"sets", "--bogus"}, 2},
      {{"sets", "--sets-file", tmp.path()}, 1},
      {{"legend"}, 0},
      {{"legend", "--json"}, 2},
      {{"store", "C"}, 2},
      {{"render", "sets", "--out", "x.png", "--tz", "5"}, 2},
      {{"batch", table, "--sets-file", sets, "--summary", "--total", "--group", "machine"}, 1},
      {{"batch", table, "--group", "nothere"}, 2},
      {{"batch", table, "--date", "id"}, 2},
      {{"batch", tmp / "missing.csv"}, 1},
      {{"batch", "--threads", "3"}, 2},
  };
  for (const CliCommand& c : CliCommands()) cases.push_back({{c.name, "--help"}, 0});
  for (const Case& k : cases) {
    std::vector<std::string> args = k.args;
    args.insert(args.begin(), {"--lang", "en"});
    const CliRun r = Call(args);
    std::string shown;
    for (const std::string& a : k.args) shown += a + " ";
    EXPECT_EQ(r.status, k.status) << shown << r.err;
    EXPECT_FALSE(r.out.empty() && r.err.empty()) << shown;
    EXPECT_EQ(PolishIn(WithoutFolder(r.out)), "") << shown << "\n" << r.out;
    EXPECT_EQ(PolishIn(WithoutFolder(r.err)), "") << shown << "\n" << r.err;
  }

  // the table is made once, in Polish: a Polish command after an English one
  // says it in Polish
  EXPECT_EQ(Call({"report", "--help", "--lang", "en"}).out.rfind("Usage:\n", 0), 0u);
  EXPECT_EQ(Call({"report", "--help"}).out.rfind("Użycie:\n", 0), 0u);
}

TEST_F(EnglishCli, TheTextsInEnglish) {
  const CliRun report = Call({"report", "--lang", "en", "--sets-file", sets, "--tz", "100"});
  EXPECT_NE(report.out.find("\nInconsistent inputs  the sum of times exceeds the scheduled time by 05:20:00\n"),
            std::string::npos)
      << report.out;
  // the labels' column is as wide as the longest English label
  EXPECT_NE(report.out.find("\nPlanned production time:  50.00%"), std::string::npos) << report.out;
  EXPECT_NE(report.out.find("\nQuality:                  97.78%"), std::string::npos) << report.out;
  EXPECT_NE(report.out.find("\nMTBF - mean time between failures:  00:50:00\n"), std::string::npos) << report.out;

  const CliRun batch = Call({"--lang", "en", "batch", table, "--total", "--group", "machine", "--summary"});
  EXPECT_NE(batch.out.find(";\"tz: 'x' is not a number; braki: '1.5' is not a whole number\"\n"), std::string::npos)
      << batch.out;
  EXPECT_NE(batch.out.find(";GROUP: M-1: 1 row\n"), std::string::npos) << batch.out;
  EXPECT_NE(batch.out.find(";TOTAL: 2 rows\n"), std::string::npos) << batch.out;
  EXPECT_NE(batch.err.find(", row 4, column 3: tz: 'x' is not a number; column 9: braki: '1.5'"), std::string::npos)
      << batch.err;
  EXPECT_NE(
      batch.err.find(": read 3 rows: computed 2, skipped 0 empty and 0 totals, 1 bad (0 of them inconsistent); time "),
      std::string::npos)
      << batch.err;
  // seconds with a decimal point
  EXPECT_TRUE(std::regex_search(batch.err, std::regex("; time [0-9]+\\.[0-9]{2} s\n$"))) << batch.err;
}

// The language comes from --lang before or after the command, or from
// OEECALC_LANG; each gives the same output.
TEST_F(EnglishCli, TheLanguageIsChosenBeforeOrAfterTheCommandOrByTheEnvironment) {
  const std::vector<std::string> report = {"report", "--sets-file", sets, "--set", "B"};
  const CliRun before = Call({"--lang", "en", "report", "--sets-file", sets, "--set", "B"});
  EXPECT_EQ(before.status, 0);
  EXPECT_EQ(before.out.rfind("Inputs: tz=450", 0), 0u) << before.out;
  EXPECT_EQ(Call({"report", "--sets-file", sets, "--lang", "en", "--set", "B"}).out, before.out);
  EXPECT_EQ(Call({"report", "--sets-file", sets, "--set", "B", "--lang=en"}).out, before.out);
  {
    EnvGuard env("OEECALC_LANG", "en");
    EXPECT_EQ(Call(report).out, before.out);
    EXPECT_EQ(Call({"report", "--sets-file", sets, "--set", "B", "--lang", "pl"}).out.rfind("Dane: tz=450", 0), 0u);
  }
  EXPECT_EQ(Call(report).out.rfind("Dane: tz=450", 0), 0u);

  // the real program, as a script runs it
  const ProgramRun run = RunProgram(OEECALC_PROGRAM, report, {{"OEECALC_LANG", "en"}});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, before.out);
  const ProgramRun refused = RunProgram(OEECALC_PROGRAM, {"sets", "--bogus"}, {{"OEECALC_LANG", "en"}});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "oeecalc: sets: unknown option: --bogus\n(oeecalc sets --help: the command)\n");
}

// A language that is not there is refused for every command, from --lang or
// from OEECALC_LANG, naming the languages there are, in the language the
// environment asks for.
TEST_F(EnglishCli, AnUnknownLanguageIsRefusedForEveryCommand) {
  std::vector<std::string> commands = {"", "--help"};
  for (const CliCommand& c : CliCommands()) commands.push_back(c.name);
  for (const std::string& command : commands) {
    std::vector<std::string> args;
    if (!command.empty()) args.push_back(command);
    args.insert(args.end(), {"--lang", "xx"});
    const CliRun r = Call(args);
    EXPECT_EQ(r.status, 2) << command;
    EXPECT_EQ(r.out, "") << command;
    EXPECT_EQ(r.err, "oeecalc: nieznany język: xx (dostępne: pl, en)\n(oeecalc --help: opis poleceń)\n") << command;
    {
      EnvGuard env("OEECALC_LANG", "en");
      EXPECT_EQ(Call(args).err, "oeecalc: unknown language: xx (available: pl, en)\n(oeecalc --help: the commands)\n")
          << command;
    }
    EnvGuard env("OEECALC_LANG", "xx");
    args.resize(command.empty() ? 0 : 1);
    const CliRun e = Call(args);
    EXPECT_EQ(e.status, 2) << command;
    EXPECT_EQ(e.err, "oeecalc: OEECALC_LANG: nieznany język: xx (dostępne: pl, en)\n(oeecalc --help: opis poleceń)\n")
        << command;
  }
}

// What scripts read keeps its form in both languages: the JSON's keys in
// their order and its numbers, and every text without a letter (times,
// shares); the batch's rows byte for byte.
void ExpectSameForm(const nlohmann::ordered_json& en, const nlohmann::ordered_json& pl, const std::string& at) {
  ASSERT_EQ(en.type(), pl.type()) << at;
  if (pl.is_object()) {
    std::vector<std::string> keys, polishKeys;
    for (const auto& [k, v] : en.items()) keys.push_back(k);
    for (const auto& [k, v] : pl.items()) polishKeys.push_back(k);
    ASSERT_EQ(keys, polishKeys) << at;
    for (const auto& [k, v] : pl.items()) ExpectSameForm(en[k], v, at + "/" + k);
  } else if (pl.is_array()) {
    ASSERT_EQ(en.size(), pl.size()) << at;
    for (size_t i = 0; i < pl.size(); ++i) ExpectSameForm(en[i], pl[i], at + "/" + std::to_string(i));
  } else if (pl.is_string()) {
    const std::string text = pl.get<std::string>();
    const bool letters = std::any_of(text.begin(), text.end(),
                                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80); });
    if (!letters) {
      EXPECT_EQ(en, pl) << at;
    }
  } else {
    EXPECT_EQ(en, pl) << at;
  }
}

TEST_F(EnglishCli, WhatScriptsReadKeepsItsFormInBothLanguages) {
  const std::string good = tmp.Write("good.csv", "id;tz;pp;aw;law;count\n1;480;30;15;1;8000\n2;500;;30;3;9500\n");
  const std::vector<std::vector<std::string>> commands = {
      {"report", "--json", "--sets-file", sets},
      {"report", "--json", "--sets-file", sets, "--set", "B", "--tz", "100", "--explain"},
      {"report", "--json", "--sets-file", sets, "--convert", "occ", "--ecp", "200"},
      {"sets", "--json", "--sets-file", sets},
      {"batch", good, "--sets-file", sets},
      {"batch", good, "--sets-file", sets, "--format", "jsonl", "--set", "A"},
  };
  for (const auto& command : commands) {
    std::vector<std::string> english = command;
    english.insert(english.end(), {"--lang", "en"});
    const CliRun pl = Call(command), en = Call(english);
    EXPECT_EQ(pl.status, 0) << command[0] << pl.err;
    EXPECT_FALSE(pl.out.empty()) << command[0];
    EXPECT_EQ(en.status, pl.status) << command[0];
    if (command[0] == "batch")
      EXPECT_EQ(en.out, pl.out);
    else
      ExpectSameForm(nlohmann::ordered_json::parse(en.out), nlohmann::ordered_json::parse(pl.out), command[0]);
  }
  const auto summary = nlohmann::ordered_json::parse(Call({"report", "--json", "--lang", "en"}).out)["summary"];
  EXPECT_EQ(summary, "sum of times: <b>07:00:00</b>     unaccounted time (scheduled time - sum): <b>01:00:00</b><br>");
}

// The batch takes the captions of the window's fields in either language as
// the names of its columns, whatever the language.
TEST_F(EnglishCli, TheBatchTakesEnglishCaptionsInAnyLanguage) {
  const std::string captions =
      tmp.Write("captions.csv",
                "Scheduled time;Planned stops [Tpp];Breakdowns;Number of breakdowns;Cavities;Cycle time (s);Scrap;"
                "Parts made\n"
                "400;20;5;1;2;1,5;10;1000\n");
  for (const char* lang : {"pl", "en"}) {
    const CliRun r = Call({"batch", captions, "--lang", lang});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "tz;pp;pz;pzm;pzv;pnp;aw;law;ecp;count;braki;kr;occ;COP;D;W;J;OEE;TEEP;MTTR;MTBF;status")
        << lang;
    EXPECT_EQ(r.out.find("\n400;20;0;2;0;0;5;1;0;1000;10;2;1.5;"), r.out.find('\n')) << lang << r.out;
  }
}

}  // namespace
