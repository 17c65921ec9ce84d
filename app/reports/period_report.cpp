#include "app/reports/period_report.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cerrno>

#include "app/reports/calc_pdf.h"
#include "app/reports/calc_pictures.h"
#include "lib/PlxError.h"
#include "lib/PlxWholeFile.h"
#include "platform/QtCanvas.h"
#include "platform/QtText.h"
#include "platform/SvgCanvas.h"

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// the TOTAL's figures, their symbols translated where shown
const char* const kFigureNames[] = {
    "COP", TrNoopC("symbol", "D"), TrNoopC("symbol", "W"), TrNoopC("symbol", "J"), "OEE", "TEEP", "MTTR", "MTBF"};

void PageTop(QPainter& p, double left, double width, const QString& heading) {
  p.setPen(Qt::black);
  p.setFont(ReportFont(20, true));
  p.drawText(QRectF(left, 0, width, 26), Qt::AlignLeft | Qt::AlignVCenter, heading);
  p.setFont(ReportFont(11));
  p.drawText(QRectF(left, 0, width, 13), Qt::AlignRight | Qt::AlignVCenter, ReportProgram());
  p.drawText(QRectF(left, 13, width, 13), Qt::AlignRight | Qt::AlignVCenter,
             QDateTime::currentDateTime().toString(ReportDateFormat()));
}

void PageOne(QPainter& p, const QRectF& area, const PeriodReportData& d) {
  const double left = area.left(), width = area.width(), rowH = 14;
  PageTop(p, left, width, QTr("Raport okresu OEE"));
  double y = 30;
  p.setFont(ReportFont(11));
  p.drawText(
      QRectF(left, y, width, rowH), Qt::AlignLeft | Qt::AlignVCenter,
      QTrArgs("%1: %2 obliczonych wierszy, %3 odrzuconych, %4 pominiętych wierszy sum; %5",
              {d.source, std::to_string(d.rows), std::to_string(d.refused), std::to_string(d.skipped), d.grouping}));
  y += rowH;

  ReportHeading(p, area, y, QTr("Kaskada OEE okresu (TOTAL)"));
  if (d.total)
    y += DrawCanvasPicture(p, left, y, width, kMainPictureWidth, kMainPictureHeight,
                           [&](TCanvas& cv) { DrawResult(cv, *d.total); }) +
         2;

  // the figures as the TOTAL row writes them, in two rows of four
  ReportHeading(p, area, y, QTr("Wskaźniki okresu"));
  const double cell = width / 4;
  for (size_t i = 0; i < d.totalTexts.size(); ++i) {
    const double x = left + cell * static_cast<double>(i % 4), cy = y + static_cast<double>(i / 4) * (rowH + 4);
    if (i % 2 == 0) p.fillRect(QRectF(x, cy, cell - 6, rowH + 2), QColor(242, 242, 242));
    p.setFont(ReportFont(11, std::string(kFigureNames[i]) == "OEE"));
    p.drawText(QRectF(x + 3, cy, cell * 0.35, rowH + 2), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8(TrC("symbol", kFigureNames[i])));
    const bool share = i < 6;
    // no failure: no MTTR or MTBF, which 00:00:00 would claim
    const QString text = !share && d.totalTexts[i].empty() ? QTr("brak awarii") : Q(d.totalTexts[i]);
    p.drawText(QRectF(x + cell * 0.3, cy, cell * 0.5, rowH + 2), Qt::AlignRight | Qt::AlignVCenter, text);
    if (share) p.drawText(QRectF(x + cell * 0.8 + 3, cy, cell * 0.2, rowH + 2), Qt::AlignLeft | Qt::AlignVCenter, "%");
  }
  y += 2 * (rowH + 4) + 4;

  ReportHeading(p, area, y, QTr("Straty czasu według przyczyn"));
  y += DrawCanvasPicture(p, left, y, width, kParetoWidth, kParetoHeight,
                         [&](TCanvas& cv) { DrawPareto(cv, d.losses); }) +
       4;
  p.setFont(ReportFont(9));
  const QString note =
      QTr("Przezbrajanie liczone jako strata według trybu wiersza; straty prędkości: czas dostępny minus czas "
          "wykorzystany; braki: liczba braków razy czas cyklu na sztukę.");
  p.drawText(QRectF(left, y, width, 40), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, note);
}

void PageTwo(QPainter& p, const QRectF& area, const PeriodReportData& d) {
  const double left = area.left(), width = area.width(), rowH = 13;
  PageTop(p, left, width, QTr("Raport okresu OEE"));
  double y = 30;
  ReportHeading(p, area, y, d.trend.periods.size() > 1 ? QTr("Trend OEE") : QTr("OEE grup"));
  y +=
      DrawCanvasPicture(p, left, y, width, kTrendWidth, kTrendHeight, [&](TCanvas& cv) { DrawTrend(cv, d.trend); }) + 2;

  ReportHeading(p, area, y, QTr("Grupy według OEE"));
  const char* const heads[] = {TrNoop("Grupa"), TrNoop("Wiersze"), TrNoop("D %"), TrNoop("W %"),
                               TrNoop("J %"),   "OEE %",           "TEEP %",      TrNoop("Straty [min]")};
  const double nameW = width * 0.34, colW = (width - nameW) / 7;
  auto row = [&](double ry, const QString cells[8], bool bold) {
    p.setFont(ReportFont(10, bold));
    p.drawText(QRectF(left + 3, ry, nameW - 6, rowH), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(cells[0], Qt::ElideRight, static_cast<int>(nameW - 6)));
    for (int k = 1; k < 8; ++k)
      p.drawText(QRectF(left + nameW + colW * (k - 1), ry, colW - 4, rowH), Qt::AlignRight | Qt::AlignVCenter,
                 cells[k]);
  };
  QString head[8];
  for (int k = 0; k < 8; ++k) head[k] = QTr(heads[k]);
  row(y, head, true);
  y += rowH;
  const auto fit = static_cast<size_t>(std::max(0.0, (area.bottom() - y - rowH) / rowH));
  const size_t shown = d.groups.size() <= fit ? d.groups.size() : fit;
  for (size_t i = 0; i < shown; ++i) {
    const auto& g = d.groups[i];
    if (i % 2 == 0) p.fillRect(QRectF(left, y, width, rowH), QColor(242, 242, 242));
    const QString cells[8] = {Q(g.name),     QString::number(g.rows), Q(g.texts[1]), Q(g.texts[2]),
                              Q(g.texts[3]), Q(g.texts[4]),           Q(g.texts[5]), Q(MinutesText(g.lostMinutes))};
    row(y, cells, false);
    y += rowH;
  }
  if (shown < d.groupCount) {
    p.setFont(ReportFont(10));
    p.drawText(QRectF(left, y, width, rowH), Qt::AlignLeft | Qt::AlignVCenter,
               QTr("… i %1 grup więcej (wszystkie w wierszach GRUPA wyniku batch)").arg(d.groupCount - shown));
  }
}

bool EndsWithSvg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  std::transform(end.begin(), end.end(), end.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return end == ".svg";
}

void WriteBytes(const std::string& path, const QByteArray& data) {
  if (data.isEmpty()) throw PlxError(FileFailure(FileAction::Write, path, 0));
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
  if (EndsWithSvg(path)) {
    TSvgCanvas cv(&buffer, w, h, title);
    draw(cv);
    if (!cv.End()) return {};
  } else {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
      TQtCanvas cv(img);
      draw(cv);
    }
    if (!img.save(&buffer, "PNG")) return {};
  }
  return data;
}

}  // namespace

QByteArray PeriodReportPdf(const PeriodReportData& data) {
  return ReportPdfPages(QTr("Raport okresu OEE"), 2, [&](QPainter& p, const QRectF& rect, int page) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF area(0, 0, rect.width(), rect.height());
    if (page == 0)
      PageOne(p, area, data);
    else
      PageTwo(p, area, data);
    p.restore();
  });
}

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
