/*
 * Implements a broad helper layer: number pictures (FormatFloat), duration and date texts over
 * serial date-times whose day 0 is 1899-12-30, folder lookups from environment variables, file
 * helpers, colour shading, a 24-bit raster image, EAN check digits and Base64. FormatSettings is
 * one shared object, and every picture and date text reads its separators at call time.
 * FormatFloat splits a picture into up to three sections, analyses each section once and keeps the
 * result in a small cache, then renders the value's decimal digits through the chosen section.
 * Date texts go through DecodeDateTime, and "now" comes from a clock hook when one is set. Phrases
 * and desktop services come from hooks the host installs; the services default to a headless set.
 */
#include "lib/uPLXL.h"

#include "lib/PlxIniFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Created on first use and shared by every caller. Number and date texts read its separators when
// they run, so a change takes effect on the next call; FormatFloat's cached zero texts are remade
// when DecimalSeparator changes.
TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

// std::nearbyint follows the current floating-point rounding mode; in the default to-nearest mode,
// ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
double RoundHalfEven(double v) { return std::nearbyint(v); }

// The true case takes the last argument: IffInt(true, 1, 2) is 2.
int32_t IffInt(bool flag, int32_t a, int32_t b) { return flag ? b : a; }

// ---------------------------------------------------------------------------
// Number pictures

namespace {

// Decimal digits of a non-negative value: digits[0..] with the decimal point
// after pointPos digits (pointPos may be <= 0 or beyond the digits).
struct Decimal {
  // Room for the at most 18 digits of the whole-number path or the 15 of the scientific one.
  char digits[40];
  int count = 0;
  // The point follows pointPos digits: 123.45 is "12345" with pointPos 3, and 0.005 is "5" with
  // pointPos -2.
  int pointPos = 0;
};

// Up to 15 significant digits of |v|, exact for whole numbers below 10^18.
void ToDecimal(long double v, Decimal& d) {
  // Zero keeps no digits at all; DigitAt then yields '0' for every place, so forced placeholders
  // still print zeros.
  d.count = 0;
  d.pointPos = 0;
  if (v == 0) return;
  // Whole numbers are converted as integers so that they keep every digit: 1234567890123456 keeps
  // all 16 digits instead of being rounded to 15.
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
    // The value is non-negative here, so the text holds only digits, the point (skipped) and the
    // exponent.
    for (const char* p = buf; p < r.ptr; ++p) {
      const char c = *p;
      if (c >= '0' && c <= '9') {
        d.digits[d.count++] = c;
      } else if (c == 'e') {
        // from_chars accepts a leading '-' but not '+', so a '+' after 'e' is stepped over while a
        // '-' is read as part of the number.
        std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, exp10);
        break;
      }
    }
    // "1.50000000000000e+02" gives exponent 2 and pointPos 3; after the trailing zeros go, "15"
    // with three places before the point reads 150.
    d.pointPos = exp10 + 1;
  }
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
}

// Rounds to keep significant digits counted from the first digit, halves away from zero.
void RoundDigits(Decimal& d, int keep) {
  // keep counts digits from the first significant one, and ApplySection passes pointPos plus the
  // decimal places, which may be zero or negative: 0.0004 with two decimals has pointPos -3, keep
  // -1, and becomes zero.
  if (keep >= d.count) return;
  if (keep < 0) {
    d.count = 0;
    return;
  }
  // Only the first dropped digit decides: '5' or more rounds the magnitude up, so ties go away
  // from zero.
  bool up = d.digits[keep] >= '5';
  d.count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') {
      d.digits[i] = '0';
      --i;
    }
    // When a carry runs through all kept digits they are all nines: 999.6 kept to three digits
    // becomes "000", then "1000" with pointPos 4. With keep 0, as 0.006 at two decimals, nothing
    // is moved and the result is "1" with pointPos -1, that is 0.01.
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
  // A value rounded to nothing also loses its point position, so ApplySection sees no integer
  // digits and prints only forced zeros.
  if (d.count == 0) d.pointPos = 0;
}

// Places outside the stored digits read as '0': 1500 is "15" with pointPos 4, and its last two
// places come from here.
char DigitAt(const Decimal& d, int idx) {  // idx relative to the first digit
  return (idx >= 0 && idx < d.count) ? d.digits[idx] : '0';
}

// What Analyse finds in one picture section; ApplySection uses it to decide how many digits go
// where.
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

// One pass over a section: quoted text is skipped, a '.' starts the decimal places and later
// points change nothing, and a ',' anywhere outside quotes turns grouping on. "#,##0.0#" gives
// intPlaces 4, intForced 1, decPlaces 2, decForced 1.
SectionInfo Analyse(std::string_view s) {
  SectionInfo info;
  bool afterPoint = false;
  bool firstZeroSeen = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (IsQuote(c)) {
      size_t j = s.find(c, i + 1);
      // A quote that is never closed hides the rest of the section.
      i = (j == std::string_view::npos) ? s.size() : j;
      continue;
    }
    // Once an exponent is found, nothing after it counts as an integer or decimal place.
    if (info.scientific) continue;
    switch (c) {
      case '0':
      case '#':
        if (afterPoint) {
          ++info.decPlaces;
          // A '#' between forced zeros becomes forced too: "0.0#0" gives decPlaces 3 and decForced
          // 3.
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
          // The exponent's width is the run of zeros right after its sign, at most four: "E+00"
          // gives two; a '#' there is not counted.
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
  // At most three sections: after the second ';' any further ';' stays inside the third section,
  // so "0;(0);-;x" gives "0", "(0)" and "-;x".
  int n = 0;
  size_t start = 0;
  for (size_t i = 0; i < pic.size(); ++i) {
    char c = pic[i];
    if (IsQuote(c)) {
      size_t j = pic.find(c, i + 1);
      i = (j == std::string_view::npos) ? pic.size() - 1 : j;
      continue;
    }
    // A ';' inside quotes never gets here, because the quoted text was stepped over above.
    if (c == ';' && n < 2) {
      out[n++] = pic.substr(start, i - start);
      start = i + 1;
    }
  }
  // At least one section always results; an empty picture gives one empty section.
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

// Turns the value into decimal digits, rounds them to the section's decimal places (or significant
// digits for an exponent), then walks the section, putting integer digits under the integer
// placeholders from the right and literals as they stand. Format uses the return value to decide
// whether a minus sign belongs in front.
bool ApplySection(std::string_view s, const SectionInfo& info, long double v, std::string& out) {
  const TFormatSettings& fs = FormatSettings();
  Decimal d;
  ToDecimal(v, d);

  int exponent = 0;
  if (info.scientific) {
    // The integer placeholders decide how many digits stand before the point, at least one: 12345
    // with "0.00E+00" rounds to "123", gets exponent 4 and prints 1.23E+04.
    int intDigits = std::max(info.intPlaces, 1);
    // Zero keeps exponent 0, so it prints as 0.00E+00.
    if (d.count > 0) {
      RoundDigits(d, intDigits + info.decPlaces);
      exponent = d.pointPos - intDigits;
      d.pointPos = intDigits;
    }
  } else {
    // Rounding works on the 15-digit text, not on the binary value: 2.345 is stored just below
    // 2.345, but its text is "2345", so two decimals give 2.35.
    RoundDigits(d, d.pointPos + info.decPlaces);
  }
  // Judged after rounding: -0.001 with "0.00" has no digits left, so Format adds no minus sign.
  const bool nonZero = d.count > 0;

  // Integer digits available (without leading zeros) and how many are printed.
  const int intAvail = std::max(d.pointPos, 0);
  // Forced integer zeros pad on the left: 5 with "000" prints "005", while 0.5 with "#.0" prints
  // no integer digit and comes out as ".5".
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
  // A longer result uses the string as the buffer; either way the text is copied into out once at
  // the end.
  if (room > sizeof local) {
    heap.resize(room);
    begin = heap.data();
  }
  Writer w{begin};

  int intPlaceSeen = 0;
  int decPlaceSeen = 0;
  bool afterPoint = false;
  bool expDone = false;

  // Position 0 is the units digit; a separator follows every digit whose position is a positive
  // multiple of three, so 1234567 becomes 1, separator, 234, separator, 567.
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
      // A negative exponent always gets '-', a positive one gets '+' only with "E+", and the
      // number is padded with zeros to the counted width: exponent -5 with "E-00" prints "E-05",
      // and 5 prints "E05".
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
      // Moves past the sign and the counted zeros; the loop's own step then moves past the last of
      // them.
      i += 1 + static_cast<size_t>(info.expDigits);
      expDone = true;
      continue;
    }
    switch (c) {
      case '0':
      case '#':
        // Placeholders after the exponent, beyond its counted zeros, print nothing.
        if (expDone) break;
        if (afterPoint) {
          // Places beyond the printed decimals print nothing, and forced places past the real
          // digits print '0' through DigitAt.
          if (decPlaceSeen < decPrinted) w.put(DigitAt(d, d.pointPos + decPlaceSeen));
          ++decPlaceSeen;
        } else {
          // The last integer placeholder of the section is position 0, the units digit.
          const int placeFromRight = info.intPlaces - 1 - intPlaceSeen;
          // The first placeholder also prints every digit that has no placeholder of its own:
          // 12345 with "#0" prints 1, 2, 3 and 4 at the '#' and 5 at the '0'.
          if (intPlaceSeen == 0) {
            // the first placeholder also takes the digits the picture has no room for
            for (int pos = intPrinted - 1; pos > placeFromRight; --pos) emitIntDigit(pos);
          }
          // Placeholders to the left of the printed digits print nothing, so 5 with "###0" is just
          // "5".
          if (placeFromRight < intPrinted) emitIntDigit(placeFromRight);
          ++intPlaceSeen;
        }
        break;
      case '.':
        if (!afterPoint) {
          afterPoint = true;
          // The separator appears only when at least one decimal digit follows it.
          if (decPrinted > 0) w.put(fs.DecimalSeparator);
        }
        break;
      // Commas only turned grouping on in Analyse; the separators themselves come from
      // emitIntDigit.
      case ',': break;
      // Any other character, such as a space, a letter or an 'E' with no sign after it, is copied
      // as it stands.
      default: w.put(c); break;
    }
  }
  out.append(begin, static_cast<size_t>(w.p - begin));
  return nonZero;
}

}  // namespace

namespace {

// sec holds views into the text given to Prepare, so that text has to live as long as the Picture;
// n is 1 to 3.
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
  // A second section that is not empty formats the magnitude and adds no sign of its own: "0;(0)"
  // prints -5 as "(5)". An empty second section, as in "0;;-", falls through to the first one with
  // a minus.
  if (value < 0 && p.n >= 2 && !p.sec[1].empty()) {
    ApplySection(p.sec[1], p.info[1], -value, out);
    return out;
  }
  // Only an exact zero takes the third section; a value that merely rounds to zero goes through
  // the first or second.
  if (value == 0 && p.n >= 3 && !p.sec[2].empty()) {
    ApplySection(p.sec[2], p.info[2], 0, out);
    return out;
  }
  // A minus is added only when some digit survived rounding, so -0.001 with "0.00" prints "0.00".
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
  // Where the caller's text lay the last time; the quick check below still compares the contents,
  // since the same address may later hold another text.
  const char* seenAt = nullptr;
  Picture pic;
  std::string zero;
  char zeroSeparator = 0;  // the decimal separator the zero text was made with
};

// Sixteen slots are filled in turn, so a new picture replaces the one inserted longest ago,
// however often it is used; last remembers the latest hit for repeated calls with the same
// picture. Pictures longer than 64 bytes are not cached, and FormatFloat analyses them on every
// call.
PictureEntry* Lookup(std::string_view picture) {
  static PictureEntry cache[16];
  static size_t next = 0;
  static PictureEntry* last = nullptr;
  if (picture.size() > 64) return nullptr;
  if (last && last->seenAt == picture.data() && last->text == picture) return last;
  for (PictureEntry& e : cache) {
    // An empty text marks a slot not yet used; FormatFloat never looks up an empty picture.
    if (!e.text.empty() && e.text == picture) {
      e.seenAt = picture.data();
      return last = &e;
    }
  }
  PictureEntry& e = cache[next];
  next = (next + 1) % 16;
  // The analysis is made from the slot's own copy, so the section views point into e.text and stay
  // valid until the slot is reused.
  e.text.assign(picture);
  e.seenAt = picture.data();
  // Zero as the separator forces the zero text to be made on its first use.
  e.zeroSeparator = 0;
  Prepare(e.text, e.pic);
  return last = &e;
}

}  // namespace

std::string FormatFloat(std::string_view picture, long double value) {
  // NaN and infinities are spelled out and never reach the picture.
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  PictureEntry* e = picture.empty() ? nullptr : Lookup(picture);
  if (!e) {
    Picture p;
    Prepare(picture, p);
    return Format(p, value);
  }
  // The zero text is kept per picture and remade only when DecimalSeparator differs from the one
  // it was made with.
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
// Folders

std::string AppFolder() {
  // Worked out once: /proc/self/exe links to the running program, and its folder is taken. When
  // the link cannot be read, a name is appended to the current directory so that parent_path
  // yields that directory. The result always ends with '/'.
  static const std::string folder = [] {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::current_path(ec) / "x";
    std::string f = exe.parent_path().string();
    if (f.empty() || f.back() != '/') f.push_back('/');
    return f;
  }();
  return folder;
}

// AppSubFolder("data") gives the program folder followed by "data/".
std::string AppSubFolder(std::string_view name) {
  std::string f = AppFolder();
  f.append(name);
  f.push_back('/');
  return f;
}

// ---------------------------------------------------------------------------
// TMyMath

float TMyMath::procent(int64_t calosc, int64_t czesc) const {
  // A zero whole or part gives 0 before any division; procent(200, 50) is 50 * 100 / 200 = 25.
  if (calosc == 0 || czesc == 0) return 0;
  // czesc * 100 in 64-bit arithmetic; wraps like the original on overflow
  const auto scaled = static_cast<int64_t>(static_cast<uint64_t>(czesc) * 100u);
  // The quotient is taken in long double and rounded to float once: procent(3, 1) gives
  // 33.333332f.
  const long double q = static_cast<long double>(scaled) / static_cast<long double>(calosc);
  if (!std::isfinite(q)) return 0;
  return static_cast<float>(q);
}

float TMyMath::procent(float calosc, float czesc) const {
  // NaN inputs give 0, and a quotient of two infinities, which is NaN, gives 0 too; procent(5,
  // inf) stays infinite.
  if (std::isnan(calosc) || std::isnan(czesc) || calosc == 0 || czesc == 0) return 0;
  const long double q = static_cast<long double>(czesc) * 100.0L / static_cast<long double>(calosc);
  if (std::isnan(q)) return 0;
  return static_cast<float>(q);
}

// The reverse of procent: procentF(250, 12) is 250 / 100 * 12 = 30.
float TMyMath::procentF(float calosc, float prc) const {
  if (calosc == 0 || prc == 0) return 0;
  const long double q = static_cast<long double>(calosc) / 100.0L * static_cast<long double>(prc);
  if (std::isnan(q)) return 0;
  return static_cast<float>(q);
}

// ---------------------------------------------------------------------------
// TmyStr

std::string TmyStr::MyFormatFloat(std::string_view aFormat, double aValue) const {
  // Leading spaces left by literal spaces in the picture are removed: "# ##0" prints 5 as " 5",
  // returned here as "5"; a text of only spaces becomes empty.
  std::string s = FormatFloat(aFormat, aValue);
  size_t i = s.find_first_not_of(' ');
  if (i == std::string::npos) return {};
  s.erase(0, i);
  return s;
}

namespace {
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only ASCII letters are folded; bytes from 0x80 up must match exactly.
bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// Case-insensitive search of an ASCII-folded pattern in a UTF-8 text; bytes
// outside ASCII compare exactly.
size_t FindNoCase(std::string_view s, std::string_view pat, size_t from) {
  // An empty pattern is never found, and a start past the end finds nothing, since the loop
  // condition fails at once.
  if (pat.empty() || pat.size() > s.size()) return std::string_view::npos;
  for (size_t i = from; i + pat.size() <= s.size(); ++i) {
    size_t k = 0;
    while (k < pat.size() && LowerAscii(s[i + k]) == LowerAscii(pat[k])) ++k;
    if (k == pat.size()) return i;
  }
  return std::string_view::npos;
}
}  // namespace

// Replaces every hit, matched without regard to ASCII case, going on after the inserted text, so
// the new text is never searched again: "a" to "aa" in "Aa" gives "aaaa".
std::string TmyStr::MyStringReplace(std::string_view str, std::string_view oldPattern,
                                    std::string_view newPattern) const {
  if (oldPattern.empty()) return std::string(str);
  std::string out;
  out.reserve(str.size());
  size_t pos = 0;
  while (true) {
    size_t hit = FindNoCase(str, oldPattern, pos);
    if (hit == std::string_view::npos) break;
    out.append(str.substr(pos, hit - pos));
    out.append(newPattern);
    pos = hit + oldPattern.size();
  }
  out.append(str.substr(pos));
  return out;
}

// Note the order, the searched-for text first: StrAfter("=", "a=b=c") gives "b=c". The match is
// case-sensitive; an empty or missing SubStr gives an empty string.
std::string TmyStr::StrAfter(std::string_view SubStr, std::string_view S) const {
  size_t p = S.find(SubStr);
  if (SubStr.empty() || p == std::string_view::npos) return {};
  return std::string(S.substr(p + SubStr.size()));
}

// The opposite of StrAfter for a missing SubStr: StrBefore("=", "abc") returns the whole "abc",
// while StrBefore("=", "a=b") gives "a".
std::string TmyStr::StrBefore(std::string_view SubStr, std::string_view S) const {
  size_t p = S.find(SubStr);
  if (SubStr.empty() || p == std::string_view::npos) return std::string(S);
  return std::string(S.substr(0, p));
}

// Only the space character is removed; tabs and line ends stay.
std::string TmyStr::BezSpacji(std::string_view InputString) const {
  std::string out;
  out.reserve(InputString.size());
  for (char c : InputString)
    if (c != ' ') out.push_back(c);
  return out;
}

// A text of only spaces gives an empty string; other blanks count as text.
std::string TmyStr::BezSpacjiZLewej(std::string_view InputString) const {
  size_t i = InputString.find_first_not_of(' ');
  if (i == std::string_view::npos) return {};
  return std::string(InputString.substr(i));
}

std::string TmyStr::BezSpacjiZPrawej(std::string_view InputString) const {
  size_t i = InputString.find_last_not_of(' ');
  if (i == std::string_view::npos) return {};
  return std::string(InputString.substr(0, i + 1));
}

// ---------------------------------------------------------------------------
// Tmytime: duration texts

namespace {
// The picture "00": at least two digits, own minus sign.
void Append00(std::string& out, int64_t v) {
  // The sign goes before the padding, so -5 gives "-05", and 123 gives "123".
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

// Hours through a single-precision quotient, the rest held as a Single, as the
// original computes them; equal to integer division below 8192 hours.
HMS SplitHMS(int32_t s) {
  // Below 8192 hours plain integer division is used; it truncates toward zero, so negative seconds
  // give negative parts: -3661 gives -1, -1 and -1.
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
  // Values of 100 or more print in full, so 123 hours print "123".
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

// 3725 seconds print "01:02:05"; hours above 999 print as 999, while negative parts keep their own
// minus signs.
std::string Tmytime::SecToGMS(int32_t s) const {
  HMS t = SplitHMS(s);
  if (t.h > 999) t.h = 999;
  char buf[80];
  char* p = Put00(buf, t.h);
  *p++ = ':';
  p = Put00(p, t.m);
  *p++ = ':';
  p = Put00(p, t.s);
  return std::string(buf, p);
}

std::string Tmytime::SecTcDGM(int32_t s) const {
  // Non-positive values print as zero; days appear only above one whole day, so 86400 prints
  // "24:00:00" and 90061 prints "1D 01:01:01".
  if (s <= 0) return "00:00:00";
  if (s > 86400) {
    const int32_t days = s / 86400;
    std::string out;
    AppendInt(out, days);
    out += "D ";
    out += SecToGMS(s - days * 86400);
    return out;
  }
  return SecToGMS(s);
}

std::string Tmytime::SecTcDGM2(int32_t s) const {
  // The same as SecTcDGM except that a non-positive value prints just "0".
  if (s <= 0) return "0";
  return SecTcDGM(s);
}

std::string Tmytime::SecToMS(int32_t s) const {
  // An hour or more gives a fixed text with a leading space; below that 125 seconds print "02:05".
  if (s >= 3600) return " > 60:00";
  HMS t = SplitHMS(s);
  std::string out;
  Append00(out, t.m);
  out.push_back(':');
  Append00(out, t.s);
  return out;
}

// Minutes appear only when there are any: 125 gives "2m 5s" and 45 gives "45s"; an hour or more
// goes to SecTcDGM.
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

// The space in this picture is a literal, not grouping; the first '#' takes the digits the picture
// has no room for, so 45000000 seconds (12500 hours) print "12 500.00h". Below 1000 hours the
// leading '#' prints nothing but the space stays: 7200 seconds print " 2.00h".
std::string Tmytime::SecToH(int32_t s) const { return FormatFloat("# ##0.00h", static_cast<double>(s) / 3600.0); }

// Here the comma turns on grouping with FormatSettings' ThousandSeparator, so 45000000 seconds
// print 12500 hours with that separator before "500.00".
std::string Tmytime::LhToLhStr(int32_t sec) const { return FormatFloat("#,##0.00", static_cast<double>(sec) / 3600.0); }

float Tmytime::LhToLh(int32_t sec) const { return static_cast<float>(static_cast<double>(sec) / 3600.0); }

// ---------------------------------------------------------------------------
// Tmyfile: folders

namespace {
// Only absolute paths count; an unset, empty or relative value gives an empty string, and callers
// then use their defaults.
std::string EnvFolder(const char* var) {
  const char* v = std::getenv(var);
  return (v && *v == '/') ? std::string(v) : std::string();
}

std::string HomeFolder() {
  std::string h = EnvFolder("HOME");
  return h;
}

// The documents folder of the XDG user directories ($HOME/Documents when the
// user has not named another one).
std::string XdgDocuments() {
  // Without a home folder there is nothing to derive the documents folder from.
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  std::string config = EnvFolder("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  // Each quoted XDG_DOCUMENTS_DIR line is read and the last usable one wins; when the file is
  // missing or has none, $HOME/Documents is used.
  std::FILE* f = std::fopen((config + "/user-dirs.dirs").c_str(), "r");
  if (f) {
    char line[1024];
    std::string found;
    while (std::fgets(line, sizeof line, f)) {
      std::string_view l(line);
      constexpr std::string_view key = "XDG_DOCUMENTS_DIR=\"";
      if (l.substr(0, key.size()) != key) continue;
      l.remove_prefix(key.size());
      size_t end = l.find('"');
      if (end == std::string_view::npos) continue;
      std::string value(l.substr(0, end));
      // "$HOME/Docs" becomes the home folder followed by "/Docs"; anything else is taken as
      // written.
      if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
      // Only an absolute result is accepted.
      if (!value.empty() && value.front() == '/') found = value;
    }
    std::fclose(f);
    if (!found.empty()) return found;
  }
  return home + "/Documents";
}
}  // namespace

// TMPDIR when it is absolute, otherwise /tmp, always with a trailing '/'.
std::string Tmyfile::f_FolderTemp() const {
  std::string t = EnvFolder("TMPDIR");
  if (t.empty()) t = "/tmp";
  return ForceBackslash(t);
}

// Index 5 gives the XDG documents folder, 26 the configuration folder and 35 the data folder, each
// from its XDG variable or its usual place under the home folder; any other index, or no usable
// folder, gives an empty string.
std::string Tmyfile::GetSpecialFolderPath(int FolderIndex) const {
  std::string path;
  const std::string home = HomeFolder();
  switch (FolderIndex) {
    case 5: path = XdgDocuments(); break;
    case 26:
      path = EnvFolder("XDG_CONFIG_HOME");
      if (path.empty() && !home.empty()) path = home + "/.config";
      break;
    case 35:
      path = EnvFolder("XDG_DATA_HOME");
      if (path.empty() && !home.empty()) path = home + "/.local/share";
      break;
    default: break;
  }
  if (path.empty()) return {};
  return ForceBackslash(path);
}

std::string Tmyfile::ForceBackslash(std::string_view PathName) const {
  std::string p(PathName);
  // A path ending in '/' or '\' is left alone, and an empty path stays empty.
  if (!p.empty() && p.back() != '/' && p.back() != '\\') p.push_back('/');
  return p;
}

bool Tmyfile::MakeDir(const std::string& dir) const {
  std::error_code ec;
  // The result comes from checking the folder afterwards, not from create_directories, which
  // reports false for a folder that already existed; missing parents are created too.
  if (std::filesystem::is_directory(dir, ec)) return true;
  std::filesystem::create_directories(dir, ec);
  return std::filesystem::is_directory(dir, ec);
}

// ---------------------------------------------------------------------------
// TmyGraph: shading

namespace {
uint32_t Channel(TColor32 c, int shift) { return (c >> shift) & 0xFFu; }
// For non-negative values a half goes up: 77.5 gives 78.
uint32_t RoundAway(double v) { return static_cast<uint32_t>(std::floor(v + 0.5)); }
}  // namespace

TColor32 TmyGraph::Darker(TColor32 Color, uint8_t Percent) const {
  TColor32 out = 0;
  for (int shift : {0, 8, 16}) {
    const uint32_t v = Channel(Color, shift);
    // Each of the three low bytes loses Percent of itself, rounded, and never goes below zero: 200
    // at 25% becomes 150. The top byte of the result is always zero.
    const uint32_t d = std::min<uint32_t>(v, RoundAway(v * Percent / 100.0));
    out |= (v - d) << shift;
  }
  return out;
}

TColor32 TmyGraph::Lighter(TColor32 Color, uint8_t Percent) const {
  TColor32 out = 0;
  for (int shift : {0, 8, 16}) {
    const uint32_t v = Channel(Color, shift);
    // Each channel moves Percent of its distance toward 255, rounded and capped at 255: 100 at 50%
    // moves by 78 to 178.
    const uint32_t l = std::min<uint32_t>(255, v + RoundAway((255 - v) * Percent / 100.0));
    out |= l << shift;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Hooks

namespace {
// Null hooks mean none is set: LibPhrase then gives empty text and Now reads the system clock.
TPhraseHook g_phraseHook = nullptr;
TClockHook g_clockHook = nullptr;
TPlxSystemServices g_headlessServices;
// Never null: SetSystemServices puts the headless set back when given null.
TPlxSystemServices* g_services = &g_headlessServices;
}  // namespace

// Returns the previous hook so that a caller can restore it.
TPhraseHook SetPhraseHook(TPhraseHook hook) { return std::exchange(g_phraseHook, hook); }
// The month and weekday names below come from this hook, so without one they are empty.
std::string LibPhrase(int32_t nr) { return g_phraseHook ? g_phraseHook(nr) : std::string(); }

TClockHook SetClockHook(TClockHook hook) { return std::exchange(g_clockHook, hook); }

TPlxSystemServices* SetSystemServices(TPlxSystemServices* services) {
  return std::exchange(g_services, services ? services : &g_headlessServices);
}
TPlxSystemServices& SystemServices() { return *g_services; }

// Headless defaults: nothing can be opened or shown, and every rectangle, point and count is empty
// or zero.
bool TPlxSystemServices::OpenDocument(const std::string&) { return false; }
bool TPlxSystemServices::OpenDocumentEx(const std::string&, const std::string&, const std::string&) { return false; }
bool TPlxSystemServices::OpenUrl(const std::string&) { return false; }
int TPlxSystemServices::MonitorCount() const { return 0; }
TPlxRect TPlxSystemServices::MonitorRect(int) const { return {}; }
TPlxRect TPlxSystemServices::WorkArea(int) const { return {}; }
TPlxPoint TPlxSystemServices::CursorPos() const { return {}; }
void TPlxSystemServices::ProcessMessages() {}
void TPlxSystemServices::SetWaitCursor(bool) {}
// Sleep really waits even here, so WaitWithProcess keeps its timing.
void TPlxSystemServices::Sleep(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
TPlxRect TPlxSystemServices::Bounds(TPlxHandle) const { return {}; }
void TPlxSystemServices::SetBounds(TPlxHandle, const TPlxRect&) {}
TPlxRect TPlxSystemServices::ClientRect(TPlxHandle) const { return {}; }
void TPlxSystemServices::PopupAt(TPlxHandle, TPlxPoint) {}

// ---------------------------------------------------------------------------
// Date-times

namespace {
constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kSerialOfUnixEpoch = 25569;  // 1970-01-01
constexpr int64_t kMinSerial = -693593;        // 0001-01-01
constexpr int64_t kMaxSerial = 2958465;        // 9999-12-31

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // The civil-days method that counts years from March, so a leap day is the last day of its year:
  // 1970-01-01 gives 0 and 2000-03-01 gives 11017.
  y -= m <= 2;
  // Rounds the era down for negative years as well, since C++ division truncates toward zero.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<int64_t>(y - era * 400);
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil: day 0 gives 1970, month 1, day 1.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // An invalid month has no days, so TryEncodeDate rejects every day of it.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The whole day and the milliseconds of the day of dt, as the original's time
// stamps read them; false for a value that is not a finite date-time of the
// years 1..9999.
bool SplitDateTime(TDateTime dt, int64_t& day, int64_t& msOfDay) {
  // The range is checked before modf and the integer cast, so only values that fit are converted;
  // bounds one day beyond the calendar are let through here and judged after rounding.
  if (!std::isfinite(dt) || dt <= static_cast<double>(kMinSerial - 1) || dt >= static_cast<double>(kMaxSerial + 1))
    return false;
  double whole = 0;
  const double frac = std::modf(dt, &whole);
  day = static_cast<int64_t>(whole);
  // The time of day is the magnitude of the fraction, so serial -1.25 reads as day -1 at 06:00,
  // the same way ComposeDateTime builds it.
  msOfDay = std::llround(std::fabs(frac) * static_cast<double>(kMsPerDay));
  if (msOfDay >= kMsPerDay) {  // 23:59:59.9996 and later is the next midnight
    msOfDay -= kMsPerDay;
    ++day;
  }
  return day >= kMinSerial && day <= kMaxSerial;
}

std::string DateError(int y, int m, int d) {
  return "Invalid date: year " + std::to_string(y) + ", month " + std::to_string(m) + ", day " + std::to_string(d);
}

// The picture "00" (or "0000" with width 4) of an integer.
std::string Pad(int64_t v, int width) {
  // The sign comes before the padding and the width counts only digits: Pad(-5, 2) gives "-05",
  // Pad(123, 2) gives "123".
  std::string out;
  if (v < 0) {
    out.push_back('-');
    v = -v;
  }
  std::string digits = std::to_string(v);
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), '0');
  out += digits;
  return out;
}

// Saturates at the int32 limits instead of converting out of range, and NaN gives 0.
int32_t ClampToInt32(long double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0L) return INT32_MAX;
  if (v <= -2147483648.0L) return INT32_MIN;
  return static_cast<int32_t>(v);
}
}  // namespace

// 1900 is not a leap year, 2000 is.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days are counted so that 1970-01-01 is 25569 and 1899-12-30 is 0.
bool TryEncodeDate(int year, int month, int day, TDate& out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  out = static_cast<double>(DaysFromCivil(year, month, day) + kSerialOfUnixEpoch);
  return true;
}

TDate EncodeDate(int year, int month, int day) {
  TDate out = 0;
  if (!TryEncodeDate(year, month, day, out)) throw EConvertError(DateError(year, month, day));
  return out;
}

// A fraction of a day: 12:00:00.000 gives 0.5, and out-of-range parts throw.
TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
    throw EConvertError("Invalid time: " + std::to_string(hour) + ":" + std::to_string(min) + ":" +
                        std::to_string(sec) + "." + std::to_string(msec));
  const int64_t ms = ((static_cast<int64_t>(hour) * 60 + min) * 60 + sec) * 1000 + msec;
  return static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

// For a negative date the time is subtracted, so date -2 at 06:00 gives -2.25, which SplitDateTime
// reads back as day -2 at 06:00.
TDateTime ComposeDateTime(TDate date, TDateTime time) {
  const double whole = std::trunc(date);
  const double frac = std::fabs(time - std::trunc(time));
  return whole < 0 ? whole - frac : whole + frac;
}

TDateTimeParts DecodeDateTime(TDateTime dt) {
  TDateTimeParts p;
  int64_t day = 0, ms = 0;
  // An invalid or out-of-range value returns default parts; callers in this file test a year of 0
  // to see that.
  if (!SplitDateTime(dt, day, ms)) return p;
  CivilFromDays(day - kSerialOfUnixEpoch, p.year, p.month, p.day);
  p.hour = static_cast<int>(ms / 3600000);
  p.minute = static_cast<int>(ms / 60000 % 60);
  p.second = static_cast<int>(ms / 1000 % 60);
  p.msec = static_cast<int>(ms % 1000);
  // serial 1 (1899-12-31) was a Sunday
  p.dayOfWeek = static_cast<int>(((day - 1) % 7 + 7) % 7 + 1);
  return p;
}

int DayOfWeek(TDateTime dt) { return DecodeDateTime(dt).dayOfWeek; }

// Turns Sunday-first numbers into Monday-first ones (Monday 1, Sunday 7); 0, for no weekday, stays
// 0.
int DayOfTheWeek(TDateTime dt) {
  const int w = DayOfWeek(dt);
  if (w == 0) return 0;
  return w == 1 ? 7 : w - 1;
}

TDateTime Now() {
  // A set clock hook takes the place of the system clock for Now, Date and everything measured
  // from them.
  if (g_clockHook) return g_clockHook();
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // Rounds down for times before 1970 so that the remaining milliseconds stay non-negative.
  const std::time_t secs = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
  std::tm tm{};
  localtime_r(&secs, &tm);
  TDate d = 0;
  // A local date outside the years 1 to 9999 gives 0.
  if (!TryEncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, d)) return 0;
  const int sec = std::min(tm.tm_sec, 59);  // a leap second reads as :59
  return d + EncodeTime(tm.tm_hour, tm.tm_min, sec, static_cast<int>(((ms % 1000) + 1000) % 1000));
}

// Midnight of today; trunc goes toward zero, which matches the whole day for the positive serials
// of the usual years.
TDate Date() { return std::trunc(Now()); }

// Walks the format: quoted text is copied, '/' and ':' become the date and time separators, a run
// of the same letter from "ymdhnsz" in either case is one field, and any other character is
// copied.
std::string FormatDateTime(std::string_view format, TDateTime dt) {
  const TFormatSettings& fs = FormatSettings();
  const TDateTimeParts p = DecodeDateTime(dt);
  std::string out;
  bool afterHour = false;
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (c == '"' || c == '\'') {
      size_t j = format.find(c, i + 1);
      if (j == std::string_view::npos) j = format.size();
      out.append(format.substr(i + 1, j - i - 1));
      i = j + 1;
      continue;
    }
    if (c == '/') {
      out.push_back(fs.DateSeparator);
      ++i;
      continue;
    }
    if (c == ':') {
      out.push_back(fs.TimeSeparator);
      ++i;
      continue;
    }
    const char lc = LowerAscii(c);
    if (std::string_view("ymdhnsz").find(lc) == std::string_view::npos) {
      out.push_back(c);
      ++i;
      continue;
    }
    size_t n = 1;
    while (i + n < format.size() && LowerAscii(format[i + n]) == lc) ++n;
    i += n;
    // One letter prints the field without padding, two or more print at least two digits.
    const int w = n >= 2 ? 2 : 1;
    switch (lc) {
      // One or two y's give the year's last two digits, three or more give four.
      case 'y': out += n <= 2 ? Pad(p.year % 100, 2) : Pad(p.year, 4); break;
      // An 'm' right after an 'h' field means minutes: in "hh:mm" the ':' and other literals
      // continue before afterHour is updated, so they do not reset it, while any other field does.
      case 'm': out += Pad(afterHour ? p.minute : p.month, w); break;
      case 'd': out += Pad(p.day, w); break;
      case 'h': out += Pad(p.hour, w); break;
      case 'n': out += Pad(p.minute, w); break;
      case 's': out += Pad(p.second, w); break;
      // Three or more z's give three-digit milliseconds; fewer give them unpadded.
      case 'z': out += Pad(p.msec, n >= 3 ? 3 : 1); break;
      default: break;
    }
    afterHour = lc == 'h';
  }
  return out;
}

std::string DateToStr(TDateTime dt) { return FormatDateTime(FormatSettings().ShortDateFormat, dt); }
std::string TimeToStr(TDateTime dt) { return FormatDateTime(FormatSettings().ShortTimeFormat, dt); }

// ---------------------------------------------------------------------------
// Tmytime: date texts

std::string Tmytime::TimeToGM(TDateTime t) const {
  // Always "HH:MM" with a colon, whatever the time separator in FormatSettings.
  const TDateTimeParts p = DecodeDateTime(t);
  return Pad(p.hour, 2) + ":" + Pad(p.minute, 2);
}

std::string Tmytime::DateToDM(TDateTime t) const {
  const TDateTimeParts p = DecodeDateTime(t);
  // Month first, then day: "01-31".
  return Pad(p.month, 2) + "-" + Pad(p.day, 2);
}

// The year is not padded: 5, 1, 2 gives "5-01-02".
std::string Tmytime::YMDasStr(uint16_t y, uint16_t m, uint16_t d) const {
  return std::to_string(y) + "-" + Pad(m, 2) + "-" + Pad(d, 2);
}

// Twelve digits, YYYYMMDDHHMM, the form decode_date_time reads back.
std::string Tmytime::date_time_code(TDateTime dt) const {
  const TDateTimeParts p = DecodeDateTime(dt);
  return Pad(p.year, 4) + Pad(p.month, 2) + Pad(p.day, 2) + Pad(p.hour, 2) + Pad(p.minute, 2);
}

std::string Tmytime::date_time_codeEx(TDateTime dt) const {
  const TDateTimeParts p = DecodeDateTime(dt);
  return Pad(p.year, 4) + "_" + Pad(p.month, 2) + "_" + Pad(p.day, 2) + "_" + Pad(p.hour, 2);
}

// Anything but exactly twelve digits gives 0; a month, day, hour or minute out of range throws
// from EncodeDate or EncodeTime. "202401311530" gives 2024-01-31 15:30.
TDateTime Tmytime::decode_date_time(std::string_view sx) const {
  if (sx.size() != 12) return 0;
  for (char c : sx)
    if (c < '0' || c > '9') return 0;
  auto num = [&](size_t pos, size_t len) {
    int v = 0;
    for (size_t i = pos; i < pos + len; ++i) v = v * 10 + (sx[i] - '0');
    return v;
  };
  return EncodeDate(num(0, 4), num(4, 2), num(6, 2)) + EncodeTime(num(8, 2), num(10, 2), 0, 0);
}

// "2024_01_31_15_30", and "_SS" after it when sec is set; the year is not padded.
std::string Tmytime::DateFileName(TDateTime t, bool sec) const {
  const TDateTimeParts p = DecodeDateTime(t);
  std::string out = std::to_string(p.year) + "_" + Pad(p.month, 2) + "_" + Pad(p.day, 2) + "_" + Pad(p.hour, 2) + "_" +
                    Pad(p.minute, 2);
  if (sec) out += "_" + Pad(p.second, 2);
  return out;
}

// Styl 0: D + "  " + T         1: D(W) T           2: DM + "  " + GM
//      3: D + "  " + GM        4: DM(W) GM
// with date_only: 0 D, 1 D(W) + " ", 2 DM, 3 D, 4 as without.
std::string Tmytime::AsStr(TDateTime vdt, int Styl, bool date_only) const {
  // Serial 0 counts as no date here and prints as dashes.
  if (vdt == 0) return "-- -- --";
  const std::string D = DateToStr(vdt);
  switch (Styl) {
    case 0: return date_only ? D : D + "  " + TimeToStr(vdt);
    case 1: {
      const std::string head = D + "(" + DayAsShortStr(vdt) + ") ";
      return date_only ? head : head + TimeToStr(vdt);
    }
    case 2: return date_only ? DateToDM(vdt) : DateToDM(vdt) + "  " + TimeToGM(vdt);
    case 3: return date_only ? D : D + "  " + TimeToGM(vdt);
    case 4: return DateToDM(vdt) + "(" + DayAsShortStr(vdt) + ") " + TimeToGM(vdt);
    default: return {};
  }
}

// Styl 0: D  T        1: DM/GM        2: DM GM        3: DM_GM
//      4: D(S) T      5: DM [L] GM    6: month  year  7: D(S)
//      8: DM(S) T     9: DM(S) T  [ R ]  10: D(S) T  [ R ]
//     11: as 4, empty for 0
// S, L: short and long weekday name; R: the time from now to aDT.
std::string Tmytime::CzasToStr(TDateTime aDT, int Styl) const {
  // Styles outside 0 to 11 give an empty string; 11 is 4 except that serial 0 prints nothing.
  if (Styl < 0 || Styl > 11) return {};
  if (Styl == 11) {
    if (aDT == 0) return {};
    Styl = 4;
  }
  const TDateTimeParts p = DecodeDateTime(aDT);
  const std::string D = DateToStr(aDT);
  const std::string T = TimeToStr(aDT);
  const std::string DM = DateToDM(aDT);
  const std::string GM = TimeToGM(aDT);
  // The weekday abbreviation comes from DzienTshort, numbered from Sunday, as DecodeDateTime gives
  // it.
  const std::string S = "(" + DzienTshort(p.dayOfWeek) + ")";
  // Computed only for styles 9 and 10; SekundOdDo gives the distance without sign, so a time as
  // far in the past reads the same.
  auto rest = [&] { return "  [ " + SecTcDGM(SekundOdDo(Now(), aDT)) + " ]"; };
  switch (Styl) {
    case 0: return D + "  " + T;
    case 1: return DM + "/" + GM;
    case 2: return DM + " " + GM;
    case 3: return DM + "_" + GM;
    case 4: return D + S + " " + T;
    case 5: return DM + " [" + DzienT(p.dayOfWeek) + "] " + GM;
    case 6: return MiesiacAsString(p.month) + "  " + std::to_string(p.year);
    case 7: return D + S;
    case 8: return DM + S + " " + T;
    case 9: return DM + S + " " + T + rest();
    default:  // 10
      return D + S + " " + T + rest();
  }
}

std::string Tmytime::TTostr(TDateTime dt) const { return dt == 0 ? "-- -- --" : CzasToStr(dt, 0); }

// MiesiacAsString takes months 1 to 12; DayAsStr and DayAsShortStr take days numbered from Monday,
// as the overloads for a date pass DayOfTheWeek.
std::string Tmytime::MiesiacAsString(int nr) const { return nr >= 1 && nr <= 12 ? LibPhrase(nr + 29) : std::string(); }
std::string Tmytime::DayAsStr(int nr) const { return nr >= 1 && nr <= 7 ? LibPhrase(nr + 49) : std::string(); }
std::string Tmytime::DayAsStr(TDateTime dt) const { return DayAsStr(DayOfTheWeek(dt)); }
std::string Tmytime::DayAsShortStr(int nr) const { return nr >= 1 && nr <= 7 ? LibPhrase(nr + 56) : std::string(); }
std::string Tmytime::DayAsShortStr(TDateTime dt) const { return DayAsShortStr(DayOfTheWeek(dt)); }

std::string Tmytime::DzienT(int d) const {
  // DzienT numbers days from Sunday, so its 1 reads the same phrase as DayAsStr(7) and 2 to 7 read
  // DayAsStr(1) to DayAsStr(6).
  if (d == 1) return LibPhrase(56);
  return d >= 2 && d <= 7 ? LibPhrase(d + 48) : std::string();
}

std::string Tmytime::DateToDzienT(TDateTime d) const { return DzienT(DayOfWeek(d)); }

std::string Tmytime::DzienTshort(int d) const {
  // Numbered from Sunday, like DayOfWeek; "Śr" is UTF-8.
  static constexpr const char* kNames[7] = {"Nd", "Pn", "Wt", "Śr", "Cz", "Pt", "So"};
  return d >= 1 && d <= 7 ? kNames[d - 1] : "";
}

// ---------------------------------------------------------------------------
// Tmytime: calendar arithmetic

namespace {
// Milliseconds since 1899-12-30 of an instant, as the original's time stamps
// count them; values beyond the calendar are clamped first.
int64_t InstantMs(TDateTime dt) {
  // NaN gives 0, and clamping to ten million days keeps the millisecond count well inside int64. A
  // negative value's time is the magnitude of its fraction, as in SplitDateTime.
  if (std::isnan(dt)) return 0;
  dt = std::clamp(dt, -1e7, 1e7);
  double whole = 0;
  const double frac = std::modf(dt, &whole);
  return static_cast<int64_t>(whole) * kMsPerDay + std::llround(std::fabs(frac) * static_cast<double>(kMsPerDay));
}

// True from the basis day's midnight up to, but not including, the next midnight.
bool SameDay(TDateTime value, TDate basis) {
  const double day = std::trunc(basis);
  return value >= day && value < day + 1;
}
}  // namespace

// Whole seconds between the two instants, without sign and truncated, so the order of t1 and t2
// does not matter; larger values give INT32_MAX.
int32_t Tmytime::SekundOdDo(TDateTime t1, TDateTime t2) const {
  if (std::isnan(t1) || std::isnan(t2)) return 0;
  const int64_t diff = InstantMs(t2) - InstantMs(t1);
  const int64_t secs = (diff < 0 ? -diff : diff) / 1000;
  return secs > INT32_MAX ? INT32_MAX : static_cast<int32_t>(secs);
}

int32_t Tmytime::DniOdDo(TDateTime D1, TDateTime d2) const {
  // The difference is truncated toward zero: 0.9 days give 0 and -1.5 give -1.
  return ClampToInt32(std::trunc(static_cast<long double>(d2) - static_cast<long double>(D1)));
}
int32_t Tmytime::DniOdDoTeraz(TDateTime D) const { return DniOdDo(D, Date()); }
int32_t Tmytime::DniOdTerazDo(TDateTime D) const { return DniOdDo(Date(), D); }

uint8_t Tmytime::Dni_w_miesiacu(int mc, int rok) const { return static_cast<uint8_t>(DaysInMonth(rok, mc)); }

TDate Tmytime::EncodeDateEnd(int rok, int mc) const {
  // February ends on the 28th here, leap year or not
  return EncodeDate(rok, mc, mc == 2 ? 28 : DaysInMonth(rok, mc));
}

TDate Tmytime::RokMcToDate(int rok, int mc) const {
  // A zero year or month gives 0; other invalid values throw from EncodeDate.
  if (rok == 0 || mc == 0) return 0;
  return EncodeDate(rok, mc, 1);
}

int32_t Tmytime::DayOfWeekYMD(int y, int m, int d) const { return DayOfWeek(EncodeDate(y, m, d)); }

// Sunday (1) and Saturday (7) are free days.
bool Tmytime::FreeDay(TDateTime dt) const {
  const int w = DayOfWeek(dt);
  return w == 1 || w == 7;
}

bool Tmytime::FreeDayYMD(int y, int m, int d) const { return FreeDay(EncodeDate(y, m, d)); }

// Both ends count, in minutes since midnight; a range whose start is after its end matches
// nothing.
bool Tmytime::GMwZakresie(int G, int M, int OdG, int OdM, int DoG, int DoM) const {
  const int64_t v = static_cast<int64_t>(G) * 60 + M;
  return v >= static_cast<int64_t>(OdG) * 60 + OdM && v <= static_cast<int64_t>(DoG) * 60 + DoM;
}

bool Tmytime::CzasWZakresie(TDateTime t, int OdG, int OdM, int DoG, int DoM) const {
  const TDateTimeParts p = DecodeDateTime(t);
  return GMwZakresie(p.hour, p.minute, OdG, OdM, DoG, DoM);
}

uint16_t Tmytime::Rok(TDateTime t) const { return static_cast<uint16_t>(DecodeDateTime(t).year); }
uint16_t Tmytime::Mies(TDateTime t) const { return static_cast<uint16_t>(DecodeDateTime(t).month); }
uint16_t Tmytime::Dzien(TDateTime t) const { return static_cast<uint16_t>(DecodeDateTime(t).day); }
uint16_t Tmytime::Godzina(TDateTime t) const { return static_cast<uint16_t>(DecodeDateTime(t).hour); }
uint16_t Tmytime::Minuta(TDateTime t) const { return static_cast<uint16_t>(DecodeDateTime(t).minute); }

bool Tmytime::IsToday(TDateTime dt) const { return SameDay(dt, Date()); }
bool Tmytime::IsYesterday(TDateTime dt) const { return SameDay(dt, Date() - 1); }
bool Tmytime::IsTomorrow(TDateTime dt) const { return SameDay(dt, Date() + 1); }

// True from the last millisecond of today on, so in practice for tomorrow and later.
bool Tmytime::IsAfterToday(TDateTime dt) const { return dt >= Date() + EncodeTime(23, 59, 59, 999); }

bool Tmytime::IsAfterToday(int y, int mc, int d) const {
  TDate date = 0;
  return TryEncodeDate(y, mc, d, date) && IsAfterToday(date);
}

bool Tmytime::IsValidYMD(int y, int mc, int d) const {
  TDate date = 0;
  return TryEncodeDate(y, mc, d, date);
}

bool Tmytime::IsCurrMounth(int y, int mc) const {
  const TDateTimeParts now = DecodeDateTime(Now());
  return y == now.year && mc == now.month;
}

bool Tmytime::InRange(TDateTime dt, TDateTime start, TDateTime stop) const { return start <= dt && dt <= stop; }

int32_t Tmytime::MonthCount(int year) const {
  const TDateTimeParts now = DecodeDateTime(Now());
  return year == now.year ? now.month : 12;
}

TDateTimeRange Tmytime::RangeBD(bool korekta) const {
  const TDate today = Date();
  // korekta moves the end to 0.99999 of a day, about 23:59:59.136.
  return {today, today + (korekta ? 0.99999 : 0.0)};
}

TDateTimeRange Tmytime::RangeBM(bool korekta) const {
  const TDateTimeParts now = DecodeDateTime(Now());
  // Year 0 means DecodeDateTime could not read Now.
  if (now.year == 0) return {};
  return {EncodeDate(now.year, now.month, 1),
          EncodeDate(now.year, now.month, DaysInMonth(now.year, now.month)) + (korekta ? 0.99999 : 0.0)};
}

TDateTimeRange Tmytime::RangeBR(bool korekta) const {
  const TDateTimeParts now = DecodeDateTime(Now());
  if (now.year == 0) return {};
  return {EncodeDate(now.year, 1, 1), EncodeDate(now.year, 12, 31) + (korekta ? 0.99999 : 0.0)};
}

TDateTime Tmytime::ChangeSeconds(TDateTime dt, int sec) const {
  const TDateTimeParts p = DecodeDateTime(dt);
  // Only the seconds change; a sec outside 0 to 59 makes EncodeTime throw.
  if (p.year == 0) throw EConvertError("Invalid date-time");
  return ComposeDateTime(EncodeDate(p.year, p.month, p.day), EncodeTime(p.hour, p.minute, sec, p.msec));
}

// ---------------------------------------------------------------------------
// TmyStr: the rest

std::string TmyStr::iff(bool state, std::string_view str_false, std::string_view str_true) const {
  // The false text comes first in the arguments.
  return std::string(state ? str_true : str_false);
}

std::string TmyStr::DeleteLineBreaks(std::string_view S) const {
  std::string out(S);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

std::string TmyStr::DeleteSubStringInString(std::string_view substring, std::string_view InputString) const {
  std::string out(InputString);
  if (substring.empty()) return out;
  // every removal shortens the text, so this ends
  for (size_t p = out.find(substring); p != std::string::npos; p = out.find(substring)) out.erase(p, substring.size());
  return out;
}

// Only spaces separate words; tabs count as part of a word.
std::string TmyStr::FirstWord(std::string_view s) const {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  s.remove_prefix(b);
  return std::string(s.substr(0, s.find(' ')));
}

// Counts runs of characters that are neither a space nor ds: "a  b" has 2 words.
int32_t TmyStr::WordInString(std::string_view s, char ds) const {
  int32_t count = 0;
  bool inWord = false;
  for (char c : s) {
    const bool sep = c == ' ' || c == ds;
    if (!sep && !inWord) ++count;
    inWord = !sep;
  }
  return count;
}

bool TmyStr::IsCharInString(char c, std::string_view S) const { return S.find(c) != std::string_view::npos; }

int32_t TmyStr::CountCharInStr(char c, std::string_view S) const {
  return static_cast<int32_t>(std::count(S.begin(), S.end(), c));
}

// Trailing spaces go first, then the last character if it is znak and at least one character is
// left: "5, " gives "5", while "," stays ",".
std::string TmyStr::WywalOstatniZnak(std::string_view s, char znak) const {
  std::string out = BezSpacjiZPrawej(s);
  if (out.size() >= 2 && out.back() == znak) out.pop_back();
  return out;
}

// N is 1-based and values below 1 count as 1: "abcdef" from 3 gives "cdef".
std::string TmyStr::StrRestOf(std::string_view S, int32_t N) const {
  if (N < 1) N = 1;
  if (static_cast<size_t>(N) > S.size()) return {};
  return std::string(S.substr(static_cast<size_t>(N) - 1));
}

// A Count past the end gives the whole text.
std::string TmyStr::StrLeft(std::string_view S, int32_t Count) const {
  if (Count <= 0) return {};
  return std::string(S.substr(0, static_cast<size_t>(Count)));
}

std::string TmyStr::stringof(std::string_view s, int32_t c) const {
  std::string out;
  if (c <= 0 || s.empty()) return out;
  out.reserve(s.size() * static_cast<size_t>(c));
  for (int32_t i = 0; i < c; ++i) out.append(s);
  return out;
}

// True only for the ASCII digits '0' to '9'.
bool TmyStr::CharIsAlpha(char C) const { return C >= '0' && C <= '9'; }

bool TmyStr::StrIsAlpha(std::string_view S) const {
  return !S.empty() && std::all_of(S.begin(), S.end(), [this](char c) { return CharIsAlpha(c); });
}

// Digits, points and commas in any order and number, so "1,5" and "1.2.3" both pass; empty text
// fails.
bool TmyStr::StrIsRealAlpha(std::string_view S) const {
  return !S.empty() &&
         std::all_of(S.begin(), S.end(), [this](char c) { return CharIsAlpha(c) || c == '.' || c == ','; });
}

bool TmyStr::CharIsHex(char C) const {
  return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f');
}

bool TmyStr::StrIsHex(std::string_view S) const {
  return !S.empty() && std::all_of(S.begin(), S.end(), [this](char c) { return CharIsHex(c); });
}

void TmyStr::SL_copylines(const std::vector<std::string>& ssource, std::vector<std::string>& sdest,
                          int32_t acount) const {
  if (&ssource == &sdest) {  // copying a list onto itself keeps its first lines
    if (acount < static_cast<int32_t>(sdest.size())) sdest.resize(static_cast<size_t>(std::max(acount, 0)));
    return;
  }
  sdest.clear();
  // A non-positive acount leaves sdest empty.
  const size_t n = acount <= 0 ? 0 : std::min(ssource.size(), static_cast<size_t>(acount));
  sdest.assign(ssource.begin(), ssource.begin() + static_cast<std::ptrdiff_t>(n));
}

namespace {
// Lower case of ASCII and of the Latin letters of U+00C0..U+017F (Polish
// letters among them), for comparisons without regard to case.
std::string FoldCase(std::string_view s) {
  // Only two-byte UTF-8 sequences are folded; other bytes, longer sequences and broken ones are
  // copied as they are.
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(LowerAscii(static_cast<char>(b)));
      continue;
    }
    if ((b & 0xE0) == 0xC0 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
      unsigned cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      // U+00C0 to U+00DE, except the multiplication sign, move up by 0x20: "Ó" (U+00D3) becomes
      // "ó" (U+00F3).
      if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) {
        cp += 0x20;
      } else if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177)) {
        cp |= 1u;  // even code points are the capitals here
      } else if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) {
        if (cp & 1u) ++cp;  // odd code points are the capitals here
      }
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
      ++i;
      continue;
    }
    out.push_back(static_cast<char>(b));
  }
  return out;
}
}  // namespace

// Sorts by the folded text compared bytewise, so letters beyond ASCII follow 'z'; the stable sort
// keeps the first of equal keys in input order: "b", "A", "a" gives "A", "b".
void TmyStr::SL_Sort_RemoveDuplicate(std::vector<std::string>& sl) const {
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(sl.size());
  for (size_t i = 0; i < sl.size(); ++i) keys.emplace_back(FoldCase(sl[i]), i);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  out.reserve(sl.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0 && keys[i].first == keys[i - 1].first) continue;
    out.push_back(std::move(sl[keys[i].second]));
  }
  sl = std::move(out);
}

// ---------------------------------------------------------------------------
// Tmyfile: names, sizes, deletion, dates

std::string Tmyfile::MakeValidFileName(std::string_view Str) const {
  // Every byte outside letters, digits, '.', '_' and '~' becomes '_', and a lead byte from 0xC0 up
  // takes its continuation bytes with it: "Zażółć 1" gives "Za_____1".
  std::string out;
  out.reserve(Str.size());
  for (size_t i = 0; i < Str.size();) {
    const auto b = static_cast<unsigned char>(Str[i]);
    const bool keep =
        (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '.' || b == '_' || b == '~';
    out.push_back(keep ? static_cast<char>(b) : '_');
    ++i;
    if (b >= 0xC0) {  // one "_" for the whole UTF-8 sequence
      while (i < Str.size() && (static_cast<unsigned char>(Str[i]) & 0xC0) == 0x80) ++i;
    }
  }
  if (out.empty()) out = "-";
  // A leading dot gets '_' before it, so "." and ".." never come out.
  if (out.front() == '.') out.insert(out.begin(), '_');
  // The result is ASCII, so cutting at 255 bytes never splits a character.
  if (out.size() > 255) out.resize(255);
  return out;
}

// Everything after the last '/' is replaced; a path without '/' gives just newfile.
std::string Tmyfile::WymienPlikWSciezce(std::string_view path, std::string_view newfile) const {
  const size_t p = path.rfind('/');
  std::string out(p == std::string_view::npos ? std::string_view() : path.substr(0, p + 1));
  out.append(newfile);
  return out;
}

// The comma turns on grouping, so 1234567 prints with ThousandSeparator after the 1 and after the
// 234.
std::string Tmyfile::BajtyToStr(int64_t x) const { return FormatFloat("#,###,##0", static_cast<long double>(x)); }

int64_t Tmyfile::RozmiarPliku(const std::string& path) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Missing, non-regular and unopenable files all give 0.
  if (path.empty() || !fs::is_regular_file(path, ec)) return 0;
  std::ifstream f(path, std::ios::binary);
  if (!f) return 0;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

namespace {
// Adds the sizes of regular files; folders are entered only when subdir is set, and never when
// hidden, reached through a symbolic link or deeper than 256 levels, while hidden files are still
// counted.
uint32_t FolderSum(const std::filesystem::path& dir, bool subdir, int depth) {
  namespace fs = std::filesystem;
  uint32_t sum = 0;
  std::error_code ec;
  fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code e2;
    const fs::directory_entry& entry = *it;
    if (entry.is_directory(e2) && !entry.is_symlink(e2)) {
      const std::string name = entry.path().filename().string();
      // Folders whose names start with '.' are not entered.
      if (subdir && !name.empty() && name[0] != '.' && depth < 256) sum += FolderSum(entry.path(), subdir, depth + 1);
    } else if (entry.is_regular_file(e2)) {
      const auto size = entry.file_size(e2);
      if (!e2) sum += static_cast<uint32_t>(size);  // 32-bit sum, wraps
    }
  }
  return sum;
}
}  // namespace

// An empty folder name gives 0 without touching the file system.
int32_t Tmyfile::RozmiarKatalogu(const std::string& dir, bool subdir) const {
  if (dir.empty()) return 0;
  return static_cast<int32_t>(FolderSum(dir, subdir, 0));
}

// Not recursive: the entries are gathered first so that removing them does not disturb the
// iteration, names starting with '.' are kept, and symlink_status makes links themselves the
// things removed.
void Tmyfile::KasujzKatalogu(const std::string& StartDir) const {
  namespace fs = std::filesystem;
  if (StartDir.empty()) return;
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(StartDir, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::directory_iterator(); it.increment(ec))
    entries.push_back(it->path());
  for (const fs::path& p : entries) {
    const std::string name = p.filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code e2;
    const fs::file_status st = fs::symlink_status(p, e2);
    if (e2) continue;
    if (fs::is_directory(st)) {
      fs::remove(p, e2);  // only an empty folder goes
    } else {
      fs::remove(p, e2);
      // The host gets a chance to handle its events after each file.
      SystemServices().ProcessMessages();
    }
  }
}

// The date is taken as local time, with mktime deciding on daylight saving; only the modification
// time is set, with the milliseconds as nanoseconds.
bool Tmyfile::SetFileDate(const std::string& FileName, TDateTime FileDate) const {
  const TDateTimeParts p = DecodeDateTime(FileDate);
  if (p.year == 0 || FileName.empty()) return false;
  std::tm tm{};
  tm.tm_year = p.year - 1900;
  tm.tm_mon = p.month - 1;
  tm.tm_mday = p.day;
  tm.tm_hour = p.hour;
  tm.tm_min = p.minute;
  tm.tm_sec = p.second;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  // mktime's -1 is also the genuine time one second before 1970 UTC, so it counts as failure only
  // for years other than 1969 and 1970.
  if (t == static_cast<std::time_t>(-1) && !(p.year == 1969 || p.year == 1970)) return false;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;  // access time unchanged
  times[1].tv_sec = t;
  times[1].tv_nsec = static_cast<long>(p.msec) * 1000000L;
  return ::utimensat(AT_FDCWD, FileName.c_str(), times, 0) == 0;
}

// ---------------------------------------------------------------------------
// Tmyfile: one-value INI access over the framework's INI files.

bool Tmyfile::IniReadBool(const std::string& FileName, std::string_view Section, std::string_view Line) const {
  // Each call opens the INI file on its own and reads one value; a missing value gives false here,
  // wd below and an empty string for text.
  return TIniFile(FileName).ReadBool(Section, Line, false);
}

int32_t Tmyfile::IniReadInteger(const std::string& FileName, std::string_view Section, std::string_view Line,
                                int32_t wd) const {
  return TIniFile(FileName).ReadInteger(Section, Line, wd);
}

std::string Tmyfile::IniReadString(const std::string& FileName, std::string_view Section, std::string_view Line) const {
  return TIniFile(FileName).ReadString(Section, Line, "");
}

void Tmyfile::IniWriteBool(const std::string& FileName, std::string_view Section, std::string_view Line,
                           bool Value) const {
  TIniFile(FileName).WriteBool(Section, Line, Value);
}

void Tmyfile::IniWriteInteger(const std::string& FileName, std::string_view Section, std::string_view Line,
                              int32_t Value) const {
  TIniFile(FileName).WriteInteger(Section, Line, Value);
}

void Tmyfile::IniWriteString(const std::string& FileName, std::string_view Section, std::string_view Line,
                             std::string_view Value) const {
  TIniFile(FileName).WriteString(Section, Line, Value);
}

// ---------------------------------------------------------------------------
// Pictures

TPlxRasterImage::TPlxRasterImage(int width, int height, uint32_t color)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  // Negative sizes become 0, and every colour is kept to its low 24 bits.
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), color & 0xFFFFFFu);
}

uint32_t TPlxRasterImage::Pixel(int x, int y) const {
  // Reads outside the image give 0; SetPixel ignores writes outside it.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void TPlxRasterImage::SetPixel(int x, int y, uint32_t color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = color & 0xFFFFFFu;
}

// Nothing to convert: every pixel is already kept to 24 bits when it is written.
void TPlxRasterImage::ConvertTo24Bit() {}

void TPlxRasterImage::Fill(uint32_t color) { std::fill(pixels_.begin(), pixels_.end(), color & 0xFFFFFFu); }

// Nearest-neighbour scaling clipped to this image: each target pixel takes the source pixel at its
// proportional place, so a width of 200 from 100 uses each source column twice.
void TPlxRasterImage::DrawScaled(const IPlxImage& src, const TPlxRect& dest) {
  const int sw = src.Width(), sh = src.Height();
  if (sw <= 0 || sh <= 0 || dest.Width <= 0 || dest.Height <= 0) return;
  const int x0 = std::max(dest.Left, 0), x1 = std::min(dest.Right(), width_);
  const int y0 = std::max(dest.Top, 0), y1 = std::min(dest.Bottom(), height_);
  for (int y = y0; y < y1; ++y) {
    const int sy = static_cast<int>(static_cast<int64_t>(y - dest.Top) * sh / dest.Height);
    for (int x = x0; x < x1; ++x) {
      const int sx = static_cast<int>(static_cast<int64_t>(x - dest.Left) * sw / dest.Width);
      SetPixel(x, y, src.Pixel(sx, sy));
    }
  }
}

// Fits the source inside the box, keeping its shape, and centres it; smaller sources are not
// enlarged. 400 by 300 in a 200 by 200 box gives a 200 by 150 rectangle, 25 from the top.
TPlxRect FitRect(int srcW, int srcH, int boxW, int boxH) {
  if (srcW <= 0 || srcH <= 0 || boxW <= 0 || boxH <= 0) return {};
  int64_t w = srcW, h = srcH;
  if (w > boxW || h > boxH) {
    // the tighter side decides the scale; the other is rounded, at least 1
    if (static_cast<int64_t>(srcW) * boxH >= static_cast<int64_t>(srcH) * boxW) {
      w = boxW;
      // Adding half the divisor before dividing rounds to nearest: (300 * 200 * 2 + 400) / 800
      // gives 150.
      h = std::max<int64_t>(1, (static_cast<int64_t>(srcH) * boxW * 2 + srcW) / (2 * static_cast<int64_t>(srcW)));
    } else {
      h = boxH;
      w = std::max<int64_t>(1, (static_cast<int64_t>(srcW) * boxH * 2 + srcH) / (2 * static_cast<int64_t>(srcH)));
    }
  }
  return {static_cast<int>((boxW - w) / 2), static_cast<int>((boxH - h) / 2), static_cast<int>(w), static_cast<int>(h)};
}

TColor32 TmyGraph::RandomColor() const {
  static constexpr TColor32 kColors[5] = {0x00FF00, 0x0000FF, 0xFF0000, 0x008000, 0x808000};
  // One generator per thread, seeded once from random_device.
  thread_local std::mt19937 gen{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, 4);
  return kColors[pick(gen)];
}

void TmyGraph::GrayScale(IPlxImage& Bitmap) const {
  Bitmap.ConvertTo24Bit();
  const int w = Bitmap.Width(), h = Bitmap.Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = Bitmap.Pixel(x, y);
      // The weights sum to 256, so white stays 255 in every channel and black stays 0.
      const uint32_t grey = (77u * (c & 0xFFu) + 150u * ((c >> 8) & 0xFFu) + 29u * ((c >> 16) & 0xFFu)) / 256u;
      Bitmap.SetPixel(x, y, grey * 0x010101u);
    }
}

// The background fills the whole target first, so the margins left by FitRect keep its colour.
void TmyGraph::miniaturka(const IPlxImage& Zjpg, IPlxImage& DoImage, TColor32 bg) const {
  DoImage.Fill(bg);
  const TPlxRect r = FitRect(Zjpg.Width(), Zjpg.Height(), DoImage.Width(), DoImage.Height());
  if (r.Width > 0 && r.Height > 0) DoImage.DrawScaled(Zjpg, r);
}

void TmyGraph::miniaturkaBmp(const IPlxImage& Zbmp, IPlxImage& DoImage, TColor32 bg) const {
  miniaturka(Zbmp, DoImage, bg);
}

bool TmyGraph::FileExistAndGraph(const std::string& path) const {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
  // Only the name is checked, not the contents; the extension is folded, so ".JPG" matches.
  const std::string ext = FoldCase(std::filesystem::path(path).extension().string());
  return ext == ".jpg" || ext == ".jpeg" || ext == ".bmp";
}

// ---------------------------------------------------------------------------
// TmyLogic

std::string TmyLogic::BoolTxt(bool v, std::string_view falsetxt, std::string_view truetxt) const {
  return std::string(v ? truetxt : falsetxt);
}

// Bit i goes to element i, least significant first; BinToByte is the inverse.
std::array<bool, 8> TmyLogic::ByteToBin(uint8_t dz) const {
  std::array<bool, 8> out{};
  for (int i = 0; i < 8; ++i) out[static_cast<size_t>(i)] = ((dz >> i) & 1u) != 0;
  return out;
}

uint8_t TmyLogic::BinToByte(const std::array<bool, 8>& V) const {
  unsigned b = 0;
  for (int i = 0; i < 8; ++i)
    if (V[static_cast<size_t>(i)]) b |= 1u << i;
  return static_cast<uint8_t>(b);
}

// Bits outside 0 to 63 read as false, and ChangeBit leaves n unchanged for them; working on the
// unsigned value makes bit 63 the sign bit.
bool TmyLogic::TestBit(int64_t n, int nrbit) const {
  if (nrbit < 0 || nrbit > 63) return false;
  return ((static_cast<uint64_t>(n) >> nrbit) & 1u) != 0;
}

int64_t TmyLogic::ChangeBit(int64_t n, int nr, bool state) const {
  if (nr < 0 || nr > 63) return n;
  const uint64_t mask = uint64_t{1} << nr;
  const uint64_t u = static_cast<uint64_t>(n);
  return static_cast<int64_t>(state ? (u | mask) : (u & ~mask));
}

// ---------------------------------------------------------------------------
// TmySystem

bool TmySystem::execute(const std::string& filename) const {
  if (filename.empty()) return false;
  return SystemServices().OpenDocument(filename);
}

bool TmySystem::executeEx(const std::string& filename, const std::string& params, const std::string& cdir) const {
  if (filename.empty()) return false;
  return SystemServices().OpenDocumentEx(filename, params, cdir);
}

bool TmySystem::execute_www(const std::string& adress) const {
  if (adress.empty()) return false;
  auto startsWith = [&](std::string_view prefix) {
    return adress.size() >= prefix.size() && SameTextAscii(std::string_view(adress).substr(0, prefix.size()), prefix);
  };
  if (startsWith("www") || startsWith("http://") || startsWith("https://")) return SystemServices().OpenUrl(adress);
  return SystemServices().OpenUrl("http://" + adress);
}

void TmySystem::FormCenter(TPlxHandle f, int nrMonitor) const {
  TPlxSystemServices& s = SystemServices();
  // Nothing happens for a null handle or a monitor that does not exist.
  if (!f || nrMonitor < 0 || nrMonitor >= s.MonitorCount()) return;
  const TPlxRect m = s.MonitorRect(nrMonitor);
  TPlxRect b = s.Bounds(f);
  // on that monitor: its own origin counts, not only its size
  b.Left = m.Left + (m.Width - b.Width) / 2;
  b.Top = m.Top + (m.Height - b.Height) / 2;
  s.SetBounds(f, b);
}

void TmySystem::FormMaxi(TPlxHandle f, int nrMonitor) const {
  TPlxSystemServices& s = SystemServices();
  if (!f || nrMonitor < 0 || nrMonitor >= s.MonitorCount()) return;
  s.SetBounds(f, s.WorkArea(nrMonitor));
}

void TmySystem::PanelCenterForm(TPlxHandle f, TPlxHandle p) const {
  if (!f || !p) return;
  TPlxSystemServices& s = SystemServices();
  const TPlxRect c = s.ClientRect(f);
  TPlxRect b = s.Bounds(p);
  // Placed in the form's client area, so the coordinates are relative to it.
  b.Left = (c.Width - b.Width) / 2;
  b.Top = (c.Height - b.Height) / 2;
  s.SetBounds(p, b);
}

void TmySystem::GoPopup(TPlxHandle pp) const {
  if (!pp) return;
  TPlxSystemServices& s = SystemServices();
  s.PopupAt(pp, s.CursorPos());
}

void TmySystem::WaitWithProcess(int32_t dsec, bool cur) const {
  TPlxSystemServices& s = SystemServices();
  // The guard turns the wait cursor off even when ProcessMessages or Sleep throws.
  struct CursorGuard {
    TPlxSystemServices& s;
    bool on;
    ~CursorGuard() {
      if (on) s.SetWaitCursor(false);
    }
  } guard{s, cur};
  if (cur) s.SetWaitCursor(true);
  // dsec counts tenths of a second: 20 waits about two seconds while the host keeps handling its
  // events.
  for (int32_t i = 0; i < dsec; ++i) {
    s.Sleep(100);
    s.ProcessMessages();
  }
}

// Measured on the first monitor from the gap between it and its work area: a gap at the top first,
// otherwise at the bottom; a 1080-pixel screen whose work area ends at 1040 gives 40.
int32_t TmySystem::GetTaskBarHeight() const {
  const TPlxSystemServices& s = SystemServices();
  if (s.MonitorCount() <= 0) return 0;
  const TPlxRect screen = s.MonitorRect(0);
  const TPlxRect work = s.WorkArea(0);
  const int top = work.Top - screen.Top;
  const int bottom = work.Bottom() - screen.Top;
  if (top > 0) return top;
  if (screen.Height != bottom) return screen.Height - bottom;
  return 0;
}

// ---------------------------------------------------------------------------
// EAN

namespace {
// GS1 check digit of the payload digits: weights 3, 1, 3, ... from the right.
int32_t Gs1CheckDigit(const int32_t* d, size_t n) {
  // Weights go 3, 1, 3 from the rightmost payload digit: "9638507" sums to 86, so the check digit
  // is 4.
  int32_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += d[n - 1 - i] * (i % 2 == 0 ? 3 : 1);
  // The outer modulo turns a sum that is already a multiple of ten into 0 rather than 10.
  return (10 - sum % 10) % 10;
}

template <size_t N>
bool ValidateEan(std::string_view code, std::array<int32_t, N>& digits) {
  // Exactly N digits are needed; the digits are left in the array passed in, which Ean13IDEncode
  // reads after validating.
  if (code.size() != N) return false;
  for (size_t i = 0; i < N; ++i) {
    if (code[i] < '0' || code[i] > '9') return false;
    digits[i] = code[i] - '0';
  }
  return Gs1CheckDigit(digits.data(), N - 1) == digits[N - 1];
}
}  // namespace

bool TCode_Ean::EAN13Validator(std::string_view EAN13Number) { return ValidateEan(EAN13Number, digits13); }
bool TCode_Ean::EAN8Validator(std::string_view EAN8Number) { return ValidateEan(EAN8Number, digits8); }

std::string TCode_Ean::Ean13Create(int64_t ID) {
  if (ID < 0 || ID > 9999999999LL) return {};
  // "20", the ID padded to ten digits, then the check digit: ID 123 gives "2000000001234".
  std::string code = "20" + Pad(ID, 10);
  for (size_t i = 0; i < 12; ++i) digits13[i] = code[i] - '0';
  digits13[12] = Gs1CheckDigit(digits13.data(), 12);
  code.push_back(static_cast<char>('0' + digits13[12]));
  return code;
}

int32_t TCode_Ean::Ean13IDEncode(std::string_view EAN13Number) {
  if (!EAN13Validator(EAN13Number)) return -1;
  int64_t n = 0;
  // Digits 1 to 11 are read, the '0' of the "20" prefix and the ten ID digits, so a code made by
  // Ean13Create gives its ID back; values from 2147483600 up give -1.
  for (size_t i = 1; i < 12; ++i) n = n * 10 + digits13[i];
  return n >= 2147483600 ? -1 : static_cast<int32_t>(n);
}

// ---------------------------------------------------------------------------
// Base64

namespace {
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

// The standard alphabet with '=' padding: "Ma" becomes "TWE=".
std::string Base64Encode(std::string_view data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const uint32_t v = (static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << 16) |
                       (static_cast<uint32_t>(static_cast<unsigned char>(data[i + 1])) << 8) |
                       static_cast<unsigned char>(data[i + 2]);
    out.push_back(kBase64Alphabet[(v >> 18) & 63]);
    out.push_back(kBase64Alphabet[(v >> 12) & 63]);
    out.push_back(kBase64Alphabet[(v >> 6) & 63]);
    out.push_back(kBase64Alphabet[v & 63]);
  }
  const size_t rest = data.size() - i;
  if (rest > 0) {
    uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << 16;
    if (rest == 2) v |= static_cast<uint32_t>(static_cast<unsigned char>(data[i + 1])) << 8;
    out.push_back(kBase64Alphabet[(v >> 18) & 63]);
    out.push_back(kBase64Alphabet[(v >> 12) & 63]);
    out.push_back(rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

// Strict: the length must be a multiple of four, whitespace is refused and '=' may stand only in
// the last two places of the last group; "TWE=" gives "Ma" and an empty text gives an empty
// string.
std::string Base64Decode(std::string_view text) {
  static const char* const kError = "Base64: Incorrect string format";
  if (text.size() % 4 != 0) throw EBase64Error(kError);
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + static_cast<size_t>(k)];
      // A '=' anywhere else is not padding and fails as an unknown character below.
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0) throw EBase64Error(kError);  // data after padding
      v[k] = Base64Value(c);
      if (v[k] < 0) throw EBase64Error(kError);
    }
    const uint32_t bits = (static_cast<uint32_t>(v[0]) << 18) | (static_cast<uint32_t>(v[1]) << 12) |
                          (static_cast<uint32_t>(v[2]) << 6) | static_cast<uint32_t>(v[3]);
    out.push_back(static_cast<char>((bits >> 16) & 0xFF));
    // Each '=' drops one byte from the end of the group.
    if (pad < 2) out.push_back(static_cast<char>((bits >> 8) & 0xFF));
    if (pad < 1) out.push_back(static_cast<char>(bits & 0xFF));
  }
  return out;
}
