// "batch --report/--trend/--pareto": the period report read back with
// pdftotext, its pictures as files, a report that cannot be written.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/cli/calc_cli.h"
#include "app/cli_pictures.h"
#include "app/reports/period_pictures.h"
#include "tests/support/painting_commands.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_output.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> f;
  std::string cell;
  bool quoted = false;
  for (char c : line) {
    if (c == '"')
      quoted = !quoted;
    else if (c == ',' && !quoted)
      f.push_back(std::exchange(cell, {}));
    else
      cell.push_back(c);
  }
  f.push_back(cell);
  return f;
}

class PeriodReport : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream f(csv);
    f << "data,linia,tz,pp,pz,pzm,pnp,aw,law,ecp,count,braki,occ\n"
         "2024-03-04,L1,480,30,20,1,10,15,1,300,8000,100,2\n"
         "2024-03-05,L2,480,30,40,0,25,0,0,330,9000,400,2.5\n"
         "2024-03-12,L1,480,30,10,2,5,60,2,250,6000,50,2\n"
         "2024-03-13,L2,480,60,0,1,0,30,1,380,9500,20,2.5\n";
  }
  int Call(std::vector<std::string> args, std::string* out = nullptr) {
    return RunPainting(std::move(args), tmp / "sets.ini", err, out);
  }
  TempFolder tmp;
  const std::string csv = tmp / "zmiany.csv";
  const std::string pdf = tmp / "okres.pdf";
  std::ostringstream err;
};

}  // namespace

// Every figure of the TOTAL and group rows of the batch stands in the PDF's
// text as the batch writes it, character for character.
TEST_F(PeriodReport, TextHoldsTheFiguresOfTheTotalAndGroupRows) {
  const std::vector<std::string> grouping = {"--group", "linia", "--period", "week", "--date", "data"};
  std::vector<std::string> batch{"batch", csv, "--only-groups", "--total"};
  batch.insert(batch.end(), grouping.begin(), grouping.end());
  std::string rows;
  ASSERT_EQ(Call(batch, &rows), 0) << err.str();
  std::vector<std::string> report{"batch", csv, "--report", pdf};
  report.insert(report.end(), grouping.begin(), grouping.end());
  std::string out;
  ASSERT_EQ(Call(report, &out), 0) << err.str();
  EXPECT_EQ(out, "");  // the report instead of the rows
  const std::string text = Tool("pdftotext -layout '" + pdf + "' -");
  // the groups per week, then each line over the whole period and the shifts
  EXPECT_EQ(Tool("pdfinfo '" + pdf + "' | grep Pages"), "Pages:           3\n");

  std::istringstream lines(rows);
  std::string line;
  std::getline(lines, line);
  const std::vector<std::string> header = Split(line);
  size_t checked = 0;
  while (std::getline(lines, line)) {
    const auto f = Split(line);
    ASSERT_EQ(f.size(), header.size());
    // D W J OEE TEEP, and for the TOTAL also COP MTTR MTBF
    const bool isTotal = f[0] == "TOTAL";
    for (size_t k = header.size() - 9; k + 1 < header.size(); ++k) {
      const std::string& name = header[k];
      if (!isTotal && (name == "COP" || name == "MTTR" || name == "MTBF")) continue;
      // on its row of the table: the group's name, then the figure
      const std::string row = isTotal ? std::string() : f[1] + ", " + f[0];
      const size_t at = isTotal ? text.find("Wskaźniki okresu") : text.find(row);
      ASSERT_NE(at, std::string::npos) << row << "\n" << text;
      const size_t end = text.find(isTotal ? "Straty czasu" : "\n", at);
      std::string part = text.substr(at, end - at) + " ";
      std::replace(part.begin(), part.end(), '\n', ' ');
      // with the decimal mark of the page's language
      std::string figure = f[k];
      if (name != "MTTR" && name != "MTBF") std::replace(figure.begin(), figure.end(), '.', ',');
      EXPECT_NE(part.find(" " + figure + " "), std::string::npos) << name << " " << f[k] << " of " << line << "\n"
                                                                  << part;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 8u + 4 * 5);
}

// The pictures as files: PNG with the bars' colour where the layout puts the
// tallest bar, SVG as a document; the rows still go to --out besides.
TEST_F(PeriodReport, ParetoAndTrendAsFilesBesidesTheRows) {
  const std::string png = tmp / "pareto.png", svg = tmp / "trend.svg", rows = tmp / "wynik.csv";
  std::string out;
  ASSERT_EQ(Call({"batch", csv, "--pareto", png, "--trend", svg, "--group", "linia", "--out", rows}, &out), 0)
      << err.str();
  EXPECT_TRUE(fs::exists(rows));
  const QImage img(QString::fromStdString(png));
  ASSERT_EQ(img.size(), QSize(kParetoWidth, kParetoHeight));
  // the largest cause comes first whatever it is, its bar standing on the
  // plot's bottom: just above the bottom its middle has the bar colour
  const ParetoGeometry g = ParetoLayout({{"a", 3}, {"b", 1}});
  const QPoint mid((g.bars[0].rect.Left + g.bars[0].rect.Right) / 2, g.plot.Bottom - 3);
  EXPECT_EQ(img.pixel(mid), QColor(0x30, 0x70, 0xB0).rgb());
  EXPECT_EQ(img.pixel(5, kParetoHeight - 5), QColor(Qt::white).rgb());
  std::ifstream s(svg);
  const std::string doc{std::istreambuf_iterator<char>(s), {}};
  EXPECT_NE(doc.find("<svg"), std::string::npos);
}

// A report that cannot be written: exit 1 with the reason, nothing left.
TEST_F(PeriodReport, UnwritableReportLeavesNothingAndFails) {
  const std::string bad = tmp / "nie-ma/okres.pdf";
  EXPECT_EQ(Call({"batch", csv, "--report", bad}), 1);
  EXPECT_NE(err.str().find("oeecalc: batch: "), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("okres.pdf"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(tmp / "nie-ma"));
  EXPECT_EQ(Call({"batch", csv, "--report", tmp / "okres.png"}), 2);  // the ending is checked
}

// A period without a failure shows no MTTR or MTBF but says so, and the page
// counts the rows refused and the totals skipped.
TEST_F(PeriodReport, NoFailureAndTheRowsLeftOut) {
  std::ofstream(csv) << "linia,tz,ecp,count,law\n"
                        "L1,480,400,1000,0\n"
                        "L1,480,x,1000,0\n"
                        "Suma,960,800,2000,0\n";
  ASSERT_EQ(Call({"batch", csv, "--report", pdf}), 1) << err.str();  // the refused row
  const std::string text = Tool("pdftotext -layout '" + pdf + "' -");
  EXPECT_NE(text.find("2 zmiany wczytane: obliczone 1, odrzucone 1, pominięte wiersze sum 1"), std::string::npos)
      << text;
  const size_t figures = text.find("Wskaźniki okresu");
  ASSERT_NE(figures, std::string::npos) << text;
  const std::string part = text.substr(figures, text.find("Straty czasu") - figures);
  EXPECT_NE(part.find("MTTR"), std::string::npos) << part;
  EXPECT_NE(part.find("brak awarii"), std::string::npos) << part;
  EXPECT_EQ(part.find("00:00:00"), std::string::npos) << part;
}
