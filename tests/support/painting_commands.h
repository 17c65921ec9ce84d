// Command lines that may paint, run in-process with the program's painters.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "app/cli/calc_cli.h"
#include "app/cli_pictures.h"

// Runs args with the parameter file sets; err takes what the command says on
// standard error (emptied first), out, when given, its standard output.
inline int RunPainting(std::vector<std::string> args, const std::string& sets, std::ostringstream& err,
                       std::string* out = nullptr) {
  args.insert(args.end(), {"--sets-file", sets});
  std::ostringstream o;
  err.str("");
  const int status = RunCommandLine(args, o, err, PictureCommands());
  if (out) *out = o.str();
  return status;
}
