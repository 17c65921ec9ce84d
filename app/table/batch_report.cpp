#include "app/table/batch_report.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "lib/PlxTranslation.h"

namespace {

// A roll-up's row of a table of the report.
PeriodReportData::Group GroupRow(std::string name, const RowNumbers& n, double lostSeconds, int64_t rows) {
  PeriodReportData::Group g;
  g.name = std::move(name);
  g.texts = RollupTexts(n);
  g.oee = n.oee;
  g.rows = rows;
  g.lostMinutes = rows > 0 ? lostSeconds / 60 : 0;
  return g;
}

// The indexes of the best kept by OEE (or the worst), ties in their order.
std::vector<size_t> Ranked(const std::vector<float>& oee, bool bestFirst, size_t kept) {
  std::vector<size_t> order(oee.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  kept = std::min(kept, order.size());
  std::partial_sort(order.begin(), order.begin() + static_cast<long>(kept), order.end(), [&](size_t a, size_t b) {
    const float x = bestFirst ? oee[a] : -oee[a], y = bestFirst ? oee[b] : -oee[b];
    return x > y || (!(y > x) && a < b);
  });
  order.resize(kept);
  return order;
}

std::string DayText(int32_t day) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", day / 10000, day / 100 % 100, day % 100);
  return buf;
}

std::string Grouping(const BatchOptions& o) {
  std::string grouping;
  if (!o.group.empty()) grouping = TrArgs("grupy: %1", {o.group});
  if (o.period != BatchPeriod::None) {
    static const char* const kPeriods[] = {"", TrNoop("dzień"), TrNoop("tydzień"), TrNoop("miesiąc"), TrNoop("rok")};
    grouping +=
        (grouping.empty() ? "" : "; ") + TrArgs("okres: %1 (%2)", {Tr(kPeriods[static_cast<int>(o.period)]), o.date});
  }
  return grouping.empty() ? Tr("cała tabela jako jedna grupa") : grouping;
}

// The roll-ups of some groups merged by a key, ranked, as rows of a table.
std::vector<PeriodReportData::Group> MergedRows(const std::vector<std::string>& names,
                                                const std::vector<BatchTotal>& totals, bool bestFirst, size_t kept,
                                                std::vector<float>* oeeOut = nullptr) {
  TSVCountersClass sc;
  TMesOEE oee;
  std::vector<RowNumbers> numbers(totals.size());
  std::vector<double> lost(totals.size());
  std::vector<float> byOee(totals.size());
  for (size_t i = 0; i < totals.size(); ++i) {
    totals[i].Compute(sc, oee, false);
    numbers[i] = RollupNumbers(oee);
    lost[i] = totals[i].LostTime(oee).sum();
    byOee[i] = numbers[i].oee;
  }
  std::vector<PeriodReportData::Group> rows;
  for (size_t i : Ranked(byOee, bestFirst, kept))
    rows.push_back(GroupRow(names[i], numbers[i], lost[i], totals[i].rows()));
  if (oeeOut) *oeeOut = std::move(byOee);
  return rows;
}

// Marks the groups whose period has fewer shifts than most periods (the
// median of the periods' shifts): a partial week or month.
void MarkPartial(std::vector<PeriodReportData::Group>& rows, const std::vector<size_t>& index,
                 const std::vector<uint32_t>& periodOf, const std::vector<GroupFigures>& figures, size_t periods) {
  if (periods < 2) return;
  std::vector<int64_t> shifts(periods);
  for (size_t i = 0; i < figures.size(); ++i) shifts[periodOf[i]] += figures[i].rows;
  std::vector<int64_t> sorted = shifts;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(periods / 2), sorted.end());
  const int64_t median = sorted[periods / 2];
  for (size_t k = 0; k < rows.size(); ++k) rows[k].partial = shifts[periodOf[index[k]]] < median;
}

// The shifts compared over the whole period, in the order of their values.
void CompareShifts(PeriodReportData& d, const BatchGroups& groups) {
  if (groups.shiftColumn() < 0 || groups.shifts().empty()) return;
  d.shiftColumn = groups.shiftName();
  std::vector<std::pair<std::string, const BatchTotal*>> byShift;
  for (const auto& [name, total] : groups.shifts()) byShift.emplace_back(name, &total);
  std::sort(byShift.begin(), byShift.end(), [](const auto& a, const auto& b) { return NaturalLess(a.first, b.first); });
  std::vector<std::string> names;
  std::vector<BatchTotal> totals;
  for (const auto& [name, total] : byShift) names.push_back(name), totals.push_back(*total);
  d.shifts = MergedRows(names, totals, true, totals.size());
  std::sort(d.shifts.begin(), d.shifts.end(), [](const auto& a, const auto& b) { return NaturalLess(a.name, b.name); });
}

// The trend's points, the ranking of the groups, the groups over the whole
// period and the shifts, in one pass over the groups, each read once: its
// line of the trend (the values before the period; the groups of a line
// follow one another, so that a line's name is made once for each run of
// them), its period, and the line's roll-up.
void GatherGroups(PeriodReportData& d, const BatchOptions& o, const BatchGroups& groups,
                  std::vector<GroupFigures>& figures) {
  TrendData& t = d.trend;
  // the groups in the order of their values, as the sorted rows come
  if (o.groupsInInputOrder)
    std::stable_sort(figures.begin(), figures.end(), [](const GroupFigures& a, const GroupFigures& b) {
      return std::lexicographical_compare(a.group->values.begin(), a.group->values.end(), b.group->values.begin(),
                                          b.group->values.end(), NaturalLess);
    });
  const bool byDate = groups.date() >= 0;
  std::unordered_map<std::string, size_t> seriesIndex;
  std::vector<BatchTotal> seriesTotals;
  std::unordered_map<std::string_view, uint32_t> periodIndex;
  std::vector<std::string_view> labels;  // of the periods, as they come
  std::vector<uint32_t> seriesOf(figures.size()), periodOf(figures.size());
  const std::vector<std::string>* runValues = nullptr;
  size_t si = 0;
  for (size_t i = 0; i < figures.size(); ++i) {
    const BatchGroups::Group& g = *figures[i].group;
    const size_t keys = byDate ? g.values.size() - 1 : g.values.size();
    if (!runValues || !std::equal(g.values.begin(), g.values.begin() + static_cast<long>(keys), runValues->begin(),
                                  runValues->begin() + static_cast<long>(keys))) {
      std::string series;
      for (size_t k = 0; k < keys; ++k) series += (series.empty() ? "" : ", ") + g.values[k];
      if (series.empty()) series = "OEE";
      const auto [at, added] = seriesIndex.try_emplace(series, t.series.size());
      if (added) {
        t.series.push_back({series, {}, {}, {}, {}, true});
        seriesTotals.emplace_back();
      }
      si = at->second;
      runValues = &g.values;
    }
    seriesOf[i] = static_cast<uint32_t>(si);
    seriesTotals[si].Merge(g.total);
    if (byDate) {
      const auto [at, added] = periodIndex.try_emplace(g.values.back(), static_cast<uint32_t>(labels.size()));
      if (added) labels.emplace_back(g.values.back());
      periodOf[i] = at->second;
    }
  }
  // the periods in time order: their labels sort so
  std::vector<uint32_t> order(labels.size()), rank(labels.size());
  for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return labels[a] < labels[b]; });
  for (uint32_t k = 0; k < order.size(); ++k) rank[order[k]] = k;
  if (byDate) {
    for (uint32_t k : order) t.periods.emplace_back(labels[k]);
  } else {
    t.periods = {kWholePeriod};
  }
  for (TrendSeries& s : t.series)
    for (auto* v : {&s.oee, &s.d, &s.w, &s.j}) v->assign(t.periods.size(), -1);
  for (size_t i = 0; i < figures.size(); ++i) {
    TrendSeries& s = t.series[seriesOf[i]];
    const size_t at = byDate ? rank[periodOf[i]] : 0;
    const RowNumbers& n = figures[i].numbers;
    s.oee[at] = n.oee, s.d[at] = n.d, s.w[at] = n.w, s.j[at] = n.j;
  }

  // each line over the whole period, ranked; with many lines only the best
  // and the worst of them named
  const bool lines = byDate && groups.columns().size() > 0;
  if (lines || t.series.size() > kTrendMaxNamed) {
    std::vector<std::string> names;
    for (const TrendSeries& s : t.series) names.push_back(s.name);
    std::vector<float> oee;
    std::vector<PeriodReportData::Group> whole = MergedRows(names, seriesTotals, d.bestFirst, kPeriodGroupsKept, &oee);
    if (lines) {
      d.wholePeriod = std::move(whole);
      d.wholePeriodCount = t.series.size();
    }
    if (t.series.size() > kTrendMaxNamed) {
      const std::vector<size_t> best = Ranked(oee, true, oee.size());
      for (size_t k = 0; k < best.size(); ++k) {
        TrendSeries& s = t.series[best[k]];
        s.named = k < kTrendNamedEach || k + kTrendNamedEach >= best.size();
        s.rank = !s.named ? TrendRank::Any : k < kTrendNamedEach ? TrendRank::Best : TrendRank::Worst;
      }
    }
  }

  // the table: the worst groups by OEE (or the best), ties in the order of
  // their values
  d.groupCount = figures.size();
  std::vector<float> oee(figures.size());
  for (size_t i = 0; i < figures.size(); ++i) oee[i] = figures[i].numbers.oee;
  const std::vector<size_t> shown = Ranked(oee, d.bestFirst, kPeriodGroupsKept);
  for (size_t i : shown) {
    const GroupFigures& f = figures[i];
    std::string name;
    for (size_t k = 0; k < f.group->values.size(); ++k) name += (k ? ", " : "") + f.group->values[k];
    d.groups.push_back(GroupRow(std::move(name), f.numbers, f.lostSeconds, f.rows));
  }
  if (byDate) MarkPartial(d.groups, shown, periodOf, figures, labels.size());
}

}  // namespace

void GatherReport(PeriodReportData& d, const BatchOptions& o, const BatchTotal& total, const BatchGroups* groups,
                  std::vector<GroupFigures>& figures, Tcalc_model& model) {
  d.title = o.title;
  d.target = o.target;
  d.bestFirst = o.sortBest;
  d.rows = total.rows();
  d.total = &model.oee;
  d.totalTexts = RollupTexts(model.oee);
  const BatchTotal::Losses l = total.LostTime(model.oee);
  // named in Polish: the Pareto shows them in the chosen language
  d.losses = {{kLossCauseNames[0], l.changeover / 60},
              {kLossCauseNames[1], l.unplanned / 60},
              {kLossCauseNames[2], l.breakdowns / 60},
              {kLossCauseNames[3], l.speed / 60},
              {kLossCauseNames[4], l.quality / 60}};
  d.lostMinutes = total.rows() > 0 ? l.sum() / 60 : 0;
  const TMOEE_WE& we = model.oee.dwe;
  TrendData& t = d.trend;
  t.low = we.oee_p_min;
  t.high = we.oee_p_opt;
  t.lowColor = we.oee_color_min;
  t.midColor = we.oee_color_midle;
  t.highColor = we.oee_color_opt;
  t.target = o.target;
  d.grouping = Grouping(o);
  if (groups && groups->dayFrom() > 0)
    d.covered = groups->dayFrom() == groups->dayTo() ? DayText(groups->dayFrom())
                                                     : DayText(groups->dayFrom()) + " – " + DayText(groups->dayTo());

  if (!groups) {
    // one group over the whole table
    const RowNumbers n = RollupNumbers(model.oee);
    d.groupCount = 1;
    d.groups.push_back(GroupRow("TOTAL", n, l.sum(), total.rows()));
    t.periods = {kWholePeriod};
    const std::vector<float> none{-1};
    t.series.push_back({"OEE", none, none, none, none, true});
    if (total.rows() > 0) t.series[0].oee[0] = n.oee;
    return;
  }
  GatherGroups(d, o, *groups, figures);
  CompareShifts(d, *groups);
}

int ShiftColumn(const BatchLayout& layout) {
  const std::vector<std::string>& names = layout.carriedNames();
  for (size_t k = 0; k < names.size(); ++k) {
    std::string name(TrimmedCell(names[k]));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "zmiana" || name == "shift") return static_cast<int>(k);
  }
  return -1;
}
