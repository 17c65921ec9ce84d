// The command "oeecalc batch": a table of shifts in, every row computed as
// "report" computes it, out as CSV or JSON lines, with the roll-up of the
// whole period and its picture on request.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/batch_rows.h"
#include "app/calc_cli.h"

struct BatchOptions {
  std::string input = "-";  // "-": standard input
  std::string out = "-";    // "-": standard output
  BatchFormat format = BatchFormat::Csv;
  int set = -1;  // start values: -1 the window's design values, 0 set A, 1 set B
  bool total = false;
  std::string picture;
  std::string setsFile;
  int threads = 0;  // 1 or 2; 0: two when the machine has two cores
  bool help = false;
};

// The options of the command (the arguments after "batch"); throws
// std::invalid_argument with a Polish message for a bad command line.
BatchOptions ParseBatchOptions(const std::vector<std::string>& args);

// Runs the command with its options. Exit status: 0 done; 1 bad rows (every
// other row is written), or an input or output that cannot be read or written.
int RunBatchWith(const BatchOptions& options, std::istream& in, std::ostream& out, std::ostream& err,
                 const CliPainters& painters);

// Parses and runs; 2 for a bad command line. setsFile: the default of --sets-file.
int RunBatch(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
             const CliPainters& painters, const std::string& setsFile);

std::string BatchUsage();

// The command will paint a picture (--picture): the program entry then
// creates the application object the painting needs.
bool BatchPaints(const std::vector<std::string>& args);
