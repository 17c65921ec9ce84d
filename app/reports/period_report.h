// The period report of "oeecalc batch" as a two-page PDF: page 1 the TOTAL's
// cascade with its figures and the loss Pareto, page 2 the OEE trend and the
// groups sorted by OEE; and the Pareto and the trend as PNG or SVG files.
#pragma once

#include <QByteArray>
#include <string>

#include "app/reports/period_data.h"

QByteArray PeriodReportPdf(const PeriodReportData& data);
// Writes what outputs asks for, each file in one atomic replace; throws
// PlxError naming the file and the reason.
void WritePeriodOutputs(const PeriodReportData& data, const PeriodOutputs& outputs);
