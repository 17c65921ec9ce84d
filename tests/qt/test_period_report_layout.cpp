// The period report stays readable however many groups and periods it has:
// no word on its pages covers another, read back as the words' boxes with
// "pdftotext -bbox", in Polish and in English, for a few groups and for
// many, over one period and over many.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/painting_commands.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_output.h"

namespace {

struct Word {
  double x0, y0, x1, y1;
  std::string text;
  int page;
};

std::vector<Word> Words(const std::string& bbox) {
  static const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<Word> words;
  int page = 0;
  std::istringstream lines(bbox);
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<page ") != std::string::npos) ++page;
    if (std::regex_search(line, m, word))
      words.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5], page});
  }
  return words;
}

// The pairs of words whose boxes overlap by more than a sliver: a box is
// the glyphs' full height, so that the lines of a table may touch.
std::string Overlaps(std::vector<Word> words) {
  constexpr double kSliver = 1.5;
  std::sort(words.begin(), words.end(),
            [](const Word& a, const Word& b) { return a.page != b.page ? a.page < b.page : a.y0 < b.y0; });
  std::string found;
  for (size_t i = 0; i < words.size(); ++i)
    for (size_t k = i + 1; k < words.size() && words[k].page == words[i].page && words[k].y0 < words[i].y1; ++k) {
      const Word &a = words[i], &b = words[k];
      const double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0), h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
      if (w > kSliver && h > kSliver)
        found += "page " + std::to_string(a.page) + ": \"" + a.text + "\" and \"" + b.text + "\"\n";
    }
  return found;
}

// groups machines over periods days (one period: all on one day), the
// figures varying from machine to machine and day to day.
void WriteShifts(const std::string& path, int groups, int periods) {
  std::ofstream f(path);
  f << "data,maszyna,zmiana,tz,pp,pz,pzm,pnp,aw,law,ecp,count,braki,occ\n";
  for (int day = 0; day < periods; ++day)
    for (int g = 0; g < groups; ++g) {
      const int y = 2023 + day / 336, m = day / 28 % 12 + 1, d = day % 28 + 1;
      const int aw = (g * 37 + day * 11) % 120, pnp = (g * 13 + day * 7) % 40;
      const int ecp = (480 - 30 - aw - pnp) * (70 + (g * 7 + day) % 30) / 100;
      char date[16];
      std::snprintf(date, sizeof date, "%04d-%02d-%02d", y, m, d);
      f << date << ",Maszyna-" << g + 1 << "," << day % 3 + 1 << ",480,30,0,1," << pnp << "," << aw << "," << (aw > 0)
        << "," << ecp << "," << ecp * 30 << "," << (g + day) % 50 << ",2\n";
    }
}

}  // namespace

TEST(PeriodReportLayout, NoWordCoversAnotherForFewAndManyGroupsAndPeriods) {
  TempFolder tmp;
  std::ostringstream err;
  // 2,000 groups over 250 periods would be half a million shifts: five
  // periods show the same pages of many groups with a trend
  const std::pair<int, int> sizes[] = {{3, 1}, {3, 250}, {40, 1}, {40, 250}, {2000, 1}, {2000, 5}};
  for (const auto& [groups, periods] : sizes) {
    const std::string csv = tmp / "shifts.csv", pdf = tmp / "okres.pdf";
    WriteShifts(csv, groups, periods);
    for (const char* lang : {"pl", "en"}) {
      SCOPED_TRACE(std::to_string(groups) + " groups, " + std::to_string(periods) + " periods, " + lang);
      ASSERT_EQ(RunPainting({"batch", "--lang", lang, csv, "--group", "maszyna", "--period", "day", "--date", "data",
                             "--target", "72.5", "--title", "Zakład Północ", "--report", pdf},
                            tmp / "sets.ini", err),
                0)
          << err.str();
      const std::vector<Word> words = Words(Tool("pdftotext -bbox '" + pdf + "' -"));
      EXPECT_GT(words.size(), 200u);
      EXPECT_EQ(Overlaps(words), "");
    }
  }
}
