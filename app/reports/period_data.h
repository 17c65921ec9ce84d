// What a period report of "oeecalc batch" shows, gathered from the roll-ups
// of the table of shifts: the heading (title, dates covered, grouping,
// counts), the TOTAL with its figures, the lost time by cause, the groups
// ranked by OEE, the groups over the whole period, the shifts compared and
// the trend per period. The texts of the figures are the ones the batch
// writes in its TOTAL and group rows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/reports/period_pictures.h"
#include "mes/uMES_OEE.h"

struct PeriodReportData {
  std::string title;     // the user's title; empty: none
  std::string source;    // the input's name
  std::string covered;   // the first and the last date of the rows ("2024-03-04 – 2024-03-31"); empty: no dates
  std::string grouping;  // how the groups are made, for the page's heading
  int64_t read = 0;      // the shifts read (rows that are no totals)
  int64_t rows = 0;      // the rows the TOTAL covers
  int64_t refused = 0;   // rows with an error or inconsistent figures, in no roll-up
  int64_t skipped = 0;   // rows that were totals of the rows above
  std::optional<double> target;           // the OEE target in percent
  const TMesOEE* total = nullptr;         // the TOTAL, computed with its texts
  std::array<std::string, 8> totalTexts;  // COP D W J OEE TEEP MTTR MTBF as the TOTAL row writes them
  std::vector<LossCause> losses;          // the period's lost minutes by cause
  double lostMinutes = 0;                 // all of them: what the groups' shares are of
  struct Group {
    std::string name;  // its values, period last
    std::array<std::string, 8> texts;
    float oee = 0;
    double lostMinutes = 0;
    int64_t rows = 0;
    bool partial = false;  // its period has fewer shifts than most periods
  };
  // The groups ranked by OEE, worst first (best first with bestFirst): at
  // most kPeriodGroupsKept of them.
  std::vector<Group> groups;
  size_t groupCount = 0;  // all the groups
  bool bestFirst = false;
  // With groups by period: each line (the values before the period) over the
  // whole period, ranked alike; and the shifts compared, when a column of
  // the grouping names the shift.
  std::vector<Group> wholePeriod;
  size_t wholePeriodCount = 0;
  std::string shiftColumn;
  std::vector<Group> shifts;  // by the shift's value
  TrendData trend;
};

// More groups than a page can list (A4 holds fewer than 80 rows of them).
constexpr size_t kPeriodGroupsKept = 100;

// Where the report and its pictures go; an empty path: not asked for.
struct PeriodOutputs {
  std::string pdf, trend, pareto;
};
