// A reader of CSV as spreadsheets write it (RFC 4180): fields separated by
// ",", ";" or a tab; a field in double quotes may hold separators, line
// breaks and doubled quotes. The separator is the one the header line uses
// most in the first record, or the one a first line "sep=X" names (that line
// is skipped). Lines end with LF, CR LF or CR alone, and empty lines are
// skipped. The text is UTF-8, UTF-16 with a byte-order mark, or Windows-1250
// (a file that is not UTF-8): the reader gives every record in UTF-8. A
// UTF-8 byte-order mark is skipped. Records are read one at a time from a
// source of bytes (a file, a pipe or a buffer in memory), so the input may be
// far larger than memory. Standard library only.
//
// A broken record does not stop the reading: it comes back marked bad with
// the first error, and the reader goes on with the next one. A quote inside
// a field without quotes and text after a closing quote are kept as text.
// A quoted field that is never closed, or is closed in a later line and
// followed by text, makes the rest of its first line the field's text; the
// reading goes on with the next line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A place in the input: 1-based line and character (not byte) in that line.
struct CsvPosition {
  int64_t line = 0;
  int32_t column = 0;
};

struct CsvError {
  CsvPosition at;
  int32_t field = 0;    // 1-based field of the record
  std::string message;  // in the chosen language
};

// The encoding of the input. Auto: UTF-16 by its byte-order mark, otherwise
// UTF-8 until the first character that is not valid UTF-8 shows a
// Windows-1250 file (text up to there was ASCII, the same in both).
enum class CsvEncoding { Auto, Utf8, Cp1250, Utf16 };

// The name of an encoding as messages give it ("UTF-8", "Windows-1250").
const char* CsvEncodingName(CsvEncoding e);

struct CsvRecord {
  // The fields' texts without quotes; valid until the next record is read.
  std::vector<std::string_view> fields;
  int64_t line = 0;  // the line the record starts on
  bool bad = false;
  CsvError error;  // the first error of a bad record
};

class CsvReader {
 public:
  // Fills buffer with up to capacity bytes; 0 at the end of the input.
  using Source = std::function<size_t(char* buffer, size_t capacity)>;
  // A record, or the text after a quote that is never closed, is looked at
  // up to this length; a longer line is skipped as a bad record. Also the
  // memory the reader holds.
  static constexpr size_t kMaxRecord = size_t{1} << 20;
  // The buffer starts this large and grows (up to kMaxRecord) only for a
  // record that does not fit.
  static constexpr size_t kFirstCapacity = size_t{1} << 16;

  // separator 0: found from the header line. A source may throw; the
  // exception goes through Next.
  explicit CsvReader(Source source, char separator = 0, CsvEncoding encoding = CsvEncoding::Auto);
  // The whole input in memory (copied piecewise as it is read).
  explicit CsvReader(std::string_view text, char separator = 0, CsvEncoding encoding = CsvEncoding::Auto);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next record; false at the end of the input.
  bool Next(CsvRecord& record);

  // The separator, found when the first record is read.
  char separator() const { return sep_; }
  // Numbers may have a decimal comma: the separator is ";" or a tab.
  bool decimalComma() const { return sep_ == ';' || sep_ == '\t'; }
  // Where field (0-based) of the last record starts.
  CsvPosition Locate(const CsvRecord& record, size_t field) const;
  // The next line is whole in memory (or the input ended): Next will not
  // wait for the source, unless a quoted field goes on past the line.
  bool LineBuffered() const;
  // Bytes of the text taken by the records read so far: of the input as it
  // is for UTF-8, of the text decoded to UTF-8 otherwise (up to three for a
  // byte of Windows-1250, for two of UTF-16).
  uint64_t consumed() const { return consumed_; }
  // The header line ended with CR LF.
  bool crlf() const { return crlf_; }
  // Lines end with CR alone.
  bool crOnly() const { return crOnly_; }
  // The encoding read so far: Utf8 also while every byte was ASCII.
  CsvEncoding encoding() const;
  // The encoding was not said but found from the bytes (Windows-1250).
  bool encodingGuessed() const;
  // In UTF-8 text, bytes that are not UTF-8 are read as Windows-1250 (a name
  // pasted in from a program that writes it): the first lines where that was
  // done so far (up to ten, 1-based, of the text decoded: the reader may be
  // ahead of the records taken) and how many lines in all.
  const std::vector<int64_t>& recodedLines() const;
  int64_t recodedLineCount() const;

 private:
  enum class Step { Done, More, Bad };

  class Decoder;

  bool Fill();
  // Reads the first record whole, skips a byte-order mark and a "sep=" line,
  // and finds the line ends and the separator.
  void Start();
  // The end of the first record from begin_ (past its line end), or
  // npos when more bytes are needed to find it.
  size_t FirstRecordEnd(bool& crOnly, bool& crlf) const;
  // The buffer holds kMaxRecord bytes and they are all read.
  bool Full() const { return end_ == cap_ && cap_ == kMaxRecord; }
  void SetStops();
  Step ParseRecord(CsvRecord& record, size_t& end);
  Step ParseQuoted(CsvRecord& record, size_t& p, size_t fieldStart, bool& lineEnd);
  void Fail(CsvRecord& record, size_t at, std::string message);
  CsvPosition PositionOf(size_t offset) const;

  Source source_;
  std::unique_ptr<Decoder> decoder_;
  std::unique_ptr<char[]> buf_;
  size_t cap_ = 0;
  size_t begin_ = 0;  // the first byte not yet consumed
  size_t end_ = 0;    // the end of the bytes read
  bool eof_ = false;
  bool capped_ = false;  // the record fills the most the buffer holds
  bool started_ = false;
  bool crlf_ = false;
  bool crOnly_ = false;  // every CR read is made an LF
  char sep_ = 0;
  int64_t line_ = 1;     // the line at begin_
  size_t recBegin_ = 0;  // where the record being read starts
  int64_t recLine_ = 1;  // and its line
  uint64_t consumed_ = 0;
  bool quoted_ = false;    // the record has a quoted field
  bool stops_[256] = {};   // the bytes that end an unquoted field
  std::string scratch_;    // fields with doubled quotes, undoubled
  std::string_view text_;  // the in-memory input
};

// A number as spreadsheets write it: blanks around it, a sign, digits with a
// decimal point (also a decimal comma when decimalComma), an exponent, digits
// grouped by threes with a space, U+00A0 or U+202F ("11 469"). No infinity or
// NaN. False for anything else.
bool ParseCsvNumber(std::string_view text, bool decimalComma, double& out);
