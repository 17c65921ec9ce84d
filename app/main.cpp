// Program entry: the calculator window, or a command of the command line.
#include <iostream>
#include <string>
#include <vector>

#include "../lib/uPLXL.h"
#include "calc_cli.h"
#include "calc_model.h"
#include "calc_report.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty()) return RunCommandLine(args, std::cout, std::cerr);
  // Without a window yet: the report of stored set A, as the window would show it at start.
  Tcalc_model m(AppFolder() + "sets.ini");
  PrepareCase(m);
  m.LoadSet(0);
  std::cout << CaseText(m);
  return 0;
}
