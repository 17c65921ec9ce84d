// One page on a printer chosen in Qt's print dialog.
#pragma once

#include <functional>

class QPageLayout;
class QPainter;
class QRectF;
class QString;
class QWidget;

enum class PrintPageResult { Printed, Cancelled, NotStarted };

// Paints the page: area is the printable area (origin at its top left) in
// the printer's pixels, dpi its resolution.
using PaintPage = std::function<void(QPainter& painter, const QRectF& area, int dpi)>;

// Sets up a high-resolution printer with the page layout and the document
// name, shows the print dialog with the title, and when it is accepted
// paints the one page. NotStarted when the printer cannot be started.
PrintPageResult PrintOnePage(QWidget* parent, const QPageLayout& layout, const QString& docName,
                             const QString& dialogTitle, const PaintPage& paint);
