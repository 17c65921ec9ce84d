// Reading a sheet of shifts from an .xlsx: every row as the batch's records
// (WorkbookTableSource: unpacking, the streamed XML, the cells' texts), with
// the peak resident memory; and the same file read by Debian's
// python3-openpyxl in read-only mode, timed in the same run, for the ratio
// of the two (openpyxl_s / ours_s; a busy machine slows both alike).
//
// The workbook (OEE_WORKBOOK_ROWS rows, 200 000 unless set; 16 columns as
// scripts/make-shifts.sh writes them: text, dates, whole numbers and a
// decimal) is written once with libxlsxwriter into the temporary folder.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "lib/workbook_source.h"

namespace fs = std::filesystem;

namespace {

int64_t Rows() {
  const char* n = std::getenv("OEE_WORKBOOK_ROWS");
  return n ? std::atoll(n) : 200000;
}

const std::string& WorkbookFile() {
  static const std::string path = [] {
    const std::string file =
        (fs::temp_directory_path() / ("oee_bench_shifts_" + std::to_string(Rows()) + ".xlsx")).string();
    if (fs::exists(file)) return file;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const std::string part = file + ".part";
    lxw_workbook* book = workbook_new_opt(part.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Zmiany");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    const char* names[] = {"data", "zmiana", "maszyna", "tz",  "pp",    "pz",    "pzm", "pzv",
                           "pnp",  "aw",     "law",     "ecp", "count", "braki", "kr",  "occ"};
    for (lxw_col_t c = 0; c < 16; ++c) worksheet_write_string(sheet, 0, c, names[c], nullptr);
    uint32_t seed = 1;
    auto next = [&seed](uint32_t n) { return static_cast<double>(((seed = seed * 1664525u + 1013904223u) >> 8) % n); };
    for (int64_t r = 1; r <= Rows(); ++r) {
      const auto row = static_cast<lxw_row_t>(r);
      char machine[8];
      std::snprintf(machine, sizeof machine, "M-%02d", static_cast<int>(next(12)) + 1);
      worksheet_write_number(sheet, row, 0, 42370 + static_cast<double>(r / 36), date);
      worksheet_write_number(sheet, row, 1, static_cast<double>(r % 3 + 1), nullptr);
      worksheet_write_string(sheet, row, 2, machine, nullptr);
      const double values[] = {480,     next(60),        next(40),           2,         next(10), next(50), next(45),
                               next(3), 250 + next(100), 10000 + next(5000), next(300), 2};
      for (lxw_col_t c = 0; c < 12; ++c) worksheet_write_number(sheet, row, c + 3, values[c], nullptr);
      worksheet_write_number(sheet, row, 15, 1.5 + next(200) / 100.0, nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR) {
      std::fprintf(stderr, "bench_workbook: cannot write %s\n", part.c_str());
      std::exit(1);
    }
    fs::rename(part, file);
    return file;
  }();
  return path;
}

long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

double ReadOurs() {
  const auto start = std::chrono::steady_clock::now();
  WorkbookTableSource source(WorkbookFile(), WorkbookKind::Xlsx, {}, WorkbookFile());
  CsvRecord record;
  int64_t rows = 0;
  while (source.Next(record)) ++rows;
  if (rows != Rows() + 1) std::fprintf(stderr, "bench_workbook: %lld rows read\n", static_cast<long long>(rows));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The seconds openpyxl takes over every row's values, as the script says.
double ReadOpenpyxl() {
  const std::string script = (fs::temp_directory_path() / "oee_bench_openpyxl.py").string();
  std::ofstream(script) << "import sys, time, openpyxl\n"
                           "t = time.perf_counter()\n"
                           "wb = openpyxl.load_workbook(sys.argv[1], read_only=True, data_only=True)\n"
                           "n = sum(1 for _ in wb.worksheets[0].iter_rows(values_only=True))\n"
                           "print(time.perf_counter() - t, n)\n";
  FILE* p = ::popen(("/usr/bin/python3 '" + script + "' '" + WorkbookFile() + "'").c_str(), "r");
  char line[256] = {};
  std::string text;
  while (p && std::fgets(line, sizeof line, p)) text += line;
  const bool ran = p && ::pclose(p) == 0;
  return ran ? std::atof(text.c_str()) : -1;
}

void BM_ReadXlsx(benchmark::State& state) {
  WorkbookFile();
  for (auto _ : state) state.SetIterationTime(ReadOurs());
  state.SetItemsProcessed(state.iterations() * Rows());
  state.counters["peak_rss_kb"] = static_cast<double>(PeakRssKb());
}
BENCHMARK(BM_ReadXlsx)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Both readers in turn on the same file: their times and the ratio.
void BM_AgainstOpenpyxl(benchmark::State& state) {
  WorkbookFile();
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    ours = ReadOurs();
    theirs = ReadOpenpyxl();
    state.SetIterationTime(ours);
  }
  if (theirs < 0) state.SkipWithError("python3-openpyxl did not run");
  state.counters["ours_s"] = ours;
  state.counters["openpyxl_s"] = theirs;
  state.counters["ratio"] = theirs / ours;
}
BENCHMARK(BM_AgainstOpenpyxl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
