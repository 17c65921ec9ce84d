// The slicing of a machine state log into shifts. BM_StreamMemory: the peak
// memory while logs of two lengths stream through. BM_SliceInOrder: the core
// alone on 5 M lines in time order, already read (1,000 machines, a line a
// minute each, about 3.5 days in Europe/Warsaw): lines per second on one core.
// BM_ReadAndSlice: the whole reading of a log from its text (CSV of
// scripts/make-events.sh, 1 M lines, in memory) and the slicing.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lib/table_source.h"
#include "mes/event_log.h"
#include "mes/event_shifts.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kLines = 5'000'000;
constexpr uint32_t kMachines = 1000;

struct Log {
  std::vector<EventLine> lines;
  std::vector<std::string> names;
};

const Log& InOrderLog() {
  static const Log log = [] {
    Log l;
    std::mt19937 random(5);
    const uint8_t kSlots[] = {slotEp, slotEp, slotEp, slotMp, slotPN, slotAW, slotPZ, slotUS, slotPP, slotEp};
    int64_t ms = int64_t{1704067200} * 1000;  // 2024-01-01 00:00 UTC
    l.lines.reserve(kLines);
    for (int64_t i = 0; i < kLines; ++i) {
      EventLine e;
      e.ms = ms;
      e.line = i + 2;
      e.machine = static_cast<uint32_t>(i % kMachines);
      e.slot = kSlots[random() % 10];
      e.pieces = static_cast<int64_t>(random() % 40);
      l.lines.push_back(e);
      ms += 60'000 / kMachines;
    }
    for (uint32_t m = 0; m < kMachines; ++m) l.names.push_back("M-" + std::to_string(m + 1));
    return l;
  }();
  return log;
}

// The memory of the slicing while a log streams through it: 1,000 machines,
// a line a minute each, made as they are sliced (none kept), 4 M lines and
// 16 M (11 weeks). The peak resident memory grows with the machines and the
// lines of one open shift, not with the log: the two should be about equal.
long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void BM_StreamMemory(benchmark::State& state) {
  const int64_t lines = state.range(0);
  const ShiftCalendar calendar("Europe/Warsaw", ParseShiftStarts("06:00,14:00,22:00"));
  int64_t rows = 0;
  for (auto _ : state) {
    EventShifts events(
        calendar, EventOptions{}, [&](const ShiftRecord&) { ++rows; },
        [](EventSeverity, int64_t, const std::string&) {});
    for (uint32_t m = 0; m < kMachines; ++m) events.MachineId("M-" + std::to_string(m + 1));
    std::mt19937 random(5);
    EventLine e;
    e.ms = int64_t{1704067200} * 1000;
    for (int64_t i = 0; i < lines; ++i) {
      e.line = i + 2;
      e.machine = static_cast<uint32_t>(i % kMachines);
      e.slot = static_cast<uint8_t>(random() % 11);
      e.pieces = static_cast<int64_t>(random() % 40);
      events.Add(e);
      e.ms += 60'000 / kMachines;
    }
    events.Finish();
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["rows"] = static_cast<double>(rows);
  // the process's peak so far: the longer log runs second and should not raise it
  state.counters["peak_rss_kb"] = static_cast<double>(PeakRssKb());
}
BENCHMARK(BM_StreamMemory)->Arg(4'000'000)->Arg(16'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SliceInOrder(benchmark::State& state) {
  const Log& log = InOrderLog();
  const ShiftCalendar calendar("Europe/Warsaw", ParseShiftStarts("06:00,14:00,22:00"));
  int64_t rows = 0, seconds = 0;
  for (auto _ : state) {
    EventShifts events(
        calendar, EventOptions{},
        [&](const ShiftRecord& r) {
          ++rows;
          seconds += r.tz;
        },
        [](EventSeverity, int64_t, const std::string&) {});
    for (const std::string& name : log.names) events.MachineId(name);
    for (const EventLine& e : log.lines) events.Add(e);
    events.Finish();
  }
  benchmark::DoNotOptimize(seconds);
  state.SetItemsProcessed(state.iterations() * kLines);
  state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SliceInOrder)->Unit(benchmark::kMillisecond)->MinTime(2);

const std::string& LogText() {
  static const std::string text = [] {
    const std::string file = (fs::temp_directory_path() / "oee_bench_events_1000000.csv").string();
    if (!fs::exists(file)) {
      const std::string command = std::string(OEE_SOURCE_DIR) + "/scripts/make-events.sh 1000000 '" + file +
                                  ".part' && mv '" + file + ".part' '" + file + "'";
      if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "bench_events: cannot make %s\n", file.c_str());
        std::exit(1);
      }
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }();
  return text;
}

void BM_ReadAndSlice(benchmark::State& state) {
  const std::string& text = LogText();
  const ShiftCalendar calendar("Europe/Warsaw", ParseShiftStarts("06:00,14:00,22:00"));
  const StateCatalogue states;
  const MachineCycles cycles;
  int64_t lines = 0, rows = 0;
  for (auto _ : state) {
    const auto say = [](EventSeverity, int64_t, const std::string&) {};
    EventShifts events(
        calendar, EventOptions{}, [&](const ShiftRecord&) { ++rows; }, say);
    EventLogReader reader(states, cycles, calendar.zone(), say);
    size_t pos = 0;
    CsvTableSource source(
        [&](char* buffer, size_t capacity) {
          const size_t n = std::min(capacity, text.size() - pos);
          std::memcpy(buffer, text.data() + pos, n);
          pos += n;
          return n;
        },
        CsvEncoding::Auto);
    reader.Read(source, events);
    events.Finish();
    lines += reader.lines();
  }
  state.SetItemsProcessed(lines);
  state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReadAndSlice)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
