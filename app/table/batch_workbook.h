// Workbooks in the batch: the table read from an .xlsx, .ods or .xls when
// the input's content is one (a CSV otherwise), and the rows written as an
// .xlsx workbook.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/csv_reader.h"
#include "lib/table_source.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace batch_files {
class Input;
class Output;
}  // namespace batch_files

// The source of the rows of the opened input, by its content: a workbook's
// sheet (sheet: a name or number, empty for the first) or a CSV table read
// in encoding. A workbook on a pipe is copied to a temporary file first (its
// container is read out of order). Throws PlxError when it cannot be read,
// UsageError for a sheet asked of a CSV.
std::unique_ptr<TableSource> OpenTable(batch_files::Input& input, CsvEncoding encoding, const std::string& sheet);

// Whether --out names a workbook (the ending .xlsx, any letter case).
bool IsXlsxPath(std::string_view path);

// The rows of the batch as an .xlsx workbook, written in libxlsxwriter's
// constant-memory mode: the CSV text BatchWriter makes of them (separator
// ",") is read back a block at a time and each cell written typed by its
// column: inputs as numbers, the shares as numbers with a percent format of
// two decimals, MTTR and MTBF as durations, carried cells as numbers when
// they are exactly one, else text. The header is bold, frozen and filtered,
// the roll-up rows bold, the columns as wide as their texts. The workbook
// goes to a temporary file and then to the output, whole.
class XlsxSink {
 public:
  // carried: how many carried columns come first.
  // carried: the carried columns, inputs: the input columns after them.
  XlsxSink(size_t carried, size_t inputs);
  ~XlsxSink();
  XlsxSink(const XlsxSink&) = delete;
  XlsxSink& operator=(const XlsxSink&) = delete;

  // Rows of CSV text (the header first of all); rollups: group and TOTAL rows.
  void Add(std::string_view csv, bool rollups);
  // Closes the workbook and writes it to output. Throws PlxError.
  void Finish(batch_files::Output& output);

 private:
  void Cell(size_t column, std::string_view text, bool bold);

  size_t carried_;
  size_t inputs_;
  std::string path_;
  lxw_workbook* book_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format *text_[2] = {}, *percent_[2] = {}, *duration_[2] = {};
  uint32_t row_ = 0;
  size_t columns_ = 0;
  std::vector<double> widths_;
};
