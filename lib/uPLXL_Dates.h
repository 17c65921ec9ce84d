// Date-times, date texts and calendar arithmetic of the utility unit, and the
// phrase hook that names months and days. Tmytime is declared here; its
// duration texts (SecToGMS ... LhToLh) are defined with the number pictures
// in uPLXL_Numbers.cpp, everything else in uPLXL_Dates.cpp.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "lib/PlxError.h"

// ---------------------------------------------------------------------------
// Hooks to the rest of the framework

// Phrase lookup used for month and day names. The phrase store lives above
// this unit, so it installs itself here at start-up; until then (and with
// nullptr) every phrase reads as the empty text. Returns the hook it replaces.
using TPhraseHook = std::string (*)(int32_t nr);
TPhraseHook SetPhraseHook(TPhraseHook hook);
std::string LibPhrase(int32_t nr);

// ---------------------------------------------------------------------------
// Date-times

// Days since 1899-12-30; the fraction is the time of day. A negative value
// counts its whole days backwards and its fraction forwards (-1.25 is
// 1899-12-29 06:00).
using TDateTime = double;
using TDate = double;

struct TDateTimeRange {
  TDateTime tStart = 0;
  TDateTime tStop = 0;
};

// Raised for numbers that do not form a valid date or time.
class EConvertError : public PlxError {
 public:
  using PlxError::PlxError;
};

// Source of the current local time; nullptr restores the system clock.
// Tests use it to fix "now". Returns the hook it replaces.
using TClockHook = TDateTime (*)();
TClockHook SetClockHook(TClockHook hook);

TDateTime Now();  // local date and time, milliseconds included
TDate Date();     // today at midnight
bool IsLeapYear(int year);
// Years 1..9999; EConvertError otherwise.
TDate EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDate& out);
// 0..23, 0..59, 0..59, 0..999; EConvertError otherwise.
TDateTime EncodeTime(int hour, int min, int sec, int msec);
// Date plus time, honouring the backward count of negative dates.
TDateTime ComposeDateTime(TDate date, TDateTime time);

struct TDateTimeParts {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, msec = 0;
  int dayOfWeek = 0;  // 1 = Sunday ... 7 = Saturday; 0 when out of range
};
// The parts of dt; all zero for a value that is not a finite date-time of
// the years 1..9999.
TDateTimeParts DecodeDateTime(TDateTime dt);
// 1 = Sunday ... 7 = Saturday; 0 for a value out of range.
int DayOfWeek(TDateTime dt);
// 1 = Monday ... 7 = Sunday; 0 for a value out of range.
int DayOfTheWeek(TDateTime dt);

// A date-time through a format of the process-wide format settings: "yyyy",
// "yy", "m", "mm", "d", "dd", "h", "hh", "n", "nn" (also "mm" right after an
// hour), "s", "ss", "z", "zzz"; "/" prints the date separator, ":" the time
// separator, quoted text is literal.
std::string FormatDateTime(std::string_view format, TDateTime dt);
std::string DateToStr(TDateTime dt);  // FormatSettings().ShortDateFormat
std::string TimeToStr(TDateTime dt);  // FormatSettings().ShortTimeFormat

class Tmytime {
 public:
  // Duration texts (defined in uPLXL_Numbers.cpp)
  std::string SecToGMS(int32_t s) const;
  std::string SecTcDGM(int32_t s) const;
  std::string SecTcDGM2(int32_t s) const;
  std::string SecToMS(int32_t s) const;
  std::string SecToMS2(int32_t s) const;
  std::string SecToH(int32_t s) const;
  std::string LhToLhStr(int32_t sec) const;
  float LhToLh(int32_t sec) const;

  // Date-time texts
  std::string TimeToGM(TDateTime t) const;  // hh:nn
  std::string DateToDM(TDateTime t) const;  // mm-dd
  std::string YMDasStr(uint16_t y, uint16_t m, uint16_t d) const;
  std::string date_time_code(TDateTime dt) const;    // yyyymmddhhnn
  std::string date_time_codeEx(TDateTime dt) const;  // yyyy_mm_dd_hh
  // The inverse of date_time_code; 0 for a text that is not 12 digits;
  // EConvertError for digits that form no valid date or time.
  TDateTime decode_date_time(std::string_view sx) const;
  // yyyy_mm_dd_hh_nn, with sec also _ss.
  std::string DateFileName(TDateTime t, bool sec) const;
  // Display styles 0..4 (AsStr) and 0..11 (CzasToStr), listed at their
  // definitions; other styles give the empty text. AsStr and TTostr give
  // "-- -- --" for 0, CzasToStr style 11 the empty text.
  std::string AsStr(TDateTime vdt, int Styl, bool date_only) const;
  std::string CzasToStr(TDateTime aDT, int Styl) const;
  std::string TTostr(TDateTime dt) const;

  // Names from the phrase store; the empty text for numbers out of range.
  std::string MiesiacAsString(int nr) const;  // 1..12
  std::string MonthAsStr(int nr) const { return MiesiacAsString(nr); }
  std::string DayAsStr(int nr) const;  // ISO weekday, 1 = Monday
  std::string DayAsStr(TDateTime dt) const;
  std::string DayAsShortStr(int nr) const;
  std::string DayAsShortStr(TDateTime dt) const;
  std::string DzienT(int d) const;  // weekday, 1 = Sunday
  std::string DateToDzienT(TDateTime d) const;
  std::string DzienTshort(int d) const;  // fixed texts, 1 = Sunday

  // Calendar arithmetic
  int32_t SekundOdDo(TDateTime t1, TDateTime t2) const;
  int32_t DniOdDo(TDateTime D1, TDateTime d2) const;
  int32_t DniOdDoTeraz(TDateTime D) const;
  int32_t DniOdTerazDo(TDateTime D) const;
  uint8_t Dni_w_miesiacu(int mc, int rok) const;
  TDate EncodeDateEnd(int rok, int mc) const;
  TDate RokMcToDate(int rok, int mc) const;
  int32_t DayOfWeekYMD(int y, int m, int d) const;
  bool FreeDay(TDateTime dt) const;
  bool FreeDayYMD(int y, int m, int d) const;
  bool GMwZakresie(int G, int M, int OdG, int OdM, int DoG, int DoM) const;
  bool CzasWZakresie(TDateTime t, int OdG, int OdM, int DoG, int DoM) const;
  uint16_t Rok(TDateTime t) const;
  uint16_t Mies(TDateTime t) const;
  uint16_t Dzien(TDateTime t) const;
  uint16_t Godzina(TDateTime t) const;
  uint16_t Minuta(TDateTime t) const;
  bool IsToday(TDateTime dt) const;
  bool IsYesterday(TDateTime dt) const;
  bool IsTomorrow(TDateTime dt) const;
  bool IsAfterToday(TDateTime dt) const;
  bool IsAfterToday(int y, int mc, int d) const;
  bool IsValidYMD(int y, int mc, int d) const;
  bool IsCurrMounth(int y, int mc) const;
  bool InRange(TDateTime dt, TDateTime start, TDateTime stop) const;
  int32_t MonthCount(int year) const;
  TDateTimeRange RangeBD(bool korekta) const;
  TDateTimeRange RangeBM(bool korekta) const;
  TDateTimeRange RangeBR(bool korekta) const;
  // EConvertError for sec outside 0..59.
  TDateTime ChangeSeconds(TDateTime dt, int sec) const;
};
