// The period report of "oeecalc batch" gathered from its roll-ups: the
// TOTAL, the lost time by cause, the groups and the trend per period.
#pragma once

#include <string>
#include <vector>

#include "app/model/calc_model.h"
#include "app/reports/period_data.h"
#include "app/table/batch_rows.h"
#include "app/table/calc_batch.h"

// A group's roll-up as the batch wrote its row, kept for the period report.
struct GroupFigures {
  const BatchGroups::Group* group;
  RowNumbers numbers;
  double lostSeconds;
  int64_t rows;
};

// The carried column that holds the shift ("zmiana" or "shift", any letter
// case), for the report's comparison of shifts; -1 for none.
int ShiftColumn(const BatchLayout& layout);

// The period report's data from the roll-ups; model->oee holds the TOTAL,
// figures the groups' rows as written (none without groups). Nothing is
// computed again for a group: its figures and texts are those of its row.
void GatherReport(PeriodReportData& d, const BatchOptions& o, const BatchTotal& total, const BatchGroups* groups,
                  std::vector<GroupFigures>& figures, Tcalc_model& model);
