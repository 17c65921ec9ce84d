#include "lib/uPLXL_Numbers.h"

#include "lib/uPLXL_Dates.h"
#include "lib/uPLXL_Strings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

double RoundHalfEven(double v) { return std::nearbyint(v); }

int32_t IffInt(bool flag, int32_t a, int32_t b) { return flag ? b : a; }

// ---------------------------------------------------------------------------
// Number pictures

namespace {

// Decimal digits of a non-negative value: digits[0..] with the decimal point
// after pointPos digits (pointPos may be <= 0 or beyond the digits).
struct Decimal {
  char digits[40];
  int count = 0;
  int pointPos = 0;
};

// Up to 15 significant digits of |v|, exact for whole numbers below 10^18.
void ToDecimal(long double v, Decimal& d) {
  d.count = 0;
  d.pointPos = 0;
  if (v == 0) return;
  if (v < 1e18L && v == std::floor(v)) {
    auto n = static_cast<uint64_t>(v);
    auto r = std::to_chars(d.digits, d.digits + sizeof d.digits, n);
    d.count = static_cast<int>(r.ptr - d.digits);
    d.pointPos = d.count;
  } else {
    char buf[64];
    // d.dddddddddddddde+XX: 15 significant digits, correctly rounded
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::scientific, 14);
    int exp10 = 0;
    for (const char* p = buf; p < r.ptr; ++p) {
      const char c = *p;
      if (c >= '0' && c <= '9') {
        d.digits[d.count++] = c;
      } else if (c == 'e') {
        std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, exp10);
        break;
      }
    }
    d.pointPos = exp10 + 1;
  }
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
}

// Rounds to keep significant digits counted from the first digit, halves away from zero.
void RoundDigits(Decimal& d, int keep) {
  if (keep >= d.count) return;
  if (keep < 0) {
    // the first digit lies beyond the rounding digit: the value rounds to zero
    // and prints as zero does (no decimals the picture leaves optional)
    d.count = 0;
    d.pointPos = 0;
    return;
  }
  bool up = d.digits[keep] >= '5';
  d.count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') {
      d.digits[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[i];
    } else {
      // all nines: becomes 1 followed by zeros, one more integer digit
      std::memmove(d.digits + 1, d.digits, static_cast<size_t>(keep));
      d.digits[0] = '1';
      ++d.count;
      ++d.pointPos;
    }
  }
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
  if (d.count == 0) d.pointPos = 0;
}

char DigitAt(const Decimal& d, int idx) {  // idx relative to the first digit
  return (idx >= 0 && idx < d.count) ? d.digits[idx] : '0';
}

struct SectionInfo {
  int intPlaces = 0;  // "0"/"#" before the decimal point
  int intForced = 0;  // placeholders from the first "0" of the integer part
  int decPlaces = 0;  // placeholders after the decimal point
  int decForced = 0;  // up to and including the last "0" after the point
  bool grouping = false;
  bool scientific = false;
  bool expSign = false;  // "E+" (always sign) versus "E-"
  int expDigits = 0;
};

bool IsQuote(char c) { return c == '\'' || c == '"'; }

SectionInfo Analyse(std::string_view s) {
  SectionInfo info;
  bool afterPoint = false;
  bool firstZeroSeen = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (IsQuote(c)) {
      size_t j = s.find(c, i + 1);
      i = (j == std::string_view::npos) ? s.size() : j;
      continue;
    }
    if (info.scientific) continue;
    switch (c) {
      case '0':
      case '#':
        if (afterPoint) {
          ++info.decPlaces;
          if (c == '0') info.decForced = info.decPlaces;
        } else {
          ++info.intPlaces;
          if (c == '0') firstZeroSeen = true;
          if (firstZeroSeen) ++info.intForced;
        }
        break;
      case '.': afterPoint = true; break;
      case ',': info.grouping = true; break;
      case 'E':
      case 'e':
        if (i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
          info.scientific = true;
          info.expSign = s[i + 1] == '+';
          size_t j = i + 2;
          while (j < s.size() && s[j] == '0' && info.expDigits < 4) {
            ++info.expDigits;
            ++j;
          }
        }
        break;
      default: break;
    }
  }
  return info;
}

// Splits the picture into its sections (separators inside quotes do not count).
int SplitSections(std::string_view pic, std::array<std::string_view, 3>& out) {
  int n = 0;
  size_t start = 0;
  for (size_t i = 0; i < pic.size(); ++i) {
    char c = pic[i];
    if (IsQuote(c)) {
      size_t j = pic.find(c, i + 1);
      i = (j == std::string_view::npos) ? pic.size() - 1 : j;
      continue;
    }
    if (c == ';' && n < 2) {
      out[n++] = pic.substr(start, i - start);
      start = i + 1;
    }
  }
  out[n++] = pic.substr(start);
  return n;
}

// Applies one section to a non-negative value; returns whether any non-zero
// digit was printed.
// Writes into space reserved beforehand.
struct Writer {
  char* p;
  void put(char c) { *p++ = c; }
  void put(std::string_view t) {
    std::memcpy(p, t.data(), t.size());
    p += t.size();
  }
};

bool ApplySection(std::string_view s, const SectionInfo& info, long double v, std::string& out) {
  const TFormatSettings& fs = FormatSettings();
  Decimal d;
  ToDecimal(v, d);

  int exponent = 0;
  if (info.scientific) {
    int intDigits = std::max(info.intPlaces, 1);
    if (d.count > 0) {
      RoundDigits(d, intDigits + info.decPlaces);
      exponent = d.pointPos - intDigits;
      d.pointPos = intDigits;
    }
  } else {
    RoundDigits(d, d.pointPos + info.decPlaces);
  }
  const bool nonZero = d.count > 0;

  // Integer digits available (without leading zeros) and how many are printed.
  const int intAvail = std::max(d.pointPos, 0);
  const int intPrinted = std::max(intAvail, info.intForced);
  // Decimal digits printed: forced ones, then the significant ones.
  int decSignificant = std::clamp(d.count - d.pointPos, 0, info.decPlaces);
  const int decPrinted = std::max(decSignificant, info.decForced);

  // Every picture character prints at most itself or one digit; add room for
  // the digits the picture has no place for, the separators and an exponent.
  const size_t room = s.size() + static_cast<size_t>(intPrinted) * (1 + fs.ThousandSeparator.size()) + 16;
  // short results are written on the stack and copied once
  char local[128];
  std::string heap;
  char* begin = local;
  if (room > sizeof local) {
    heap.resize(room);
    begin = heap.data();
  }
  Writer w{begin};

  int intPlaceSeen = 0;
  int decPlaceSeen = 0;
  bool afterPoint = false;
  bool expDone = false;

  auto emitIntDigit = [&](int pos) {  // pos: digit position from the right, 0-based
    w.put(DigitAt(d, intAvail - 1 - pos));
    if (info.grouping && pos > 0 && pos % 3 == 0) w.put(fs.ThousandSeparator);
  };

  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (IsQuote(c)) {
      size_t j = s.find(c, i + 1);
      if (j == std::string_view::npos) j = s.size();
      w.put(s.substr(i + 1, j - i - 1));
      i = j;
      continue;
    }
    if (info.scientific && !expDone && (c == 'E' || c == 'e') && i + 1 < s.size() &&
        (s[i + 1] == '+' || s[i + 1] == '-')) {
      w.put(c);
      if (exponent < 0)
        w.put('-');
      else if (info.expSign)
        w.put('+');
      char buf[16];
      auto r = std::to_chars(buf, buf + sizeof buf, std::abs(exponent));
      int len = static_cast<int>(r.ptr - buf);
      for (int k = len; k < info.expDigits; ++k) w.put('0');
      w.put(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
      i += 1 + static_cast<size_t>(info.expDigits);
      expDone = true;
      continue;
    }
    switch (c) {
      case '0':
      case '#':
        if (expDone) break;
        if (afterPoint) {
          if (decPlaceSeen < decPrinted) w.put(DigitAt(d, d.pointPos + decPlaceSeen));
          ++decPlaceSeen;
        } else {
          const int placeFromRight = info.intPlaces - 1 - intPlaceSeen;
          if (intPlaceSeen == 0) {
            // the first placeholder also takes the digits the picture has no room for
            for (int pos = intPrinted - 1; pos > placeFromRight; --pos) emitIntDigit(pos);
          }
          if (placeFromRight < intPrinted) emitIntDigit(placeFromRight);
          ++intPlaceSeen;
        }
        break;
      case '.':
        if (!afterPoint) {
          afterPoint = true;
          if (decPrinted > 0) w.put(fs.DecimalSeparator);
        }
        break;
      case ',': break;
      default: w.put(c); break;
    }
  }
  out.append(begin, static_cast<size_t>(w.p - begin));
  return nonZero;
}

}  // namespace

namespace {

struct Picture {
  int n = 0;
  std::array<std::string_view, 3> sec;
  std::array<SectionInfo, 3> info;
};

void Prepare(std::string_view picture, Picture& p) {
  p.n = SplitSections(picture, p.sec);
  for (int i = 0; i < p.n; ++i) p.info[static_cast<size_t>(i)] = Analyse(p.sec[static_cast<size_t>(i)]);
}

std::string Format(const Picture& p, long double value) {
  std::string out;
  if (value < 0 && p.n >= 2 && !p.sec[1].empty()) {
    ApplySection(p.sec[1], p.info[1], -value, out);
    return out;
  }
  if (value == 0 && p.n >= 3 && !p.sec[2].empty()) {
    ApplySection(p.sec[2], p.info[2], 0, out);
    return out;
  }
  if (value < 0) {
    std::string body;
    if (ApplySection(p.sec[0], p.info[0], -value, body)) out.push_back('-');
    out += body;
    return out;
  }
  ApplySection(p.sec[0], p.info[0], value, out);
  return out;
}

// The pictures in use are few: their analysis, and their text for zero (the
// most common value on the recompute path), are remembered.
struct PictureEntry {
  std::string text;
  const char* seenAt = nullptr;
  Picture pic;
  std::string zero;
  char zeroSeparator = 0;  // the decimal separator the zero text was made with
};

PictureEntry* Lookup(std::string_view picture) {
  static PictureEntry cache[16];
  static size_t next = 0;
  static PictureEntry* last = nullptr;
  if (picture.size() > 64) return nullptr;
  if (last && last->seenAt == picture.data() && last->text == picture) return last;
  for (PictureEntry& e : cache) {
    if (!e.text.empty() && e.text == picture) {
      e.seenAt = picture.data();
      return last = &e;
    }
  }
  PictureEntry& e = cache[next];
  next = (next + 1) % 16;
  e.text.assign(picture);
  e.seenAt = picture.data();
  e.zeroSeparator = 0;
  Prepare(e.text, e.pic);
  return last = &e;
}

}  // namespace

std::string FormatFloat(std::string_view picture, long double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  PictureEntry* e = picture.empty() ? nullptr : Lookup(picture);
  if (!e) {
    Picture p;
    Prepare(picture, p);
    return Format(p, value);
  }
  if (value == 0) {
    const char sep = FormatSettings().DecimalSeparator;
    if (e->zeroSeparator != sep) {
      e->zero = Format(e->pic, 0);
      e->zeroSeparator = sep;
    }
    return e->zero;
  }
  return Format(e->pic, value);
}

// ---------------------------------------------------------------------------
// TMyMath

float TMyMath::procent(int64_t calosc, int64_t czesc) const {
  if (calosc == 0 || czesc == 0) return 0;
  // czesc * 100 in 64-bit two's-complement arithmetic: an overflow wraps, and
  // the share is taken of the wrapped product
  const auto scaled = static_cast<int64_t>(static_cast<uint64_t>(czesc) * 100u);
  const long double q = static_cast<long double>(scaled) / static_cast<long double>(calosc);
  if (!std::isfinite(q)) return 0;
  return static_cast<float>(q);
}

float TMyMath::procent(float calosc, float czesc) const {
  if (std::isnan(calosc) || std::isnan(czesc) || calosc == 0 || czesc == 0) return 0;
  const long double q = static_cast<long double>(czesc) * 100.0L / static_cast<long double>(calosc);
  if (std::isnan(q)) return 0;
  return static_cast<float>(q);
}

float TMyMath::procentF(float calosc, float prc) const {
  if (calosc == 0 || prc == 0) return 0;
  const long double q = static_cast<long double>(calosc) / 100.0L * static_cast<long double>(prc);
  if (std::isnan(q)) return 0;
  return static_cast<float>(q);
}

// ---------------------------------------------------------------------------
// TmyStr: number pictures

std::string TmyStr::MyFormatFloat(std::string_view aFormat, double aValue) const {
  std::string s = FormatFloat(aFormat, aValue);
  size_t i = s.find_first_not_of(' ');
  if (i == std::string::npos) return {};
  s.erase(0, i);
  return s;
}

// ---------------------------------------------------------------------------
// Tmytime: duration texts

namespace {
// The picture "00": at least two digits, own minus sign.
void Append00(std::string& out, int64_t v) {
  if (v < 0) {
    out.push_back('-');
    v = -v;
  }
  if (v < 10) out.push_back('0');
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendInt(std::string& out, int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

struct HMS {
  int64_t h, m, s;
};

// Hours through a single-precision quotient, the rest held in single precision
// too, so that long durations carry the rounding of 32-bit floats; equal to
// integer division below 8192 hours.
HMS SplitHMS(int32_t s) {
  constexpr int32_t k8192Hours = 8192 * 3600;
  if (s > -k8192Hours && s < k8192Hours) return {s / 3600, s % 3600 / 60, s % 60};
  const auto hq = static_cast<float>(static_cast<long double>(s) / 3600.0L);
  const auto hours = static_cast<int64_t>(std::trunc(hq));
  const auto rest = static_cast<float>(static_cast<long double>(s) - static_cast<long double>(hours) * 3600.0L);
  const auto minutes = static_cast<int64_t>(std::trunc(static_cast<long double>(rest) / 60.0L));
  const auto seconds = static_cast<int64_t>(
      std::nearbyint(static_cast<double>(static_cast<long double>(rest) - static_cast<long double>(minutes) * 60.0L)));
  return {hours, minutes, seconds};
}
}  // namespace

namespace {
// The picture "00" into a buffer.
char* Put00(char* p, int64_t v) {
  if (v < 0) {
    *p++ = '-';
    v = -v;
  }
  if (v < 100) {
    *p++ = static_cast<char>('0' + v / 10);
    *p++ = static_cast<char>('0' + v % 10);
    return p;
  }
  return std::to_chars(p, p + 24, v).ptr;
}
}  // namespace

char* PutSecToGMS(char* p, int32_t s) {
  // From 1000 hours on the hours are written in full, with as many digits as
  // they need, split exactly (a quarter or a year of ordered time must read as
  // its true hours); below that the split keeps its long-standing form.
  constexpr int32_t k1000Hours = 1000 * 3600;
  const HMS t = s >= k1000Hours ? HMS{s / 3600, s % 3600 / 60, s % 60} : SplitHMS(s);
  p = Put00(p, t.h);
  *p++ = ':';
  p = Put00(p, t.m);
  *p++ = ':';
  return Put00(p, t.s);
}

char* PutSecTcDGM(char* p, int32_t s) {
  if (s <= 0) {
    std::memcpy(p, "00:00:00", 8);
    return p + 8;
  }
  if (s > 86400) {
    const int32_t days = s / 86400;
    p = std::to_chars(p, p + 12, days).ptr;
    *p++ = 'D';
    *p++ = ' ';
    s -= days * 86400;
  }
  return PutSecToGMS(p, s);
}

std::string Tmytime::SecToGMS(int32_t s) const {
  char buf[kDurationTextMax];
  return std::string(buf, PutSecToGMS(buf, s));
}

std::string Tmytime::SecTcDGM(int32_t s) const {
  char buf[kDurationTextMax];
  return std::string(buf, PutSecTcDGM(buf, s));
}

std::string Tmytime::SecTcDGM2(int32_t s) const {
  if (s <= 0) return "0";
  return SecTcDGM(s);
}

std::string Tmytime::SecToMS(int32_t s) const {
  if (s >= 3600) return " > 60:00";
  HMS t = SplitHMS(s);
  std::string out;
  Append00(out, t.m);
  out.push_back(':');
  Append00(out, t.s);
  return out;
}

std::string Tmytime::SecToMS2(int32_t s) const {
  if (s >= 3600) return SecTcDGM(s);
  HMS t = SplitHMS(s);
  std::string out;
  if (t.m > 0) {
    AppendInt(out, t.m);
    out += "m ";
  }
  AppendInt(out, t.s);
  out.push_back('s');
  return out;
}

std::string Tmytime::SecToH(int32_t s) const { return FormatFloat("# ##0.00h", static_cast<double>(s) / 3600.0); }

std::string Tmytime::LhToLhStr(int32_t sec) const { return FormatFloat("#,##0.00", static_cast<double>(sec) / 3600.0); }

float Tmytime::LhToLh(int32_t sec) const { return static_cast<float>(static_cast<double>(sec) / 3600.0); }
