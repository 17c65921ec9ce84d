// The real window: one keystroke's cost until the summary and the main
// picture are repainted, and the start to the first painted window with the
// memory it takes, each in Polish (argument 0) and in English (1); and a
// switch of the language with the window open, to English and back.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/model/calc_language.h"
#include "app/window/Unit_calc.h"
#include "app/window/calc_language_switch.h"
#include "app/window/ucalc_info.h"
#include "platform/HtmlLabel.h"
#include "platform/SpinEdit.h"

namespace {

std::string SetsFile() { return (std::filesystem::temp_directory_path() / "bench_window_sets.ini").string(); }

// The language of a benchmark's argument for its life, then Polish again.
class InLanguage {
 public:
  explicit InLanguage(const benchmark::State& state) {
    const Language* l = FindLanguage(state.range(0) == 0 ? "pl" : "en");
    if (l) UseLanguage(*l);
  }
  ~InLanguage() { UseLanguage(*FindLanguage("pl")); }
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;
};

long ResidentKiB() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

void BM_Keystroke(benchmark::State& state) {
  const InLanguage language(state);
  TForm1 form(SetsFile());
  form.show();
  QApplication::processEvents();
  bool odd = false;
  for (auto _ : state) {
    // a digit typed into the unplanned-stops field
    form.SpinEdit_pnp->setFocus();
    QTest::keyClick(form.SpinEdit_pnp, Qt::Key_End);
    if (odd)
      QTest::keyClick(form.SpinEdit_pnp, Qt::Key_Backspace);
    else
      QTest::keyClick(form.SpinEdit_pnp, Qt::Key_5);
    odd = !odd;
    form.HTMLabel1->repaint();
    form.Image1->repaint();
  }
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);

void BM_StartToFirstPaint(benchmark::State& state) {
  const InLanguage language(state);
  long rss = 0;
  for (auto _ : state) {
    auto form = std::make_unique<TForm1>(SetsFile());
    form->show();
    form->repaint();
    benchmark::DoNotOptimize(form.get());
    rss = ResidentKiB();
  }
  state.counters["rss_kib"] = static_cast<double>(rss);
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

// A click on "EN" and one on "PL": every text of the window and the about
// box anew, the summary and both pictures computed and painted again, and
// the choice written to the configuration file, twice.
void BM_SwitchLanguage(benchmark::State& state) {
  TForm1 form(SetsFile());
  CreateCalcInfo();
  form.show();
  QApplication::processEvents();
  for (auto _ : state) {
    ChooseLanguage("en");
    form.repaint();
    ChooseLanguage("pl");
    form.repaint();
  }
}
BENCHMARK(BM_SwitchLanguage)->Unit(benchmark::kMillisecond);

}  // namespace
