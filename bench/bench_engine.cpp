// The recompute that runs on every keystroke, the OEE calculation and the
// number pictures.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/model/calc_model.h"
#include "core/uPLX_Lang.h"
#include "lib/uPLXL.h"
#include "mes/uMES_PLX.h"

namespace {

void Phrases() {
  static bool done = false;
  if (!done) LoadMesPhrases(plx_lang());
  done = true;
}

void BM_UpdateResult(benchmark::State& state) {
  Phrases();
  Tcalc_model m((std::filesystem::temp_directory_path() / "bench_unused_sets.ini").string());
  int32_t tz = 480;
  for (auto _ : state) {
    m.in.tz = tz;
    tz = tz == 480 ? 481 : 480;
    m.UpdateResult();
    benchmark::DoNotOptimize(m.summary.data());
  }
}
BENCHMARK(BM_UpdateResult);

void BM_OeeCalc(benchmark::State& state) {
  Phrases();
  TSVCountersClass sc;
  TMesOEE oee;
  oee.dwe.status_time = &sc;
  oee.dwe.przezbrajanie_tryb = 2;
  auto& t = sc.STData.times;
  t[slotPP] = 2100;
  t[slotPZ] = 1800;
  t[slotPZpn] = 900;
  t[slotPN] = 600;
  t[slotAW] = 2700;
  t[slotEp] = 18000;
  t[slotNz] = 3600;
  sc.STData.counts[slotAW] = 2;
  sc.CData.dt_d[0] = 9000;
  sc.CData.dt_s[0] = 200;
  for (auto _ : state) {
    oee.calc();
    benchmark::DoNotOptimize(oee.OEE.AsSingle);
  }
}
BENCHMARK(BM_OeeCalc);

void BM_MyFormatFloat(benchmark::State& state) {
  static const char* const kPictures[] = {"# ### ##0.##", "#00.00%", "#,##0.00", "00", "# ### ##0.00 kWh"};
  static const double kValues[] = {1234.567, 86.66666, 12.58, 7, 0.125};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mystr.MyFormatFloat(kPictures[i % 5], kValues[i % 5]));
    ++i;
  }
}
BENCHMARK(BM_MyFormatFloat);

// Removing a substring until none is left, on nested occurrences ("a...ab...b"
// without "ab"): every removal makes the next one. The time grows with the
// length of the text, not with its square.
void BM_DeleteSubStringInString(benchmark::State& state) {
  const auto half = static_cast<size_t>(state.range(0)) / 2;
  const std::string text = std::string(half, 'a') + std::string(half, 'b');
  for (auto _ : state) benchmark::DoNotOptimize(mystr.DeleteSubStringInString("ab", text));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DeleteSubStringInString)->RangeMultiplier(4)->Range(20 << 10, 320 << 10)->Complexity();

}  // namespace
