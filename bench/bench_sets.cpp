// The commands that read "sets.ini", run in-process as the command line runs
// them (RunCommandLine), on the largest files the program reads: just under
// 16 MB of blank lines, and a million keys (about 12 MB) before the two sets.
// Each iteration is one whole command: one read and one parse of the file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/cli/calc_cli.h"

namespace {

constexpr const char* kSets = "[b0]\ntz=600\npp=30\n[b1]\ntz=700\npp=40\n";

// A sets file in a folder of its own, removed at the end.
struct SetsFile {
  std::string folder, path;
  explicit SetsFile(const std::string& text) {
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/setsbench_XXXXXX";
    folder = ::mkdtemp(tmpl.data());
    path = folder + "/sets.ini";
    std::ofstream(path, std::ios::binary) << text;
  }
  ~SetsFile() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

std::string BlankLines() {
  std::string text(kSets);
  text.append((16u << 20) - 64 - text.size(), '\n');
  return text;
}

std::string MillionKeys() {
  std::string text = "[keys]\n";
  text.reserve(15u << 20);
  for (int i = 0; i < 1000000; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i % 1000) + "\n";
  return text + kSets;
}

void RunCommand(benchmark::State& state, const std::string& text, std::vector<std::string> args) {
  const SetsFile file(text);
  args.insert(args.end(), {"--sets-file", file.path});
  for (auto _ : state) {
    std::ostringstream out, err;
    if (RunCommandLine(args, out, err) != 0) state.SkipWithError(err.str().c_str());
    benchmark::DoNotOptimize(out.str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_SetsBlankLines(benchmark::State& state) { RunCommand(state, BlankLines(), {"sets", "--json"}); }
void BM_SetsMillionKeys(benchmark::State& state) { RunCommand(state, MillionKeys(), {"sets", "--json"}); }
void BM_ReportSetBBlankLines(benchmark::State& state) {
  RunCommand(state, BlankLines(), {"report", "--set", "B", "--json"});
}
void BM_ReportSetBMillionKeys(benchmark::State& state) {
  RunCommand(state, MillionKeys(), {"report", "--set", "B", "--json"});
}
// For scale: the same command on the two sets alone.
void BM_SetsSmallFile(benchmark::State& state) { RunCommand(state, kSets, {"sets", "--json"}); }

}  // namespace

// first: its first iteration also starts the framework, once per process
BENCHMARK(BM_SetsSmallFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetsBlankLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetsMillionKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportSetBBlankLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportSetBMillionKeys)->Unit(benchmark::kMillisecond);
