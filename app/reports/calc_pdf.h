// The one-page report of a case: A4 portrait with the program and version,
// the date and time, an optional title, the inputs with their units, the
// summary, the main cascade picture as vector graphics, the figures with
// their classification bands, the band legend and the legend of the time
// symbols, optionally the comparison picture of the stored sets, and how the
// figures were computed. Painted with QPainter, so that the same page goes
// into a PDF file or to a printer.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPainter>
#include <functional>
#include <string>

#include "app/model/calc_model.h"
#include "graphics/uPLXG_CVHelper.h"

struct ReportOptions {
  std::string title;      // shown under the heading and as the PDF's title; may be empty
  bool withSets = false;  // also the comparison picture of sets A and B (computed by the caller)
  QDateTime when = QDateTime::currentDateTime();
};

// The page is laid out in pixels of this many dots per inch.
constexpr double kReportDpi = 96.0;

// Paints the page into paintRect (device pixels) of a device of dpi dots per
// inch; the painter is active on that device.
void PaintReport(QPainter& p, const QRectF& paintRect, double dpi, const Tcalc_model& m, const ReportOptions& o);

// The report as a PDF document: fonts embedded, title and creator set.
QByteArray ReportPdf(const Tcalc_model& m, const ReportOptions& o);

// Writes the PDF to path (bytes as given) in one atomic replace: a file that
// was there stays as it was when the new one cannot be written, and nothing
// is left behind. Throws PlxError naming the file and the reason.
void WriteReportPdf(const Tcalc_model& m, const ReportOptions& o, const std::string& path);

// What the reports' pages share.
// The page font, Liberation Sans of the given pixel size.
QFont ReportFont(int pixels, bool bold = false);
// The program's name and version as the page heading shows them.
QString ReportProgram();
// The date and time of a page heading as QDateTime::toString() takes it, in
// the chosen language.
QString ReportDateFormat();
// A picture of the canvas interface (w x h) painted as vector shapes onto the
// page at (x, y), scaled to width and clipped to the picture; returns its
// height on the page.
double DrawCanvasPicture(QPainter& p, double x, double y, double width, int w, int h,
                         const std::function<void(TCanvas&)>& draw);
// A section heading with its rule at y across area; y moves below it.
void ReportHeading(QPainter& p, const QRectF& area, double& y, const QString& text);
// An A4 portrait document of pages painted by paint (page index from 0,
// the painter's rectangle in pixels of kReportDpi), title and creator set;
// empty when it cannot be made.
QByteArray ReportPdfPages(const QString& title, int pages,
                          const std::function<void(QPainter&, const QRectF&, int page)>& paint);
