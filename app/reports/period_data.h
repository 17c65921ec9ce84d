// What a period report of "oeecalc batch" shows, gathered from the roll-ups
// of the table of shifts: the TOTAL with its figures, the lost time by
// cause, the groups with their figures and the trend per period. The texts
// of the figures are the ones the batch writes in its TOTAL and group rows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/reports/period_pictures.h"
#include "mes/uMES_OEE.h"

struct PeriodReportData {
  std::string source;                     // the input's name
  std::string grouping;                   // how the groups are made, for the page's heading
  int64_t rows = 0;                       // the rows the TOTAL covers
  int64_t refused = 0;                    // rows with an error or inconsistent figures, in no roll-up
  int64_t skipped = 0;                    // rows that were totals of the rows above
  const TMesOEE* total = nullptr;         // the TOTAL, computed with its texts
  std::array<std::string, 8> totalTexts;  // COP D W J OEE TEEP MTTR MTBF as the TOTAL row writes them
  std::vector<LossCause> losses;          // the period's lost minutes by cause
  struct Group {
    std::string name;  // its values, period last
    std::array<std::string, 8> texts;
    float oee = 0;
    double lostMinutes = 0;
    int64_t rows = 0;
  };
  std::vector<Group> groups;  // the best by OEE, best first: at most kPeriodGroupsKept of them
  size_t groupCount = 0;      // all the groups
  TrendData trend;
};

// More groups than a page can list (A4 holds fewer than 80 rows of them).
constexpr size_t kPeriodGroupsKept = 100;

// Where the report and its pictures go; an empty path: not asked for.
struct PeriodOutputs {
  std::string pdf, trend, pareto;
};
