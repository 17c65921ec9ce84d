// Writes the manual page or a shell completion of oeecalc, made from its
// command table, for the build to install: make_pages man|bash|zsh|fish FILE,
// and make_pages WHAT FILE FOLDER for the page (or the descriptions of the
// completion) in the language of FOLDER (a language folder, lang/CODE/ of the
// sources).
#include <cstdio>
#include <fstream>
#include <string>

#include "app/cli/cli_pages.h"
#include "app/model/calc_language.h"

int main(int argc, char** argv) {
  const std::string what = argc == 3 || argc == 4 ? argv[1] : "";
  if (what != "man" && what != "bash" && what != "zsh" && what != "fish") {
    std::fprintf(stderr, "usage: make_pages man|bash|zsh|fish FILE [LANGUAGE_FOLDER]\n");
    return 2;
  }
  if (argc == 4) {
    std::string folder = argv[3];
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string code = folder.substr(folder.rfind('/') + 1);
    try {
      UseLanguage({code, code, folder + "/"});
    } catch (const PlxError& e) {
      std::fprintf(stderr, "make_pages: %s\n", e.what());
      return 1;
    }
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << (what == "man"    ? ManualPage()
          : what == "bash" ? BashCompletion()
          : what == "zsh"  ? ZshCompletion()
                           : FishCompletion());
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_pages: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
