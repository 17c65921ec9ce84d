// The whole-process start: the real oeecalc, under the offscreen platform,
// from exec to its first painted frame and exit (OEECALC_QUIT_AFTER_FIRST_PAINT),
// against the smallest Qt Widgets program of the same window size. Compare
// the two as a ratio within one run (--benchmark_enable_random_interleaving
// --benchmark_repetitions=9 interleaves them). Counters: the peak resident
// memory of the child (max_rss_mb).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// An empty home and runtime folder, so that no user's settings take part.
struct Home {
  std::string root;
  Home() {
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/oeestart_XXXXXX";
    root = ::mkdtemp(tmpl.data());
    std::filesystem::create_directories(root + "/run");
    std::filesystem::permissions(root + "/run", std::filesystem::perms::owner_all);
  }
  ~Home() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

void RunToFirstPaint(benchmark::State& state, const char* program) {
  Home home;
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "OEECALC_QUIT_AFTER_FIRST_PAINT=1",
                                  "HOME=" + home.root,         "XDG_RUNTIME_DIR=" + home.root + "/run",
                                  "TMPDIR=" + home.root,       "LANG=C.UTF-8"};
  if (const char* path = ::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program), nullptr};
  long maxRss = 0;
  for (auto _ : state) {
    pid_t pid = 0;
    if (::posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) != 0) {
      state.SkipWithError("the program cannot be started");
      return;
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program did not end normally");
      return;
    }
    maxRss = std::max(maxRss, usage.ru_maxrss);
  }
  state.counters["max_rss_mb"] = static_cast<double>(maxRss) / 1024.0;
}

void OeecalcToFirstPaint(benchmark::State& state) { RunToFirstPaint(state, OEECALC_PROGRAM); }
void MinimalQtToFirstPaint(benchmark::State& state) { RunToFirstPaint(state, QT_MINIMAL_PROGRAM); }

}  // namespace

BENCHMARK(OeecalcToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MinimalQtToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
