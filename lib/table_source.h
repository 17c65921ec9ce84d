// Where the rows of a table come from: a header record, then one record per
// row, each with the line (or sheet row) it starts on, read one at a time so
// that the input may be far larger than memory. The batch reads every kind
// of table through this one interface: CSV and JSON lines today
// (CsvTableSource), workbooks and machine event logs beside them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lib/csv_reader.h"

// How the numbers of a table are written when they are text.
enum class TableNumbers {
  Learnt,  // a decimal comma or point, learnt from the cells as they come
  Point,   // a decimal point only (a CSV separated by commas, a workbook's numbers)
};

class TableSource {
 public:
  virtual ~TableSource() = default;

  // The next record (the header first); false at the end of the input. A
  // record's fields stay valid until the next call. Throws PlxError when the
  // input cannot be read.
  virtual bool Next(CsvRecord& record) = 0;
  // Next can give a further record without waiting for more input (a pipe
  // that has sent only part of the table).
  virtual bool LineBuffered() const = 0;
  // Bytes of the input taken by the records read so far, for the progress.
  virtual uint64_t consumed() const = 0;
  // The line of a field (0-based) of the last record read: a quoted field of
  // a CSV may start lines below its record.
  virtual int64_t LineOf(const CsvRecord& record, size_t field) const { return record.line; }

  // How its numbers are written; decimalComma: a comma may be the decimal mark.
  virtual TableNumbers numbers() const = 0;
  virtual bool decimalComma() const = 0;
  // The separator and line end a CSV made from it writes.
  virtual char separator() const = 0;
  virtual bool crlf() const = 0;
  // What the reading has to say once the rows are read (an encoding found
  // from the bytes, lines recoded), each a line for standard error.
  virtual std::vector<std::string> Remarks() const { return {}; }
};

// A table of comma-, semicolon- or tab-separated values.
class CsvTableSource : public TableSource {
 public:
  CsvTableSource(CsvReader::Source source, CsvEncoding encoding) : reader_(std::move(source), 0, encoding) {}

  bool Next(CsvRecord& record) override { return reader_.Next(record); }
  bool LineBuffered() const override { return reader_.LineBuffered(); }
  uint64_t consumed() const override { return reader_.consumed(); }
  int64_t LineOf(const CsvRecord& record, size_t field) const override { return reader_.Locate(record, field).line; }
  TableNumbers numbers() const override {
    return reader_.separator() == ',' ? TableNumbers::Point : TableNumbers::Learnt;
  }
  bool decimalComma() const override { return reader_.decimalComma(); }
  char separator() const override { return reader_.separator(); }
  bool crlf() const override { return reader_.crlf(); }
  std::vector<std::string> Remarks() const override;

 private:
  CsvReader reader_;
};
