// The command line: the calculator's computations without a window.
//   oeecalc report [inputs] [--set A|B] [--convert ecp|count|occ] [--json]
//   oeecalc sets [--json]
//   oeecalc store A|B [inputs] [--set A|B] [--convert ...]
//   oeecalc legend
//   oeecalc render main|sets --out FILE [inputs] [--set A|B] [--convert ...]
//   oeecalc screenshot --out FILE.png [--set A|B]
//   oeecalc batch [FILE.csv|-] [--out FILE|-] [--format csv|jsonl] [--set A|B] [--total] [--picture FILE]
//   oeecalc --version; oeecalc COMMAND --help
// Every command takes --sets-file PATH in place of the default parameter file
// (DefaultSetsFile, app/calc_startup.h). Paths are used byte for byte. What a
// command prints must reach standard output (FinishOutput, app/cli_output.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/calc_startup.h"

class Tcalc_model;
enum class CalcInput : uint8_t;

enum class CliPicture { Main, Sets };

// Commands that paint; installed by the program entry, which owns the GUI
// application object. Each returns the exit status and reports errors on err.
struct CliPainters {
  std::function<int(const Tcalc_model&, CliPicture, const std::string& out, std::ostream& err)> render;
  std::function<int(const std::string& setsFile, int set, const std::string& out, std::ostream& err)> screenshot;
};

// A command line as read, before anything runs.
struct CliRequest {
  std::string command;
  std::vector<std::string> positional;
  std::vector<std::pair<CalcInput, double>> inputs;  // in the order given
  std::optional<int> set;                            // 0 = A, 1 = B
  std::string convert;                               // "", "ecp", "count" or "occ"
  bool json = false;
  std::string setsFile;          // empty: no --sets-file given
  bool defaultSetsFile = false;  // set when running: the start-up unit's file is used
  std::string out;
};

// The command line read (args without the program name): the request, or,
// when the command line is refused, no request and the reason (Polish).
// Reads no file and runs nothing.
struct CliParsed {
  std::optional<CliRequest> request;
  std::string error;
};
CliParsed ParseCommandLine(const std::vector<std::string>& args);

// Runs one command (args without the program name). Exit status: 0 done,
// 1 the command failed (for example a file that cannot be written, or
// standard output), 2 bad command line (nothing is computed or written).
// Starts the framework as the command line does (no folders are created).
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CliPainters& painters = {});

// The case as the window builds it at start: the counters, the framework
// start-up (of the command line: StartFramework, app/calc_startup.h) and the
// cycle time of 2.0 (the stored set is not loaded).
void PrepareCase(Tcalc_model& m);

// The usage text.
std::string CliUsage();
