// The batch command end to end on a table of 1 M generated shifts (read,
// parse, compute, format, write to a file), on one thread and on two; the
// same on one thread with roll-ups per machine and ISO week (--group maszyna
// --period week --date data), to compare with the plain run of the same
// binary, and with the period report besides (each pair also in turn in one
// benchmark, for their ratio on a busy machine); the peak resident memory of
// each run, and while 10 M rows stream through.
//
// The table comes from scripts/make-shifts.sh, made once into the temporary
// folder, or from the file named by OEE_SHIFTS. items_per_second is rows per
// second of wall time; with one thread that is one core.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <string>

#include "app/cli_pictures.h"
#include "app/table/calc_batch.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kRows = 1000000;

const std::string& ShiftsFile() {
  static const std::string path = [] {
    if (const char* p = std::getenv("OEE_SHIFTS")) return std::string(p);
    const std::string file = (fs::temp_directory_path() / "oee_bench_shifts_1000000.csv").string();
    if (!fs::exists(file)) {
      const std::string command = std::string(OEE_SOURCE_DIR) + "/scripts/make-shifts.sh " + std::to_string(kRows) +
                                  " '" + file + ".part' && mv '" + file + ".part' '" + file + "'";
      if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "bench_batch: cannot make %s\n", file.c_str());
        std::exit(1);
      }
    }
    return file;
  }();
  return path;
}

BatchOptions Options(int threads) {
  BatchOptions o;
  o.input = ShiftsFile();
  o.threads = threads;
  o.setsFile = (fs::temp_directory_path() / "bench_batch_unused_sets.ini").string();
  return o;
}

long PeakRssKb();

// Runs the options state.iterations() times; the peak resident memory of the
// runs as a counter.
void RunBatch(benchmark::State& state, BatchOptions o) {
  static const CliPainters painters = PictureCommands();
  o.out = (fs::temp_directory_path() / "bench_batch_out.csv").string();
  std::istringstream in;
  std::ostringstream out, err;
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from what is resident now
  for (auto _ : state) {
    if (RunBatchWith(o, in, out, err, painters) != 0) state.SkipWithError(err.str().c_str());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.counters["rss_peak_MB"] = static_cast<double>(PeakRssKb()) / 1024;
  fs::remove(o.out);
}

void BM_Batch(benchmark::State& state) { RunBatch(state, Options(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_Batch)->Arg(1)->Arg(2)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

// 40 machines over 23 years of shifts: about 48,000 groups.
void BM_BatchGroupedByMachineAndWeek(benchmark::State& state) {
  BatchOptions o = Options(1);
  o.group = "maszyna";
  o.period = BatchPeriod::Week;
  o.date = "data";
  RunBatch(state, o);
}
BENCHMARK(BM_BatchGroupedByMachineAndWeek)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the period report besides the rows (--report, the PDF of two
// pages with the Pareto and the trend of 40 machines over about 1,200
// weeks): compare its time with BM_BatchGroupedByMachineAndWeek of the same
// run; the goal is at most 10 % more.
void BM_BatchGroupedWithReport(benchmark::State& state) {
  BatchOptions o = Options(1);
  o.group = "maszyna";
  o.period = BatchPeriod::Week;
  o.date = "data";
  o.report = (fs::temp_directory_path() / "bench_batch_report.pdf").string();
  RunBatch(state, o);
  fs::remove(o.report);
}
BENCHMARK(BM_BatchGroupedWithReport)->Unit(benchmark::kMillisecond)->UseRealTime();

double ThreadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Two runs one after the other in every iteration, so that a machine busy
// with other work weighs on both alike: NAME_wall_ratio and NAME_cpu_ratio
// (the thread's processor time) are the second run over the first.
void RatioOf(benchmark::State& state, BatchOptions first, BatchOptions second, const std::string& name) {
  static const CliPainters painters = PictureCommands();
  first.out = second.out = (fs::temp_directory_path() / "bench_batch_out.csv").string();
  std::istringstream in;
  double wall[2] = {}, cpu[2] = {};
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      std::ostringstream out, err;
      const auto started = std::chrono::steady_clock::now();
      const double cpuStarted = ThreadCpuSeconds();
      if (RunBatchWith(k == 0 ? first : second, in, out, err, painters) != 0) state.SkipWithError(err.str().c_str());
      cpu[k] += ThreadCpuSeconds() - cpuStarted;
      wall[k] += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
  }
  state.SetItemsProcessed(state.iterations() * 2 * kRows);
  state.counters[name + "_wall_ratio"] = wall[1] / wall[0];
  state.counters[name + "_cpu_ratio"] = cpu[1] / cpu[0];
  fs::remove(first.out);
  if (!second.report.empty()) fs::remove(second.report);
}

BatchOptions ByMachineAndWeek() {
  BatchOptions o = Options(1);
  o.group = "maszyna";
  o.period = BatchPeriod::Week;
  o.date = "data";
  return o;
}

// The roll-ups per machine and ISO week over the plain batch, both on one
// thread with every row written: rollup_wall_ratio; the goal is at most 1.2.
void BM_BatchRollupRatio(benchmark::State& state) { RatioOf(state, Options(1), ByMachineAndWeek(), "rollup"); }
BENCHMARK(BM_BatchRollupRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same roll-ups written alone (--only-groups) over the plain batch:
// rollup_only_wall_ratio.
void BM_BatchRollupOnlyRatio(benchmark::State& state) {
  BatchOptions groups = ByMachineAndWeek();
  groups.onlyGroups = true;
  RatioOf(state, Options(1), groups, "rollup_only");
}
BENCHMARK(BM_BatchRollupOnlyRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The period report besides the roll-ups over the roll-ups alone:
// report_wall_ratio; the goal is at most 1.1.
void BM_BatchGroupedReportRatio(benchmark::State& state) {
  BatchOptions report = ByMachineAndWeek();
  report.report = (fs::temp_directory_path() / "bench_batch_report.pdf").string();
  RatioOf(state, ByMachineAndWeek(), report, "report");
}
BENCHMARK(BM_BatchGroupedReportRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The table's rows again and again: header once, then the data rows `times`
// times, read from the file piece by piece.
class Repeated : public std::streambuf {
 public:
  Repeated(const std::string& path, int times) : path_(path), left_(times) { Open(false); }

 protected:
  int_type underflow() override {
    for (;;) {
      file_.read(buf_, sizeof buf_);
      if (file_.gcount() > 0) {
        setg(buf_, buf_, buf_ + file_.gcount());
        return traits_type::to_int_type(buf_[0]);
      }
      if (--left_ <= 0) return traits_type::eof();
      Open(true);
    }
  }

 private:
  void Open(bool skipHeader) {
    file_ = std::ifstream(path_, std::ios::binary);
    if (skipHeader) {
      std::string header;
      std::getline(file_, header);
    }
  }
  std::string path_;
  int left_;
  std::ifstream file_;
  char buf_[1 << 16];
};

// Takes everything and keeps nothing.
class Discard : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

void BM_Batch10MMemory(benchmark::State& state) {
  BatchOptions o = Options(static_cast<int>(state.range(0)));
  o.input = "-";
  o.total = true;
  long before = 0, peak = 0;
  for (auto _ : state) {
    Repeated rows(ShiftsFile(), 10);
    std::istream in(&rows);
    Discard nothing;
    std::ostream out(&nothing);
    std::ostringstream err;
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from what is resident now
    before = PeakRssKb();
    if (RunBatchWith(o, in, out, err, {}) != 0) state.SkipWithError(err.str().c_str());
    peak = PeakRssKb();
  }
  state.SetItemsProcessed(state.iterations() * kRows * 10);
  state.counters["rss_before_MB"] = static_cast<double>(before) / 1024;
  state.counters["rss_peak_MB"] = static_cast<double>(peak) / 1024;
}
BENCHMARK(BM_Batch10MMemory)->Arg(2)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
