/*
 * Flushes a command's standard output, turning a failed write into a message and exit status 1.
 */
#include "app/command/cli_output.h"

#include "lib/PlxError.h"

int FinishOutput(const std::string& command, std::ostream& out, std::ostream& err, int status) {
  out.flush();
  if (out) return status;
  MessageLine(err, command) << Tr(kStdoutFailure) << "\n";
  err.flush();
  return 1;
}
