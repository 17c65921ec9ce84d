// The period report's pictures on the recorded canvas: the Pareto's bars and
// cumulative line and the trend's points follow from the figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>

#include "app/reports/period_pictures.h"
#include "tests/unit/recording_canvas.h"

namespace {

bool Drawn(const RecordingCanvas& cv, const std::string& start) {
  for (const std::string& d : cv.draws)
    if (d.rfind(start, 0) == 0) return true;
  return false;
}

std::string Rect(const TRect& r) {
  return "Rectangle(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom) + ")";
}

}  // namespace

TEST(PeriodPictures, ParetoSortsBarsByMinutesAndEndsTheLineAtTheTop) {
  const std::vector<LossCause> causes = {{"A", 10}, {"B", 50}, {"C", 0}, {"D", 40}};
  const ParetoGeometry g = ParetoLayout(causes);
  ASSERT_EQ(g.bars.size(), 4u);
  EXPECT_EQ(g.total, 100);
  const int32_t plotH = g.plot.Bottom - g.plot.Top;
  const char* order[] = {"B", "D", "A", "C"};
  const double cumulative[] = {50, 90, 100, 100};
  for (size_t i = 0; i < 4; ++i) {
    const auto& b = g.bars[i];
    EXPECT_EQ(b.cause.name, order[i]);
    EXPECT_EQ(b.rect.Bottom, g.plot.Bottom);
    EXPECT_EQ(b.rect.Bottom - b.rect.Top, std::lround(b.cause.minutes / 100 * plotH)) << i;
    EXPECT_DOUBLE_EQ(b.cumulative, cumulative[i]);
    EXPECT_EQ(b.point.x, (b.rect.Left + b.rect.Right) / 2);
    if (i > 0) {
      EXPECT_GT(b.rect.Left, g.bars[i - 1].rect.Right);
    }
  }
  EXPECT_EQ(g.bars[2].point.y, g.plot.Top);  // 100 %: the top of the plot

  RecordingCanvas cv(kParetoWidth, kParetoHeight);
  DrawPareto(cv, causes);
  // the three bars with minutes drawn where the layout puts them; none for 0
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(Drawn(cv, Rect(g.bars[i].rect))) << i;
  EXPECT_FALSE(Drawn(cv, Rect(g.bars[3].rect)));
  // the line through the points in order, in red and 2 wide
  const std::string to =
      "LineTo(" + std::to_string(g.bars[1].point.x) + "," + std::to_string(g.bars[1].point.y) + ") pen $2020D0/2";
  EXPECT_TRUE(Drawn(cv, to));
  // its share above the point and left of it (8-point text: 8 units a character)
  EXPECT_TRUE(Drawn(cv, "TextOut(" + std::to_string(g.bars[1].point.x - 6 - 24) + "," +
                            std::to_string(g.bars[1].point.y - 16) + ",\"90%\")"));
}

TEST(PeriodPictures, ParetoWithoutLossesSaysSoAndDrawsNoLine) {
  RecordingCanvas cv(kParetoWidth, kParetoHeight);
  DrawPareto(cv, {{"A", 0}, {"B", 0}});
  bool said = false, line = false;
  for (const std::string& d : cv.draws) {
    said = said || d.find("brak strat czasu w okresie") != std::string::npos;
    line = line || d.find("pen $2020D0/2") != std::string::npos;
  }
  EXPECT_TRUE(said);
  EXPECT_FALSE(line);
}

TEST(PeriodPictures, TrendPutsPointsOnTheTimeAxisAndBreaksLinesAtMissingPeriods) {
  TrendData t;
  t.periods = {"2024-W09", "2024-W10", "2024-W11"};
  t.series = {{"L1", {50, -1, 70}, {}, {}, {}, true}, {"L2", {20, 30, 40}, {}, {}, {}, true}};
  const TrendGeometry g = TrendLayout(t);
  ASSERT_EQ(g.x.size(), 3u);
  EXPECT_EQ(g.Y(0), g.plot.Bottom - 1);
  EXPECT_EQ(g.Y(100), g.plot.Top);
  EXPECT_EQ(g.Y(150), g.plot.Top);  // clipped
  EXPECT_LT(g.x[0], g.x[1]);
  EXPECT_EQ(g.x[1] - g.x[0], g.x[2] - g.x[1]);

  RecordingCanvas cv(kTrendWidth, kTrendHeight);
  DrawTrend(cv, t);
  auto line = [&](size_t i, double v, TColor c) {
    return "LineTo(" + std::to_string(g.x[i]) + "," + std::to_string(g.Y(v)) + ") pen " + RecordingCanvas::Hex(c) +
           "/3";
  };
  // L2 joined through all three periods, L1 only in points (no line into W10
  // or W11, squares at both of its points)
  EXPECT_TRUE(Drawn(cv, line(1, 30, TrendColor(1))));
  EXPECT_TRUE(Drawn(cv, line(2, 40, TrendColor(1))));
  EXPECT_FALSE(Drawn(cv, line(2, 70, TrendColor(0))));
  EXPECT_TRUE(Drawn(cv, "Rectangle(" + std::to_string(g.x[2] - 2) + "," + std::to_string(g.Y(70) - 2) + ","));
  // the bands behind: the low band from 0 up to the low threshold
  const TColor low = BandBackground(t.lowColor);
  EXPECT_TRUE(Drawn(cv, "Rectangle(" + std::to_string(g.plot.Left) + "," + std::to_string(g.Y(t.low)) + "," +
                            std::to_string(g.plot.Right) + "," + std::to_string(g.Y(0) + 1) + ") pen " +
                            RecordingCanvas::Hex(low) + "/1 brush " + RecordingCanvas::Hex(low)));
}

// With many lines the named ones stand under "best" and "worst" headings and
// the others are one grey band per period from their lowest to their
// highest OEE; the target is a line across the plot and an entry of the
// legend.
TEST(PeriodPictures, TrendNamesTheBestAndWorstAndBandsTheRest) {
  TrendData t;
  t.periods = {"a", "b"};
  t.series = {{"best", {80, 90}, {}, {}, {}, true, TrendRank::Best},
              {"other", {50, 55}, {}, {}, {}, false},
              {"another", {40, 70}, {}, {}, {}, false},
              {"worst", {20, 30}, {}, {}, {}, true, TrendRank::Worst}};
  t.target = 85;
  RecordingCanvas cv(kTrendWidth, kTrendHeight);
  DrawTrend(cv, t);
  const TrendGeometry g = TrendLayout(t);
  const int32_t half = (g.x[1] - g.x[0]) / 2;
  // the band of period b: from 70 down to 55
  EXPECT_TRUE(Drawn(cv, "Rectangle(" + std::to_string(g.x[1] - half) + "," + std::to_string(g.Y(70)) + "," +
                            std::to_string(g.x[1] + half) + "," + std::to_string(g.Y(55) + 1) + ") pen $D8D8D8"));
  EXPECT_TRUE(Drawn(cv, "LineTo(" + std::to_string(g.plot.Right) + "," + std::to_string(g.Y(85)) + ") pen $000090/2"));
  std::vector<std::string> texts;
  for (const std::string& d : cv.draws)
    if (d.rfind("TextOut(", 0) == 0) texts.push_back(d.substr(d.find('"') + 1, d.rfind('"') - d.find('"') - 1));
  auto at = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) - texts.begin(); };
  const auto end = static_cast<long>(texts.size());
  EXPECT_LT(at("najlepsze (OEE okresu):"), at("best"));
  EXPECT_LT(at("best"), at("najgorsze (OEE okresu):"));
  EXPECT_LT(at("najgorsze (OEE okresu):"), at("worst"));
  EXPECT_LT(at("worst"), end);
  EXPECT_LT(at("pozostałe: zakres"), end);
  EXPECT_LT(at("cel 85%"), end);
  EXPECT_EQ(at("other"), end);
  EXPECT_EQ(at("another"), end);
}

// One period: each line would be a single point, so no line is drawn and
// the picture says why.
TEST(PeriodPictures, TrendOfOnePeriodIsNotDrawnAndSaysWhy) {
  TrendData t;
  t.periods = {kWholePeriod};
  t.series = {{"L1", {50}, {50}, {50}, {50}, true}, {"L2", {60}, {60}, {60}, {60}, true}};
  RecordingCanvas cv(kTrendWidth, kTrendHeight);
  DrawTrend(cv, t);
  bool said = false;
  for (const std::string& d : cv.draws) {
    EXPECT_EQ(d.rfind("LineTo(", 0), std::string::npos) << d;
    EXPECT_EQ(d.find("\"L1\""), std::string::npos) << d;
    said = said || d.find("każda grupa byłaby jednym punktem") != std::string::npos;
  }
  EXPECT_TRUE(said);
}

// No label of the Pareto covers another label or a point of the cumulative
// line, whichever cause is largest and however the minutes are spread. A
// text's box is taken as a real font draws it: 0.6 of its size a character,
// 1.3 of its size high.
TEST(PeriodPictures, ParetoLabelsCoverNoLabelAndNoPoint) {
  struct Box {
    double x0, y0, x1, y1;
    std::string text;
  };
  auto overlap = [](const Box& a, const Box& b) {
    return std::min(a.x1, b.x1) > std::max(a.x0, b.x0) && std::min(a.y1, b.y1) > std::max(a.y0, b.y0);
  };
  const std::vector<std::vector<LossCause>> cases = {
      {{"Przezbrajanie", 3600},
       {"Postoje nieplanowane", 2000},
       {"Awarie", 1900},
       {"Straty prędkości", 1500},
       {"Braki", 1000}},  // the first about 36 %
      {{"Przezbrajanie", 1}, {"Postoje nieplanowane", 1}, {"Awarie", 1}, {"Straty prędkości", 1}, {"Braki", 1}},
      {{"Przezbrajanie", 0}, {"Postoje nieplanowane", 0}, {"Awarie", 9000}, {"Straty prędkości", 10}, {"Braki", 0}},
      {{"Przezbrajanie", 270697.1},
       {"Postoje nieplanowane", 64000},
       {"Awarie", 30},
       {"Straty prędkości", 4},
       {"Braki", 1}}};
  for (const auto& causes : cases) {
    RecordingCanvas cv(kParetoWidth, kParetoHeight);
    DrawPareto(cv, causes);
    std::vector<Box> texts;
    static const std::regex text(R"re(^TextOut\((-?\d+),(-?\d+),"(.*)"\) \S* (\d+) )re");
    std::smatch m;
    for (const std::string& d : cv.draws)
      if (std::regex_search(d, m, text)) {
        const double x = std::stod(m[1]), y = std::stod(m[2]), size = std::stod(m[4]);
        size_t chars = 0;
        for (unsigned char c : m[3].str()) chars += (c & 0xC0) != 0x80;
        texts.push_back({x, y, x + static_cast<double>(chars) * size * 0.6, y + size * 1.3, m[3]});
      }
    ASSERT_GT(texts.size(), 10u);
    for (size_t i = 0; i < texts.size(); ++i)
      for (size_t k = i + 1; k < texts.size(); ++k)
        EXPECT_FALSE(overlap(texts[i], texts[k])) << texts[i].text << " / " << texts[k].text;
    for (const auto& b : ParetoLayout(causes).bars) {
      const Box point{b.point.x - 3.0, b.point.y - 3.0, b.point.x + 4.0, b.point.y + 4.0, "point"};
      for (const Box& t : texts) EXPECT_FALSE(overlap(t, point)) << t.text << " covers the point of " << b.cause.name;
    }
  }
}

// The canvas of the language's decimal mark changes the points between
// digits and nothing else, and draws with the state set through it.
TEST(PeriodPictures, DecimalMarkCanvasMarksNumbersOnly) {
  RecordingCanvas to(100, 100);
  DecimalMarkCanvas cv(to, ',');
  cv.SetFontSize(10);
  cv.SetFontColor(0x0000FF);
  cv.SetBkMode(TBkMode::Transparent);
  cv.TextOut(1, 2, "D: 88.44% x W: 1.5. Tz = 28160:00:00 .5 v.");
  ASSERT_EQ(to.draws.size(), 1u);
  EXPECT_EQ(to.draws[0], "TextOut(1,2,\"D: 88,44% x W: 1,5. Tz = 28160:00:00 .5 v.\") Arial 10 $0000FF transparent");
  cv.SetPenColor(0x00FF00);
  cv.SetPenWidth(2);
  cv.MoveTo(3, 4);
  cv.LineTo(5, 6);
  EXPECT_EQ(to.draws.back(), "LineTo(5,6) pen $00FF00/2");
  EXPECT_EQ(cv.PenPos().x, 5);
}
