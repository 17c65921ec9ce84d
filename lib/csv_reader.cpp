#include "lib/csv_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

size_t CountNewlines(const char* from, const char* to) { return static_cast<size_t>(std::count(from, to, '\n')); }

}  // namespace

CsvReader::CsvReader(Source source, char separator)
    : source_(std::move(source)), buf_(new char[kFirstCapacity + 1]), cap_(kFirstCapacity), sep_(separator) {}

CsvReader::CsvReader(std::string_view text, char separator) : CsvReader(Source(), separator) {
  text_ = text;
  source_ = [this](char* buffer, size_t capacity) {
    const size_t n = std::min(capacity, text_.size());
    if (n != 0) std::memcpy(buffer, text_.data(), n);  // an empty view may have no data
    text_.remove_prefix(n);
    return n;
  };
}

CsvReader::~CsvReader() = default;

bool CsvReader::Fill() {
  if (begin_ > 0) {
    std::memmove(buf_.get(), buf_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  } else if (end_ == cap_ && cap_ < kMaxRecord) {
    // one record fills the buffer: room for a longer one, up to kMaxRecord
    const size_t cap = std::min(cap_ * 4, kMaxRecord);
    std::unique_ptr<char[]> bigger(new char[cap + 1]);
    std::memcpy(bigger.get(), buf_.get(), end_);
    buf_ = std::move(bigger);
    cap_ = cap;
  }
  if (!eof_ && end_ < cap_) {
    const size_t n = source_(buf_.get() + end_, cap_ - end_);
    if (n == 0) eof_ = true;
    end_ += n;
  }
  buf_[end_] = '\n';  // stops the scan of a field at the end of the bytes read
  return end_ > begin_;
}

void CsvReader::DetectSeparator() {
  static constexpr char kBom[] = "\xEF\xBB\xBF";
  if (end_ - begin_ >= 3 && std::memcmp(buf_.get() + begin_, kBom, 3) == 0) {
    begin_ += 3;
    consumed_ += 3;
  }
  const char* p = buf_.get() + begin_;
  const char* e = buf_.get() + end_;
  const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(e - p)));
  if (nl) {
    crlf_ = nl > p && nl[-1] == '\r';
    e = nl;
  }
  if (sep_ != 0) return;
  size_t comma = 0, semicolon = 0, tab = 0;
  bool quoted = false;
  for (; p < e; ++p) {
    if (*p == '"') quoted = !quoted;
    if (quoted) continue;
    comma += *p == ',';
    semicolon += *p == ';';
    tab += *p == '\t';
  }
  sep_ = ',';
  if (semicolon > comma) sep_ = ';';
  if (tab > std::max(comma, semicolon)) sep_ = '\t';
}

void CsvReader::SetStops() {
  for (unsigned char c :
       {static_cast<unsigned char>(sep_), static_cast<unsigned char>('\n'), static_cast<unsigned char>('"')})
    stops_[c] = true;
}

CsvPosition CsvReader::PositionOf(size_t offset) const {
  const char* base = buf_.get();
  CsvPosition at;
  at.line = recLine_ + static_cast<int64_t>(CountNewlines(base + recBegin_, base + offset));
  size_t lineStart = offset;
  while (lineStart > recBegin_ && base[lineStart - 1] != '\n') --lineStart;
  at.column = 1;
  for (size_t i = lineStart; i < offset; ++i) at.column += (static_cast<unsigned char>(base[i]) & 0xC0) != 0x80;
  return at;
}

CsvPosition CsvReader::Locate(const CsvRecord&, size_t field) const {
  // the record read again up to the field
  const char* base = buf_.get();
  size_t p = recBegin_;
  for (size_t k = 0; k < field && p < end_; ++k) {
    bool quoted = false;
    for (; p < end_ && (quoted || (base[p] != sep_ && base[p] != '\n')); ++p)
      if (base[p] == '"') quoted = !quoted;
    if (p < end_ && base[p] == sep_) ++p;
  }
  return PositionOf(p);
}

void CsvReader::Fail(CsvRecord& record, size_t at, std::string message) {
  if (record.bad) return;
  record.bad = true;
  record.error.at = PositionOf(at);
  record.error.field = static_cast<int32_t>(record.fields.size() + 1);
  record.error.message = std::move(message);
}

// A quoted field from fieldStart. On Done, p is past the field's separator
// or line end and lineEnd says which; a broken field ends the record with
// the rest of its first line.
CsvReader::Step CsvReader::ParseQuoted(CsvRecord& record, size_t& p, size_t fieldStart, bool& lineEnd) {
  const char* base = buf_.get();
  // more of the input is needed, unless the record cannot grow
  auto more = [&] { return capped_ ? Step::Bad : Step::More; };
  auto broken = [&](const char* message) {
    Fail(record, fieldStart, message);
    const void* nl = std::memchr(base + fieldStart, '\n', end_ - fieldStart);
    if (!nl && !eof_) return Step::Bad;  // a line longer than a record may be
    size_t stop = nl ? static_cast<size_t>(static_cast<const char*>(nl) - base) : end_;
    p = nl ? stop + 1 : stop;
    if (stop > fieldStart && base[stop - 1] == '\r') --stop;
    record.fields.emplace_back(base + fieldStart, stop - fieldStart);
    lineEnd = true;
    return Step::Done;
  };

  size_t q = fieldStart + 1;
  bool doubled = false;
  size_t close;
  for (;;) {
    const void* hit = std::memchr(base + q, '"', end_ - q);
    if (!hit) return eof_ || capped_ ? broken("niezamknięty cudzysłów") : Step::More;
    const size_t h = static_cast<size_t>(static_cast<const char*>(hit) - base);
    if (h + 1 == end_ && !eof_) return more();  // a doubled quote or the closing one
    if (h + 1 < end_ && base[h + 1] == '"') {
      doubled = true;
      q = h + 2;
      continue;
    }
    close = h;
    break;
  }

  // what follows the closing quote
  size_t a = close + 1;
  lineEnd = false;
  if (a < end_ && base[a] == '\r') {
    if (a + 1 == end_ && !eof_) return more();
    if (a + 1 == end_ || base[a + 1] == '\n') ++a;
  }
  if (a == end_ && !eof_) return more();
  if (a < end_ && base[a] != sep_ && base[a] != '\n') {
    // text after the closing quote
    if (std::memchr(base + fieldStart, '\n', close - fieldStart)) return broken("tekst po cudzysłowie zamykającym");
    Fail(record, a, "tekst po cudzysłowie zamykającym");
    size_t x = a;
    while (x < end_ && base[x] != sep_ && base[x] != '\n') ++x;
    if (x == end_ && !eof_) return more();
    size_t stop = x;
    if (x < end_ && base[x] == '\n' && stop > fieldStart && base[stop - 1] == '\r') --stop;
    record.fields.emplace_back(base + fieldStart, stop - fieldStart);
    lineEnd = x == end_ || base[x] == '\n';
    p = x == end_ ? x : x + 1;
    return Step::Done;
  }

  if (doubled) {
    // undoubled in scratch_, which never grows during one record: the fields
    // in it stay where they are
    if (scratch_.empty() && scratch_.capacity() < end_ - begin_) scratch_.reserve(end_ - begin_);
    const size_t at = scratch_.size();
    for (size_t i = fieldStart + 1; i < close; ++i) {
      scratch_ += base[i];
      if (base[i] == '"') ++i;
    }
    record.fields.emplace_back(scratch_.data() + at, scratch_.size() - at);
  } else {
    record.fields.emplace_back(base + fieldStart + 1, close - fieldStart - 1);
  }
  lineEnd = a == end_ || base[a] == '\n';
  p = a == end_ ? a : a + 1;
  return Step::Done;
}

CsvReader::Step CsvReader::ParseRecord(CsvRecord& record, size_t& end) {
  record.fields.clear();
  scratch_.clear();
  quoted_ = false;
  record.bad = false;
  record.error = CsvError();
  recBegin_ = begin_;
  recLine_ = line_;
  const char* base = buf_.get();
  const char sep = sep_;
  size_t p = begin_;
  for (;;) {
    const size_t fieldStart = p;
    if (p < end_ && base[p] == '"') {
      quoted_ = true;
      bool lineEnd = false;
      const Step s = ParseQuoted(record, p, fieldStart, lineEnd);
      if (s != Step::Done) return s;
      if (lineEnd) {
        end = p;
        return Step::Done;
      }
      continue;
    }
    size_t q = p;
    for (;; ++q) {
      while (!stops_[static_cast<unsigned char>(base[q])]) ++q;
      if (q == end_) {
        if (!eof_) return capped_ ? Step::Bad : Step::More;
        const size_t stop = q > fieldStart && base[q - 1] == '\r' ? q - 1 : q;
        record.fields.emplace_back(base + fieldStart, stop - fieldStart);
        end = q;
        return Step::Done;
      }
      const char c = base[q];
      if (c == sep) break;
      if (c == '\n') {
        size_t stop = q;
        if (stop > fieldStart && base[stop - 1] == '\r') --stop;
        record.fields.emplace_back(base + fieldStart, stop - fieldStart);
        end = q + 1;
        return Step::Done;
      }
      if (c == '"') Fail(record, q, "cudzysłów w polu bez cudzysłowów");
    }
    record.fields.emplace_back(base + fieldStart, q - fieldStart);
    p = q + 1;
  }
}

bool CsvReader::Next(CsvRecord& record) {
  if (!started_) {
    started_ = true;
    // the whole header line, to find its separator
    while (Fill() && !std::memchr(buf_.get(), '\n', end_) && !eof_ && !Full()) {
    }
    DetectSeparator();
    SetStops();
  }
  for (;;) {
    if (begin_ == end_ && !Fill()) return false;
    size_t end = 0;
    Step s = ParseRecord(record, end);
    while (s == Step::More) {
      if (begin_ == 0 && Full()) {
        capped_ = true;
        s = ParseRecord(record, end);
        capped_ = false;
        break;
      }
      Fill();
      s = ParseRecord(record, end);
    }
    if (s == Step::Bad) {
      // a line longer than a record may be: skipped to its end
      record.fields.clear();
      record.line = line_;
      record.bad = true;
      record.error = CsvError{{line_, 1}, 1, "wiersz dłuższy niż 1 MB"};
      for (;;) {
        const void* nl = std::memchr(buf_.get() + begin_, '\n', end_ - begin_);
        if (nl) {
          const size_t stop = static_cast<size_t>(static_cast<const char*>(nl) - buf_.get()) + 1;
          consumed_ += stop - begin_;
          begin_ = stop;
          break;
        }
        consumed_ += end_ - begin_;
        begin_ = end_;
        if (!Fill()) break;
      }
      ++line_;
      return true;
    }

    record.line = line_;
    // without quotes a record is one line
    line_ +=
        quoted_ ? static_cast<int64_t>(CountNewlines(buf_.get() + begin_, buf_.get() + end)) : buf_[end - 1] == '\n';
    consumed_ += end - begin_;
    const bool blank = record.fields.size() == 1 && record.fields[0].empty() && !record.bad && !quoted_;
    begin_ = end;
    if (blank) continue;
    return true;
  }
}

namespace {

// Digits with a decimal point, at most 15 digits and nothing else: their
// integer and a power of ten are exact, so one division rounds as from_chars
// does. False for anything else.
bool ParsePlainNumber(std::string_view text, bool decimalComma, double& out) {
  static constexpr double kPow10[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = !text.empty() && text[0] == '-';
  uint64_t mantissa = 0;
  int digits = 0, decimals = -1;
  for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
      ++digits;
      decimals += decimals >= 0;
    } else if ((c == '.' || (decimalComma && c == ',')) && decimals < 0) {
      decimals = 0;
    } else {
      return false;
    }
  }
  if (digits == 0 || digits > 15) return false;
  double v = static_cast<double>(mantissa);
  if (decimals > 0) v /= kPow10[decimals];
  out = negative ? -v : v;
  return true;
}

}  // namespace

bool ParseCsvNumber(std::string_view text, bool decimalComma, double& out) {
  if (ParsePlainNumber(text, decimalComma, out)) return true;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (ParsePlainNumber(text, decimalComma, out)) return true;
  char buf[64];
  if (text.empty() || text.size() >= sizeof buf) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // letters only in an exponent: "inf", "nan" and hexadecimal are refused
    if ((c >= 'a' && c <= 'z' && c != 'e') || (c >= 'A' && c <= 'Z' && c != 'E')) return false;
    buf[i] = decimalComma && c == ',' ? '.' : c;
  }
  double v = 0;
  const auto r = std::from_chars(buf, buf + text.size(), v);
  if (r.ec != std::errc() || r.ptr != buf + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}
