// Our own shared libraries that hold what only an export, a copy or a print
// needs (and the Qt libraries those need): loaded the first time they are
// needed, so that the window's start loads none of them.
#pragma once

#include <string>

// The address of symbol in our library name ("oeecalc-svg" for the file
// liboeecalc-svg.so), loaded on first use and kept loaded. The library is
// looked for beside the program (the build tree), then in the program's
// library folder of the installation. Throws PlxError when it cannot be
// loaded or lacks the symbol.
void* OnDemandSymbol(const std::string& library, const char* symbol);

template <class Function>
Function* OnDemandFunction(const std::string& library, const char* symbol) {
  return reinterpret_cast<Function*>(OnDemandSymbol(library, symbol));
}
