// The texts the cells of a workbook become, and what a number format shows.
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/workbook_parts.h"

namespace workbook {

namespace {

// The last serial a date has: 9999-12-31 in the 1900 system.
constexpr double kLastSerial = 2958466;

// The time of day is appended only when seconds is non-zero, so midnight shows a bare date; 45296
// seconds gives " 12:34:56".
void PutDate(std::chrono::sys_days day, int64_t seconds, std::string& out) {
  const std::chrono::year_month_day ymd(day);
  char text[48];
  int n = std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                        static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  if (seconds != 0)
    n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), " %02d:%02d:%02d",
                       static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                       static_cast<int>(seconds % 60));
  out.assign(text, static_cast<size_t>(n));
}

// Hours are not wrapped at 24, so 90000 seconds gives "25:00:00"; the sign comes separately
// because seconds is a magnitude.
void PutDuration(bool negative, int64_t seconds, std::string& out) {
  char text[48];
  const int n =
      std::snprintf(text, sizeof text, "%s%lld:%02d:%02d", negative ? "-" : "", static_cast<long long>(seconds / 3600),
                    static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  out.assign(text, static_cast<size_t>(n));
}

// Digits at s[at..at+n) as a number; false when one is no digit.
bool Digits(std::string_view s, size_t at, size_t n, int& value) {
  if (at + n > s.size()) return false;
  value = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

// Fixed notation never uses an exponent, so 1e20 prints all its digits. The test is also true for
// -0.0, and assigning 0 drops the sign. When the conversion fails, out is left empty.
void NumberText(double value, std::string& out) {
  if (value == 0) value = 0;  // no "-0"
  char text[400];
  const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  out.assign(text, r.ec == std::errc() ? r.ptr : text);
}

bool SerialDateText(double serial, bool date1904, std::string& out) {
  using namespace std::chrono;
  // !(serial >= 0) also rejects NaN.
  if (!(serial >= 0) || serial >= kLastSerial) return false;
  // The time is rounded to whole seconds before the days are split off, so a fraction just below a
  // day rolls into the next date instead of showing 24:00:00.
  const auto seconds = static_cast<int64_t>(std::llround(serial * 86400));
  const int64_t days = seconds / 86400;
  if (date1904) {
    PutDate(sys_days(year(1904) / January / 1) + std::chrono::days(days), seconds % 86400, out);
    return true;
  }
  if (days == 0) return false;  // Excel's 1900-01-00
  if (days == 60) {             // the 29 February 1900 Excel counts
    out = "1900-02-29";
    return true;
  }
  // Excel counts 1900 as a leap year: from March on one day less
  const sys_days zero = sys_days(year(1899) / December / 31) - std::chrono::days(days > 60 ? 1 : 0);
  PutDate(zero + std::chrono::days(days), seconds % 86400, out);
  return true;
}

void DurationText(double days, std::string& out) {
  // The magnitude is rounded and the sign kept apart, so -0.5 days gives "-12:00:00".
  PutDuration(days < 0, static_cast<int64_t>(std::llround(std::fabs(days) * 86400)), out);
}

// Accepts "YYYY-MM-DD", optionally followed by "T" or a space, "HH:MM" and an optional ":SS";
// anything after those fields is ignored, and ymd.ok() rejects dates such as 2023-02-30. Example:
// "2024-03-05T07:08" gives "2024-03-05 07:08:00".
bool IsoDateText(std::string_view iso, std::string& out) {
  int y = 0, m = 0, d = 0;
  if (!Digits(iso, 0, 4, y) || iso.size() < 10 || iso[4] != '-' || !Digits(iso, 5, 2, m) || iso[7] != '-' ||
      !Digits(iso, 8, 2, d))
    return false;
  const std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(m)),
                                        std::chrono::day(static_cast<unsigned>(d))};
  if (!ymd.ok()) return false;
  int h = 0, mi = 0, s = 0;
  if (iso.size() > 10) {
    if (iso[10] != 'T' && iso[10] != ' ') return false;
    if (!Digits(iso, 11, 2, h) || iso.size() < 16 || iso[13] != ':' || !Digits(iso, 14, 2, mi)) return false;
    if (iso.size() > 16 && iso[16] == ':' && !Digits(iso, 17, 2, s)) return false;
    if (h > 23 || mi > 59 || s > 60) return false;
  }
  PutDate(std::chrono::sys_days(ymd), h * 3600 + mi * 60 + s, out);
  return true;
}

// D is accepted only before T, and H, M and S only after it. Examples: "PT1H30M" gives 5400 s,
// shown as "1:30:00"; "-P1DT2H" gives "-26:00:00"; "PT0.5S" is rounded to a whole second.
bool IsoDurationText(std::string_view iso, std::string& out) {
  const bool negative = !iso.empty() && iso[0] == '-';
  if (negative) iso.remove_prefix(1);
  if (iso.empty() || iso[0] != 'P') return false;
  double seconds = 0;
  bool time = false, any = false;
  for (size_t i = 1; i < iso.size();) {
    if (iso[i] == 'T') {
      time = true;
      ++i;
      continue;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(iso.data() + i, iso.data() + iso.size(), value);
    // A number that runs to the very end has no unit letter after it and is refused.
    if (ec != std::errc() || end == iso.data() + iso.size() || value < 0) return false;
    i = static_cast<size_t>(end - iso.data());
    const char unit = iso[i++];
    if (unit == 'D' && !time)
      seconds += value * 86400;
    else if (unit == 'H' && time)
      seconds += value * 3600;
    else if (unit == 'M' && time)
      seconds += value * 60;
    else if (unit == 'S' && time)
      seconds += value;
    else
      return false;  // years and months have no fixed length
    any = true;
  }
  // The cap keeps llround within range. A zero total drops the sign, so "-PT0S" shows "0:00:00".
  if (!any || seconds > 1e15) return false;
  PutDuration(negative && seconds > 0, std::llround(seconds), out);
  return true;
}

FormatKind KindOfBuiltinFormat(int id) {
  // Built-in format ids in these ranges show dates or times; every other id is a number.
  if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return FormatKind::Date;
  if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return FormatKind::Time;
  return FormatKind::Number;
}

// Only the first section is scanned, and quoted literals, escaped characters and bracketed parts
// are skipped. A lone "m" means month unless h or s also occur, so "mm:ss" is Time and "d-mmm" is
// Date; date letters win, so "yyyy-mm-dd hh:mm" is Date.
FormatKind KindOfFormat(std::string_view code) {
  bool date = false, time = false, month = false;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
    if (c == ';') break;  // the format of positive numbers decides
    if (c == '"') {
      const size_t close = code.find('"', i + 1);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      // The character after \, _ or * is a literal, a padding width or a fill, never a format
      // letter.
      ++i;
    } else if (c == '[') {
      const size_t close = code.find(']', i + 1);
      if (close == std::string_view::npos) break;
      // elapsed time ("[h]:mm", "[mm]:ss"), not a colour ("[Magenta]") or a locale
      const std::string_view inside = code.substr(i + 1, close - i - 1);
      const char first = inside.empty() ? 0 : static_cast<char>(std::tolower(static_cast<unsigned char>(inside[0])));
      // Elapsed time only when every letter inside is the same h, m or s, so "[hh]" counts and
      // "[Red]" does not.
      bool elapsed = first == 'h' || first == 'm' || first == 's';
      for (char k : inside) elapsed = elapsed && std::tolower(static_cast<unsigned char>(k)) == first;
      if (elapsed) time = true;
      i = close;
    } else if (code.substr(i).size() >= 5 && (code.substr(i, 5) == "AM/PM" || code.substr(i, 5) == "am/pm")) {
      // AM/PM markers are skipped so that their "m" does not count as a month.
      i += 4;
    } else if (code.substr(i).size() >= 3 && (code.substr(i, 3) == "A/P" || code.substr(i, 3) == "a/p")) {
      i += 2;
    } else if (c == 'y' || c == 'd') {
      date = true;
    } else if (c == 'h' || c == 's') {
      time = true;
    } else if (c == 'm') {
      month = true;
    }
  }
  if (date || (month && !time)) return FormatKind::Date;
  return time ? FormatKind::Time : FormatKind::Number;
}

}  // namespace workbook
