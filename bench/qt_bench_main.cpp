// Entry of the benchmarks that paint or open windows: a home of their own,
// one application object, offscreen unless a platform is chosen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "tests/support/test_home.h"

int main(int argc, char** argv) {
  IsolatedHome home;
  UseOffscreenUnlessChosen();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
