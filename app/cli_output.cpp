/*
 * Flushes the output; a failed write becomes exit status 1 with a message.
 */
#include "app/cli_output.h"

int FinishOutput(std::ostream& out, std::ostream& err, int status) {
  out.flush();
  if (out) return status;
  err << "oeecalc: nie można zapisać wyniku na standardowe wyjście\n";
  err.flush();
  return 1;
}
