/*
 * Asks for the report's options and then saves the one-page report as PDF or prints it. Both entry
 * points run AskReportOptions first; cancelling it, or the file dialog, ends the action with
 * nothing written. Printing loads its library only when asked for. It hands that library a plain
 * callback and a context pointer, through which PaintReport gets the model and the options.
 */
#include "app/calc_report_window.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include "lib/PlxError.h"
#include "platform/OnDemandLibrary.h"
#include "platform/PlxSystemQt.h"
#include "platform/PrintPage.h"
#include "platform/QtText.h"

// o is changed only on OK; on Cancel the function returns false and o keeps its values. The
// widgets are children of the dialog, so they go with it when it leaves scope.
bool AskReportOptions(QWidget* parent, const QString& caption, ReportOptions& o) {
  QDialog dialog(parent);
  dialog.setWindowTitle(caption);
  auto* form = new QFormLayout(&dialog);
  auto* title = new QLineEdit(QString::fromStdString(o.title), &dialog);
  title->setAccessibleName(QTr("Tytuł raportu"));
  form->addRow(QTr("&Tytuł raportu (może być pusty):"), title);
  auto* sets = new QCheckBox(QTr("&Porównanie zapisanych zestawów A i B"), &dialog);
  sets->setChecked(o.withSets);
  form->addRow(sets);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  o.title = title->text().toStdString();
  o.withSets = sets->isChecked();
  return true;
}

void SaveReportPdf(QWidget* parent, const Tcalc_model& m) {
  ReportOptions o;
  if (!AskReportOptions(parent, QTr("Raport PDF"), o)) return;
  // Suggests raport-oee.pdf and shows only PDF files.
  QFileDialog dialog(parent, QTr("Zapisz raport PDF"), QTr("raport-oee.pdf"), QTr("Dokument PDF (*.pdf)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  KeepWithinScreen(&dialog);  // its buttons on a small screen at a large scale too
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString path = dialog.selectedFiles().first();
  if (path.isEmpty()) return;
  // A name typed without the ending gets one: "raport" becomes "raport.pdf", while "Raport.PDF" is
  // kept as it is.
  if (!path.endsWith(".pdf", Qt::CaseInsensitive)) path += ".pdf";
  WriteReportPdf(m, o, path.toStdString());
}

void PrintReport(QWidget* parent, const Tcalc_model& m) {
  ReportOptions o;
  if (!AskReportOptions(parent, QTr("Drukuj raport"), o)) return;
  const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(14, 14, 14, 14),
                           QPageLayout::Millimeter);
  const QString docName = o.title.empty() ? QTr("Raport OEE") : QString::fromStdString(o.title);
  const QString dialogTitle = QTr("Drukuj raport");
  // The callback captures nothing, so the model and the options travel through the void* context
  // as a Page. page lives on this frame until PrintReport returns.
  struct Page {
    const Tcalc_model& m;
    const ReportOptions& o;
  } page{m, o};
  // A lambda without captures, which can serve as a plain function; it casts context back to the
  // Page above.
  auto paint = [](QPainter& p, const QRectF& area, int dpi, void* context) {
    const auto* page = static_cast<const Page*>(context);
    PaintReport(p, area, dpi, page->m, page->o);
  };
  // Qt's print support is loaded only now, with the library that uses it
  auto* print = OnDemandFunction<decltype(PrintOnePage)>(kPrintLibrary, "PrintOnePage");
  // Only NotStarted becomes an error; any other result returns with no message.
  if (print(parent, &layout, &docName, &dialogTitle, paint, &page) == PrintPageResult::NotStarted)
    throw PlxError(Tr("nie można rozpocząć drukowania"));
}
