/*
 * Converts serial date-times (days counted from 1899-12-30 as a double, with the time of day in
 * the fraction) to and from calendar parts, formats them through the process-wide format settings,
 * and builds the Tmytime texts and calendar arithmetic on top. Most readers go through
 * DecodeDateTime. It uses SplitDateTime for the 1..9999 range check and CivilFromDays for the
 * proleptic Gregorian conversion, and callers test for year 0 afterwards to spot an invalid value.
 * Two replaceable function hooks are shared by the whole process. The phrase hook supplies
 * localized month and weekday names by number. The clock hook replaces the system clock in Now,
 * and through Now it also drives Date and every "today" test.
 */
#include "lib/uPLXL_Dates.h"

#include "lib/uPLXL_Numbers.h"
#include "lib/uPLXL_internal.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <utility>

using uplxl_internal::LowerAscii;
using uplxl_internal::Pad;

// ---------------------------------------------------------------------------
// Hooks

namespace {
// Both hooks start unset. LibPhrase then yields empty names, and Now falls back to the system
// clock.
TPhraseHook g_phraseHook = nullptr;
TClockHook g_clockHook = nullptr;
}  // namespace

// The previous hook is returned so a caller can restore it later.
TPhraseHook SetPhraseHook(TPhraseHook hook) { return std::exchange(g_phraseHook, hook); }
// The phrase numbers used by Tmytime are 30..41 for months, 50..56 for weekday names Monday first,
// and 57..63 for short weekday names.
std::string LibPhrase(int32_t nr) { return g_phraseHook ? g_phraseHook(nr) : std::string(); }

TClockHook SetClockHook(TClockHook hook) { return std::exchange(g_clockHook, hook); }

// ---------------------------------------------------------------------------
// Date-times

namespace {
constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kSerialOfUnixEpoch = 25569;  // 1970-01-01
constexpr int64_t kMinSerial = -693593;        // 0001-01-01
constexpr int64_t kMaxSerial = 2958465;        // 9999-12-31

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Moving January and February to the end of the previous year puts the leap day last in the
  // shifted year. For example, 2000-03-01 gives era 5, yoe 0, doy 0 and the result 11017.
  y -= m <= 2;
  // This floors the division for negative years, which plain integer division would round toward
  // zero.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<int64_t>(y - era * 400);
  // The month is counted from March as 0. (153*mp+2)/5 gives the days before each shifted month:
  // 0, 31, 61, and so on.
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil: 11017 gives era 5, doe 0, mp 0 and thus 2000-03-01.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The three subtractions remove the leap days inside the 400-year era so that the division by
  // 365 finds the shifted year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Shifted months 10 and 11 are January and February, which belong to the following calendar
  // year.
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The 0 for a bad month makes the day test in TryEncodeDate fail for any day.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The whole day and the milliseconds of the day of dt (the fraction of the day
// rounded to a millisecond, its sign dropped); false for a value that is not a finite date-time of the
// years 1..9999.
bool SplitDateTime(TDateTime dt, int64_t& day, int64_t& msOfDay) {
  // The range test comes before the cast to int64, which would be undefined for NaN, infinities or
  // huge values.
  if (!std::isfinite(dt) || dt <= static_cast<double>(kMinSerial - 1) || dt >= static_cast<double>(kMaxSerial + 1))
    return false;
  double whole = 0;
  const double frac = std::modf(dt, &whole);
  day = static_cast<int64_t>(whole);
  // The sign of the fraction is dropped, so -1.25 reads as day -1 at 06:00. ComposeDateTime builds
  // values the same way.
  msOfDay = std::llround(std::fabs(frac) * static_cast<double>(kMsPerDay));
  if (msOfDay >= kMsPerDay) {  // 23:59:59.9996 and later is the next midnight
    msOfDay -= kMsPerDay;
    ++day;
  }
  // The carry to the next midnight can push day to kMaxSerial + 1, which is rejected here.
  return day >= kMinSerial && day <= kMaxSerial;
}

// Message text of the EConvertError thrown by EncodeDate.
std::string DateError(int y, int m, int d) {
  return "nieprawidłowa data: rok " + std::to_string(y) + ", miesiąc " + std::to_string(m) + ", dzień " +
         std::to_string(d);
}
}  // namespace

namespace uplxl_internal {
// The picture "00" (or "0000" with width 4) of an integer.
std::string Pad(int64_t v, int width) {
  // The sign goes before the zeros and width is only a minimum: Pad(-5, 2) is "-05" and Pad(123,
  // 2) stays "123".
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
}  // namespace uplxl_internal

namespace {
int32_t ClampToInt32(long double v) {
  // NaN gives 0 and values beyond the int32 range saturate at its limits.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0L) return INT32_MAX;
  if (v <= -2147483648.0L) return INT32_MIN;
  return static_cast<int32_t>(v);
}
}  // namespace

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool TryEncodeDate(int year, int month, int day, TDate& out) {
  // On failure out is left unchanged and the result is false.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  // For example, 2000-03-01 gives 11017 + 25569 = 36586.
  out = static_cast<double>(DaysFromCivil(year, month, day) + kSerialOfUnixEpoch);
  return true;
}

TDate EncodeDate(int year, int month, int day) {
  TDate out = 0;
  // Calls with an invalid date throw rather than return a sentinel. TryEncodeDate is the
  // non-throwing form.
  if (!TryEncodeDate(year, month, day, out)) throw EConvertError(DateError(year, month, day));
  return out;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
    throw EConvertError("nieprawidłowy czas: " + std::to_string(hour) + ":" + std::to_string(min) + ":" +
                        std::to_string(sec) + "." + std::to_string(msec));
  const int64_t ms = ((static_cast<int64_t>(hour) * 60 + min) * 60 + sec) * 1000 + msec;
  // Gives the fraction of a day, for example 12:00:00.000 gives 0.5.
  return static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

TDateTime ComposeDateTime(TDate date, TDateTime time) {
  const double whole = std::trunc(date);
  const double frac = std::fabs(time - std::trunc(time));
  // The time's fraction is placed on the same side of zero as the date, so date -1 with time 0.25
  // gives -1.25, matching how SplitDateTime reads it.
  return whole < 0 ? whole - frac : whole + frac;
}

TDateTimeParts DecodeDateTime(TDateTime dt) {
  TDateTimeParts p;
  int64_t day = 0, ms = 0;
  // A value outside 1..9999 returns the parts as default-constructed.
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

int DayOfTheWeek(TDateTime dt) {
  const int w = DayOfWeek(dt);
  if (w == 0) return 0;
  // Renumbers from Sunday=1 to Monday=1 and Sunday=7. The 0 of an invalid value passes through
  // unchanged.
  return w == 1 ? 7 : w - 1;
}

TDateTime Now() {
  if (g_clockHook) return g_clockHook();
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // Floor division keeps instants before 1970 on the right second.
  const std::time_t secs = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
  std::tm tm{};
  localtime_r(&secs, &tm);
  TDate d = 0;
  // A local date outside years 1..9999 gives 0.
  if (!TryEncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, d)) return 0;
  const int sec = std::min(tm.tm_sec, 59);  // a leap second reads as :59
  // The modulo keeps the milliseconds in 0..999 even for a negative count.
  return d + EncodeTime(tm.tm_hour, tm.tm_min, sec, static_cast<int>(((ms % 1000) + 1000) % 1000));
}

TDate Date() { return std::trunc(Now()); }

std::string FormatDateTime(std::string_view format, TDateTime dt) {
  const TFormatSettings& fs = FormatSettings();
  const TDateTimeParts p = DecodeDateTime(dt);
  std::string out;
  bool afterHour = false;
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    // Quoted text is copied literally without the quotes. An unterminated quote runs to the end of
    // the format.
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
    // Letters match case-insensitively and a run of the same letter forms one token of length n.
    size_t n = 1;
    while (i + n < format.size() && LowerAscii(format[i + n]) == lc) ++n;
    i += n;
    const int w = n >= 2 ? 2 : 1;
    switch (lc) {
      // One or two y's give the last two digits of the year (2005 gives "05"); three or more give
      // four digits.
      case 'y': out += n <= 2 ? Pad(p.year % 100, 2) : Pad(p.year, 4); break;
      // 'm' means minutes only right after an h token. afterHour is changed only by letter tokens,
      // so with separators "yyyy/mm/dd hh:mm" on 2000-03-01 14:05 gives "2000-03-01 14:05".
      case 'm': out += Pad(afterHour ? p.minute : p.month, w); break;
      case 'd': out += Pad(p.day, w); break;
      case 'h': out += Pad(p.hour, w); break;
      case 'n': out += Pad(p.minute, w); break;
      case 's': out += Pad(p.second, w); break;
      // Pad never truncates, so a single z still prints 123 in full.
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
  const TDateTimeParts p = DecodeDateTime(t);
  // The colon is fixed here, unlike TimeToStr, which uses the separator from the settings.
  return Pad(p.hour, 2) + ":" + Pad(p.minute, 2);
}

std::string Tmytime::DateToDM(TDateTime t) const {
  const TDateTimeParts p = DecodeDateTime(t);
  return Pad(p.month, 2) + "-" + Pad(p.day, 2);
}

std::string Tmytime::YMDasStr(uint16_t y, uint16_t m, uint16_t d) const {
  return std::to_string(y) + "-" + Pad(m, 2) + "-" + Pad(d, 2);
}

std::string Tmytime::date_time_code(TDateTime dt) const {
  const TDateTimeParts p = DecodeDateTime(dt);
  // Twelve digits "YYYYMMDDHHMM" (2000-03-01 14:05 gives "200003011405"). decode_date_time reads
  // this form back, with the seconds lost.
  return Pad(p.year, 4) + Pad(p.month, 2) + Pad(p.day, 2) + Pad(p.hour, 2) + Pad(p.minute, 2);
}

std::string Tmytime::date_time_codeEx(TDateTime dt) const {
  const TDateTimeParts p = DecodeDateTime(dt);
  return Pad(p.year, 4) + "_" + Pad(p.month, 2) + "_" + Pad(p.day, 2) + "_" + Pad(p.hour, 2);
}

TDateTime Tmytime::decode_date_time(std::string_view sx) const {
  // A wrong length or a non-digit gives 0. Digits that form an invalid month, day, hour or minute
  // throw EConvertError from EncodeDate or EncodeTime.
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
  // Serial 0 is treated as "no date" and shown as the placeholder.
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
  if (Styl < 0 || Styl > 11) return {};
  // Style 11 is style 4, except that 0 gives an empty text instead of a 1899 date.
  if (Styl == 11) {
    if (aDT == 0) return {};
    Styl = 4;
  }
  const TDateTimeParts p = DecodeDateTime(aDT);
  const std::string D = DateToStr(aDT);
  const std::string T = TimeToStr(aDT);
  const std::string DM = DateToDM(aDT);
  const std::string GM = TimeToGM(aDT);
  // DzienTshort and DzienT take the Sunday=1 numbering of dayOfWeek, unlike DayAsStr, which
  // expects Monday=1.
  const std::string S = "(" + DzienTshort(p.dayOfWeek) + ")";
  // SekundOdDo returns the absolute distance, so past and future instants produce the same text.
  // Now is read only for styles 9 and 10.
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

std::string Tmytime::MiesiacAsString(int nr) const { return nr >= 1 && nr <= 12 ? LibPhrase(nr + 29) : std::string(); }
std::string Tmytime::DayAsStr(int nr) const { return nr >= 1 && nr <= 7 ? LibPhrase(nr + 49) : std::string(); }
std::string Tmytime::DayAsStr(TDateTime dt) const { return DayAsStr(DayOfTheWeek(dt)); }
std::string Tmytime::DayAsShortStr(int nr) const { return nr >= 1 && nr <= 7 ? LibPhrase(nr + 56) : std::string(); }
std::string Tmytime::DayAsShortStr(TDateTime dt) const { return DayAsShortStr(DayOfTheWeek(dt)); }

std::string Tmytime::DzienT(int d) const {
  // Sunday (1) maps to phrase 56 and Monday to Saturday (2..7) map to 50..55, the same names
  // DayAsStr gives in Monday=1 numbering.
  if (d == 1) return LibPhrase(56);
  return d >= 2 && d <= 7 ? LibPhrase(d + 48) : std::string();
}

std::string Tmytime::DateToDzienT(TDateTime d) const { return DzienT(DayOfWeek(d)); }

std::string Tmytime::DzienTshort(int d) const {
  // Abbreviations are built in and Sunday-first, not taken from the phrase hook.
  static constexpr const char* kNames[7] = {"Nd", "Pn", "Wt", "Śr", "Cz", "Pt", "So"};
  return d >= 1 && d <= 7 ? kNames[d - 1] : "";
}

// ---------------------------------------------------------------------------
// Tmytime: calendar arithmetic

namespace {
// Milliseconds since 1899-12-30 of an instant: whole days, then the fraction
// of the day rounded to a millisecond with its sign dropped; values beyond
// the calendar are clamped first.
int64_t InstantMs(TDateTime dt) {
  if (std::isnan(dt)) return 0;
  // Clamping keeps the millisecond product far inside int64.
  dt = std::clamp(dt, -1e7, 1e7);
  double whole = 0;
  const double frac = std::modf(dt, &whole);
  return static_cast<int64_t>(whole) * kMsPerDay + std::llround(std::fabs(frac) * static_cast<double>(kMsPerDay));
}

bool SameDay(TDateTime value, TDate basis) {
  const double day = std::trunc(basis);
  // Half-open: the whole day from its midnight up to, but not including, the next midnight.
  return value >= day && value < day + 1;
}
}  // namespace

int32_t Tmytime::SekundOdDo(TDateTime t1, TDateTime t2) const {
  if (std::isnan(t1) || std::isnan(t2)) return 0;
  // Both ends use the same rounding to milliseconds. For t1 = 0 and t2 = 0.5 the result is 43200
  // whichever order they come in.
  const int64_t diff = InstantMs(t2) - InstantMs(t1);
  const int64_t secs = (diff < 0 ? -diff : diff) / 1000;
  return secs > INT32_MAX ? INT32_MAX : static_cast<int32_t>(secs);
}

int32_t Tmytime::DniOdDo(TDateTime D1, TDateTime d2) const {
  // Signed and truncated toward zero: D1 = 10.75 and d2 = 12.5 give 1. long double keeps extreme
  // differences exact before clamping.
  return ClampToInt32(std::trunc(static_cast<long double>(d2) - static_cast<long double>(D1)));
}
// Positive for past dates, counting days from D to today.
int32_t Tmytime::DniOdDoTeraz(TDateTime D) const { return DniOdDo(D, Date()); }
int32_t Tmytime::DniOdTerazDo(TDateTime D) const { return DniOdDo(Date(), D); }

// 0 for a month outside 1..12.
uint8_t Tmytime::Dni_w_miesiacu(int mc, int rok) const { return static_cast<uint8_t>(DaysInMonth(rok, mc)); }

TDate Tmytime::EncodeDateEnd(int rok, int mc) const {
  // February ends on the 28th here, leap year or not
  return EncodeDate(rok, mc, mc == 2 ? 28 : DaysInMonth(rok, mc));
}

TDate Tmytime::RokMcToDate(int rok, int mc) const {
  // A 0 year or month yields 0 as "no date". Other invalid values throw from EncodeDate.
  if (rok == 0 || mc == 0) return 0;
  return EncodeDate(rok, mc, 1);
}

int32_t Tmytime::DayOfWeekYMD(int y, int m, int d) const { return DayOfWeek(EncodeDate(y, m, d)); }

bool Tmytime::FreeDay(TDateTime dt) const {
  const int w = DayOfWeek(dt);
  // Sunday (1) or Saturday (7) in the Sunday=1 numbering.
  return w == 1 || w == 7;
}

bool Tmytime::FreeDayYMD(int y, int m, int d) const { return FreeDay(EncodeDate(y, m, d)); }

bool Tmytime::GMwZakresie(int G, int M, int OdG, int OdM, int DoG, int DoM) const {
  // Bounds are inclusive and compared in minutes of the day: 8:30 against 8:00..16:00 is 510
  // between 480 and 960. A range that wraps past midnight matches no time.
  const int64_t v = static_cast<int64_t>(G) * 60 + M;
  return v >= static_cast<int64_t>(OdG) * 60 + OdM && v <= static_cast<int64_t>(DoG) * 60 + DoM;
}

bool Tmytime::CzasWZakresie(TDateTime t, int OdG, int OdM, int DoG, int DoM) const {
  // Seconds are ignored, so 16:00:59 still lies inside a range ending at 16:00.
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

// True from the last millisecond of today onwards, measured against Date() at the moment of the
// call.
bool Tmytime::IsAfterToday(TDateTime dt) const { return dt >= Date() + EncodeTime(23, 59, 59, 999); }

bool Tmytime::IsAfterToday(int y, int mc, int d) const {
  TDate date = 0;
  // An invalid date gives false instead of throwing.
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
  // Months elapsed so far for the current year; 12 for any other year, future ones included.
  return year == now.year ? now.month : 12;
}

TDateTimeRange Tmytime::RangeBD(bool korekta) const {
  const TDate today = Date();
  // korekta moves the end to about 23:59:59.136 of the day (0.99999 of 86400 s), not to the last
  // millisecond.
  return {today, today + (korekta ? 0.99999 : 0.0)};
}

TDateTimeRange Tmytime::RangeBM(bool korekta) const {
  const TDateTimeParts now = DecodeDateTime(Now());
  // Year 0 here means the clock value could not be decoded.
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
  // sec outside 0..59 throws from EncodeTime. The date and the other time parts are kept as
  // decoded.
  if (p.year == 0) throw EConvertError("nieprawidłowa data i czas");
  return ComposeDateTime(EncodeDate(p.year, p.month, p.day), EncodeTime(p.hour, p.minute, sec, p.msec));
}
