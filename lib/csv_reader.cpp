#include "lib/csv_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "lib/PlxTranslation.h"
#include "lib/number_text.h"
#include "lib/uPLXL_Strings.h"

namespace {

size_t CountNewlines(const char* from, const char* to) { return static_cast<size_t>(std::count(from, to, '\n')); }

// The characters of Windows-1250's bytes 0x80 to 0xFF; U+FFFD for the five
// bytes it leaves undefined.
constexpr char16_t kCp1250[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};

void PutUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The first byte of [p, p + n) that is not ASCII, n when there is none;
// eight bytes at a time.
size_t FirstNonAscii(const char* p, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ull) break;
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return i;
  return n;
}

// The bytes s[0, n) start a UTF-8 character that the bytes after them may
// complete.
bool Utf8Start(const char* s, size_t n) {
  const auto c = static_cast<unsigned char>(s[0]);
  const size_t need = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (need == 0 || n >= need) return false;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return false;
  return true;
}

// The length of the longest start of p[0, n) that is whole UTF-8 characters.
size_t Utf8Prefix(const char* p, size_t n) {
  const std::string_view s(p, n);
  size_t i = 0;
  while (i < n) {
    i += FirstNonAscii(p + i, n - i);
    if (i == n) break;
    const size_t length = Utf8CharLength(s, i);
    if (length == 0) break;
    i += length;
  }
  return i;
}

}  // namespace

const char* CsvEncodingName(CsvEncoding e) {
  switch (e) {
    case CsvEncoding::Cp1250: return "Windows-1250";
    case CsvEncoding::Utf16: return "UTF-16";
    default: return "UTF-8";
  }
}

// The source's bytes as UTF-8. UTF-8 (and ASCII while undecided) goes
// straight into the reader's buffer; the other encodings are decoded through
// ready_.
class CsvReader::Decoder {
 public:
  Decoder(Source source, CsvEncoding encoding) : source_(std::move(source)), asked_(encoding) {}

  size_t Read(char* out, size_t capacity) {
    if (!started_) Start();
    for (;;) {
      if (readyAt_ < ready_.size()) {
        const size_t n = std::min(capacity, ready_.size() - readyAt_);
        std::memcpy(out, ready_.data() + readyAt_, n);
        readyAt_ += n;
        return n;
      }
      if (rawAt_ == raw_.size()) {
        if (eof_) return 0;
        if (mode_ == Mode::Utf8 || mode_ == Mode::Undecided) {
          const size_t n = source_(out, capacity);
          if (n == 0) {
            eof_ = true;
            return 0;
          }
          const size_t k = mode_ == Mode::Utf8 ? Utf8Prefix(out, n) : FirstNonAscii(out, n);
          CountLines(out, k);
          if (k == n) return n;
          raw_.assign(out + k, n - k);
          rawAt_ = 0;
          if (k > 0) return k;
          continue;
        }
        MoreRaw();
        continue;
      }
      ready_.clear();
      readyAt_ = 0;
      if (mode_ == Mode::Undecided) {
        const size_t k = FirstNonAscii(raw_.data() + rawAt_, raw_.size() - rawAt_);
        CountLines(raw_.data() + rawAt_, k);
        ready_.append(raw_, rawAt_, k);
        rawAt_ += k;
        if (rawAt_ < raw_.size()) Decide();
        if (!ready_.empty()) continue;
      }
      Decode();
    }
  }

  CsvEncoding encoding() const {
    switch (mode_) {
      case Mode::Cp1250: return CsvEncoding::Cp1250;
      case Mode::Utf16Le:
      case Mode::Utf16Be: return CsvEncoding::Utf16;
      default: return CsvEncoding::Utf8;
    }
  }
  bool guessed() const { return asked_ == CsvEncoding::Auto && mode_ == Mode::Cp1250; }
  const std::vector<int64_t>& recodedLines() const { return recodedLines_; }
  int64_t recodedLineCount() const { return recodedLineCount_; }

 private:
  enum class Mode { Undecided, Utf8, Cp1250, Utf16Le, Utf16Be };

  // Appends what the source gives to the bytes not yet decoded.
  void MoreRaw() {
    raw_.erase(0, rawAt_);
    rawAt_ = 0;
    if (!piece_) piece_.reset(new char[kRawPiece]);
    const size_t n = source_(piece_.get(), kRawPiece);
    raw_.append(piece_.get(), n);
    if (n == 0) eof_ = true;
  }

  void Start() {
    started_ = true;
    while (raw_.size() < 2 && !eof_) MoreRaw();
    const bool le = raw_.size() >= 2 && raw_[0] == '\xFF' && raw_[1] == '\xFE';
    const bool be = raw_.size() >= 2 && raw_[0] == '\xFE' && raw_[1] == '\xFF';
    if ((le || be) && (asked_ == CsvEncoding::Auto || asked_ == CsvEncoding::Utf16)) {
      mode_ = le ? Mode::Utf16Le : Mode::Utf16Be;
      rawAt_ = 2;
      return;
    }
    if (asked_ == CsvEncoding::Auto) {
      // UTF-16 without its mark: text whose every other byte is zero, in
      // its first line up to 64 bytes. Only that line is waited for (a pipe
      // may give no more until it is answered), and the same bytes decide
      // however the input arrives.
      size_t n = 0;
      for (;;) {
        const size_t lf = raw_.find('\n');
        if (lf != std::string::npos && lf + 2 <= raw_.size()) n = lf + 2;
        if (n > 0 || raw_.size() >= 64 || eof_) break;
        MoreRaw();
      }
      n = std::min({n > 0 ? n : raw_.size(), raw_.size(), size_t{64}}) & ~size_t{1};
      bool oddZero = n >= 4, evenZero = n >= 4;
      for (size_t i = 0; i < n; i += 2) {
        oddZero = oddZero && raw_[i] != '\0' && raw_[i + 1] == '\0';
        evenZero = evenZero && raw_[i] == '\0' && raw_[i + 1] != '\0';
      }
      if (oddZero || evenZero) {
        mode_ = oddZero ? Mode::Utf16Le : Mode::Utf16Be;
        return;
      }
    }
    switch (asked_) {
      case CsvEncoding::Auto: mode_ = Mode::Undecided; break;
      case CsvEncoding::Utf8: mode_ = Mode::Utf8; break;
      case CsvEncoding::Cp1250: mode_ = Mode::Cp1250; break;
      case CsvEncoding::Utf16: mode_ = Mode::Utf16Le; break;
    }
  }

  // At the first byte that is not ASCII: UTF-8 when it starts a valid
  // character, Windows-1250 otherwise.
  void Decide() {
    while (raw_.size() - rawAt_ < 4 && !eof_) MoreRaw();
    mode_ = Utf8CharLength(std::string_view(raw_).substr(rawAt_), 0) ? Mode::Utf8 : Mode::Cp1250;
  }

  // The bytes not yet decoded into ready_, up to an incomplete character.
  void Decode() {
    const std::string_view raw = std::string_view(raw_).substr(rawAt_);
    size_t i = 0;
    if (mode_ == Mode::Utf8) {
      i = DecodeUtf8(raw);
    } else if (mode_ == Mode::Cp1250) {
      ready_.reserve(raw.size() * 3);
      for (; i < raw.size(); ++i) {
        const auto b = static_cast<unsigned char>(raw[i]);
        if (b < 0x80)
          ready_ += static_cast<char>(b);
        else
          PutUtf8(ready_, kCp1250[b - 0x80]);
      }
    } else {
      const bool le = mode_ == Mode::Utf16Le;
      auto unit = [&](size_t at) -> char32_t {
        const auto a = static_cast<unsigned char>(raw[at]), b = static_cast<unsigned char>(raw[at + 1]);
        return le ? (b << 8 | a) : (a << 8 | b);
      };
      for (; i + 1 < raw.size(); i += 2) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00) {
          if (i + 3 >= raw.size()) break;  // the pair's second half is still to come
          const char32_t v = unit(i + 2);
          if (v >= 0xDC00 && v < 0xE000) {
            PutUtf8(ready_, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
            i += 2;
            continue;
          }
          PutUtf8(ready_, 0xFFFD);
        } else if (u >= 0xDC00 && u < 0xE000) {
          PutUtf8(ready_, 0xFFFD);
        } else {
          PutUtf8(ready_, u);
        }
      }
    }
    rawAt_ += i;
    if (ready_.empty() && rawAt_ < raw_.size()) {
      // an incomplete character: more bytes, or at the end of the input a
      // replacement for it
      if (!eof_) {
        MoreRaw();
      } else {
        PutUtf8(ready_, 0xFFFD);
        rawAt_ = raw_.size();
      }
    }
  }

  // UTF-8 into ready_, where a byte that is not UTF-8 (a name pasted from a
  // program that writes Windows-1250) is read as Windows-1250 and its line
  // kept; up to a character whose rest is still to come. Gives the bytes taken.
  size_t DecodeUtf8(std::string_view raw) {
    size_t i = 0;
    while (i < raw.size()) {
      const size_t k = Utf8Prefix(raw.data() + i, raw.size() - i);
      CountLines(raw.data() + i, k);
      ready_.append(raw.substr(i, k));
      i += k;
      if (i == raw.size() || (!eof_ && Utf8Start(raw.data() + i, raw.size() - i))) break;
      PutUtf8(ready_, kCp1250[static_cast<unsigned char>(raw[i]) - 0x80]);
      ++i;
      const int64_t line = lines_ + 1;
      if (recodedLineCount_ == 0 || recodedLast_ != line) {
        ++recodedLineCount_;
        recodedLast_ = line;
        if (recodedLines_.size() < kRecodedLinesKept) recodedLines_.push_back(line);
      }
    }
    return i;
  }

  // Counts the line ends of text handed on as UTF-8: LF, CR LF or CR alone.
  void CountLines(const char* p, size_t n) {
    if (n == 0) return;
    if (crPending_ && p[0] != '\n') ++lines_;
    crPending_ = false;
    for (const char* at = p; (at = static_cast<const char*>(std::memchr(at, '\n', p + n - at))); ++at) ++lines_;
    for (const char* at = p; (at = static_cast<const char*>(std::memchr(at, '\r', p + n - at))); ++at) {
      if (at + 1 == p + n)
        crPending_ = true;
      else if (at[1] != '\n')
        ++lines_;
    }
  }

  static constexpr size_t kRawPiece = size_t{1} << 16;
  static constexpr size_t kRecodedLinesKept = 10;

  Source source_;
  CsvEncoding asked_;
  Mode mode_ = Mode::Undecided;
  bool started_ = false;
  bool eof_ = false;
  std::unique_ptr<char[]> piece_;  // what one read of the source gives
  std::string raw_;                // read, not yet decoded
  size_t rawAt_ = 0;
  std::string ready_;  // decoded, not yet handed over
  size_t readyAt_ = 0;
  int64_t lines_ = 0;  // line ends before the text not yet handed on
  bool crPending_ = false;
  std::vector<int64_t> recodedLines_;  // the first lines with bytes read as Windows-1250
  int64_t recodedLineCount_ = 0;
  int64_t recodedLast_ = 0;
};

CsvReader::CsvReader(Source source, char separator, CsvEncoding encoding)
    : decoder_(std::make_unique<Decoder>(std::move(source), encoding)),
      buf_(new char[kFirstCapacity + 1]),
      cap_(kFirstCapacity),
      sep_(separator) {
  source_ = [this](char* buffer, size_t capacity) { return decoder_->Read(buffer, capacity); };
}

CsvReader::CsvReader(std::string_view text, char separator, CsvEncoding encoding)
    : CsvReader(Source(), separator, encoding) {
  text_ = text;
  decoder_ = std::make_unique<Decoder>(
      [this](char* buffer, size_t capacity) {
        const size_t n = std::min(capacity, text_.size());
        if (n != 0) std::memcpy(buffer, text_.data(), n);  // an empty view may have no data
        text_.remove_prefix(n);
        return n;
      },
      encoding);
}

CsvReader::~CsvReader() = default;

bool CsvReader::LineBuffered() const {
  return eof_ || (begin_ < end_ && std::memchr(buf_.get() + begin_, '\n', end_ - begin_) != nullptr);
}

CsvEncoding CsvReader::encoding() const { return decoder_->encoding(); }
bool CsvReader::encodingGuessed() const { return decoder_->guessed(); }

const std::vector<int64_t>& CsvReader::recodedLines() const { return decoder_->recodedLines(); }

int64_t CsvReader::recodedLineCount() const { return decoder_->recodedLineCount(); }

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
    if (crOnly_) std::replace(buf_.get() + end_, buf_.get() + end_ + n, '\r', '\n');
    end_ += n;
  }
  buf_[end_] = '\n';  // stops the scan of a field at the end of the bytes read
  return end_ > begin_;
}

size_t CsvReader::FirstRecordEnd(bool& crOnly, bool& crlf) const {
  const char* base = buf_.get();
  bool quoted = false;
  for (size_t p = begin_; p < end_; ++p) {
    const char c = base[p];
    if (c == '"') quoted = !quoted;
    if (quoted || (c != '\n' && c != '\r')) continue;
    if (c == '\n') {
      crlf = p > begin_ && base[p - 1] == '\r';
      return p + 1;
    }
    if (p + 1 == end_) return eof_ ? end_ : std::string::npos;
    if (base[p + 1] != '\n') {
      crOnly = true;
      return p + 1;
    }
  }
  return eof_ || Full() ? end_ : std::string::npos;
}

void CsvReader::Start() {
  bool crOnly = false, crlf = false;
  size_t end = std::string::npos;
  auto readFirstRecord = [&] {
    crOnly = crlf = false;
    while ((end = FirstRecordEnd(crOnly, crlf)) == std::string::npos) Fill();
  };
  Fill();
  static constexpr char kBom[] = "\xEF\xBB\xBF";
  while (end_ - begin_ < 3 && !eof_) Fill();
  if (end_ - begin_ >= 3 && std::memcmp(buf_.get() + begin_, kBom, 3) == 0) {
    begin_ += 3;
    consumed_ += 3;
  }
  readFirstRecord();
  // "sep=X" alone on the first line names the separator; also in quotes
  // ("sep=;") and with separators after it ("sep=;;;;"), as spreadsheets
  // save it again
  const char* b = buf_.get() + begin_;
  size_t body = end - begin_;
  while (body > 0 && (b[body - 1] == '\n' || b[body - 1] == '\r')) --body;
  std::string_view line(b, body), after;
  if (line.size() >= 2 && line.front() == '"' && line.find('"', 1) != std::string_view::npos) {
    const size_t close = line.find('"', 1);
    after = line.substr(close + 1);
    line = line.substr(1, close - 1);
  }
  const auto onlySeparators = [](std::string_view s, char c) {
    return s.find_first_not_of(std::string{c, ',', ';', '\t'}) == std::string_view::npos;
  };
  // a separator is a tab or a visible ASCII character other than the quote
  const auto separatorChar = [](char c) { return c == '\t' || (c > ' ' && c < '\x7f' && c != '"'); };
  if (line.size() >= 5 && (line[0] == 's' || line[0] == 'S') && (line[1] == 'e' || line[1] == 'E') &&
      (line[2] == 'p' || line[2] == 'P') && line[3] == '=' && separatorChar(line[4]) &&
      line.substr(5).find_first_not_of(line[4]) == std::string_view::npos && onlySeparators(after, line[4])) {
    if (sep_ == 0) sep_ = line[4];
    consumed_ += end - begin_;
    begin_ = end;
    ++line_;
    readFirstRecord();
  }
  crlf_ = crlf;
  crOnly_ = crOnly;
  if (crOnly_) std::replace(buf_.get() + begin_, buf_.get() + end_, '\r', '\n');
  if (sep_ != 0) return;
  size_t comma = 0, semicolon = 0, tab = 0;
  bool quoted = false;
  for (const char* p = buf_.get() + begin_; p < buf_.get() + end; ++p) {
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
    if (!hit) return eof_ || capped_ ? broken(Tr("niezamknięty cudzysłów")) : Step::More;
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
    if (std::memchr(base + fieldStart, '\n', close - fieldStart)) return broken(Tr("tekst po cudzysłowie zamykającym"));
    Fail(record, a, Tr("tekst po cudzysłowie zamykającym"));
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
      if (c == '"') Fail(record, q, Tr("cudzysłów w polu bez cudzysłowów"));
    }
    record.fields.emplace_back(base + fieldStart, q - fieldStart);
    p = q + 1;
  }
}

bool CsvReader::Next(CsvRecord& record) {
  if (!started_) {
    started_ = true;
    Start();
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
      record.error = CsvError{{line_, 1}, 1, Tr("wiersz dłuższy niż 1 MB")};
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
  // digits grouped by threes, and blanks other than spaces and tabs around
  // the number, go the general way below without them
  std::string ungrouped;
  if (text.find_first_of(" \xC2\xE2\r\n") != std::string_view::npos) {
    ungrouped = UngroupedNumber(text);
    text = ungrouped;
  }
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
