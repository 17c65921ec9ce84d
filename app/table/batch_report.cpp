#include "app/table/batch_report.h"

#include <algorithm>
#include <unordered_map>

#include "lib/PlxTranslation.h"

// The period report's data from the roll-ups; model->oee holds the TOTAL,
// figures the groups' rows as written (none without groups). Nothing is
// computed again for a group: its figures and texts are those of its row.
void GatherReport(PeriodReportData& d, const BatchOptions& o, const BatchTotal& total, const BatchGroups* groups,
                  std::vector<GroupFigures>& figures, Tcalc_model& model) {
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
  const TMOEE_WE& we = model.oee.dwe;
  TrendData& t = d.trend;
  t.low = we.oee_p_min;
  t.high = we.oee_p_opt;
  t.lowColor = we.oee_color_min;
  t.midColor = we.oee_color_midle;
  t.highColor = we.oee_color_opt;

  std::string grouping;
  if (!o.group.empty()) grouping = TrArgs("grupy: %1", {o.group});
  if (o.period != BatchPeriod::None) {
    static const char* const kPeriods[] = {"", TrNoop("dzień"), TrNoop("tydzień"), TrNoop("miesiąc"), TrNoop("rok")};
    grouping +=
        (grouping.empty() ? "" : "; ") + TrArgs("okres: %1 (%2)", {Tr(kPeriods[static_cast<int>(o.period)]), o.date});
  }
  d.grouping = grouping.empty() ? Tr("cała tabela jako jedna grupa") : grouping;

  auto setPoint = [](TrendSeries& s, size_t at, const RowNumbers& n) {
    s.oee[at] = n.oee;
    s.d[at] = n.d;
    s.w[at] = n.w;
    s.j[at] = n.j;
  };
  if (!groups) {
    // one group over the whole table
    const RowNumbers n = RollupNumbers(model.oee);
    d.groupCount = 1;
    d.groups.push_back({"TOTAL", RollupTexts(n), n.oee, total.rows() > 0 ? l.sum() / 60 : 0, total.rows()});
    t.periods = {kWholePeriod};
    const std::vector<float> none{-1};
    t.series.push_back({"OEE", none, none, none, none, true});
    if (total.rows() > 0) setPoint(t.series[0], 0, n);
    return;
  }

  // the groups in the order of their values, as the sorted rows come
  if (o.groupsInInputOrder)
    std::stable_sort(figures.begin(), figures.end(), [](const GroupFigures& a, const GroupFigures& b) {
      return std::lexicographical_compare(a.group->values.begin(), a.group->values.end(), b.group->values.begin(),
                                          b.group->values.end(), NaturalLess);
    });
  // One pass over the groups, each read once: its line of the trend (the
  // values before the period; the groups of a line follow one another, so
  // that a line's name is made once for each run of them), its period, and
  // the line's roll-up.
  const bool byDate = groups->date() >= 0;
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
  for (size_t i = 0; i < figures.size(); ++i)
    if (figures[i].rows > 0) setPoint(t.series[seriesOf[i]], byDate ? rank[periodOf[i]] : 0, figures[i].numbers);

  // with many lines only the best and the worst by their own roll-up named
  if (t.series.size() > kTrendMaxNamed) {
    TSVCountersClass sc;
    TMesOEE oee;
    std::vector<std::pair<float, size_t>> byOee;
    for (size_t i = 0; i < seriesTotals.size(); ++i) {
      seriesTotals[i].Compute(sc, oee, false);
      byOee.emplace_back(oee.OEE.AsSingle, i);
    }
    std::sort(byOee.begin(), byOee.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (TrendSeries& s : t.series) s.named = false;
    for (size_t k = 0; k < byOee.size(); ++k)
      if (k < kTrendNamedEach || k + kTrendNamedEach >= byOee.size()) t.series[byOee[k].second].named = true;
  }

  // the table: the best groups by OEE, ties in the order of their values
  d.groupCount = figures.size();
  std::vector<size_t> best(figures.size());
  for (size_t i = 0; i < best.size(); ++i) best[i] = i;
  const size_t kept = std::min(kPeriodGroupsKept, best.size());
  std::partial_sort(best.begin(), best.begin() + static_cast<long>(kept), best.end(), [&](size_t a, size_t b) {
    const float x = figures[a].numbers.oee, y = figures[b].numbers.oee;
    return x > y || (!(y > x) && a < b);
  });
  for (size_t i = 0; i < kept; ++i) {
    const GroupFigures& f = figures[best[i]];
    PeriodReportData::Group row;
    for (size_t k = 0; k < f.group->values.size(); ++k) row.name += (k ? ", " : "") + f.group->values[k];
    row.texts = RollupTexts(f.numbers);
    row.oee = f.numbers.oee;
    row.rows = f.rows;
    row.lostMinutes = row.rows > 0 ? f.lostSeconds / 60 : 0;
    d.groups.push_back(std::move(row));
  }
}
