// Start-up cost: the MES set-up sequence (phrase store, MES phrases and help
// texts, the services' data, the framework start) with and without a
// translation in a "lang" folder beside the executable.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/uPLX_CORE.h"
#include "core/uPLX_Lang.h"
#include "mes/uMES_Class_Tools.h"
#include "mes/uMES_PLX.h"

namespace {

// A folder standing in for the executable's, with or without a full
// translation (1000 phrases, help texts 0-99), and the shell folders.
struct StartFolder {
  std::string root;
  std::string exe;
  explicit StartFolder(bool withLang, bool savePl = false) {
    static const std::string base = std::filesystem::temp_directory_path().string();
    std::string tmpl = base + "/plxbench_XXXXXX";
    root = std::string(::mkdtemp(tmpl.data())) + "/";
    exe = root + "exe/";
    std::filesystem::create_directories(exe);
    ::setenv("XDG_DATA_HOME", (root + "data").c_str(), 1);
    ::setenv("TMPDIR", root.c_str(), 1);
    if (savePl) {
      std::filesystem::create_directories(exe + "lang");
      std::ofstream(exe + "lang/lang.ini") << "[test]\nsavepl=1\n";
    }
    if (!withLang) return;
    std::filesystem::create_directories(exe + "lang");
    std::ofstream(exe + "lang/lang.ini") << "[lang]\nuse=1\nlang_file=en.ini\ntext_file=en.txt\nprefix=EN\nver=14\n";
    std::ofstream phrases(exe + "lang/en.ini");
    phrases << "[txt]\n";
    for (int nr = 1; nr <= 1000; ++nr) phrases << nr << "=translated phrase number " << nr << "\n";
    std::ofstream help(exe + "lang/en.txt");
    for (int i = 0; i < 100; ++i) {
      help << "###" << (i < 10 ? "00" : i < 100 ? "0" : "") << i << "\n";
      for (int k = 0; k < 5; ++k) help << i << "<ind x=\"20\">line " << k << "<br>\n";
    }
  }
  ~StartFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

void RunInit(benchmark::State& state, bool withLang, bool savePl = false) {
  StartFolder folder(withLang, savePl);
  LoadMesPhrases(plx_lang());  // the engine's shared tool reads the shared store
  for (auto _ : state) {
    TPLX_LANG lang(folder.exe);
    TPLXCore core;
    TPMES_PLX mes;
    delete mes_tool;  // made anew each time, as at the program's one start
    mes_tool = nullptr;
    mes.plx_init(0, lang, core, folder.exe, "calc");
    benchmark::DoNotOptimize(lang.fraza(250));
  }
}

void BM_PlxInit(benchmark::State& state) { RunInit(state, false); }
void BM_PlxInitWithTranslation(benchmark::State& state) { RunInit(state, true); }
// The translator's switch: the Polish files are written at every start.
void BM_PlxInitWritingPolishFiles(benchmark::State& state) { RunInit(state, false, true); }

// The store alone: Polish core phrases, or with the translation read.
void BM_PhraseStore(benchmark::State& state) {
  StartFolder folder(state.range(0) != 0);
  for (auto _ : state) {
    TPLX_LANG lang(folder.exe);
    benchmark::DoNotOptimize(lang.fraza(1));
  }
}

}  // namespace

BENCHMARK(BM_PlxInit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlxInitWithTranslation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlxInitWritingPolishFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhraseStore)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
