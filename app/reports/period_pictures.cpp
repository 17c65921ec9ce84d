/*
 * Writes numbers as text with a fixed decimal point and reads them back, using to_chars and
 * from_chars so the C locale is never consulted. Also paints the two period pictures. ParetoLayout
 * works out the bar and line geometry from the causes alone, and DrawPareto paints from that
 * result. TrendLayout sets the plot and each period's x, and TrendGeometry::Y maps a percentage to
 * a y. DrawTrend paints back to front: classification bands, grid, period labels, the band of
 * unnamed lines, the target line, then the lines themselves. TrendLegend draws the lines and
 * returns the legend entries that DrawTrend lists beside the plot.
 */
#include "app/reports/period_pictures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "lib/uPLXL_Strings.h"

namespace {

constexpr TColor kGrid = 0xD0D0D0;
constexpr TColor kAxis = 0x404040;
constexpr TColor kBar = 0xB07030;   // steel blue
constexpr TColor kLine = 0x2020D0;  // red
constexpr TColor kBand = 0xD8D8D8;
constexpr TColor kTarget = 0x000090;  // dark red

// lround rounds halves away from zero, so Round(23.5) is 24.
int32_t Round(double v) { return static_cast<int32_t>(std::lround(v)); }

// The text cut to at most n characters, "…" at the cut.
std::string Cut(const std::string& s, size_t n) {
  if (Utf8Chars(s) <= n) return s;
  std::string out;
  size_t k = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The loop stops at the start of the n-th character, after the continuation bytes of the
    // previous one. No character is split.
    if ((c & 0xC0) != 0x80 && ++k > n - 1) break;
    out.push_back(s[i]);
  }
  return out + "…";
}

void TextCentred(TCanvas& cv, int32_t x, int32_t y, const std::string& text) {
  // Integer halving centres the text to within one pixel.
  cv.TextOut(x - cv.TextWidth(text) / 2, y, text);
}

// A polyline through the points with a value (>= 0); a point with no
// neighbour drawn as a small square.
void Polyline(TCanvas& cv, const TrendGeometry& g, const std::vector<float>& values, TColor color, int32_t width) {
  cv.SetPenColor(color);
  cv.SetPenWidth(width);
  // Values beyond the last period's x are ignored.
  for (size_t i = 0; i < values.size() && i < g.x.size(); ++i) {
    // A negative value marks a period with no rows. It breaks the line, and the next point starts
    // a new stroke with MoveTo.
    if (values[i] < 0) continue;
    const int32_t x = g.x[i], y = g.Y(values[i]);
    const bool before = i > 0 && values[i - 1] >= 0;
    const bool after = i + 1 < values.size() && values[i + 1] >= 0;
    if (before) {
      cv.LineTo(x, y);
    } else {
      cv.MoveTo(x, y);
      if (!after) {
        cvBoxColor(cv, x - 2, y - 2, 5, 5, color, color);
        // The pen width is set again after the square, so the following segments keep the
        // requested width.
        cv.SetPenWidth(width);
      }
    }
  }
  // Width 1 is restored for whatever is drawn next.
  cv.SetPenWidth(1);
}

}  // namespace

std::string DecimalMarkCanvas::Marked(std::string text) const {
  auto digit = [&](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  // Only a point with a digit on each side is changed. With ',' as the mark, "93.75%" becomes
  // "93,75%", while a point ending a sentence stays.
  for (size_t i = 1; i + 1 < text.size(); ++i)
    if (text[i] == '.' && digit(i - 1) && digit(i + 1)) text[i] = mark_;
  return text;
}

std::string FixedText(double value, int decimals) {
  char buf[64];
  // If the buffer is too small, the result is "?" and no partial number is returned.
  // FixedText(-3.5, 2) gives "-3.50".
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("?");
}

double FigureValue(std::string_view text) {
  double v = 0;
  // from_chars rejects a leading '+', so it is dropped first. Trailing text is ignored: "88.88%"
  // reads as 88.88. An empty or non-numeric text gives 0.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  return r.ec == std::errc() ? v : 0;
}

std::string MinutesText(double minutes) { return WithDecimalMark(FixedText(minutes, 1)); }

std::string HoursText(double minutes) {
  // Negative minutes become 0. For example, 125.4 minutes rounds to 125 and prints as "2:05".
  const auto m = static_cast<int64_t>(std::llround(std::max(0.0, minutes)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld:%02lld", static_cast<long long>(m / 60), static_cast<long long>(m % 60));
  return buf;
}

std::string ShareText(double percent) {
  std::string s = FixedText(percent, 2);
  // "85.00" as "85", "85.50" as "85.5"
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string WithDecimalMark(std::string text) {
  // Every point is replaced, not only those between digits as in DecimalMarkCanvas.
  std::replace(text.begin(), text.end(), '.', DecimalMark());
  return text;
}

ParetoGeometry ParetoLayout(const std::vector<LossCause>& causes) {
  ParetoGeometry g;
  // The left margin leaves room for the h:mm labels and the right one for the percentages. The
  // plot is 70..660 by 46..248.
  g.plot = {70, 46, kParetoWidth - 60, kParetoHeight - 52};  // room above for the labels at 100 %
  std::vector<LossCause> sorted = causes;
  // A stable sort keeps causes with equal minutes in their given order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const LossCause& a, const LossCause& b) { return a.minutes > b.minutes; });
  // Negative minutes count as 0, both in the total and in the bar heights.
  for (const LossCause& c : sorted) g.total += std::max(0.0, c.minutes);
  if (sorted.empty()) return g;
  const int32_t plotW = g.plot.Right - g.plot.Left, plotH = g.plot.Bottom - g.plot.Top;
  // Each cause gets an equal slot, and its bar takes 60% of it, centred. With 5 causes the slot is
  // 118, the bar is 71, and the first bar starts at 70 + Round(23.5) = 94.
  const double slot = static_cast<double>(plotW) / static_cast<double>(sorted.size());
  const int32_t barW = Round(slot * 0.6);
  double sum = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    ParetoGeometry::Bar b;
    b.cause = sorted[i];
    const double m = std::max(0.0, sorted[i].minutes);
    sum += m;
    const int32_t x = g.plot.Left + Round(slot * static_cast<double>(i) + (slot - barW) / 2);
    // The height is the cause's share of the 202 px plot height. For example, 60 of 200 minutes
    // gives Round(60.6) = 61.
    const int32_t h = g.total > 0 ? Round(m / g.total * plotH) : 0;
    b.rect = {x, g.plot.Bottom - h, x + barW, g.plot.Bottom};
    // This bar is included in its cumulative share, so the last point reaches 100% at plot.Top
    // whenever the total is positive.
    b.cumulative = g.total > 0 ? sum / g.total * 100 : 0;
    b.point = {x + barW / 2, g.plot.Bottom - Round(b.cumulative / 100 * plotH)};
    g.bars.push_back(b);
  }
  return g;
}

void DrawPareto(TCanvas& cv, const std::vector<LossCause>& causes) {
  cvClear(cv, false, clWhite);
  const ParetoGeometry g = ParetoLayout(causes);
  const TRect& p = g.plot;
  const int32_t plotH = p.Bottom - p.Top;
  cvTransparent(cv, true);
  cvSetFont(cv, 10, clBlack, true);
  cv.TextOut(10, 6, TrArgs("Straty czasu według przyczyn [h:mm]  (razem %1)", {HoursText(g.total)}));

  // the grid with both axes' labels: minutes on the left, the cumulative
  // share on the right
  cvSetFont(cv, 8, kAxis, false);
  // Gridlines sit at the quarters. The left labels are quarters of the total in h:mm, and the
  // right ones run 0..100% in steps of 25. The bottom line is drawn by the axis instead.
  for (int k = 0; k <= 4; ++k) {
    const int32_t y = p.Bottom - Round(plotH * k / 4.0);
    if (k > 0) cvHLine(cv, p.Left, p.Right, y, kGrid, 1);
    cvTextRight(cv, p.Left - 6, y - 7, HoursText(g.total * k / 4.0));
    cv.TextOut(p.Right + 6, y - 7, std::to_string(25 * k) + "%");
  }
  cvVLine(cv, p.Left, p.Top, p.Bottom + 1, kAxis, 1);
  cvVLine(cv, p.Right, p.Top, p.Bottom + 1, kAxis, 1);
  cvHLine(cv, p.Left, p.Right + 1, p.Bottom, kAxis, 1);

  // This integer slot is used only to decide whether a name fits under its bar.
  const int32_t slot = g.bars.empty() ? 0 : (p.Right - p.Left) / static_cast<int32_t>(g.bars.size());
  for (const auto& b : g.bars) {
    if (b.rect.Bottom > b.rect.Top)
      cvBoxColor(cv, b.rect.Left, b.rect.Top, b.rect.Right - b.rect.Left, b.rect.Bottom - b.rect.Top, kBar, kAxis);
    const int32_t cx = (b.rect.Left + b.rect.Right) / 2;
    cvTransparent(cv, true);
    // the minutes inside a tall bar, where the cumulative line cannot cross
    // them, else above it
    const bool inside = b.rect.Bottom - b.rect.Top > 24;
    cvSetFont(cv, 8, inside ? clWhite : clBlack, true);
    TextCentred(cv, cx, inside ? b.rect.Top + 5 : b.rect.Top - 16, HoursText(b.cause.minutes));
    // the name under the bar, on two lines when one is too narrow
    cvSetFont(cv, 8, clBlack, false);
    const std::string& name = Tr(b.cause.name);
    const size_t space = name.find(' ');
    // A name is split at its first space only when it is too wide. A single wide word stays on one
    // line.
    if (cv.TextWidth(name) > slot - 4 && space != std::string::npos) {
      TextCentred(cv, cx, p.Bottom + 5, name.substr(0, space));
      TextCentred(cv, cx, p.Bottom + 20, name.substr(space + 1));
    } else {
      TextCentred(cv, cx, p.Bottom + 5, name);
    }
  }

  // With no lost minutes every bar is empty, so a message replaces the cumulative line.
  if (g.total <= 0) {
    cvSetFont(cv, 10, kAxis, false);
    TextCentred(cv, (p.Left + p.Right) / 2, p.Top + plotH / 2 - 8, Tr("brak strat czasu w okresie"));
    return;
  }
  // the cumulative line with its points and shares
  cv.SetPenColor(kLine);
  cv.SetPenWidth(2);
  for (size_t i = 0; i < g.bars.size(); ++i) {
    const TPoint q = g.bars[i].point;
    if (i == 0)
      cv.MoveTo(q.x, q.y);
    else
      cv.LineTo(q.x, q.y);
  }
  cv.SetPenWidth(1);
  cvSetFont(cv, 8, kLine, false);
  for (const auto& b : g.bars) {
    cvBoxColor(cv, b.point.x - 3, b.point.y - 3, 7, 7, kLine, kLine);
    // The cumulative share is rounded to a whole percent.
    const std::string share = FixedText(b.cumulative, 0) + "%";
    cvTransparent(cv, true);
    // above the point and left of it: the line comes from below on the left
    // and goes on up to the right, the bar's own label is under its top
    cv.TextOut(b.point.x - 6 - cv.TextWidth(share), b.point.y - 16, share);
  }
}

int32_t TrendGeometry::Y(double percent) const {
  const double v = std::clamp(percent, 0.0, 100.0);
  // Bottom is exclusive, so 0% lands on Bottom - 1 and 100% on Top. With Top 30 and Bottom 286,
  // 50% gives 285 - 128 = 157.
  return plot.Bottom - 1 - Round(v / 100 * (plot.Bottom - 1 - plot.Top));
}

TrendGeometry TrendLayout(const TrendData& data) {
  TrendGeometry g;
  // The plot is 46..560 by 30..286. The wide right margin holds the legend.
  g.plot = {46, 30, kTrendWidth - 160, kTrendHeight - 44};
  const size_t n = data.periods.size();
  const double w = static_cast<double>(g.plot.Right - g.plot.Left);
  for (size_t i = 0; i < n; ++i)
    g.x.push_back(g.plot.Left + Round(w * static_cast<double>(2 * i + 1) / static_cast<double>(2 * n)));
  return g;
}

TColor TrendColor(size_t n) {
  static constexpr TColor kColors[] = {0x000000, 0xC06000, 0x0060E0, 0x009000, 0x9000A0, 0x707000, 0x0000A0, 0x806040};
  // The index wraps modulo 8, so a ninth named line repeats the first colour.
  return kColors[n % std::size(kColors)];
}

TColor BandBackground(TColor c) {
  TColor out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t v = (c >> shift) & 0xFF;
    // Each 8-bit channel moves three quarters of the way towards 255. A 0 channel becomes 191, and
    // 255 stays 255.
    out |= static_cast<TColor>(v + (255 - v) * 3 / 4) << shift;
  }
  return out;
}

namespace {

// The range of the unnamed lines in each period: a faint band, not a tangle.
void OthersBand(TCanvas& cv, const TrendGeometry& g, const TrendData& data) {
  const size_t n = g.x.size();
  // The band is as wide as the spacing of the first two periods, or 8 px with a single period.
  const int32_t half = n > 1 ? std::max(1, (g.x[1] - g.x[0]) / 2) : 4;
  for (size_t i = 0; i < n; ++i) {
    // The sentinels lie outside 0..100. A period where no unnamed line has a value keeps high at
    // -1 and is skipped.
    float low = 101, high = -1;
    for (const TrendSeries& s : data.series)
      if (!s.named && i < s.oee.size() && s.oee[i] >= 0) low = std::min(low, s.oee[i]), high = std::max(high, s.oee[i]);
    if (high < 0) continue;
    const int32_t top = g.Y(high), bottom = g.Y(low);
    // The height is at least 2 px, so the band still shows when all values are equal.
    cvBoxColor(cv, g.x[i] - half, top, 2 * half, std::max(bottom - top, 1) + 1, kBand, kBand);
  }
}

struct LegendEntry {
  std::string name;
  TColor color;
  int32_t width;  // of its line; 0: a heading without a line
};

std::vector<LegendEntry> TrendLegend(TCanvas& cv, const TrendGeometry& g, const TrendData& data) {
  std::vector<LegendEntry> legend;
  const bool single = data.series.size() == 1;
  // The D, W and J lines appear only for a lone series. They are drawn first, so the OEE lines
  // paint over them.
  if (single && data.withDWJ) {
    const TrendSeries& s = data.series[0];
    const LegendEntry thin[] = {
        {TrC("symbol", "D"), 0xC08000, 1}, {TrC("symbol", "W"), 0x008080, 1}, {TrC("symbol", "J"), 0x800080, 1}};
    const std::vector<float>* values[] = {&s.d, &s.w, &s.j};
    for (size_t k = 0; k < 3; ++k) Polyline(cv, g, *values[k], thin[k].color, thin[k].width);
    legend.assign(std::begin(thin), std::end(thin));
  }
  // the named lines, the best and the worst of many under their headings;
  // thinner where many periods put their points close together
  const int32_t width = g.x.size() > 60 ? 1 : g.x.size() > 20 ? 2 : 3;
  std::vector<LegendEntry> named;
  TrendRank heading = TrendRank::Any;
  size_t n = 0;
  // Named lines are drawn in the order Any, Best, Worst. A heading entry is added whenever the
  // rank changes; Any never gets one because the heading starts at Any. The colour index keeps
  // counting across ranks.
  for (TrendRank rank : {TrendRank::Any, TrendRank::Best, TrendRank::Worst})
    for (const TrendSeries& s : data.series) {
      if (!s.named || s.rank != rank) continue;
      if (rank != heading) {
        heading = rank;
        named.push_back(
            {rank == TrendRank::Best ? Tr("najlepsze (OEE okresu):") : Tr("najgorsze (OEE okresu):"), 0, 0});
      }
      const TColor c = TrendColor(n++);
      Polyline(cv, g, s.oee, c, width);
      named.push_back({single ? "OEE" : s.name, c, width});
    }
  // Inserting the named entries at the front lists them above D, W and J.
  legend.insert(legend.begin(), named.begin(), named.end());
  if (std::any_of(data.series.begin(), data.series.end(), [](const TrendSeries& s) { return !s.named; }))
    legend.push_back({Tr("pozostałe: zakres"), kBand, 8});
  if (data.target) legend.push_back({TrArgs("cel %1%", {WithDecimalMark(ShareText(*data.target))}), kTarget, 2});
  return legend;
}

}  // namespace

void DrawTrend(TCanvas& cv, const TrendData& data) {
  cvClear(cv, false, clWhite);
  const TrendGeometry g = TrendLayout(data);
  const TRect& p = g.plot;
  const int32_t w = p.Right - p.Left;
  cvTransparent(cv, true);
  cvSetFont(cv, 10, clBlack, true);
  // With one period or none, only the title and the explanation are painted.
  if (!TrendDrawn(data)) {
    cv.TextOut(10, 6, Tr("OEE grup"));
    cvSetFont(cv, 10, kAxis, false);
    TextCentred(cv, kTrendWidth / 2, kTrendHeight / 2 - 16,
                Tr("Trendu nie ma: dane mają jeden okres, więc każda grupa byłaby jednym punktem."));
    TextCentred(cv, kTrendWidth / 2, kTrendHeight / 2 + 2, Tr("Trend w czasie pokazuje --period z --date."));
    return;
  }
  cv.TextOut(10, 6, Tr("Trend OEE w okresach"));

  // the classification bands behind everything else
  const int32_t yLow = g.Y(data.low), yHigh = g.Y(data.high), yTop = g.Y(100), yBottom = g.Y(0);
  const TColor bands[] = {BandBackground(data.lowColor), BandBackground(data.midColor), BandBackground(data.highColor)};
  cvBoxColor(cv, p.Left, yLow, w, yBottom + 1 - yLow, bands[0], bands[0]);
  cvBoxColor(cv, p.Left, yHigh, w, yLow - yHigh, bands[1], bands[1]);
  cvBoxColor(cv, p.Left, yTop, w, yHigh - yTop, bands[2], bands[2]);

  cvTransparent(cv, true);
  cvSetFont(cv, 8, kAxis, false);
  // Labels are placed every 20%. Gridlines are drawn only inside the range, since the axis and the
  // top edge bound it.
  for (int k = 0; k <= 100; k += 20) {
    const int32_t y = g.Y(k);
    if (k > 0 && k < 100) cvHLine(cv, p.Left, p.Right, y, kGrid, 1);
    cvTextRight(cv, p.Left - 5, y - 7, std::to_string(k) + "%");
  }
  cvVLine(cv, p.Left, yTop, yBottom + 1, kAxis, 1);
  cvHLine(cv, p.Left, p.Right, yBottom, kAxis, 1);
  // the periods' labels, as many as fit side by side
  int32_t widest = 1;
  for (const std::string& label : data.periods) widest = std::max(widest, cv.TextWidth(label) + 8);
  // step is the smallest stride at which the labels fit. For example, 40 periods with a widest
  // label of 60 px in a 514 px plot gives ceil(2400 / 514) = 5, so every fifth label is shown.
  const size_t step =
      std::max<size_t>(1, (data.periods.size() * static_cast<size_t>(widest) + static_cast<size_t>(w) - 1) /
                              static_cast<size_t>(std::max(w, 1)));
  for (size_t i = 0; i < data.periods.size(); i += step) {
    cvVLine(cv, g.x[i], yBottom, yBottom + 4, kAxis, 1);
    cvTransparent(cv, true);
    TextCentred(cv, g.x[i], yBottom + 6, data.periods[i]);
  }

  // Drawing order decides overlap: the grey band goes over the grid, and the target and named
  // lines go over the band.
  OthersBand(cv, g, data);
  if (data.target) cvHLine(cv, p.Left, p.Right, g.Y(*data.target), kTarget, 2);
  const std::vector<LegendEntry> legend = TrendLegend(cv, g, data);

  // the legend beside the plot
  const int32_t lx = p.Right + 14;
  int32_t ly = p.Top;
  cvSetFont(cv, 8, clBlack, false);
  for (const LegendEntry& e : legend) {
    if (e.width > 0) cvHLine(cv, lx, lx + 22, ly + 7, e.color, e.width);
    cvTransparent(cv, true);
    // An entry with a line sample starts 28 px further right, so its name is cut to 18 characters;
    // a heading is cut to 26.
    if (e.width > 0)
      cv.TextOut(lx + 28, ly, Cut(e.name, 18));
    else
      cv.TextOut(lx, ly, Cut(e.name, 26));
    ly += 17;
  }
}
