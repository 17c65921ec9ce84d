/*
 * Prints one page. The printer takes the caller's layout and document name, and the print dialog
 * is shown. Once it is accepted, the caller's paint callback draws on the printer. The extern "C"
 * linkage keeps the name unmangled, so the function can be looked up by that name.
 */
#include "platform/PrintPage.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

extern "C" PrintPageResult PrintOnePage(QWidget* parent, const QPageLayout* layout, const QString* docName,
                                        const QString* dialogTitle, PaintPageFunction* paint, void* context) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(*layout);
  printer.setDocName(*docName);
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(*dialogTitle);
  if (dialog.exec() != QDialog::Accepted) return PrintPageResult::Cancelled;
  QPainter p;
  if (!p.begin(&printer)) return PrintPageResult::NotStarted;
  // the painter's origin is the top left of the printable area
  const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
  paint(p, QRectF(QPointF(0, 0), area.size()), printer.resolution(), context);
  // Ending the painter finishes the print job.
  p.end();
  return PrintPageResult::Printed;
}
