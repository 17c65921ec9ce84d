/*
 * Decides whether the batch's input is a workbook or a CSV table from its first bytes, and writes
 * the batch's rows as an .xlsx workbook through libxlsxwriter. OpenTable peeks at the head of the
 * input; for a workbook arriving on a pipe or a stream it first copies the rest into a temporary
 * file with Spool, because the workbook path is read from a file. XlsxSink takes the CSV text that
 * BatchWriter produced, parses it again with CsvReader and types each cell by where its column
 * falls: carried cells, inputs, the six shares, MTTR and MTBF, and the status. Its workbook lives
 * in a temporary file that Finish closes and copies to the output, and the destructor always
 * unlinks.
 */
#include "app/table/batch_workbook.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "app/command/cli_command.h"
#include "app/command/cli_output.h"
#include "app/model/calc_model.h"
#include "app/table/batch_files.h"
#include "lib/PlxError.h"
#include "lib/PlxTranslation.h"
#include "lib/uPLXL_Strings.h"
#include "lib/workbook_source.h"

namespace {

// A temporary file's path in TMPDIR (or /tmp), made and closed; fd gets it
// open when asked for.
std::string TemporaryFile(const char* ending, int* fd = nullptr) {
  // An unset or empty TMPDIR falls back to /tmp.
  const char* dir = std::getenv("TMPDIR");
  // mkstemps replaces the six X's and keeps the last strlen(ending) bytes, so the file keeps its
  // ending, e.g. /tmp/oeecalc-a1B2c3.xlsx.
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/oeecalc-XXXXXX" + ending;
  const int made = ::mkstemps(path.data(), static_cast<int>(std::strlen(ending)));
  // errno still holds mkstemps' failure here, so the message names its cause.
  if (made < 0) throw PlxError(FileFailure(FileAction::Write, path, errno));
  // When fd is passed, the caller owns the open descriptor and must close it; otherwise only the
  // created empty file remains.
  if (fd)
    *fd = made;
  else
    ::close(made);
  return path;
}

// Copies the rest of the input into a temporary file.
std::string Spool(batch_files::Input& input) {
  int fd = -1;
  const std::string path = TemporaryFile(".tmp", &fd);
  // The input is copied in 64 KiB pieces.
  std::vector<char> buffer(size_t{1} << 16);
  // On any failure, the descriptor is closed and the half-written file is unlinked before the
  // exception goes on, so a failed copy leaves no temporary file behind.
  try {
    // Read returning 0 ends the copy.
    for (size_t n; (n = input.Read(buffer.data(), buffer.size())) > 0;)
      for (size_t at = 0; at < n;) {
        // write may take fewer bytes than asked for, so the inner loop continues from at until the
        // whole piece is out.
        const ssize_t w = ::write(fd, buffer.data() + at, n - at);
        // An interrupted write is retried rather than treated as a failure.
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) throw PlxError(FileFailure(FileAction::Write, path, errno));
        at += static_cast<size_t>(w);
      }
  } catch (...) {
    ::close(fd);
    ::unlink(path.c_str());
    throw;
  }
  ::close(fd);
  return path;
}

}  // namespace

std::unique_ptr<TableSource> OpenTable(batch_files::Input& input, CsvEncoding encoding, const std::string& sheet) {
  // as many of the first 8 bytes as tell a workbook from a CSV
  const std::string_view head = input.Peek(8, [](std::string_view start) {
    // The predicate holds once the bytes seen so far can begin neither signature (only the first
    // four bytes are compared with the four-byte one); an empty start never holds.
    return !start.empty() && !std::string_view("PK\x03\x04").starts_with(start.substr(0, 4)) &&
           !std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8).starts_with(start);
  });
  if (MayBeWorkbook(head)) {
    // a pipe is copied whole: a ZIP is read from its end
    const bool spooled = input.streaming() || input.path() == "-";
    // A regular file named by path is read in place; only a pipe, a stream or "-" gets the
    // temporary copy.
    const std::string path = spooled ? Spool(input) : input.path();
    WorkbookKind kind = WorkbookKind::None;
    // If WorkbookKindOf throws, the spooled copy is removed here, since no source exists yet to
    // take the path.
    try {
      kind = WorkbookKindOf(head, path, input.name());
    } catch (...) {
      if (spooled) ::unlink(path.c_str());
      throw;
    }
    return std::make_unique<WorkbookTableSource>(path, kind, sheet, input.name(), spooled);
  }
  // --sheet only makes sense for a workbook, so asking for one of a CSV is a usage error rather
  // than being ignored.
  if (!sheet.empty())
    throw UsageError("--sheet: " + TrArgs("%1 nie jest skoroszytem (.xlsx, .ods, .xls)", {input.name()}));
  // The lambda captures input by reference, so input must outlive the returned source.
  return std::make_unique<CsvTableSource>(
      [&input](char* buffer, size_t capacity) { return input.Read(buffer, capacity); }, encoding);
}

// Compares the last five bytes without regard to case: "Out.XLSX" is true, while "a.xls" and paths
// shorter than five bytes are false.
bool IsXlsxPath(std::string_view path) {
  if (path.size() < 5) return false;
  std::string ending(path.substr(path.size() - 5));
  // tolower gets the byte as unsigned char, since a negative char other than EOF is undefined for
  // it.
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == ".xlsx";
}

// ---------------------------------------------------------------------------

namespace {

// The columns after the carried ones and the inputs: 6 shares, MTTR, MTBF
// and the status.
constexpr size_t kShares = 6;

// The whole text must be one finite double: "2.5" and "1e5" pass; "", "2.5 ", "inf" and "nan" fail
// (from_chars also takes no leading '+' or blank).
bool Number(std::string_view text, double& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// A carried cell that is a number written as a workbook writes it back
// ("2.5", not "2.50" or "1e5"): stored as a number, it reads back the same.
bool PlainNumber(std::string_view text, double& value) {
  // The test is a round trip: "2.5" gives 2.5, which prints "2.5" and so becomes a number; "2.50",
  // "007" and "1e5" print as "2.5", "7" and "100000" and stay text.
  if (!Number(text, value)) return false;
  // 400 bytes hold any finite double in fixed notation, whose longest form (the smallest
  // subnormal) is about 326 characters.
  char shortest[400];
  const auto r = std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::fixed);
  return r.ec == std::errc() && std::string_view(shortest, static_cast<size_t>(r.ptr - shortest)) == text;
}

// A share in percent ("83.33") as the fraction it is (0.8333), read from
// the text with its point moved, so that it is the double nearest to it.
bool Share(std::string_view text, double& value) {
  // The point is moved two places left in the text instead of dividing by 100, which would round
  // twice. Examples: "83.33" becomes "0.8333", "5.5" becomes "0.055", "100" becomes "1.00" and
  // "-12.5" becomes "-0.125".
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  const size_t point = std::min(text.find('.'), text.size());
  std::string digits = std::string(text.substr(0, point));
  if (point < text.size()) digits += text.substr(point + 1);
  // Anything but digits around at most one point fails ("83.3%", "1.2.3", "."), and the cell falls
  // to the later branches of Cell.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::string whole = point >= 2 ? std::string(text.substr(0, point - 2)) : "";
  std::string moved = (negative ? "-" : "") + (whole.empty() ? "0" : whole) + "." +
                      std::string(2 - std::min<size_t>(point, 2), '0') + digits.substr(point >= 2 ? point - 2 : 0);
  return Number(moved, value);
}

// "12:34:56" or "3D 12:34:56" as seconds.
bool Duration(std::string_view text, double& seconds) {
  int64_t days = 0, h = 0, m = 0, s = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  const size_t d = text.find("D ");
  if (d != std::string_view::npos) {
    // The days before "D " must be digits that fill that part exactly; "3D 12:34:56" gives days 3.
    if (std::from_chars(p, p + d, days).ptr != p + d) return false;
    p += d + 2;
  }
  auto part = [&](int64_t& v, bool last) {
    const auto r = std::from_chars(p, end, v);
    if (r.ec != std::errc()) return false;
    p = r.ptr;
    if (last) return p == end;
    // Hours and minutes must each be followed by ':', and the seconds must end the text, so "8:00"
    // and "8:00:00x" are rejected.
    return p < end && *p++ == ':';
  };
  if (!part(h, false) || !part(m, false) || !part(s, true)) return false;
  // For "3D 12:34:56": ((3·24+12)·60+34)·60+56 = 304496 seconds.
  seconds = static_cast<double>(((days * 24 + h) * 60 + m) * 60 + s);
  return true;
}

}  // namespace

// The temporary file is created empty first, so the workbook has a unique path to write to.
XlsxSink::XlsxSink(size_t carried, size_t inputs) : carried_(carried), inputs_(inputs), path_(TemporaryFile(".xlsx")) {
  lxw_workbook_options options{};
  // In constant-memory mode, libxlsxwriter writes each row out as the next one begins, so cells
  // must come in row order; Add keeps to this by moving row_ forward only.
  options.constant_memory = LXW_TRUE;
  book_ = workbook_new_opt(path_.c_str(), &options);
  // A failed workbook leaves the empty temporary file, which is removed before throwing.
  if (!book_) {
    ::unlink(path_.c_str());
    throw PlxError(FileFailure(FileAction::Write, path_, errno));
  }
  sheet_ = workbook_add_worksheet(book_, Tr("Zmiany"));
  // a format like the default one is looked up on every cell it is given
  // to: the plain cells get none
  text_[1] = workbook_add_format(book_);
  // Index 0 of each format pair is plain and index 1 is bold. text_[0] stays null, so plain text
  // and numbers use the default format.
  for (int bold = 0; bold < 2; ++bold) {
    percent_[bold] = workbook_add_format(book_);
    format_set_num_format(percent_[bold], "0.00%");
    duration_[bold] = workbook_add_format(book_);
    // "[h]" lets durations past 24 hours show their total hours rather than wrapping.
    format_set_num_format(duration_[bold], "[h]:mm:ss");
    if (bold)
      for (lxw_format* f : {text_[1], percent_[1], duration_[1]}) format_set_bold(f);
  }
  // The header row stays in view while scrolling.
  worksheet_freeze_panes(sheet_, 1, 0);
}

XlsxSink::~XlsxSink() {
  // book_ is still set only when Finish did not run; closing here just releases the library's
  // state before the temporary file is removed.
  if (book_) workbook_close(book_);  // an unfinished workbook: nothing of it is kept
  ::unlink(path_.c_str());
}

void XlsxSink::Cell(size_t column, std::string_view text, bool bold) {
  // An empty field leaves the cell blank rather than writing an empty string.
  if (text.empty()) return;
  const auto c = static_cast<lxw_col_t>(column);
  double value = 0;
  double width = 0;
  lxw_error written = LXW_NO_ERROR;
  // result is the index among the columns after the inputs. With 2 carried and 3 input columns,
  // column 5 is 0 (COP), column 11 is 6 (MTTR) and column 13 is 8 (status); carried and input
  // columns get SIZE_MAX.
  const size_t result = column >= carried_ + inputs_ ? column - carried_ - inputs_ : SIZE_MAX;
  // The header row is always bold text; a carried cell becomes a number only when PlainNumber
  // accepts it, and otherwise stays text.
  if (row_ == 0 || (column < carried_ && !PlainNumber(text, value))) {
    written = worksheet_write_string(sheet_, row_, c, std::string(text).c_str(), text_[bold || row_ == 0]);
  } else if (result < kShares && Share(text, value)) {
    written = worksheet_write_number(sheet_, row_, c, value, percent_[bold]);
  } else if ((result == kShares || result == kShares + 1) && Duration(text, value)) {
    // Spreadsheet times count days, so seconds are divided by 86400; such a column is kept at
    // least 9 wide for the h:mm:ss display.
    written = worksheet_write_number(sheet_, row_, c, value / 86400, duration_[bold]);
    width = 9;
  } else if ((result != SIZE_MAX && result > kShares + 1) || !Number(text, value)) {
    written = worksheet_write_string(sheet_, row_, c, std::string(text).c_str(), text_[bold]);
  } else {
    written = worksheet_write_number(sheet_, row_, c, value, text_[bold]);
  }
  if (written != LXW_NO_ERROR) throw PlxError(TrArgs("nie można zapisać skoroszytu: %1", {lxw_strerror(written)}));
  // the width of a column: its longest text in characters, within reason
  width = std::max(width, std::min<double>(static_cast<double>(Utf8Chars(text)) + 2, 60));
  if (widths_.size() <= column) widths_.resize(column + 1, 8);
  widths_[column] = std::max(widths_[column], width);
}

void XlsxSink::Add(std::string_view csv, bool rollups) {
  // The text is read back with ',' and UTF-8, which is how RunBatchWith has BatchWriter produce it
  // when the output is a workbook.
  CsvReader reader(csv, ',', CsvEncoding::Utf8);
  CsvRecord record;
  while (reader.Next(record)) {
    // LXW_ROW_MAX is the sheet's row limit; writing past it fails with a message rather than being
    // cut short without a word.
    if (row_ >= LXW_ROW_MAX) throw PlxError(Tr("nie można zapisać skoroszytu: więcej wierszy niż 1 048 576"));
    // rollups makes the whole batch of rows bold, which is why group and TOTAL rows are handed
    // over separately from shift rows.
    for (size_t c = 0; c < record.fields.size(); ++c) Cell(c, record.fields[c], rollups);
    columns_ = std::max(columns_, record.fields.size());
    ++row_;
  }
}

void XlsxSink::Finish(batch_files::Output& output) {
  for (size_t c = 0; c < widths_.size(); ++c)
    worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths_[c], nullptr);
  // The filter covers the header through the last row written, over the widest record seen.
  if (columns_ > 0 && row_ > 0) worksheet_autofilter(sheet_, 0, 0, row_ - 1, static_cast<lxw_col_t>(columns_ - 1));
  const lxw_error closed = workbook_close(book_);
  // book_ is cleared before the status is checked, so the destructor never closes the workbook a
  // second time, even after a failed close.
  book_ = nullptr;
  if (closed != LXW_NO_ERROR) throw PlxError(TrArgs("nie można zapisać skoroszytu: %1", {lxw_strerror(closed)}));
  std::ifstream file(path_, std::ios::binary);
  std::vector<char> buffer(size_t{1} << 16);
  // The loop also runs for the final short read, whose byte count is gcount even though read
  // reported failure.
  while (file.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || file.gcount() > 0)
    output.Write(std::string_view(buffer.data(), static_cast<size_t>(file.gcount())));
  if (file.bad()) throw PlxError(FileFailure(FileAction::Read, path_, errno));
}
