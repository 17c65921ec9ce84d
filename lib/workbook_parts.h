// The parts the workbook readers share (lib/workbook_source.h): a sheet's
// rows as they come, the ZIP container and its parts read in pieces within
// their limits, an event-driven XML parse of a part that can pause after a
// row, and the texts cells become.
#pragma once

#include <expat.h>
#include <zip.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/workbook_source.h"

namespace workbook {

// A row of a sheet with a non-empty cell.
struct Row {
  int64_t number = 0;              // 1-based, the sheet's
  std::vector<std::string> cells;  // by column, up to the last non-empty one
  std::string error;               // what makes the row bad (a formula without a value)
  // Merged cells that start in the row: first column and how many columns.
  std::vector<std::pair<size_t, size_t>> spans;
};

class SheetReader {
 public:
  virtual ~SheetReader() = default;
  // The next row with a non-empty cell; false at the end of the sheet.
  virtual bool NextRow(Row& row) = 0;
  // Gives the columns a merged cell of the header row covers its value.
  virtual void SpreadMerges(Row& header);
  // Bytes of the sheet unpacked so far.
  virtual uint64_t consumed() const { return 0; }
};

// The message for an encrypted workbook.
std::string Protected(const std::string& shown);

// The sheet a workbook's reader opens: a name, a 1-based number, or the
// first (empty). The message for one that is not among names.
std::string MissingSheet(const std::string& shown, const std::string& sheet, const std::vector<std::string>& names);
// The index of sheet among names, -1 for none.
int FindSheet(const std::string& sheet, const std::vector<std::string>& names);

std::unique_ptr<SheetReader> OpenXlsx(const std::string& path, const std::string& sheet, const std::string& shown);
std::unique_ptr<SheetReader> OpenOds(const std::string& path, const std::string& sheet, const std::string& shown);
std::unique_ptr<SheetReader> OpenXls(const std::string& path, const std::string& sheet, const std::string& shown);

// A ZIP archive opened for reading; throws PlxError naming shown when the
// file is no ZIP or is damaged.
class ZipArchive {
 public:
  ZipArchive(const std::string& path, const std::string& shown);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // The index of an entry, -1 when there is none.
  int64_t Locate(const std::string& name) const;
  zip_t* get() const { return zip_; }
  const std::string& shown() const { return shown_; }

 private:
  zip_t* zip_ = nullptr;
  std::string shown_;
};

// An entry of the archive unpacked piece by piece, at most limit bytes
// (and within kMaxRatio of its packed size). Throws PlxError when the entry
// is missing, encrypted, damaged or too large.
class ZipPart {
 public:
  ZipPart(const ZipArchive& zip, const std::string& name, uint64_t limit);
  ~ZipPart();
  ZipPart(const ZipPart&) = delete;
  ZipPart& operator=(const ZipPart&) = delete;

  // Up to capacity bytes; 0 at the end.
  size_t Read(char* buffer, size_t capacity);
  uint64_t unpacked() const { return unpacked_; }

 private:
  [[noreturn]] void TooLarge(bool ratio) const;

  const ZipArchive& zip_;
  std::string name_;
  zip_file_t* file_ = nullptr;
  uint64_t limit_;
  uint64_t packed_ = 0;
  uint64_t unpacked_ = 0;
};

// Reads a whole small part into text (the limit is kMaxOtherPart).
std::string ReadSmallPart(const ZipArchive& zip, const std::string& name);

// The parse of one part with expat: the handlers get local names ("c" for
// "x:c"); with namespaces, expat resolves them and attributes are named
// "uri|local" (the parts of an .xlsx are parsed faster without). A handler
// may Pause() the parse, which then returns and goes on where it stopped at
// the next Parse().
class XmlPart {
 public:
  XmlPart(const ZipArchive& zip, const std::string& name, uint64_t limit, bool namespaces = false);
  virtual ~XmlPart();
  XmlPart(const XmlPart&) = delete;
  XmlPart& operator=(const XmlPart&) = delete;

  // True when a handler paused, false at the end of the part. Throws
  // PlxError for XML that is not well formed.
  bool Parse();
  uint64_t unpacked() const { return part_.unpacked(); }

 protected:
  virtual void Start(std::string_view name, const char** attributes) = 0;
  virtual void End(std::string_view name) = 0;
  // Character data, only while wantText_ is set.
  virtual void Text(std::string_view) {}
  void Pause();
  const ZipArchive& zip() const { return zip_; }
  // The line of the part being parsed, for messages.
  int64_t line() const;
  [[noreturn]] void Damaged(const std::string& why) const;
  // The value of the attribute with that local name, nullptr when absent.
  static const char* Attribute(const char** attributes, std::string_view local);

  bool wantText_ = false;

 private:
  static void OnStart(void* self, const char* name, const char** attributes);
  static void OnEnd(void* self, const char* name);
  static void OnText(void* self, const char* text, int length);

  ZipPart part_;
  const ZipArchive& zip_;
  std::string name_;
  XML_Parser parser_;
  std::exception_ptr failure_;  // thrown in a handler, thrown again by Parse
  bool paused_ = false;
  bool last_ = false;  // the last piece of the part is in the parser
  bool done_ = false;
};

// The local part of a name ("x:c" and "uri|c" are "c").
std::string_view LocalName(const char* name);

// The texts of cells.
// A number: the shortest text with a decimal point that reads back to it.
void NumberText(double value, std::string& out);
// A serial date of the 1900 system (Excel's 29 February 1900 included) or
// of the 1904 one; false for a serial no date has (then it is a number).
bool SerialDateText(double serial, bool date1904, std::string& out);
// A time of day or a duration in days as "8:00:00", hours past 24 allowed.
void DurationText(double days, std::string& out);
// An ISO 8601 date ("2024-03-04", "2024-03-04T06:00:00.5Z") as
// "2024-03-04 06:00:00"; false when it is none.
bool IsoDateText(std::string_view iso, std::string& out);
// An ISO 8601 duration ("PT8H00M00S", "P1DT2H") as "26:00:00".
bool IsoDurationText(std::string_view iso, std::string& out);

// What a number format of a spreadsheet shows: a number, a date (maybe with
// a time), or a time only.
enum class FormatKind { Number, Date, Time };
FormatKind KindOfFormat(std::string_view code);
FormatKind KindOfBuiltinFormat(int id);

}  // namespace workbook
