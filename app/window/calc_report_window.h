// The window's report commands: "Raport PDF…" and "Drukuj…" ask for the
// report's title and whether the comparison of the stored sets goes with it,
// then for a PDF file or, through Qt's print dialog, for a printer (or its
// "print to file").
#pragma once

#include <QString>
#include <functional>

#include "app/reports/calc_pdf.h"

class QWidget;

// Asks for the title and the tick for the sets; false when cancelled.
bool AskReportOptions(QWidget* parent, const QString& caption, ReportOptions& o);

// "Raport PDF…": options, a file (".pdf" added when missing), then the file
// written in one replace. Throws PlxError when it is not written.
void SaveReportPdf(QWidget* parent, const Tcalc_model& m);
// "Drukuj…": options and the print dialog, then the page on the printer.
// Throws PlxError when the printer cannot be started.
void PrintReport(QWidget* parent, const Tcalc_model& m);
