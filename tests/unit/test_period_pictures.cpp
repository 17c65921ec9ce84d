// The period report's pictures on the recorded canvas: the Pareto's bars and
// cumulative line and the trend's points follow from the figures.
#include <gtest/gtest.h>

#include <cmath>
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
  EXPECT_TRUE(Drawn(cv, "TextOut(" + std::to_string(g.bars[1].point.x + 6) + "," +
                            std::to_string(g.bars[1].point.y + 3) + ",\"90%\")"));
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

TEST(PeriodPictures, TrendNamesOnlyTheMarkedLinesAndGreysTheRest) {
  TrendData t;
  t.periods = {"a", "b"};
  t.series = {{"best", {80, 90}, {}, {}, {}, true}, {"other", {50, 50}, {}, {}, {}, false}};
  RecordingCanvas cv(kTrendWidth, kTrendHeight);
  DrawTrend(cv, t);
  const TrendGeometry g = TrendLayout(t);
  EXPECT_TRUE(Drawn(cv, "LineTo(" + std::to_string(g.x[1]) + "," + std::to_string(g.Y(50)) + ") pen $B0B0B0/1"));
  bool best = false, other = false, rest = false;
  for (const std::string& d : cv.draws) {
    best = best || d.find("\"best\"") != std::string::npos;
    other = other || d.find("\"other\"") != std::string::npos;
    rest = rest || d.find("\"pozostałe grupy\"") != std::string::npos;
  }
  EXPECT_TRUE(best);
  EXPECT_FALSE(other);
  EXPECT_TRUE(rest);
}
