// Writes the manual page or the bash completion of oeecalc, made from its
// command table, for the build to install: make_pages man|bash FILE.
#include <cstdio>
#include <fstream>
#include <string>

#include "app/cli_pages.h"

int main(int argc, char** argv) {
  const std::string what = argc == 3 ? argv[1] : "";
  if (what != "man" && what != "bash") {
    std::fprintf(stderr, "usage: make_pages man|bash FILE\n");
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << (what == "man" ? ManualPage() : BashCompletion());
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_pages: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
