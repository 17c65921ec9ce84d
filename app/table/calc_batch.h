// The command "oeecalc batch": a table of shifts in, every row computed as
// "report" computes it, out as CSV or JSON lines, with the roll-up of the
// whole period and its picture on request.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command/cli_command.h"
#include "app/table/batch_rows.h"
#include "lib/table_source.h"

// The groups a batch keeps at most unless --max-groups says otherwise: a
// column with a value per row (grouping by the wrong column) is said at once
// instead of filling the memory.
inline constexpr uint64_t kDefaultMaxGroups = 500000;

struct BatchOptions {
  std::string command = "batch";  // the command whose messages these are
  std::string input = "-";        // "-": standard input
  std::string out = "-";          // "-": standard output
  BatchFormat format = BatchFormat::Csv;
  int set = -1;  // start values: -1 the window's design values, 0 set A, 1 set B
  bool total = false;
  std::string picture;
  std::string setsFile;
  bool namedSetsFile = false;  // setsFile was given: it must be there
  int threads = 0;             // 1 or 2; 0: two when the machine has two cores
  CsvEncoding encoding = CsvEncoding::Auto;
  std::string sheet;     // of a workbook: a name or number, empty for the first
  bool summary = false;  // the closing line on err also when it is not a terminal
  std::string group;     // carried columns, comma-separated, to roll up by
  BatchPeriod period = BatchPeriod::None;
  std::string date;                          // the carried column of the dates for period
  DateOrder dateOrder = DateOrder::Unknown;  // of day and month in "3/4/2024"
  bool onlyGroups = false;
  bool groupsInInputOrder = false;
  uint64_t maxGroups = kDefaultMaxGroups;  // more groups than this stop the batch
  std::string report;                      // the period report as PDF
  std::string trend;                       // its trend picture, PNG or SVG
  std::string pareto;                      // its loss Pareto, PNG or SVG
  std::string title;                       // the report's title
  std::optional<double> target;            // the OEE target of the report, percent
  bool sortBest = false;                   // the report's groups best first, not worst first
  bool help = false;
};

namespace batch_files {
class Input;
}
// Makes the source of the rows from the opened input: the batch's is a CSV
// table or a workbook's sheet, by the input's content (CsvSource); another
// command reads another kind of table.
using TableSourceMaker = std::function<std::unique_ptr<TableSource>(batch_files::Input&, const BatchOptions&)>;
std::unique_ptr<TableSource> CsvSource(batch_files::Input& input, const BatchOptions& options);

// Runs the command with its options. Exit status: 0 done; 1 bad rows (every
// other row is written, each bad one named on err). An input or output that
// cannot be read or written throws PlxError.
int RunBatchWith(const BatchOptions& options, std::istream& in, std::ostream& out, std::ostream& err,
                 const CliPainters& painters, const TableSourceMaker& makeSource = CsvSource);

// The options of the command as given (a command that takes the batch's
// options reads them the same way). Throws UsageError.
BatchOptions BatchOptionsOf(const CliArgs& a, const CliContext& c);

// The command's entry in the command table; pictureEndings: the endings of
// --picture.
CliCommand BatchCommand(const std::string& png, const std::string& svg);
