// Painting the result pictures into a QImage: the main picture is repainted
// on every keystroke, so it has to stay far inside one 60 Hz frame.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/reports/calc_export.h"
#include "app/reports/calc_pictures.h"
#include "core/uPLX_Lang.h"
#include "mes/uMES_PLX.h"
#include "platform/QtCanvas.h"

namespace {

Tcalc_model& Model() {
  static Tcalc_model* m = [] {
    LoadMesPhrases(plx_lang());
    const auto file = std::filesystem::temp_directory_path() / "bench_pictures_sets.ini";
    std::filesystem::remove(file);
    auto* model = new Tcalc_model(file.string());
    model->UpdateResult();
    model->in.pp = 60;
    model->SaveSet(1);
    model->LoadSet(0);
    return model;
  }();
  return *m;
}

void BM_DrawResult(benchmark::State& state) {
  Tcalc_model& m = Model();
  QImage img(kMainPictureWidth, kMainPictureHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    TQtCanvas cv(img);
    DrawResult(cv, m.oee);
    cv.End();
    benchmark::DoNotOptimize(img.constBits());
  }
}
BENCHMARK(BM_DrawResult)->Unit(benchmark::kMicrosecond);

void BM_DrawSets(benchmark::State& state) {
  Tcalc_model& m = Model();
  QImage img(kSetsPictureWidth, kSetsPictureHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    TQtCanvas cv(img);
    DrawSets(cv, m.oeek1, m.oeek2, m.actb);
    cv.End();
    benchmark::DoNotOptimize(img.constBits());
  }
}
BENCHMARK(BM_DrawSets)->Unit(benchmark::kMicrosecond);

// The whole way the window takes: recompute, then paint a fresh image.
void BM_RecomputeAndRenderMain(benchmark::State& state) {
  Tcalc_model& m = Model();
  for (auto _ : state) {
    m.UpdateResult();
    QImage img = RenderPicture(m, PictureKind::Main);
    benchmark::DoNotOptimize(img.constBits());
  }
}
BENCHMARK(BM_RecomputeAndRenderMain)->Unit(benchmark::kMicrosecond);

}  // namespace
