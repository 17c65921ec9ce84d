/*
 * Builds the one-page A4 PDF report of a case and provides drawing helpers that other report code
 * shares. PaintReport lays out the page from top to bottom in design units of kReportDpi, scaled
 * to the painter's real resolution. A PageWriter holds the running vertical position that each
 * section advances, so the sections must be painted in order. ReportPdfPages owns the QPdfWriter
 * and painter and calls a paint callback once per page; ReportPdf feeds it PaintReport, and
 * WriteReportPdf writes the finished bytes in one replace.
 */
#include "app/reports/calc_pdf.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <algorithm>
#include <cerrno>
#include <vector>

#include "app/model/calc_explain.h"
#include "app/model/calc_report.h"
#include "app/model/calc_version.h"
#include "app/reports/calc_pictures.h"
#include "lib/PlxError.h"
#include "lib/PlxWholeFile.h"
#include "lib/uPLXL.h"
#include "platform/QtCanvas.h"
#include "platform/QtText.h"

namespace {

// Shown in the page header, and through ReportProgram in the document's creator metadata, always
// followed by ProgramVersion().
constexpr const char* kProgramName = "Revuzoviro ZIR";
// The same margin is used on all four sides of the A4 page in ReportPdfPages.
constexpr double kMarginMm = 14.0;
const QColor kRule(160, 160, 160);
const QColor kHeading(0x00, 0x33, 0x66);

// Converts with an explicit length, so the string needs no terminator and any embedded NUL bytes
// are kept.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QFont PageFont(int pixels, bool bold = false) { return ReportFont(pixels, bold); }

// An input of the case as the report lists it: its label, value and unit.
struct InputRow {
  QString label, value, unit;
};

std::vector<InputRow> InputRows(const CalcInputs& in) {
  auto whole = [](int32_t v) { return QString::number(v); };
  const QString pieces = QTr("szt.");
  // The thirteen fixed rows always appear in this order. Whole inputs are printed as integers, and
  // the cycle time is printed with two decimals.
  std::vector<InputRow> rows{{QTr("Czas zamówiony (tz)"), whole(in.tz), "min"},
                             {QTr("Postoje planowane (pp)"), whole(in.pp), "min"},
                             {QTr("Czas przezbrajania (pz)"), whole(in.pz), "min"},
                             {QTr("Tryb przezbrajania (pzm)"), whole(in.pzm), ""},
                             {QTr("Przezbrajanie ponad normę (pzv)"), whole(in.pzv), "min"},
                             {QTr("Postoje nieplanowane (pnp)"), whole(in.pnp), "min"},
                             {QTr("Czas awarii (aw)"), whole(in.aw), "min"},
                             {QTr("Liczba awarii (law)"), whole(in.law), pieces},
                             {QTr("Efektywny czas pracy (ecp)"), whole(in.ecp), "min"},
                             {QTr("Wykonane (count)"), whole(in.count), pieces},
                             {QTr("Braki (braki)"), whole(in.braki), pieces},
                             {QTr("Krotność (kr)"), whole(in.kr), QTr("szt./cykl")},
                             {QTr("Czas cyklu (occ)"), Q(FormatFloat("0.00", in.occ)), "s"}};
  // the inputs that are not the window's fields, where they are given
  for (int i = kWindowInputCount; i < kCalcInputCount; ++i) {
    const CalcInputField& f = InputField(static_cast<CalcInput>(i));
    // Truncated to int32_t, so any fraction is dropped. A row is added only for an optional input
    // that is non-zero, so a zero input, or a non-optional input past the window's fields, is
    // never listed.
    const auto v = static_cast<int32_t>(in.Get(f.id));
    if (f.optional && v != 0) rows.push_back({QTr(f.caption) + " (" + f.name + ")", whole(v), "min"});
  }
  return rows;
}

// The classification band of a share in percent by the engine's thresholds
// and first palette; MTTR and MTBF are durations and have none.
struct Band {
  bool has = false;
  TColor color = 0;
  QString name;
};

// The colour comes from the engine's first palette, and the name comes from the thresholds. For
// example, with oee_p_min 60 and oee_p_opt 85, a share of 59.9 is the low band, 60 and 85 are both
// the middle band, and 85.1 is the high band.
Band BandOf(const TMesOEE& o, float percent) {
  const TMOEE_WE& w = o.dwe;
  // has is always true here; the callers never pass durations to this function.
  Band b{true, o.GetOEEColor(1, percent), {}};
  if (percent < static_cast<float>(w.oee_p_min))
    b.name = QTr("niski");
  else if (percent <= static_cast<float>(w.oee_p_opt))
    b.name = QTr("średni");
  else
    b.name = QTr("wysoki");
  return b;
}

// The legend's time symbols: "<b>Tz</b><ind = "50">czas zamówiony - …<br>".
std::vector<std::pair<QString, QString>> SymbolLegend() {
  std::vector<std::pair<QString, QString>> rows;
  // The legend markup is split into lines at each "<br>".
  const std::string html = TMesOEE::legenda(false);
  size_t at = 0;
  while (at < html.size()) {
    size_t end = html.find("<br>", at);
    if (end == std::string::npos) end = html.size();
    const std::string line = html.substr(at, end - at);
    // Steps past the four characters of "<br>". On the last piece, which has no break, end is the
    // string's size, so at moves beyond it and the loop ends.
    at = end + 4;
    const size_t b = line.find("<b>"), eb = line.find("</b>");
    // A line without a bold symbol, such as an empty tail, adds no row.
    if (b == std::string::npos || eb == std::string::npos) continue;
    // The symbol is the text between the first "<b>" and "</b>". The description is everything
    // after "</b>", with tags dropped by HtmlToText and blanks trimmed.
    const std::string symbol = line.substr(b + 3, eb - b - 3);
    rows.emplace_back(Q(symbol), Q(HtmlToText(line.substr(eb + 4))).trimmed());
  }
  return rows;
}

// A picture of the canvas interface painted as vector shapes, placed at
// (x, y) scaled to width.
template <class Draw>
double DrawPicture(QPainter& p, double x, double y, double width, int w, int h, Draw draw) {
  // Forwards to DrawCanvasPicture, which takes the lambda as a std::function.
  return DrawCanvasPicture(p, x, y, width, w, h, draw);
}

// A cursor down the page: y_ starts at the area's top and only moves when Skip, Heading or a
// direct assignment moves it.
class PageWriter {
 public:
  PageWriter(QPainter& p, const QRectF& area) : p_(p), area_(area), y_(area.top()) {}

  double y() const { return y_; }
  void Skip(double dy) { y_ += dy; }

  void Heading(const QString& text) { ReportHeading(p_, area_, y_, text); }

  // Text wrapped to the width from x; returns its height.
  double Paragraph(const QString& text, double x, double width, const QFont& font, double top = -1) {
    p_.setFont(font);
    // A height of 1000 design units acts as no limit. A negative top means the current y.
    // Paragraph never moves y itself, so the caller skips by the height it returns.
    const QRectF box(x, top < 0 ? y_ : top, width, 1000);
    // The text is measured with the same flags drawText uses, so the returned height matches the
    // drawn lines.
    const QRectF used = p_.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    p_.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return used.height();
  }

  QPainter& p_;
  QRectF area_;
  double y_;
};

// The title on one line of the width in the painter's font, cut with "…"
// where it is longer (one long word as well as many): the page keeps its
// room for the rest, and the document's title keeps the whole text.
QString TitleLine(const QPainter& p, const QString& title, double width) {
  QString text = title;
  // Line breaks become blanks, so that a title of several lines still elides to a single line.
  text.replace('\n', ' ');
  // The metrics are taken for the painter's device, so the widths match the PDF resolution and not
  // the screen.
  return QFontMetricsF(p.font(), p.device()).elidedText(text, Qt::ElideRight, width);
}

void Swatch(QPainter& p, const QRectF& r, TColor c) {
  // The pen and brush are saved and restored, so the text drawn after a swatch keeps its own pen.
  p.save();
  p.setPen(QPen(Qt::black, 0.6));
  p.setBrush(ToQColor(c));
  p.drawRect(r);
  p.restore();
}

}  // namespace

QFont ReportFont(int pixels, bool bold) {
  QFont f("Liberation Sans");
  // Pixel sizes are in design units; PaintReport's scale maps them to the real device.
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

QString ReportProgram() { return QString("%1 %2").arg(kProgramName, ProgramVersion()); }

QString ReportDateFormat() { return QTr("yyyy-MM-dd HH:mm"); }

double DrawCanvasPicture(QPainter& p, double x, double y, double width, int w, int h,
                         const std::function<void(TCanvas&)>& draw) {
  // For example, the Main picture (1229 wide) placed into 600 units gives s of about 0.488, and
  // the function returns 337 × 0.488, about 164.5, as the height used.
  const double s = width / w;
  p.save();
  p.translate(x, y);
  p.scale(s, s);
  // The clip is set in the picture's own coordinates, so a drawing that strays past w × h does not
  // spill onto the page.
  p.setClipRect(QRect(0, 0, w, h));
  {
    QPainterCanvas cv(p, QRect(0, 0, w, h));
    draw(cv);
  }
  p.restore();
  return h * s;
}

void ReportHeading(QPainter& p, const QRectF& area, double& y, const QString& text) {
  // A heading always moves y by 28 units: 6 above, 18 for the text and 4 under the rule.
  y += 6;
  p.setFont(ReportFont(14, true));
  p.setPen(kHeading);
  p.drawText(QRectF(area.left(), y, area.width(), 18), Qt::AlignLeft | Qt::AlignVCenter, text);
  y += 18;
  p.setPen(QPen(kRule, 0.7));
  p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
  y += 4;
  // The pen is reset to black so that the text after a heading is not drawn in the heading's
  // colour.
  p.setPen(Qt::black);
}

QByteArray ReportPdfPages(const QString& title, int pages,
                          const std::function<void(QPainter&, const QRectF&, int page)>& paint) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  {
    // The writer lives in its own scope, so it is destroyed before the buffer's data is returned.
    QPdfWriter pdf(&buffer);
    pdf.setResolution(static_cast<int>(kReportDpi));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    pdf.setTitle(XmlText(title));  // the metadata are XML
    pdf.setCreator(ReportProgram() + " (oeecalc)");
    QPainter p;
    // Any failure returns an empty array; WriteReportPdf treats an empty result as a failed write.
    if (!p.begin(&pdf)) return {};
    // The origin is (0, 0) because the painter already starts at the margin's corner; only the
    // size of the printable area is needed.
    const QRectF rect(QPointF(0, 0), pdf.pageLayout().paintRectPixels(pdf.resolution()).size());
    for (int page = 0; page < pages; ++page) {
      // A new page is started before every page after the first, so the callback always paints on
      // a fresh page.
      if (page > 0 && !pdf.newPage()) return {};
      paint(p, rect, page);
    }
    if (!p.end()) return {};
  }
  return data;
}

void PaintReport(QPainter& p, const QRectF& paintRect, double dpi, const Tcalc_model& m, const ReportOptions& o) {
  // At kReportDpi, s is 1. The area is divided by s, so the layout keeps the same width in design
  // units on any device.
  const double s = dpi / kReportDpi;
  p.save();
  p.translate(paintRect.topLeft());
  p.scale(s, s);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const QRectF area(0, 0, paintRect.width() / s, paintRect.height() / s);
  const double left = area.left(), width = area.width();
  PageWriter w(p, area);
  const TMesOEE& oee = m.oee;

  // The heading: program and version, date and time, the title.
  p.setPen(Qt::black);
  p.setFont(PageFont(20, true));
  p.drawText(QRectF(left, 0, width, 26), Qt::AlignLeft | Qt::AlignVCenter, QTr("Raport OEE"));
  p.setFont(PageFont(11));
  p.drawText(QRectF(left, 0, width, 13), Qt::AlignRight | Qt::AlignVCenter,
             QString("%1 %2").arg(kProgramName, ProgramVersion()));
  p.drawText(QRectF(left, 13, width, 13), Qt::AlignRight | Qt::AlignVCenter, o.when.toString(ReportDateFormat()));
  w.Skip(28);
  if (!o.title.empty()) {
    p.setFont(PageFont(15, true));
    // The font is set on the painter first, so that TitleLine measures with the same font
    // Paragraph draws with.
    w.Skip(w.Paragraph(TitleLine(p, Q(o.title), width), left, width, PageFont(15, true)) + 2);
  }

  // The inputs in two columns of label, value and unit; the summary beside.
  w.Heading(QTr("Dane"));
  const std::vector<InputRow> rows = InputRows(m.in);
  const double rowH = 14, colW = width / 2 - 8;
  const double top = w.y();
  // The rows are split with the left column rounded up. For example, 13 fixed rows plus 2 optional
  // ones give 8 on the left and 7 on the right.
  const size_t half = (rows.size() + 1) / 2;
  p.setFont(PageFont(11));
  for (size_t i = 0; i < rows.size(); ++i) {
    const double x = i < half ? left : left + width / 2 + 8;
    const double y = top + static_cast<double>(i < half ? i : i - half) * rowH;
    // Stripes alternate within each column, so the first row of both columns is shaded.
    if ((i < half ? i : i - half) % 2 == 0) p.fillRect(QRectF(x, y, colW, rowH), QColor(242, 242, 242));
    p.drawText(QRectF(x + 3, y, colW * 0.6, rowH), Qt::AlignLeft | Qt::AlignVCenter, rows[i].label);
    p.drawText(QRectF(x + colW * 0.6, y, colW * 0.2, rowH), Qt::AlignRight | Qt::AlignVCenter, rows[i].value);
    p.drawText(QRectF(x + colW * 0.8 + 6, y, colW * 0.2 - 6, rowH), Qt::AlignLeft | Qt::AlignVCenter, rows[i].unit);
  }
  // Skips by the left column's height, which is never shorter than the right column.
  w.Skip(static_cast<double>(half) * rowH + 4);

  // The summary.
  w.Heading(QTr("Podsumowanie"));
  p.setFont(PageFont(11));
  for (const Figure& f : SummaryFigures(m)) {
    p.drawText(QRectF(left, w.y(), width, rowH), Qt::AlignLeft | Qt::AlignVCenter, Q(f.name + ": " + f.value));
    w.Skip(rowH);
  }

  // The main cascade as vector painting.
  w.Heading(QTr("Kaskada OEE"));
  w.Skip(DrawPicture(p, left, w.y(), width, kMainPictureWidth, kMainPictureHeight,
                     [&](TCanvas& cv) { DrawResult(cv, oee); }) +
         2);

  // The figures with their bands; the band legend and the comparison of the
  // stored sets beside them.
  w.Heading(QTr("Wskaźniki"));
  const double figTop = w.y();
  const std::vector<Figure> figures = OeeFigures(oee);
  // These are the shares of the first six figures, by index, and only those get a band. Any later
  // figure, such as MTTR or MTBF, is labelled as a duration instead.
  const float shares[] = {oee.COP.Procent, oee.D.Procent,    oee.W.Procent,
                          oee.J.Procent,   oee.OEE.AsSingle, oee.OEE.TotalAsSingle};
  // The table is narrower when the sets picture shares the row.
  const double tableW = o.withSets ? width * 0.62 : width * 0.66;
  p.setFont(PageFont(11, true));
  p.drawText(QRectF(left + 3, w.y(), tableW * 0.5, rowH), Qt::AlignLeft | Qt::AlignVCenter, QTr("Wskaźnik"));
  p.drawText(QRectF(left + tableW * 0.5, w.y(), tableW * 0.2, rowH), Qt::AlignRight | Qt::AlignVCenter, QTr("Wartość"));
  p.drawText(QRectF(left + tableW * 0.75, w.y(), tableW * 0.25, rowH), Qt::AlignLeft | Qt::AlignVCenter, QTr("Klasa"));
  w.Skip(rowH);
  for (size_t i = 0; i < figures.size(); ++i) {
    const double y = w.y();
    if (i % 2 == 0) p.fillRect(QRectF(left, y, tableW, rowH), QColor(242, 242, 242));
    const bool share = i < std::size(shares);
    // Only the OEE row is set in bold.
    p.setFont(PageFont(11, figures[i].name == "OEE"));
    p.drawText(QRectF(left + 3, y, tableW * 0.5, rowH), Qt::AlignLeft | Qt::AlignVCenter, Q(figures[i].name));
    p.drawText(QRectF(left + tableW * 0.5, y, tableW * 0.2, rowH), Qt::AlignRight | Qt::AlignVCenter,
               Q(figures[i].value));
    p.setFont(PageFont(11));
    if (share) {
      const Band b = BandOf(oee, shares[i]);
      Swatch(p, QRectF(left + tableW * 0.75, y + 3, 14, rowH - 6), b.color);
      p.drawText(QRectF(left + tableW * 0.75 + 20, y, tableW * 0.25 - 20, rowH), Qt::AlignLeft | Qt::AlignVCenter,
                 b.name);
    } else {
      p.drawText(QRectF(left + tableW * 0.75, y, tableW * 0.25, rowH), Qt::AlignLeft | Qt::AlignVCenter,
                 QTr("bez klasy (czas)"));
    }
    w.Skip(rowH);
  }
  // The band legend under the table.
  w.Skip(4);
  p.setFont(PageFont(10));
  const TMOEE_WE& we = oee.dwe;
  const std::pair<TColor, QString> bands[] = {
      {we.oee_color_min, QTr("niski: poniżej %1%").arg(we.oee_p_min)},
      {we.oee_color_midle, QTr("średni: od %1% do %2%").arg(we.oee_p_min).arg(we.oee_p_opt)},
      {we.oee_color_opt, QTr("wysoki: powyżej %1%").arg(we.oee_p_opt)}};
  double x = left;
  const QString classes = QTr("Klasy:");
  p.drawText(QRectF(x, w.y(), 60, rowH), Qt::AlignLeft | Qt::AlignVCenter, classes);
  // The label gets at least 42 units, even when its text is shorter.
  x += std::max(42, p.fontMetrics().horizontalAdvance(classes) + 8);
  for (const auto& [color, text] : bands) {
    Swatch(p, QRectF(x, w.y() + 3, 14, rowH - 6), color);
    p.drawText(QRectF(x + 18, w.y(), 140, rowH), Qt::AlignLeft | Qt::AlignVCenter, text);
    // The next band starts after this band's measured text width plus the swatch and a gap.
    x += 18 + p.fontMetrics().horizontalAdvance(text) + 16;
  }
  w.Skip(rowH);
  if (o.withSets) {
    // The sets picture starts at the table's top, in the column to the right of the table.
    const double sx = left + tableW + 16, sw = width - tableW - 16;
    p.setFont(PageFont(11, true));
    p.drawText(QRectF(sx, figTop, sw, rowH), Qt::AlignLeft | Qt::AlignVCenter, QTr("Zestawy A i B"));
    const double h = DrawPicture(p, sx, figTop + rowH, sw, kSetsPictureWidth, kSetsPictureHeight,
                                 [&](TCanvas& cv) { DrawSets(cv, m.oeek1, m.oeek2, m.actb); });
    // The page continues below whichever ends lower: the table with its legend, or the sets
    // picture.
    w.y_ = std::max(w.y(), figTop + rowH + h);
  }

  // The legend of the time symbols in two columns.
  w.Heading(QTr("Legenda symboli czasów"));
  const auto legend = SymbolLegend();
  const size_t lhalf = (legend.size() + 1) / 2;
  const double lineH = 12.5, ltop = w.y();
  for (size_t i = 0; i < legend.size(); ++i) {
    const double lx = i < lhalf ? left : left + width / 2 + 8;
    const double ly = ltop + static_cast<double>(i < lhalf ? i : i - lhalf) * lineH;
    p.setFont(PageFont(10, true));
    p.drawText(QRectF(lx, ly, 44, lineH), Qt::AlignLeft | Qt::AlignVCenter, legend[i].first);
    // a description longer than its column is set smaller, never cut
    const double room = width / 2 - 52;
    int px = 10;
    while (px > 6 && QFontMetricsF(PageFont(px)).horizontalAdvance(legend[i].second) > room) --px;
    p.setFont(PageFont(px));
    p.drawText(QRectF(lx + 44, ly, room, lineH), Qt::AlignLeft | Qt::AlignVCenter, legend[i].second);
  }
  w.Skip(static_cast<double>(lhalf) * lineH + 2);

  // How it was computed.
  w.Heading(QTr("Jak to obliczono"));
  const std::vector<ExplainStep> steps = ExplainSteps(m);
  double nameW = 0;
  for (const ExplainStep& st : steps)
    nameW = std::max(nameW, QFontMetricsF(PageFont(10, true)).horizontalAdvance(Q(st.name) + ":") + 8);
  for (const ExplainStep& st : steps) {
    p.setFont(PageFont(10, true));
    const QString name = Q(st.name) + ":";
    p.drawText(QRectF(left, w.y(), nameW, 13), Qt::AlignLeft | Qt::AlignTop, name);
    // A rule step reads as "formula; values: result", and any other step reads as an equation
    // chain "formula = values = result".
    const QString body = st.rule ? Q(st.formula + "; " + st.values + ": " + st.result)
                                 : Q(st.formula + " = " + st.values + " = " + st.result);
    // A step takes at least one 13-unit line, even when its wrapped body measures shorter.
    w.Skip(std::max(13.0, w.Paragraph(body, left + nameW, width - nameW, PageFont(10))) + 1);
  }
  p.restore();
}

QByteArray ReportPdf(const Tcalc_model& m, const ReportOptions& o) {
  // Without a given title, the report heading's text becomes the document's title.
  return ReportPdfPages(o.title.empty() ? QTr("Raport OEE") : Q(o.title), 1,
                        [&](QPainter& p, const QRectF& rect, int) { PaintReport(p, rect, kReportDpi, m, o); });
}

void WriteReportPdf(const Tcalc_model& m, const ReportOptions& o, const std::string& path) {
  // made in memory, then written in one replace: a file is replaced only by
  // a complete document, and a failed write leaves nothing behind
  const QByteArray data = ReportPdf(m, o);
  // An empty result means ReportPdfPages failed, and no errno belongs to that failure, so the
  // reason is 0.
  if (data.isEmpty()) throw PlxError(FileFailure(FileAction::Write, path, 0));
  // Cleared so that the code handed to FileFailure comes only from this replace.
  errno = 0;
  if (!ReplaceWholeFile(path, std::string_view(data.constData(), static_cast<size_t>(data.size()))))
    throw PlxError(FileFailure(FileAction::Write, path, errno));
}
