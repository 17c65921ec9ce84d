// The one-page PDF report of a case, made in memory and written to a file:
// "report --pdf" should take well under 100 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/cli/calc_cli.h"
#include "app/reports/calc_pdf.h"
#include "core/uPLX_Lang.h"
#include "mes/uMES_PLX.h"

namespace {

Tcalc_model& Model() {
  static Tcalc_model* m = [] {
    const auto file = std::filesystem::temp_directory_path() / "bench_report_pdf_sets.ini";
    std::filesystem::remove(file);
    auto* model = new Tcalc_model(file.string());
    PrepareCase(*model);
    model->UpdateResult();
    model->CalcSets();
    return model;
  }();
  return *m;
}

// The document in memory: layout, pictures, fonts embedded.
void BM_ReportPdfInMemory(benchmark::State& state) {
  Tcalc_model& m = Model();
  ReportOptions o;
  o.title = "Zmiana ranna";
  o.withSets = state.range(0) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(ReportPdf(m, o));
}
BENCHMARK(BM_ReportPdfInMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Written to a file through the atomic replace, as "report --pdf" writes it.
void BM_ReportPdfToFile(benchmark::State& state) {
  Tcalc_model& m = Model();
  const std::string path = (std::filesystem::temp_directory_path() / "bench_report.pdf").string();
  ReportOptions o;
  for (auto _ : state) WriteReportPdf(m, o, path);
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReportPdfToFile)->Unit(benchmark::kMillisecond);

}  // namespace
