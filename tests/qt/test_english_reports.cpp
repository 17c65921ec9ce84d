// The PDF reports in English, read back with poppler-utils: every figure as
// "report --json" prints it, the date in the English form, and no Polish in
// the page's own texts.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "app/model/calc_language.h"
#include "app/model/calc_report.h"
#include "tests/support/language_guard.h"
#include "tests/support/painting_commands.h"
#include "tests/support/polish_words.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_output.h"

namespace {

void Erase(std::string& text, const std::string& part) {
  for (size_t at; !part.empty() && (at = text.find(part)) != std::string::npos;) text.erase(at, part.size());
}

// The Polish that text still holds, one finding per line.
std::string PolishIn(const std::string& text) {
  static const PolishWords words(FindLanguage("en")->folder + "pictures.po");
  std::string found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::string here;
    for (const std::string& w : words.In(line)) here += " " + w;
    if (!here.empty()) found += line + "   <-" + here + "\n";
  }
  return found;
}

const std::regex kEnglishDate(
    "\\b[0-9]{1,2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{4}, [0-9]{2}:[0-9]{2}\\b");

class EnglishReports : public ::testing::Test {
 protected:
  int Call(std::vector<std::string> args, std::string* out = nullptr) {
    args.insert(args.begin() + 1, {"--lang", "en"});
    return RunPainting(std::move(args), sets, err, out);
  }
  LanguageGuard en{"en"};
  TempFolder tmp;
  const std::string sets = tmp.Write("sets.ini", "");  // no sets stored yet
  const std::string pdf = tmp / "report.pdf";
  std::ostringstream err;
};

}  // namespace

// The figures and the steps' results as the JSON has them; the texts of the
// page English. The summary and the names of the figures are the case
// report's texts (app/calc_report), left to that report's own tests.
TEST_F(EnglishReports, CaseReportHoldsTheJsonFiguresAndNoPolish) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--pzm", "0", "--law", "3", "--aw", "50", "--with-sets"},
      {"--pzm", "1", "--braki", "9500", "--ecp", "470"},
      {"--pzm", "2", "--pzv", "15", "--law", "0", "--aw", "0"},
      {"--tz", "43200", "--pp", "600", "--pnp", "1234", "--count", "123456", "--occ", "1.25"},
  };
  for (const auto& inputs : cases) {
    const bool withSets = !inputs.empty() && inputs.back() == "--with-sets";
    std::vector<std::string> json{"report", "--json", "--explain"};
    json.insert(json.end(), inputs.begin(), inputs.end() - (withSets ? 1 : 0));
    std::string out;
    ASSERT_EQ(Call(json, &out), 0) << err.str();
    const auto j = nlohmann::json::parse(out);

    std::vector<std::string> report{"report", "--pdf", pdf};
    report.insert(report.end(), inputs.begin(), inputs.end());
    ASSERT_EQ(Call(report), 0) << err.str();
    std::string text = Tool("pdftotext -layout '" + pdf + "' -");
    SCOPED_TRACE(text);

    std::vector<std::string> wanted = {j["COP"]["ProcentTXT"], j["D"]["ProcentTXT"],    j["W"]["ProcentTXT"],
                                       j["J"]["ProcentTXT"],   j["OEE"]["AsString"],    j["OEE"]["TotalAsString"],
                                       j["UR"]["MTTRStr"],     j["UR"]["MTBFStr"],      "OEE report",
                                       "How it was computed",  "Legend of time symbols"};
    for (const auto& step : j["explain"]) wanted.push_back(step["result"]);
    if (withSets) wanted.push_back("Inputs - set B");
    const std::string flowing = OneLine(text);
    for (const std::string& w : wanted) EXPECT_NE(flowing.find(w), std::string::npos) << w;
    EXPECT_TRUE(std::regex_search(text, kEnglishDate));

    const size_t summary = text.find("\nSummary\n"), cascade = text.find("\nOEE cascade\n");
    ASSERT_LT(summary, cascade);
    text.erase(summary, cascade - summary);
    for (const Figure& f : OeeFigures(TMesOEE{})) Erase(text, f.name);
    EXPECT_EQ(PolishIn(text), "");
  }
  EXPECT_NE(Tool("pdfinfo '" + pdf + "'").find("Title:           OEE report\n"), std::string::npos);
}

// The period report of a grouped table: English on both pages, the causes of
// the Pareto and the symbols of the groups' table included. How the groups
// are made is the batch's text, left to the batch's own tests.
TEST_F(EnglishReports, PeriodReportHasNoPolish) {
  const std::string csv = tmp / "shifts.csv";
  std::ofstream(csv) << "data,linia,tz,pp,pz,pzm,pnp,aw,law,ecp,count,braki,occ\n"
                        "2024-03-04,L1,480,30,20,1,10,15,1,300,8000,100,2\n"
                        "2024-03-05,L2,480,30,40,0,25,0,0,330,9000,400,2.5\n"
                        "2024-03-12,L1,480,30,10,2,5,60,2,250,6000,50,2\n";
  for (const auto& grouping :
       std::vector<std::vector<std::string>>{{}, {"--group", "linia", "--period", "week", "--date", "data"}}) {
    std::vector<std::string> args{"batch", csv, "--report", pdf};
    args.insert(args.end(), grouping.begin(), grouping.end());
    ASSERT_EQ(Call(args), 0) << err.str();
    std::string text = Tool("pdftotext -layout '" + pdf + "' -");
    SCOPED_TRACE(text);
    for (const char* w :
         {"OEE period report", "Indicators of the period", "Lost time by cause", "Breakdowns", "Speed losses",
          "Groups by OEE, worst first", "Lost", "Share", "3 shifts read: computed 3, refused 0, total rows skipped 0"})
      EXPECT_NE(text.find(w), std::string::npos) << w;
    EXPECT_TRUE(std::regex_search(text, kEnglishDate));
    // the line of the period (or the file) and the grouping, which names
    // the table's columns as they are
    const size_t at = text.find(grouping.empty() ? "file " : "period 2024-03-04 – 2024-03-12; ");
    ASSERT_NE(at, std::string::npos);
    text.erase(at, text.find('\n', at) - at);
    EXPECT_EQ(PolishIn(text), "");
    EXPECT_NE(Tool("pdfinfo '" + pdf + "'").find("Title:           OEE period report\n"), std::string::npos);
  }
}
