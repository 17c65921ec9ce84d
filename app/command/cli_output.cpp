#include "app/command/cli_output.h"

int FinishOutput(const std::string& command, std::ostream& out, std::ostream& err, int status) {
  out.flush();
  if (out) return status;
  err << "oeecalc: " << (command.empty() ? "" : command + ": ") << Tr(kStdoutFailure) << "\n";
  err.flush();
  return 1;
}
