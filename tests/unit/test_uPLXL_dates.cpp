// Date texts and calendar arithmetic of the utility unit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>

#include "core/uPLX_Lang.h"
#include "lib/uPLXL.h"
#include "tests/support/service_guards.h"

namespace {

// Polish names under their phrase numbers, as the phrase store keeps them.
std::string TestPhrases(int32_t nr) {
  // Month names sit at phrase numbers 30 to 41. Full day names sit at 50 to 56, Monday first, and
  // short day names at 57 to 63. An unknown number returns "?<number>", so a wrong lookup shows up
  // in the failure text.
  static const std::map<int32_t, std::string> names = {
      {30, "Styczeń"},      {31, "Luty"},     {32, "Marzec"},   {33, "Kwiecień"},    {34, "Maj"},      {35, "Czerwiec"},
      {36, "Lipiec"},       {37, "Sierpień"}, {38, "Wrzesień"}, {39, "Październik"}, {40, "Listopad"}, {41, "Grudzień"},
      {50, "Poniedziałek"}, {51, "Wtorek"},   {52, "Środa"},    {53, "Czwartek"},    {54, "Piątek"},   {55, "Sobota"},
      {56, "Niedziela"},    {57, "Pn"},       {58, "Wt"},       {59, "Śr"},          {60, "Cz"},       {61, "Pt"},
      {62, "So"},           {63, "Nd"}};
  auto it = names.find(nr);
  return it == names.end() ? "?" + std::to_string(nr) : it->second;
}

// This hook echoes the requested number, so tests see which phrase a name function asked for, not
// the name itself.
std::string NumberPhrases(int32_t nr) { return "P" + std::to_string(nr); }

// The clock hook returns this value, and each test sets it to the moment it needs.
TDateTime g_now = 0;
TDateTime FixedNow() { return g_now; }

// 2022-09-05 14:03:07, a Monday.
const TDateTime kMonday = EncodeDate(2022, 9, 5) + EncodeTime(14, 3, 7, 0);

// The guards are built before SetUp runs, so the fixed clock and the Polish phrases are in place
// for every test. The format settings are restored when the test ends.
class DateTexts : public ::testing::Test {
 protected:
  void SetUp() override { g_now = kMonday; }
  PhraseHookGuard phrases_{TestPhrases};
  ClockHookGuard clock_{FixedNow};
  FormatSettingsGuard formats_;
};

// Serial 0 is 1899-12-30, and 1900-03-01 is 61, so no 29 February 1900 is counted. The accepted
// calendar runs from serial −693593 (0001-01-01) to 2958465 (9999-12-31), and each date must
// decode back to itself.
TEST(DateArithmetic, SerialNumbersOfKnownDates) {
  struct Case {
    int y, m, d;
    double serial;
  } cases[] = {{1899, 12, 30, 0},  {1899, 12, 31, 1},       {1900, 1, 1, 2},
               {1900, 3, 1, 61},   {2022, 9, 5, 44809},     {2024, 2, 29, 45351},
               {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {1899, 12, 29, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    const TDateTimeParts p = DecodeDateTime(c.serial);
    EXPECT_EQ(p.year * 10000 + p.month * 100 + p.day, c.y * 10000 + c.m * 100 + c.d) << c.serial;
  }
}

// Every out-of-range field raises EConvertError, including years 0 and 10000, while a real leap
// day is accepted.
TEST(DateArithmetic, InvalidDatesAndTimesRaise) {
  EXPECT_THROW(EncodeDate(2023, 4, 31), EConvertError);
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
  EXPECT_THROW(EncodeDate(10000, 1, 1), EConvertError);
  EXPECT_THROW(EncodeDate(2023, 13, 1), EConvertError);
  EXPECT_THROW(EncodeDate(2023, 1, 0), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
  EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
}

TEST(DateArithmetic, DecodingFractionsAndOddValues) {
  // a negative date counts its days back and its time forward
  TDateTimeParts p = DecodeDateTime(-1.25);
  // The whole part −1 gives 1899-12-29, and the fraction .25 is read forward as 06:00.
  EXPECT_EQ(p.year * 10000 + p.month * 100 + p.day, 18991229);
  EXPECT_EQ(p.hour, 6);
  // a time that rounds up to midnight belongs to the next day, never 24:00
  p = DecodeDateTime(EncodeDate(2022, 12, 31) + 0.999999999999);
  // Rounding carries the year-end into 2023-01-01 00:00.
  EXPECT_EQ(p.year * 10000 + p.month * 100 + p.day, 20230101);
  EXPECT_EQ(p.hour, 0);
  // milliseconds survive the trip
  p = DecodeDateTime(EncodeDate(2022, 9, 5) + EncodeTime(23, 59, 59, 999));
  EXPECT_EQ(p.hour * 10000000 + p.minute * 100000 + p.second * 1000 + p.msec, 235959999);
  // values outside the calendar decode to zeros and the texts stay harmless
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -1e300, 1e300, -693594.0, 2958466.0}) {
    p = DecodeDateTime(bad);
    EXPECT_EQ(p.year + p.month + p.day + p.dayOfWeek, 0) << bad;
    EXPECT_EQ(mytime.date_time_code(bad), "000000000000");
    EXPECT_EQ(mytime.SekundOdDo(bad, 0) >= 0, true);
  }
  // DayOfWeek counts Sunday as 1 through Saturday as 7, while DayOfTheWeek counts Monday as 1
  // through Sunday as 7.
  EXPECT_EQ(DayOfWeek(EncodeDate(2022, 9, 4)), 1);   // Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(2022, 9, 10)), 7);  // Saturday
  EXPECT_EQ(DayOfTheWeek(EncodeDate(2022, 9, 4)), 7);
  EXPECT_EQ(DayOfTheWeek(EncodeDate(2022, 9, 5)), 1);
  EXPECT_EQ(DayOfWeek(-1), 6);  // 1899-12-29, a Friday
}

TEST(DateArithmetic, SystemClockIsLocalTime) {
  // A null hook restores the real clock for this test only.
  ClockHookGuard systemClock(nullptr);
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  const TDateTime expected = EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
                             EncodeTime(tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59), 0);
  const TDateTime now = Now();
  EXPECT_LT(std::fabs(now - expected) * 86400.0, 3.0);
}

TEST_F(DateTexts, ShortCodesAndFileNames) {
  EXPECT_EQ(mytime.TimeToGM(kMonday), "14:03");
  EXPECT_EQ(mytime.DateToDM(kMonday), "09-05");
  EXPECT_EQ(mytime.YMDasStr(2022, 9, 5), "2022-09-05");
  // YMDasStr does not pad the year, but the date code pads it to four digits, as in "0812" below.
  EXPECT_EQ(mytime.YMDasStr(999, 1, 2), "999-01-02");
  EXPECT_EQ(mytime.date_time_code(kMonday), "202209051403");
  EXPECT_EQ(mytime.date_time_codeEx(kMonday), "2022_09_05_14");
  EXPECT_EQ(mytime.DateFileName(kMonday, false), "2022_09_05_14_03");
  EXPECT_EQ(mytime.DateFileName(kMonday, true), "2022_09_05_14_03_07");
  EXPECT_EQ(mytime.date_time_code(EncodeDate(812, 1, 2)), "081201020000");
}

TEST_F(DateTexts, DecodeDateTimeCode) {
  EXPECT_EQ(mytime.decode_date_time("202209051403"), EncodeDate(2022, 9, 5) + EncodeTime(14, 3, 0, 0));
  // The round trip keeps minutes but drops seconds, because the code holds none.
  EXPECT_EQ(mytime.date_time_code(mytime.decode_date_time(mytime.date_time_code(kMonday))), "202209051403");
  // Texts of the wrong length or with any non-digit give 0 without an error. Twelve digits with an
  // impossible month, day, hour or minute throw instead.
  for (const char* bad : {"", "20220905140", "2022090514031", "2022O9051403", "2022-9-51403", " 02209051403"})
    EXPECT_EQ(mytime.decode_date_time(bad), 0) << bad;
  for (const char* invalid : {"202213051403", "202204311200", "202209052500", "202209051460", "000001010000"})
    EXPECT_THROW(mytime.decode_date_time(invalid), EConvertError) << invalid;
}

TEST_F(DateTexts, AsStrStyles) {
  struct Case {
    int styl;
    bool dateOnly;
    const char* expected;
  } cases[] = {{0, false, "2022-09-05  14:03:07"},
               {0, true, "2022-09-05"},
               {1, false, "2022-09-05(Pn) 14:03:07"},
               {1, true, "2022-09-05(Pn) "},
               {2, false, "09-05  14:03"},
               {2, true, "09-05"},
               {3, false, "2022-09-05  14:03"},
               {3, true, "2022-09-05"},
               {4, false, "09-05(Pn) 14:03"},
               {4, true, "09-05(Pn) 14:03"},
               {5, false, ""},
               {-1, true, ""}};
  for (const auto& c : cases) EXPECT_EQ(mytime.AsStr(kMonday, c.styl, c.dateOnly), c.expected) << c.styl;
  for (int styl = -1; styl <= 5; ++styl) {
    // A zero date gives the placeholder for every style, including the otherwise empty ones.
    EXPECT_EQ(mytime.AsStr(0, styl, false), "-- -- --");
    EXPECT_EQ(mytime.AsStr(0, styl, true), "-- -- --");
  }
}

TEST_F(DateTexts, CzasToStrStyles) {
  // Styles 9 and 10 append the gap between the date and the clock's now. With now set one day and
  // 01:01:01 later, the gap prints as "1D 01:01:01".
  g_now = kMonday + 1 + EncodeTime(1, 1, 1, 0);  // 1D 01:01:01 after the date
  const char* expected[] = {"2022-09-05  14:03:07",
                            "09-05/14:03",
                            "09-05 14:03",
                            "09-05_14:03",
                            "2022-09-05(Pn) 14:03:07",
                            "09-05 [Poniedziałek] 14:03",
                            "Wrzesień  2022",
                            "2022-09-05(Pn)",
                            "09-05(Pn) 14:03:07",
                            "09-05(Pn) 14:03:07  [ 1D 01:01:01 ]",
                            "2022-09-05(Pn) 14:03:07  [ 1D 01:01:01 ]",
                            "2022-09-05(Pn) 14:03:07"};
  for (int styl = 0; styl <= 11; ++styl) EXPECT_EQ(mytime.CzasToStr(kMonday, styl), expected[styl]) << styl;
  EXPECT_EQ(mytime.CzasToStr(kMonday, 12), "");
  // Style 11 prints nothing for a zero date, while style 0 prints the zero serial as the
  // 1899-12-30 epoch.
  EXPECT_EQ(mytime.CzasToStr(0, 11), "");
  EXPECT_EQ(mytime.CzasToStr(0, 0), "1899-12-30  00:00:00");
  // the remaining time is the same in either direction
  g_now = kMonday - 90;
  EXPECT_EQ(mytime.CzasToStr(kMonday, 9), "09-05(Pn) 14:03:07  [ 90D 00:00:00 ]");
  // Sunday in styles 4 and 5: the fixed short name and phrase 56
  const TDateTime sunday = EncodeDate(2022, 9, 4) + EncodeTime(8, 0, 0, 0);
  EXPECT_EQ(mytime.CzasToStr(sunday, 4), "2022-09-04(Nd) 08:00:00");
  EXPECT_EQ(mytime.CzasToStr(sunday, 5), "09-04 [Niedziela] 08:00");
  EXPECT_EQ(mytime.TTostr(0), "-- -- --");
  EXPECT_EQ(mytime.TTostr(kMonday), "2022-09-05  14:03:07");
}

TEST_F(DateTexts, PlatformDateTextFollowsTheFormatSettings) {
  // Style 0 here follows ShortDateFormat and ShortTimeFormat, and each '/' in a format is written
  // as the DateSeparator. So "yy/m/d" gives "22.9.5", "zzz" gives three-digit milliseconds, and
  // quoted text is copied literally.
  FormatSettings().DateSeparator = '.';
  FormatSettings().ShortDateFormat = "dd/mm/yyyy";
  FormatSettings().ShortTimeFormat = "h:nn";
  EXPECT_EQ(mytime.AsStr(kMonday, 0, false), "05.09.2022  14:03");
  EXPECT_EQ(FormatDateTime("yy/m/d hh:mm:ss.zzz", kMonday + EncodeTime(0, 0, 0, 42)), "22.9.5 14:03:07.042");
  EXPECT_EQ(FormatDateTime("'yyyy' yyyy", kMonday), "yyyy 2022");
}

TEST_F(DateTexts, NamesComeFromTheirPhraseNumbers) {
  // Month m uses phrase 29 + m. DayAsStr and DayAsShortStr take either a Monday-first day number
  // or a date: Monday is 50/57 and Sunday is 56/63. DzienT counts from Sunday, so 1 gives 56, 2
  // gives 50 and 7 gives 55.
  phrases_.Set(NumberPhrases);
  EXPECT_EQ(mytime.MiesiacAsString(1), "P30");
  EXPECT_EQ(mytime.MiesiacAsString(12), "P41");
  EXPECT_EQ(mytime.MonthAsStr(9), "P38");
  EXPECT_EQ(mytime.DayAsStr(1), "P50");
  EXPECT_EQ(mytime.DayAsStr(7), "P56");
  EXPECT_EQ(mytime.DayAsStr(kMonday), "P50");
  EXPECT_EQ(mytime.DayAsShortStr(1), "P57");
  EXPECT_EQ(mytime.DayAsShortStr(7), "P63");
  EXPECT_EQ(mytime.DayAsShortStr(EncodeDate(2022, 9, 4)), "P63");
  EXPECT_EQ(mytime.DzienT(1), "P56");
  EXPECT_EQ(mytime.DzienT(2), "P50");
  EXPECT_EQ(mytime.DzienT(7), "P55");
  EXPECT_EQ(mytime.DateToDzienT(EncodeDate(2022, 9, 4)), "P56");
  EXPECT_EQ(mytime.DateToDzienT(EncodeDate(2022, 9, 10)), "P55");
  // numbers out of range name nothing rather than some other phrase
  for (int bad : {0, 13, -1, 300}) EXPECT_EQ(mytime.MiesiacAsString(bad), "") << bad;
  for (int bad : {0, 8, -1}) {
    EXPECT_EQ(mytime.DayAsStr(bad), "") << bad;
    EXPECT_EQ(mytime.DayAsShortStr(bad), "") << bad;
    EXPECT_EQ(mytime.DzienT(bad), "") << bad;
  }
  EXPECT_EQ(mytime.DayAsStr(std::nan("")), "");
}

TEST_F(DateTexts, FixedShortDayNamesNeedNoPhrases) {
  // Without a phrase hook, the Sunday-first short names in DzienTshort are still fixed texts, and
  // anything outside 1 to 7 gives an empty text.
  phrases_.Set(nullptr);
  const char* expected[] = {"", "Nd", "Pn", "Wt", "Śr", "Cz", "Pt", "So", ""};
  for (int d = 0; d <= 8; ++d) EXPECT_EQ(mytime.DzienTshort(d), expected[d]) << d;
  EXPECT_EQ(mytime.MiesiacAsString(1), "");  // no store installed: empty
}

TEST_F(DateTexts, PhraseStoreHoldsTheNames) {
  // Routing the hook to the shared store gives the same Polish names as the test table.
  phrases_.Set([](int32_t nr) { return plx_lang().fraza(nr); });
  EXPECT_EQ(mytime.CzasToStr(kMonday, 6), "Wrzesień  2022");
  EXPECT_EQ(mytime.CzasToStr(kMonday, 5), "09-05 [Poniedziałek] 14:03");
  EXPECT_EQ(mytime.DayAsStr(7), "Niedziela");
  EXPECT_EQ(mytime.AsStr(kMonday, 1, true), "2022-09-05(Pn) ");
  EXPECT_EQ(mytime.DayAsShortStr(7), "Nd");
}

TEST(Calendar, SecondsAndDaysBetween) {
  const TDateTime t = kMonday;
  // The count is absolute, truncates the fraction, and is capped at INT32_MAX; NaN gives 0. For
  // example, 1.5 days is 1.5 × 86400 = 129600 seconds.
  EXPECT_EQ(mytime.SekundOdDo(t, t + 1.5), 129600);
  EXPECT_EQ(mytime.SekundOdDo(t + 1.5, t), 129600);
  EXPECT_EQ(mytime.SekundOdDo(t, t + EncodeTime(0, 0, 1, 999)), 1);  // fraction dropped
  EXPECT_EQ(mytime.SekundOdDo(t, t), 0);
  EXPECT_EQ(mytime.SekundOdDo(0, 1e6), INT32_MAX);  // beyond 32 bits: clamped
  EXPECT_EQ(mytime.SekundOdDo(std::nan(""), t), 0);
  // DniOdDo is signed and truncates toward zero, so 10.9 days gives 10 forward and −10 backward.
  // Leap year 2024 counts 366 days.
  EXPECT_EQ(mytime.DniOdDo(0, 10.9), 10);
  EXPECT_EQ(mytime.DniOdDo(10.9, 0), -10);
  EXPECT_EQ(mytime.DniOdDo(EncodeDate(2024, 1, 1), EncodeDate(2025, 1, 1)), 366);
  EXPECT_EQ(mytime.DniOdDo(-1e300, 1e300), INT32_MAX);
  EXPECT_EQ(mytime.DniOdDo(std::nan(""), 0), 0);
}

TEST(Calendar, MonthLengthsAndEnds) {
  struct Case {
    int mc, rok, days;
  } cases[] = {{2, 2024, 29}, {2, 2023, 28},  {2, 1900, 28},  {2, 2000, 29}, {4, 2023, 30},
               {6, 2023, 30}, {9, 2023, 30},  {11, 2023, 30}, {1, 2023, 31}, {7, 2023, 31},
               {8, 2023, 31}, {12, 2023, 31}, {0, 2023, 0},   {13, 2023, 0}, {-1, 2023, 0}};
  // Century years follow the Gregorian rule, so 1900 has 28 days in February and 2000 has 29. A
  // month outside 1 to 12 gives 0.
  for (const auto& c : cases) EXPECT_EQ(mytime.Dni_w_miesiacu(c.mc, c.rok), c.days) << c.mc << "/" << c.rok;
  EXPECT_EQ(mytime.EncodeDateEnd(2024, 2), EncodeDate(2024, 2, 28));  // not the 29th
  EXPECT_EQ(mytime.EncodeDateEnd(2023, 4), EncodeDate(2023, 4, 30));
  EXPECT_EQ(mytime.EncodeDateEnd(2023, 12), EncodeDate(2023, 12, 31));
  EXPECT_THROW(mytime.EncodeDateEnd(2023, 13), EConvertError);
  EXPECT_THROW(mytime.EncodeDateEnd(2023, 0), EConvertError);
  // A year or month of 0 gives 0 instead of a date, while month 13 still throws.
  EXPECT_EQ(mytime.RokMcToDate(2022, 9), EncodeDate(2022, 9, 1));
  EXPECT_EQ(mytime.RokMcToDate(0, 9), 0);
  EXPECT_EQ(mytime.RokMcToDate(2022, 0), 0);
  EXPECT_THROW(mytime.RokMcToDate(2022, 13), EConvertError);
}

TEST(Calendar, WeekdaysAndFreeDays) {
  // The weekday counts Sunday as 1, so Monday 5 September gives 2. An impossible date throws.
  EXPECT_EQ(mytime.DayOfWeekYMD(2022, 9, 5), 2);
  EXPECT_EQ(mytime.DayOfWeekYMD(2022, 9, 4), 1);
  EXPECT_EQ(mytime.DayOfWeekYMD(2022, 9, 10), 7);
  EXPECT_THROW(mytime.DayOfWeekYMD(2022, 9, 31), EConvertError);
  // Saturday and Sunday are free days, at any time of day. NaN is not a free day.
  EXPECT_TRUE(mytime.FreeDayYMD(2022, 9, 10));
  EXPECT_TRUE(mytime.FreeDayYMD(2022, 9, 11));
  EXPECT_FALSE(mytime.FreeDayYMD(2022, 9, 9));
  EXPECT_FALSE(mytime.FreeDay(kMonday));
  EXPECT_TRUE(mytime.FreeDay(EncodeDate(2022, 9, 4) + 0.99));
  EXPECT_FALSE(mytime.FreeDay(std::nan("")));
}

TEST(Calendar, TimeWindows) {
  struct Case {
    int g, m, odG, odM, doG, doM;
    bool in;
  } cases[] = {{8, 0, 8, 0, 16, 0, true},   {16, 0, 8, 0, 16, 0, true},  {7, 59, 8, 0, 16, 0, false},
               {16, 1, 8, 0, 16, 0, false}, {12, 30, 8, 0, 16, 0, true}, {23, 0, 22, 0, 6, 0, false},
               {3, 0, 22, 0, 6, 0, false},  {22, 0, 22, 0, 6, 0, false}, {14, 3, 14, 3, 14, 3, true}};
  for (const auto& c : cases)
    EXPECT_EQ(mytime.GMwZakresie(c.g, c.m, c.odG, c.odM, c.doG, c.doM), c.in) << c.g << ":" << c.m;
  // Only the hour and minute of the date are checked, here 14:03.
  EXPECT_TRUE(mytime.CzasWZakresie(kMonday, 14, 3, 14, 3));
  EXPECT_FALSE(mytime.CzasWZakresie(kMonday, 14, 4, 15, 0));
}

TEST(Calendar, PartsOfADateTime) {
  EXPECT_EQ(mytime.Rok(kMonday), 2022);
  EXPECT_EQ(mytime.Mies(kMonday), 9);
  EXPECT_EQ(mytime.Dzien(kMonday), 5);
  EXPECT_EQ(mytime.Godzina(kMonday), 14);
  EXPECT_EQ(mytime.Minuta(kMonday), 3);
  EXPECT_TRUE(mytime.IsValidYMD(2024, 2, 29));
  EXPECT_FALSE(mytime.IsValidYMD(2023, 2, 29));
  EXPECT_FALSE(mytime.IsValidYMD(2023, 4, 31));
  EXPECT_FALSE(mytime.IsValidYMD(0, 1, 1));
  EXPECT_FALSE(mytime.IsValidYMD(2023, 0, 1));
  EXPECT_TRUE(mytime.InRange(5, 5, 6));
  EXPECT_TRUE(mytime.InRange(6, 5, 6));
  EXPECT_FALSE(mytime.InRange(6.0001, 5, 6));
  const TDateTime withMs = kMonday + EncodeTime(0, 0, 0, 250);
  // Only the seconds are replaced, so 14:03:07.250 becomes 14:03:45.250 on the same day. Seconds
  // of 60, or a NaN date, throw.
  const TDateTimeParts p = DecodeDateTime(mytime.ChangeSeconds(withMs, 45));
  EXPECT_EQ(p.hour * 10000000 + p.minute * 100000 + p.second * 1000 + p.msec, 140345250);
  EXPECT_EQ(p.day, 5);
  EXPECT_THROW(mytime.ChangeSeconds(kMonday, 60), EConvertError);
  EXPECT_THROW(mytime.ChangeSeconds(std::nan(""), 0), EConvertError);
  const TDateTimeParts neg = DecodeDateTime(mytime.ChangeSeconds(-1.25, 30));
  // On the negative date the day stays 29 and the time 06:00, and only the seconds become 30.
  EXPECT_EQ(neg.day * 1000000 + neg.hour * 10000 + neg.minute * 100 + neg.second, 29060030);
}

TEST_F(DateTexts, RelativeToToday) {
  const TDate today = EncodeDate(2022, 9, 5);
  // Date() follows the fixed clock, so "today" is 2022-09-05 here.
  EXPECT_EQ(Date(), today);
  EXPECT_TRUE(mytime.IsToday(today));
  EXPECT_TRUE(mytime.IsToday(today + EncodeTime(23, 59, 59, 999)));
  EXPECT_FALSE(mytime.IsToday(today + 1));
  EXPECT_FALSE(mytime.IsToday(today - 0.001));
  EXPECT_TRUE(mytime.IsYesterday(today - 0.5));
  EXPECT_FALSE(mytime.IsYesterday(today));
  EXPECT_TRUE(mytime.IsTomorrow(today + 1.99));
  EXPECT_FALSE(mytime.IsTomorrow(today + 2));
  EXPECT_TRUE(mytime.IsAfterToday(today + EncodeTime(23, 59, 59, 999)));
  EXPECT_FALSE(mytime.IsAfterToday(today + EncodeTime(23, 59, 59, 998)));
  EXPECT_TRUE(mytime.IsAfterToday(2022, 9, 6));
  EXPECT_FALSE(mytime.IsAfterToday(2022, 9, 5));
  // An invalid year-month-day gives false instead of throwing.
  EXPECT_FALSE(mytime.IsAfterToday(2022, 9, 31));  // invalid: false, no error
  EXPECT_TRUE(mytime.IsCurrMounth(2022, 9));
  EXPECT_FALSE(mytime.IsCurrMounth(2022, 8));
  EXPECT_FALSE(mytime.IsCurrMounth(2021, 9));
  // The current year counts months up to the current one (9); any other year counts 12.
  EXPECT_EQ(mytime.MonthCount(2022), 9);
  EXPECT_EQ(mytime.MonthCount(2021), 12);
  EXPECT_EQ(mytime.MonthCount(2023), 12);
  EXPECT_EQ(mytime.DniOdDoTeraz(EncodeDate(2022, 9, 1)), 4);
  EXPECT_EQ(mytime.DniOdTerazDo(EncodeDate(2022, 9, 1)), -4);
  // From 5 September to 25 December: 25 days left in September, plus 31 + 30 + 25, gives 111.
  EXPECT_EQ(mytime.DniOdTerazDo(EncodeDate(2022, 12, 25)), 111);
}

TEST_F(DateTexts, RangesOfTodayMonthAndYear) {
  g_now = EncodeDate(2024, 2, 10) + 0.75;
  // With false, the day, month and year ranges end at the start of their last day. With true, they
  // end at +0.99999 of that day.
  TDateTimeRange r = mytime.RangeBD(false);
  EXPECT_EQ(r.tStart, EncodeDate(2024, 2, 10));
  EXPECT_EQ(r.tStop, EncodeDate(2024, 2, 10));
  r = mytime.RangeBD(true);
  EXPECT_EQ(r.tStop, EncodeDate(2024, 2, 10) + 0.99999);
  r = mytime.RangeBM(false);
  EXPECT_EQ(r.tStart, EncodeDate(2024, 2, 1));
  // February of leap year 2024 ends on the 29th.
  EXPECT_EQ(r.tStop, EncodeDate(2024, 2, 29));  // leap years counted here
  r = mytime.RangeBM(true);
  EXPECT_EQ(r.tStop, EncodeDate(2024, 2, 29) + 0.99999);
  r = mytime.RangeBR(true);
  EXPECT_EQ(r.tStart, EncodeDate(2024, 1, 1));
  EXPECT_EQ(r.tStop, EncodeDate(2024, 12, 31) + 0.99999);
}

TEST(DateNames, ThereFromTheFirstCallOfAFreshProcess) {
  // the check runs in a process of its own that re-executes the tests, so
  // nothing has touched the phrase store before the first name is asked for
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const bool ok = mytime.MiesiacAsString(1) == "Styczeń" && mytime.DayAsStr(7) == "Niedziela" &&
                        mytime.CzasToStr(kMonday, 6) == "Wrzesień  2022";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
