// One page on a printer chosen in Qt's print dialog, in the library
// liboeecalc-print.so that is loaded when the first print is asked for, so
// that only printing loads Qt's print support. Looked up by this name.
#pragma once

class QPageLayout;
class QPainter;
class QRectF;
class QString;
class QWidget;

enum class PrintPageResult : int { Printed, Cancelled, NotStarted };

// Paints the page: area is the printable area (origin at its top left) in
// the printer's pixels, dpi its resolution.
using PaintPageFunction = void(QPainter& painter, const QRectF& area, int dpi, void* context);

// Sets up a high-resolution printer with the page layout and the document
// name, shows the print dialog with the title, and when it is accepted
// paints the one page with paint(context). NotStarted when the printer
// cannot be started.
extern "C" PrintPageResult PrintOnePage(QWidget* parent, const QPageLayout* layout, const QString* docName,
                                        const QString* dialogTitle, PaintPageFunction* paint, void* context);

inline constexpr const char* kPrintLibrary = "oeecalc-print";
