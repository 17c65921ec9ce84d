// The command line: the calculator's computations without a window. Its
// commands are the entries of one table (CliCommands); "oeecalc --help"
// lists them, "oeecalc COMMAND --help" describes one.
//
// Every command takes --sets-file PATH in place of the default parameter
// file (DefaultSetsFile, app/model/calc_startup.h). Paths are used byte for byte.
// What a command prints must reach standard output (FinishOutput,
// app/command/cli_output.h). A refused command line is exit status 2, a failure 1;
// each is said on standard error as "oeecalc: COMMAND: message".
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/command/cli_command.h"

class Tcalc_model;

// Every command, in the order "oeecalc --help" lists them.
const std::vector<CliCommand>& CliCommands();
// The entry of a command; null when there is none of that name.
const CliCommand* FindCommand(const std::string& name);

// A command line as read, before anything runs: the command and its
// arguments, or, when the command line is refused, no command and the reason
// (Polish, valid UTF-8). Reads no file and runs nothing.
struct CliParsed {
  const CliCommand* command = nullptr;
  CliArgs args;
  std::string error;
  std::string hint;  // what a mistyped name may have meant, or empty
};
CliParsed ParseCommandLine(const std::vector<std::string>& args);

// Runs one command line (args without the program name). Exit status: 0
// done, 1 the command failed (for example a file that cannot be written, or
// standard output), 2 bad command line (nothing is computed or written).
// Starts the framework as the command line does (no folders are created).
int RunCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                   const CliPainters& painters = {});
// The same with standard input.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CliPainters& painters = {});

// The command line will paint a picture: the program entry then creates the
// application object painting needs. False for a command line that is refused.
bool CommandLinePaints(const std::vector<std::string>& args);

// "oeecalc --help": the synopsis of every command, then their summaries.
std::string CliUsage();
// The synopsis lines of CliUsage, each without its indent.
std::vector<std::string> CliSynopsis();
