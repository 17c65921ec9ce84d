// Workbooks as tables: the rows of one sheet of an .xlsx (Office Open XML),
// .ods (OpenDocument) or .xls (Excel 97-2003) file, each cell as the text the
// batch's row model reads. The ZIP containers are read with libzip, their XML
// parts with expat, event by event, so that a sheet is streamed and memory
// does not grow with its rows (only the shared strings of an .xlsx are held,
// as they must be); an .xls, at most 65536 rows, is read with libfreexl.
//
// Cells become text: a number as the shortest text with a decimal point that
// reads back to the same double ("2.5", "480"); a date as "2024-03-04", with
// " 06:00:00" when it has a time; a time-only cell as a duration "8:00:00"
// (hours may exceed 24); a boolean as "1" or "0"; text as it is. A formula
// gives its stored value; one without a value makes its row bad. A record's
// line is the sheet's row number. Empty rows are left out.
//
// Bounded: a part of the ZIP may not unpack to more than its limit
// (kMaxSheetPart for a sheet, kMaxStringsPart for the shared strings,
// kMaxOtherPart for the rest), nor, past kRatioFrom bytes, to more than
// kMaxRatio times its packed size (deflate cannot pack real sheets so tight;
// only a ZIP bomb gets there). Such a part, an encrypted (password-protected)
// workbook, a missing part and a damaged one throw PlxError naming the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/table_source.h"

enum class WorkbookKind { None, Xlsx, Ods, Xls };

namespace workbook {
constexpr uint64_t kMaxSheetPart = uint64_t{4} << 30;
constexpr uint64_t kMaxStringsPart = uint64_t{512} << 20;
constexpr uint64_t kMaxOtherPart = uint64_t{64} << 20;
constexpr uint64_t kRatioFrom = uint64_t{64} << 20;
constexpr uint64_t kMaxRatio = 800;
// The widest row taken: the columns a sheet of Excel has (A to XFD).
constexpr size_t kMaxColumns = 16384;

class SheetReader;
struct Row;
}  // namespace workbook

// Whether the first bytes of a file are those of a ZIP or of an OLE2
// compound file, which may be workbooks.
bool MayBeWorkbook(std::string_view head);
// The kind of workbook the file at path is, by its content (head: its first
// bytes): a ZIP holding xl/workbook.xml is .xlsx, one whose mimetype is that
// of an OpenDocument spreadsheet is .ods, an OLE2 compound file is .xls;
// None for anything else (a CSV). Throws PlxError for a ZIP or compound file
// that is no workbook or cannot be read; shown names the file.
WorkbookKind WorkbookKindOf(std::string_view head, const std::string& path, const std::string& shown);

class WorkbookTableSource : public TableSource {
 public:
  // Opens the sheet of the workbook at path: sheet a name or a 1-based
  // number, empty for the first. A sheet that is not there is refused with
  // the list of the sheets. temporary: the file is removed when the source
  // is destroyed. Throws PlxError naming shown.
  WorkbookTableSource(const std::string& path, WorkbookKind kind, const std::string& sheet, const std::string& shown,
                      bool temporary = false);
  ~WorkbookTableSource() override;

  bool Next(CsvRecord& record) override;
  bool LineBuffered() const override { return true; }  // the whole file is there
  uint64_t consumed() const override;
  TableNumbers numbers() const override { return TableNumbers::Point; }
  bool decimalComma() const override { return false; }
  char separator() const override { return ','; }
  bool crlf() const override { return false; }
  std::vector<std::string> Remarks() const override { return remarks_; }

 private:
  std::unique_ptr<workbook::SheetReader> reader_;
  std::string path_;
  bool temporary_;
  bool headerRead_ = false;
  size_t width_ = 0;  // of the header, which every record is padded to
  std::unique_ptr<workbook::Row> row_;
  std::vector<std::string> remarks_;
};
