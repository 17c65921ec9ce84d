// The pictures of a period report, painted on the canvas interface: the loss
// Pareto (the lost minutes of the period by cause, bars sorted by size with
// the cumulative percentage line) and the OEE trend (OEE per period with D,
// W and J as thinner lines, the classification bands behind them). Their
// geometry comes from the figures alone, so that tests can check it on the
// recorded canvas calls. Each painting starts by clearing the whole picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/uPLXG_CVHelper.h"
#include "lib/PlxTranslation.h"

constexpr int kParetoWidth = 720;
constexpr int kParetoHeight = 300;
constexpr int kTrendWidth = 720;
constexpr int kTrendHeight = 330;

// A canvas that draws on another with the given decimal mark in every
// number of its texts: a point between two digits becomes the mark ("93.75%"
// as "93,75%" in Polish). For the pictures whose texts are made with a
// point, put on a page in the language's numbers.
class DecimalMarkCanvas : public TCanvas {
 public:
  DecimalMarkCanvas(TCanvas& to, char mark) : to_(to), mark_(mark) {}
  void SetPenColor(TColor c) override { TCanvas::SetPenColor(c), to_.SetPenColor(c); }
  void SetPenWidth(int32_t w) override { TCanvas::SetPenWidth(w), to_.SetPenWidth(w); }
  void SetBrushColor(TColor c) override { TCanvas::SetBrushColor(c), to_.SetBrushColor(c); }
  void SetFontName(const std::string& name) override { TCanvas::SetFontName(name), to_.SetFontName(name); }
  void SetFontSize(int32_t points) override { TCanvas::SetFontSize(points), to_.SetFontSize(points); }
  void SetFontColor(TColor c) override { TCanvas::SetFontColor(c), to_.SetFontColor(c); }
  void SetFontOrientation(int32_t tenths) override {
    TCanvas::SetFontOrientation(tenths), to_.SetFontOrientation(tenths);
  }
  void SetFontStyle(TFontStyles s) override { TCanvas::SetFontStyle(s), to_.SetFontStyle(s); }
  void SetBkMode(TBkMode m) override { TCanvas::SetBkMode(m), to_.SetBkMode(m); }
  void MoveTo(int32_t x, int32_t y) override { TCanvas::MoveTo(x, y), to_.MoveTo(x, y); }
  void LineTo(int32_t x, int32_t y) override { to_.LineTo(x, y), penPos_ = to_.PenPos(); }
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override { to_.Rectangle(x1, y1, x2, y2); }
  void TextOut(int32_t x, int32_t y, const std::string& text) override { to_.TextOut(x, y, Marked(text)); }
  int32_t TextWidth(const std::string& text) override { return to_.TextWidth(Marked(text)); }
  int32_t TextHeight(const std::string& text) override { return to_.TextHeight(Marked(text)); }
  TRect ClipRect() const override { return to_.ClipRect(); }

 private:
  std::string Marked(std::string text) const;
  TCanvas& to_;
  char mark_;
};

// One cause of lost time and its minutes in the period. The Pareto shows its
// name through Tr(): the batch's causes are named in Polish, as here.
struct LossCause {
  std::string name;
  double minutes = 0;
};
inline constexpr const char* kLossCauseNames[] = {TrNoop("Przezbrajanie"), TrNoop("Postoje nieplanowane"),
                                                  TrNoop("Awarie"), TrNoop("Straty prędkości"), TrNoop("Braki")};

// A number with so many decimals and a decimal point, whatever the C
// locale says ("-3.50"); and the number of such a text (as the batch writes
// its figures; a leading "+" taken), 0 for none. The report's numbers go
// through them: printf and strtod would follow the user's LC_NUMERIC.
std::string FixedText(double value, int decimals);
double FigureValue(std::string_view text);

// Minutes as the report prints them: one decimal, with the decimal separator
// of the language (Polish "12,5", English "12.5").
std::string MinutesText(double minutes);
// Lost time as hours and minutes, "h:mm" with hours beyond 24 ("4511:37"),
// rounded to the minute.
std::string HoursText(double minutes);
// A share in percent with at most two decimals and no trailing zeros
// ("85", "85.5"), with a decimal point.
std::string ShareText(double percent);
// A figure as the batch writes it ("88.88") with the decimal mark of the
// language in use.
std::string WithDecimalMark(std::string text);

// Where the Pareto's parts go: the causes sorted by minutes (largest first,
// ties in their given order), a bar per cause, the cumulative share at each
// bar's centre. The left axis runs from 0 to the sum of the minutes, the
// right one from 0 to 100 %, so that the line ends at the top.
struct ParetoGeometry {
  TRect plot;  // the area of the bars, Right and Bottom exclusive
  struct Bar {
    LossCause cause;
    TRect rect;             // the bar; empty (Top == Bottom) for no minutes
    double cumulative = 0;  // percent of all the minutes, this bar included
    TPoint point;           // the line's point above the bar's centre
  };
  std::vector<Bar> bars;
  double total = 0;
};
ParetoGeometry ParetoLayout(const std::vector<LossCause>& causes);
void DrawPareto(TCanvas& cv, const std::vector<LossCause>& causes);

// One line of the trend: a group (or the whole table) with its figures per
// period, in percent; a negative value where it has no rows in a period.
enum class TrendRank { Any, Best, Worst };
struct TrendSeries {
  std::string name;
  std::vector<float> oee, d, w, j;
  bool named = true;  // drawn in a colour with its name; else in the grey band of the others
  // Of the named lines of many: among the best or the worst by OEE over the
  // whole period, as the legend says.
  TrendRank rank = TrendRank::Any;
};

// The label of the one period of a table not grouped by date; the trend
// shows it in the chosen language (other labels are dates and stay).
inline constexpr const char* kWholePeriod = TrNoop("cały okres");

struct TrendData {
  std::vector<std::string> periods;  // the labels of the time axis, in time order
  std::vector<TrendSeries> series;
  bool withDWJ = true;           // D, W and J as thinner lines (of a single line's group only)
  std::optional<double> target;  // the OEE target in percent, a dashed line
  // the classification: below low, from low to high, above high
  int32_t low = 40, high = 60;
  TColor lowColor = 0x0000FF, midColor = 0x00FFFF, highColor = 0x00FF00;
};

// At most this many lines get a colour and a name; with more groups the best
// and the worst kTrendNamedEach of them by OEE are named, the others are the
// grey band of their range in each period.
constexpr size_t kTrendMaxNamed = 8;
constexpr size_t kTrendNamedEach = 3;

struct TrendGeometry {
  TRect plot;                       // Right and Bottom exclusive
  std::vector<int32_t> x;           // of each period
  int32_t Y(double percent) const;  // of a share, clipped to 0..100
};
TrendGeometry TrendLayout(const TrendData& data);
// No trend with a single period: each line would be one point, a column of
// dots; the picture says why instead.
inline bool TrendDrawn(const TrendData& data) { return data.periods.size() > 1; }
// The colour of the n-th named line.
TColor TrendColor(size_t n);
// The band colours behind the lines: the classification colours lightened.
TColor BandBackground(TColor c);
void DrawTrend(TCanvas& cv, const TrendData& data);
