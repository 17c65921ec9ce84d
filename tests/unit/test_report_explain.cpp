// "How it was computed": the steps of a case with its own numbers, as text
// and JSON of "report --explain", and the options of the PDF report.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "app/cli/calc_cli.h"
#include "app/model/calc_explain.h"
#include "app/model/calc_language.h"
#include "tests/support/language_guard.h"
#include "tests/support/polish_words.h"
#include "tests/support/test_files.h"

namespace {

struct CliRun {
  int status;
  std::string out, err;
};

class ReportExplain : public ::testing::Test {
 protected:
  CliRun Call(std::vector<std::string> args) {
    args.push_back("--sets-file");
    args.push_back(sets);
    std::ostringstream out, err;
    const int st = RunCommandLine(args, out, err);
    return {st, out.str(), err.str()};
  }
  const ExplainStep* Step(const nlohmann::json& steps, const std::string& name, ExplainStep& out) {
    for (const auto& s : steps)
      if (s["name"] == name) {
        out = {s["name"].get<std::string>(), s["formula"].get<std::string>(), s["values"].get<std::string>(),
               s["result"].get<std::string>()};
        return &out;
      }
    return nullptr;
  }
  TempFolder tmp;
  const std::string sets = tmp / "sets.ini";
};

// The design case (tz 480, pp 35, pz 30, pzv 15, pnp 10, aw 45, ecp 300) in
// each changeover mode; Top and Td worked out by hand from the mode's rule.
TEST_F(ReportExplain, OperatingAndAvailableTimeFollowTheChangeoverRule) {
  struct Case {
    const char* mode;
    const char* topFormula;
    const char* topValues;
    const char* top;
    const char* tdValues;
    const char* td;
    const char* rule;
  } cases[] = {
      {"0", "Top = Tz - (Tpp + Tpz)", "08:00:00 - (00:35:00 + 00:30:00)", "06:55:00",
       "06:55:00 - (00:10:00 + 00:45:00)", "06:00:00", "nie jest stratą"},
      {"1", "Top = Tz - (Tpp)", "08:00:00 - (00:35:00)", "07:25:00", "07:25:00 - (00:10:00 + 00:45:00 + 00:30:00)",
       "06:00:00", "jest stratą"},
      {"2", "Top = Tz - (Tpp + Tpzn)", "08:00:00 - (00:35:00 + 00:15:00)", "07:10:00",
       "07:10:00 - (00:10:00 + 00:45:00 + 00:15:00)", "06:00:00", "tylko czas ponadnormatywny Tpzpn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const CliRun r = Call({"report", "--pzm", c.mode, "--json", "--explain"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ExplainStep s;
    ASSERT_TRUE(Step(j["explain"], "Czas operacyjny", s));
    EXPECT_EQ(s.formula, c.topFormula);
    EXPECT_EQ(s.values, c.topValues);
    EXPECT_EQ(s.result, c.top);
    ASSERT_TRUE(Step(j["explain"], "Czas dostępny", s));
    EXPECT_EQ(s.values, c.tdValues);
    EXPECT_EQ(s.result, c.td);
    ASSERT_TRUE(Step(j["explain"], std::string("Przezbrajanie (tryb ") + c.mode + ")", s));
    EXPECT_NE(s.formula.find(c.rule), std::string::npos) << s.formula;
    // the results are the records' texts of the same run
    ASSERT_TRUE(Step(j["explain"], "Dostępność", s));
    EXPECT_EQ(s.result, j["D"]["ProcentTXT"]);
    EXPECT_EQ(s.values, c.td + std::string(" / ") + c.top);
  }
}

// The changeover step's sentence says where each part of the changeover
// goes: each clause names a part (Tpz, Tpzn or Tpzpn) and the one time it is
// taken from (Top or Td), and that time's formula subtracts that very part;
// no part subtracted in a formula goes unnamed. In both languages, per mode.
TEST_F(ReportExplain, TheChangeoverSentenceAgreesWithTheFormulas) {
  static const std::regex part(R"(\b(Tpz|Tpzn|Tpzpn)\b)"), time(R"(\b(Top|Td)\b)");
  const auto parts = [](const std::string& text) {
    std::set<std::string> found;
    for (std::sregex_iterator i(text.begin(), text.end(), part), end; i != end; ++i) found.insert(i->str());
    return found;
  };
  for (const char* lang : {"pl", "en"}) {
    for (const char* mode : {"0", "1", "2"}) {
      SCOPED_TRACE(std::string(lang) + " mode " + mode);
      const CliRun r = Call({"report", "--json", "--explain", "--pzm", mode, "--lang", lang});
      ASSERT_EQ(r.status, 0) << r.err;
      const auto steps = nlohmann::json::parse(r.out)["explain"];
      ASSERT_GE(steps.size(), 4u);
      const std::string rule = steps[1]["formula"];
      // the formulas of Top and Td: what is subtracted, after "Tz -" and "Top -"
      std::map<std::string, std::set<std::string>> subtracted = {{"Top", parts(steps[2]["formula"])},
                                                                 {"Td", parts(steps[4]["formula"])}};
      ASSERT_EQ(steps[2]["formula"].get<std::string>().rfind("Top = ", 0), 0u);
      ASSERT_EQ(steps[4]["formula"].get<std::string>().rfind("Td = ", 0), 0u);
      std::map<std::string, std::set<std::string>> said;
      std::stringstream clauses(rule);
      for (std::string clause; std::getline(clauses, clause, ';');) {
        std::smatch p, t;
        ASSERT_TRUE(std::regex_search(clause, p, part)) << clause;
        ASSERT_TRUE(std::regex_search(clause, t, time)) << "the clause names no time it is taken from: " << clause;
        std::string rest = t.suffix();
        EXPECT_FALSE(std::regex_search(rest, time)) << "two times in one clause: " << clause;
        said[t.str()].insert(p.str());
      }
      for (const auto& [t, named] : said)
        for (const std::string& p : named) EXPECT_TRUE(subtracted[t].count(p)) << p << " is not subtracted in " << t;
      for (const auto& [t, inFormula] : subtracted)
        for (const std::string& p : inFormula) EXPECT_TRUE(said[t].count(p)) << p << " in " << t << ": " << rule;
    }
  }
}

TEST_F(ReportExplain, EveryFigureOfTheReportHasItsStepInTextAndJson) {
  const CliRun j = Call({"report", "--json", "--explain", "--aw", "50", "--law", "3", "--braki", "0"});
  ASSERT_EQ(j.status, 0) << j.err;
  const auto r = nlohmann::json::parse(j.out);
  const std::pair<const char*, nlohmann::json> figures[] = {
      {"Wskaźnik czasu operacyjnego", r["COP"]["ProcentTXT"]},
      {"Wykorzystanie", r["W"]["ProcentTXT"]},
      {"Jakość", r["J"]["ProcentTXT"]},
      {"OEE", r["OEE"]["AsString"]},
      {"TEEP", r["OEE"]["TotalAsString"]},
      {"MTTR (średni czas awarii)", r["UR"]["MTTRStr"]},
      {"MTBF (średni czas pomiędzy awariami)", r["UR"]["MTBFStr"]},
  };
  ExplainStep s;
  for (const auto& [name, value] : figures) {
    ASSERT_TRUE(Step(r["explain"], name, s)) << name;
    EXPECT_EQ(s.result, value) << name;
  }
  ASSERT_TRUE(Step(r["explain"], "MTTR (średni czas awarii)", s));
  EXPECT_EQ(s.values, "00:50:00 / 3");
  EXPECT_EQ(s.result, "00:16:40");
  for (const auto& step : r["explain"]) EXPECT_EQ(step.size(), 4u);

  // the text prints the same steps after the report, one line each
  const CliRun t = Call({"report", "--explain", "--aw", "50", "--law", "3", "--braki", "0"});
  ASSERT_EQ(t.status, 0) << t.err;
  const CliRun plain = Call({"report", "--aw", "50", "--law", "3", "--braki", "0"});
  ASSERT_EQ(t.out.rfind(plain.out, 0), 0u) << "the report before the steps is unchanged";
  std::string lines = "\nJak to obliczono:\n";
  for (const auto& step : r["explain"]) {
    ExplainStep e{step["name"].get<std::string>(), step["formula"].get<std::string>(),
                  step["values"].get<std::string>(), step["result"].get<std::string>()};
    e.rule = e.name.rfind("Przezbrajanie", 0) == 0;
    lines += "  " + ExplainLine(e) + "\n";
  }
  EXPECT_EQ(t.out.substr(plain.out.size()), lines);
  // without --explain the JSON has no steps
  EXPECT_FALSE(nlohmann::json::parse(Call({"report", "--json"}).out).contains("explain"));
}

// In English the steps keep their JSON keys, their order and their numbers;
// the names, formulas and rules are English, with A, P and Q for D, W and J.
TEST_F(ReportExplain, EnglishStepsKeepTheirKeysAndNumbers) {
  const PolishWords polish(FindLanguage("en")->folder + "pictures.po");
  LanguageGuard en("en");
  for (const char* mode : {"0", "1", "2"}) {
    SCOPED_TRACE(mode);
    const std::vector<std::string> args = {"report", "--json", "--explain", "--pzm", mode, "--law", mode};
    const CliRun pl = Call(args);
    std::vector<std::string> english = args;
    english.insert(english.end(), {"--lang", "en"});
    const CliRun r = Call(english);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto steps = nlohmann::json::parse(r.out)["explain"], polishSteps = nlohmann::json::parse(pl.out)["explain"];
    ASSERT_EQ(steps.size(), polishSteps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
      std::vector<std::string> keys, polishKeys;
      for (const auto& [k, v] : steps[i].items()) keys.push_back(k);
      for (const auto& [k, v] : polishSteps[i].items()) polishKeys.push_back(k);
      EXPECT_EQ(keys, polishKeys);
      const bool rule = i == 1;  // the changeover: its result says what is planned and what lost
      if (!rule) {
        EXPECT_EQ(steps[i]["result"], polishSteps[i]["result"]) << steps[i]["name"];
      }
      for (const auto& [k, v] : steps[i].items()) {
        std::string found;
        for (const std::string& w : polish.In(v.get<std::string>())) found += w + " ";
        EXPECT_EQ(found, "") << k << ": " << v;
      }
    }
    const std::string oee = "OEE = A × P × Q", teep = "TEEP = At × P × Q";
    EXPECT_NE(r.out.find(oee), std::string::npos);
    EXPECT_NE(r.out.find(teep), std::string::npos);
    // the text's steps under their English heading
    english.erase(english.begin() + 1);
    const CliRun t = Call(english);
    const size_t at = t.out.find("\nHow it was computed:\n");
    ASSERT_NE(at, std::string::npos) << t.out;
    std::string found;
    for (const std::string& w : polish.In(t.out.substr(at))) found += w + " ";
    EXPECT_EQ(found, "") << t.out.substr(at);
  }
}

TEST_F(ReportExplain, PdfOptionsAreRefusedWhereTheyDoNotApply) {
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"report", "--title", "Zmiana"}, "opcja --title wymaga --pdf"},
      {{"report", "--with-sets"}, "opcja --with-sets wymaga --pdf"},
      {{"report", "--pdf", "r.png"}, "--pdf: oczekiwano pliku .pdf, podano 'r.png'"},
      {{"report", "--pdf", "r.pdf", "--json"}, "opcja --json nie dotyczy raportu PDF (--pdf)"},
      {{"render", "main", "--out", "x.png", "--title", "T"}, "opcja --title nie dotyczy polecenia render"},
  };
  for (const auto& [args, message] : refused) {
    const CliRun r = Call(args);
    EXPECT_EQ(r.status, 2) << message;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "oeecalc: " + args[0] + ": " + message);
  }
  // a title is any text, also one that starts like an option after "="
  EXPECT_TRUE(CommandLinePaints({"report", "--pdf", "R.PDF", "--title=--tz 5", "--with-sets"}));
  EXPECT_FALSE(CommandLinePaints({"report", "--explain"}));
}

}  // namespace
