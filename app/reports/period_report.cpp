/*
 * Draws the period report as PDF pages and writes its Pareto and trend pictures as files.
 * PeriodReportPdf asks ReportPdfPages for two or three pages and sends each page index to PageOne,
 * PageTwo or PageThree. Each page starts with PageTop, then draws headings, pictures and tables
 * down the page while a y position advances. WritePeriodOutputs builds each requested output in
 * memory, with PictureBytes for PNG or SVG and PeriodReportPdf for the PDF, and then WriteBytes
 * replaces the file. Page one's cascade draws a copy of the TOTAL whose day durations HoursNotDays
 * has rewritten as hours.
 */
#include "app/reports/period_report.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "app/reports/calc_pdf.h"
#include "app/reports/calc_pictures.h"
#include "lib/PlxError.h"
#include "lib/PlxWholeFile.h"
#include "lib/uPLXL_Strings.h"
#include "platform/QtCanvas.h"
#include "platform/QtText.h"
#include "platform/SvgCanvas.h"

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// the TOTAL's figures, their symbols translated where shown
const char* const kFigureNames[] = {
    "COP", TrNoopC("symbol", "D"), TrNoopC("symbol", "W"), TrNoopC("symbol", "J"), "OEE", "TEEP", "MTTR", "MTBF"};

// A duration of days, "1173D 08:00:00", as hours, "28160:00:00", wherever
// it stands in the text: a period's ordered time reads in hours.
std::string HoursNotDays(const std::string& s) {
  // Bounds-checked, so the look-ahead tests at j+2 and j+3 below are false past the end instead of
  // reading outside the string.
  auto digit = [&](size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
  std::string out;
  for (size_t i = 0; i < s.size();) {
    size_t j = i;
    while (digit(j)) ++j;
    // A match is a run of one to six digits that starts a number (no digit before it), followed by
    // "D ", two hour digits and a ':'. Six digits at most keeps days*24 far inside int64 for
    // std::stoll.
    const bool days = j > i && (i == 0 || !digit(i - 1)) && j - i <= 6 && s.compare(j, 2, "D ") == 0 && digit(j + 2) &&
                      digit(j + 3) && j + 4 < s.size() && s[j + 4] == ':';
    if (!days) {
      // No match: the whole digit run is copied at once, or one character if there was none, so
      // the scan never restarts inside a number.
      out.append(s, i, std::max<size_t>(j - i, 1));
      i = std::max(j, i + 1);
      continue;
    }
    // "1173D 08:00:00" gives i=0 and j=4, so 1173*24 + 8 = 28160. The rest, ":00:00", is copied as
    // it stands, which gives "28160:00:00".
    const int64_t hours = std::stoll(s.substr(i, j - i)) * 24 + (s[j + 2] - '0') * 10 + (s[j + 3] - '0');
    out += std::to_string(hours);
    i = j + 4;  // from the ":" of the minutes on
  }
  return out;
}

// The TOTAL for the cascade with its durations in hours; its MTTR and MTBF
// stay as the TOTAL row writes them, like the figures under the picture.
TMesOEE InHours(const TMesOEE& o) {
  // Works on a copy, so the caller's TOTAL keeps its day durations. Only the listed text fields
  // are rewritten.
  TMesOEE h = o;
  for (std::string* t : {&h.COP.SecTXT,
                         &h.COP.SecTXTex,
                         &h.COP.RezerwaSecTxt,
                         &h.COP.RezerwaSecTxtEx,
                         &h.COP.RezerwaSecTxtEx2,
                         &h.COP.legenda,
                         &h.COP.CzasZamowionyAsTxt,
                         &h.COP.CzasZamowionyAsTxtEx,
                         &h.COP.CzasBazowyAsTxt,
                         &h.D.SecTXT,
                         &h.D.SecTXTex,
                         &h.D.StrataTXT,
                         &h.D.StrataTXTex,
                         &h.D.StrataTXTex2,
                         &h.D.legenda,
                         &h.W.SecTXT,
                         &h.W.SecTXTex,
                         &h.W.StrataTXT,
                         &h.W.StrataTXTex,
                         &h.W.StrataTXTex2,
                         &h.W.legenda,
                         &h.W.legendaCV})
    *t = HoursNotDays(*t);
  return h;
}

// A report with no title of its own gets the translated default heading.
QString Heading(const PeriodReportData& d) { return d.title.empty() ? QTr("Raport okresu OEE") : Q(d.title); }

void PageTop(QPainter& p, double left, double width, const QString& heading) {
  p.setPen(Qt::black);
  p.setFont(ReportFont(20, true));
  // The heading is elided 150 points short of the right edge, so it never runs into the program
  // name and the date drawn right-aligned on the two 13-point rows.
  const double room = width - 150;  // the program and the date on the right
  p.drawText(QRectF(left, 0, room, 26), Qt::AlignLeft | Qt::AlignVCenter,
             p.fontMetrics().elidedText(heading, Qt::ElideRight, static_cast<int>(room)));
  p.setFont(ReportFont(11));
  p.drawText(QRectF(left, 0, width, 13), Qt::AlignRight | Qt::AlignVCenter, ReportProgram());
  p.drawText(QRectF(left, 13, width, 13), Qt::AlignRight | Qt::AlignVCenter,
             QDateTime::currentDateTime().toString(ReportDateFormat()));
}

// The share of the period's lost time, "12,5 %".
QString ShareOfLoss(const PeriodReportData& d, double minutes) {
  // With no lost time in the period, a dash stands in for the share, so there is no division by
  // zero.
  if (d.lostMinutes <= 0) return "–";
  // 30 lost minutes out of 240 gives 12.5, written with one decimal and the report's decimal mark.
  return Q(WithDecimalMark(FixedText(minutes / d.lostMinutes * 100, 1)));
}

// OEE less the target in percentage points, from the OEE as the row writes it.
std::string GapText(const std::string& oee, double target) {
  double gap = FigureValue(oee) - target;
  // -0.0 compares equal to 0, so a zero gap becomes positive zero and prints "+0.00". For example,
  // an OEE of "78.40" against a target of 80 gives "-1.60".
  if (gap == 0) gap = 0;  // no "-0.00"
  return WithDecimalMark((gap >= 0 ? "+" : "") + FixedText(gap, 2));
}

bool UnderTarget(const PeriodReportData& d, const PeriodReportData::Group& g) {
  // texts[4] is the OEE, matching the "OEE %" column in GroupTable. With no target, no group is
  // under it.
  return d.target && FigureValue(g.texts[4]) < *d.target;
}

// The heading's lines: the period covered (or the file), the grouping, the
// counts of shifts, and the target.
double HeadingLines(QPainter& p, double left, double width, double y, const PeriodReportData& d) {
  const double rowH = 14;
  p.setFont(ReportFont(11));
  // A table with no date column has no covered period, so the line names the source file instead.
  const std::string covered =
      d.covered.empty() ? TrArgs("plik %1 (bez kolumny daty)", {d.source}) : TrArgs("okres %1", {d.covered});
  const QString lines[] = {
      Q(covered + "; " + d.grouping),
      Q(TrNArgs("%1 zmiana wczytana", "%1 zmian wczytanych", static_cast<uint64_t>(d.read), {std::to_string(d.read)}) +
        ": " +
        TrArgs("obliczone %1, odrzucone %2, pominięte wiersze sum %3",
               {std::to_string(d.rows), std::to_string(d.refused), std::to_string(d.skipped)}))};
  for (const QString& line : lines) {
    p.drawText(QRectF(left, y, width, rowH), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(line, Qt::ElideRight, static_cast<int>(width)));
    y += rowH;
  }
  // The target line appears only when a target is set. It compares the TOTAL's OEE, totalTexts[4],
  // with the target. Returns the y below the last line drawn.
  if (d.target) {
    p.setFont(ReportFont(11, true));
    p.drawText(QRectF(left, y, width, rowH), Qt::AlignLeft | Qt::AlignVCenter,
               QTrArgs("cel OEE %1 %: OEE okresu %2 %, różnica %3 pkt proc.",
                       {WithDecimalMark(ShareText(*d.target)), WithDecimalMark(d.totalTexts[4]),
                        GapText(d.totalTexts[4], *d.target)}));
    y += rowH;
  }
  return y;
}

void PageOne(QPainter& p, const QRectF& area, const PeriodReportData& d) {
  const double left = area.left(), width = area.width(), rowH = 14;
  PageTop(p, left, width, Heading(d));
  // Starts at 30, just below PageTop's two 13-point rows.
  double y = HeadingLines(p, left, width, 30, d);

  ReportHeading(p, area, y, QTr("Kaskada OEE okresu (TOTAL)"));
  // Without a TOTAL the cascade heading still appears, but no picture follows it and y does not
  // move.
  if (d.total) {
    const TMesOEE total = InHours(*d.total);
    // DrawCanvasPicture returns the height it used. Two points of space follow the picture.
    y += DrawCanvasPicture(p, left, y, width, kMainPictureWidth, kMainPictureHeight,
                           [&](TCanvas& cv) {
                             // The cascade draws through a wrapper given the report's decimal
                             // mark, so numbers written on the canvas use that mark.
                             DecimalMarkCanvas marked(cv, DecimalMark());
                             DrawResult(marked, total);
                           }) +
         2;
  }

  // the figures as the TOTAL row writes them, in two rows of four
  ReportHeading(p, area, y, QTr("Wskaźniki okresu"));
  const double cell = width / 4;
  // kFigureNames has eight names, so totalTexts must hold no more than eight figures.
  for (size_t i = 0; i < d.totalTexts.size(); ++i) {
    // Four cells per row. For example, i=6 (MTTR) lands in column 2 of the second row.
    const double x = left + cell * static_cast<double>(i % 4), cy = y + static_cast<double>(i / 4) * (rowH + 4);
    // Shades the even indices, which are columns 0 and 2 in both rows.
    if (i % 2 == 0) p.fillRect(QRectF(x, cy, cell - 6, rowH + 2), QColor(242, 242, 242));
    p.setFont(ReportFont(11, std::string(kFigureNames[i]) == "OEE"));
    p.drawText(QRectF(x + 3, cy, cell * 0.35, rowH + 2), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8(TrC("symbol", kFigureNames[i])));
    // The first six figures are percentages and get a "%" cell. MTTR and MTBF are durations.
    const bool share = i < 6;
    // no failure: no MTTR or MTBF, which 00:00:00 would claim
    const QString text = !share && d.totalTexts[i].empty()
                             ? QTr("brak awarii")
                             : Q(share ? WithDecimalMark(d.totalTexts[i]) : d.totalTexts[i]);
    p.drawText(QRectF(x + cell * 0.3, cy, cell * 0.5, rowH + 2), Qt::AlignRight | Qt::AlignVCenter, text);
    if (share) p.drawText(QRectF(x + cell * 0.8 + 3, cy, cell * 0.2, rowH + 2), Qt::AlignLeft | Qt::AlignVCenter, "%");
  }
  // Moves y past both figure rows, each rowH+4 high, plus a 4-point gap.
  y += 2 * (rowH + 4) + 4;

  ReportHeading(p, area, y, QTr("Straty czasu według przyczyn"));
  y += DrawCanvasPicture(p, left, y, width, kParetoWidth, kParetoHeight,
                         [&](TCanvas& cv) { DrawPareto(cv, d.losses); }) +
       4;
  p.setFont(ReportFont(9));
  const QString note =
      QTr("Przezbrajanie liczone jako strata według trybu wiersza; straty prędkości: czas dostępny minus czas "
          "wykorzystany; braki: liczba braków razy czas cyklu na sztukę.");
  // Word-wrapped in a 40-point box, so the note can take about three lines at font size 9.
  p.drawText(QRectF(left, y, width, 40), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, note);
}

// A table of groups from y, as many rows as fit above bottom; the row after
// the last says how many more there are. Returns the y below it; partial:
// whether a row shown is of a partial period.
double GroupTable(QPainter& p, double left, double width, double y, double bottom, const PeriodReportData& d,
                  const std::vector<PeriodReportData::Group>& groups, size_t count, const QString& first,
                  bool* partial = nullptr) {
  const double rowH = 13;
  const bool gap = d.target.has_value();
  // A target adds the "do celu" column. The name column takes 24% of the width and the other
  // columns share the rest equally.
  const int columns = gap ? 10 : 9;
  const double nameW = width * 0.24, colW = (width - nameW) / (columns - 1);
  // cells needs `columns` entries. Both the head and each data row build 9, or 10 with a target.
  auto row = [&](double ry, double h, const std::vector<QString>& cells, bool bold) {
    p.setFont(ReportFont(10, bold));
    // a long name cut, but not its mark
    const QString mark = cells[0].endsWith(" *") ? " *" : "";
    const int room = static_cast<int>(nameW - 8) - p.fontMetrics().horizontalAdvance(mark);
    p.drawText(QRectF(left + 6, ry, nameW - 8, h), Qt::AlignLeft | Qt::AlignBottom,
               p.fontMetrics().elidedText(cells[0].chopped(mark.size()), Qt::ElideRight, room) + mark);
    for (int k = 1; k < columns; ++k)
      p.drawText(QRectF(left + nameW + colW * (k - 1), ry, colW - 4, h),
                 Qt::AlignRight | Qt::AlignBottom | Qt::TextWordWrap, cells[static_cast<size_t>(k)]);
  };
  // the heads on two lines where a column is too narrow for one
  std::vector<QString> head = {first, QTr("Zmiany"), QTr("D %"), QTr("W %"), QTr("J %"), "OEE %", "TEEP %"};
  if (gap) head.push_back(QTr("do celu"));
  head.push_back(QTr("Straty h:mm"));
  head.push_back(QTr("Udział %"));
  // The head row is two rows tall and bottom-aligned, so word-wrapped heads and one-line heads
  // share a baseline.
  row(y, 2 * rowH, head, true);
  y += 2 * rowH;
  // Counts the rows that fit while keeping one row for the "more" line. For example, bottom 500, y
  // 100 and rowH 13 give (500-100-13)/13 = 29.77, so 29 rows.
  const auto fit = static_cast<size_t>(std::max(0.0, (bottom - y - rowH) / rowH));
  // At most fit rows, and never more than groups holds. count may exceed groups.size(); the
  // remainder is reported below.
  const size_t shown = groups.size() <= fit && count <= fit ? groups.size() : std::min(fit, groups.size());
  for (size_t i = 0; i < shown; ++i) {
    const auto& g = groups[i];
    if (i % 2 == 0) p.fillRect(QRectF(left, y, width, rowH), QColor(242, 242, 242));
    // A thin red bar on the row's left edge marks an OEE under the target.
    if (UnderTarget(d, g)) p.fillRect(QRectF(left, y + 2, 3, rowH - 4), QColor(200, 0, 0));
    std::vector<QString> cells = {Q(g.partial ? g.name + " *" : g.name), QString::number(g.rows)};
    // The flag is set only for a shown row and only when the caller passed a pointer.
    if (partial && g.partial) *partial = true;
    // texts[1] to texts[5] fill the D, W, J, OEE and TEEP percentage columns. texts[0] is not
    // shown.
    for (int k = 1; k <= 5; ++k) cells.push_back(Q(WithDecimalMark(g.texts[static_cast<size_t>(k)])));
    if (gap) cells.push_back(Q(GapText(g.texts[4], *d.target)));
    cells.push_back(Q(HoursText(g.lostMinutes)));
    cells.push_back(ShareOfLoss(d, g.lostMinutes));
    row(y, rowH, cells, false);
    y += rowH;
  }
  // The count covers every group not drawn, including any that were never in the groups vector.
  if (shown < count) {
    p.setFont(ReportFont(10));
    p.drawText(QRectF(left, y, width, rowH), Qt::AlignLeft | Qt::AlignVCenter,
               Q(TrNArgs("… i jeszcze %1 grupa (wszystkie w wierszach GRUPA wyniku batch)",
                         "… i jeszcze %1 grup (wszystkie w wierszach GRUPA wyniku batch)", count - shown,
                         {std::to_string(count - shown)})));
    y += rowH;
  }
  return y;
}

// The marks the tables use, said once under them.
void TableNotes(QPainter& p, double left, double width, double y, const PeriodReportData& d, bool partial) {
  QStringList notes;
  // One line, joined with "; ". The target and partial notes appear only when they apply; the
  // share note always does.
  if (d.target) notes << QTrArgs("czerwony znacznik: OEE poniżej celu %1 %", {WithDecimalMark(ShareText(*d.target))});
  if (partial) notes << QTr("* niepełny okres: mniej zmian niż w większości okresów");
  notes << QTr("udział: część strat czasu całego okresu");
  p.setFont(ReportFont(9));
  p.drawText(QRectF(left, y + 2, width, 13), Qt::AlignLeft | Qt::AlignVCenter, notes.join("; "));
}

void PageTwo(QPainter& p, const QRectF& area, const PeriodReportData& d) {
  const double left = area.left(), width = area.width();
  PageTop(p, left, width, Heading(d));
  double y = 30;
  // Without a drawable trend, a one-line explanation 16 points tall takes the picture's place.
  if (TrendDrawn(d.trend)) {
    ReportHeading(p, area, y, QTr("Trend OEE"));
    y += DrawCanvasPicture(p, left, y, width, kTrendWidth, kTrendHeight, [&](TCanvas& cv) { DrawTrend(cv, d.trend); }) +
         2;
  } else {
    p.setFont(ReportFont(10));
    p.drawText(QRectF(left, y, width, 14), Qt::AlignLeft | Qt::AlignVCenter,
               QTr("Bez trendu: dane mają jeden okres (trend w czasie daje --period z --date)."));
    y += 16;
  }
  ReportHeading(
      p, area, y,
      d.bestFirst ? QTr("Grupy według OEE, najlepsze najpierw") : QTr("Grupy według OEE, najgorsze najpierw"));
  bool partial = false;
  // The table stops 16 points above the area's bottom, leaving room for TableNotes' line under it.
  y = GroupTable(p, left, width, y, area.bottom() - 16, d, d.groups, d.groupCount, QTr("Grupa"), &partial);
  TableNotes(p, left, width, y, d, partial);
}

// The groups over the whole period and the shifts compared.
void PageThree(QPainter& p, const QRectF& area, const PeriodReportData& d) {
  const double left = area.left(), width = area.width();
  PageTop(p, left, width, Heading(d));
  double y = 30;
  // Each table is drawn only when its data is present. The shift table's count is its own size, so
  // a "more" line appears only if the rows overflow the page.
  if (!d.shifts.empty()) {
    ReportHeading(p, area, y, QTrArgs("Zmiany w całym okresie (kolumna %1)", {d.shiftColumn}));
    y = GroupTable(p, left, width, y, area.bottom() - 16, d, d.shifts, d.shifts.size(), QTr("Zmiana")) + 8;
  }
  if (!d.wholePeriod.empty()) {
    ReportHeading(p, area, y,
                  d.bestFirst ? QTr("Grupy w całym okresie, najlepsze najpierw")
                              : QTr("Grupy w całym okresie, najgorsze najpierw"));
    y = GroupTable(p, left, width, y, area.bottom() - 16, d, d.wholePeriod, d.wholePeriodCount, QTr("Grupa"));
  }
  // No partial flag is gathered on this page, so its notes leave out the partial-period line.
  TableNotes(p, left, width, y, d, false);
}

void WriteBytes(const std::string& path, const QByteArray& data) {
  // Empty bytes, which PictureBytes returns when rendering fails, become a write failure with
  // reason code 0.
  if (data.isEmpty()) throw PlxError(FileFailure(FileAction::Write, path, 0));
  // errno is cleared first, so the reason thrown is the one set during ReplaceWholeFile.
  errno = 0;
  if (!ReplaceWholeFile(path, std::string_view(data.constData(), static_cast<size_t>(data.size()))))
    throw PlxError(FileFailure(FileAction::Write, path, errno));
}

// A picture of the canvas interface as PNG or SVG bytes by the path's ending.
QByteArray PictureBytes(const std::string& path, int w, int h, const QString& title,
                        const std::function<void(TCanvas&)>& draw) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  // A path ending in ".svg" gets SVG. Any other ending gets a PNG on a white RGB32 image.
  if (EndsWithAscii(path, ".svg")) {
    SvgCanvas cv(&buffer, w, h, title);
    draw(cv);
    // A failed SVG finish returns empty bytes, which WriteBytes turns into an error.
    if (!cv.End()) return {};
  } else {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
      // Scoped so the canvas is destroyed before the image is saved, releasing whatever it holds
      // on the image.
      TQtCanvas cv(img);
      draw(cv);
    }
    if (!img.save(&buffer, "PNG")) return {};
  }
  return data;
}

}  // namespace

QByteArray PeriodReportPdf(const PeriodReportData& data) {
  // The third page exists only when there are whole-period groups or shifts to show.
  const bool third = !data.wholePeriod.empty() || !data.shifts.empty();
  return ReportPdfPages(Heading(data), third ? 3 : 2, [&](QPainter& p, const QRectF& rect, int page) {
    // save and restore keep one page's render hints, fonts and pens from carrying into the next
    // page.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // The drawing area starts at 0,0 with the page rectangle's size, so pages lay out from their
    // top-left corner.
    const QRectF area(0, 0, rect.width(), rect.height());
    if (page == 0)
      PageOne(p, area, data);
    else if (page == 1)
      PageTwo(p, area, data);
    else
      PageThree(p, area, data);
    p.restore();
  });
}

// An empty path means that output was not asked for. Outputs are written in order: Pareto, trend,
// PDF. A throw stops the later ones, and files already written stay.
void WritePeriodOutputs(const PeriodReportData& data, const PeriodOutputs& outputs) {
  // every file made in memory first, then each written in one replace
  if (!outputs.pareto.empty())
    WriteBytes(outputs.pareto, PictureBytes(outputs.pareto, kParetoWidth, kParetoHeight, QTr("Pareto strat"),
                                            [&](TCanvas& cv) { DrawPareto(cv, data.losses); }));
  if (!outputs.trend.empty())
    WriteBytes(outputs.trend, PictureBytes(outputs.trend, kTrendWidth, kTrendHeight, QTr("Trend OEE"),
                                           [&](TCanvas& cv) { DrawTrend(cv, data.trend); }));
  if (!outputs.pdf.empty()) WriteBytes(outputs.pdf, PeriodReportPdf(data));
}
