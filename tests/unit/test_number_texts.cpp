// Number pictures, duration texts and percentages.
#include <gtest/gtest.h>

#include <cmath>

#include "lib/uPLXL.h"
#include "tests/support/service_guards.h"

namespace {

// A picture, the value to format and the text expected.
struct PictureCase {
  const char* picture;
  double value;
  const char* expected;
};

// MyFormatFloat differs from FormatFloat by dropping leading blanks: with "# ### ##0", 5 comes out
// of FormatFloat as "  5" and here as "5". Blanks after a minus sign stay, so -5 gives "-  5".
TEST(NumberPicture, MyFormatFloatTrimsLeadingBlanks) {
  const PictureCase cases[] = {
      {"# ### ##0", 1234567, "1 234 567"},
      {"# ### ##0", 12345, "12 345"},
      {"# ### ##0", 5, "5"},
      {"# ### ##0", 0, "0"},
      {"# ### ##0", 12345678, "12 345 678"},
      {"# ### ##0", -5, "-  5"},
      {"# ### ##0.##", 12.5, "12.5"},
      {"# ### ##0.##", 12, "12"},
      {"# ### ##0.##", 1234.567, "1 234.57"},
      {"# ### ##0.00%", 87.456, "87.46%"},
      {"# ### ##0.00 kg", 1234.5, "1 234.50 kg"},
      {"0.00s,", 12.5, "12.50s"},
      {"# ##0/h", 56, "56/h"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mystr.MyFormatFloat(c.picture, c.value), c.expected) << c.picture << " " << c.value;
}

// FormatFloat keeps the blanks left by unused # places. A section after ";" serves negative values
// and one after a second ";" serves zero, and quoted text is copied. "0.00E+00" writes 1234 as
// 1.234 × 10^3, printed as 1.23E+03.
TEST(NumberPicture, RawPictures) {
  const PictureCase cases[] = {
      {"# ### ##0", 5, "  5"},
      {"#00.00%", 5.3, "05.30%"},
      {"#00.00%", 100, "100.00%"},
      {"00.00%", -2, "-02.00%"},
      {"00.00%", 5.5, "05.50%"},
      {"0.00%", 95, "95.00%"},
      {"##0.00%", 63.3333, "63.33%"},
      {"00", 5, "05"},
      {"00", -5, "-05"},
      {"0000", 7, "0007"},
      {"#0", 0, "0"},
      {"0", 2.5, "3"},  // halves away from zero
      {"0", -2.5, "-3"},
      {"0.00", 0.125, "0.13"},
      {"0.00", 1.005, "1.01"},   // 15 significant digits first
      {"0.00", -0.001, "0.00"},  // no minus sign on a zero result
      {"# ##0.00h", 1.5, " 1.50h"},
      {"# ##0.00h", 1000, "1 000.00h"},
      {"O:#0.0%", 87.55, "O:87.6%"},
      {"Czas Operacyjny: #0.00%", 5, "Czas Operacyjny: 5.00%"},
      {"\"x\"0", 4, "x4"},
      {"0;(0);zero", -4, "(4)"},
      {"0;(0);zero", 0, "zero"},
      {"0.00E+00", 1234, "1.23E+03"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.picture, c.value), c.expected) << c.picture << " " << c.value;
}

TEST(NumberPicture, GroupingUsesTheThousandSeparator) {
  FormatSettingsGuard formats;
  FormatSettings().ThousandSeparator = ",";
  EXPECT_EQ(FormatFloat("#,##0.00", 1000.0169), "1,000.02");
  // Rounding comes first: 999.999 becomes 1000.00, which then gets its separator.
  EXPECT_EQ(FormatFloat("#,##0.00", 999.999), "1,000.00");
  EXPECT_EQ(FormatFloat("#,###,##0", 1234567), "1,234,567");
  // A separator of several bytes, here the UTF-8 no-break space, is put in whole.
  FormatSettings().ThousandSeparator = "\xC2\xA0";
  EXPECT_EQ(FormatFloat("#,##0.00", 12345.5),
            "12\xC2\xA0"
            "345.50");
}

TEST(NumberPicture, SinglesPrintAsTheirDecimalValue) {
  // a float percentage keeps its rounding error, which must not show
  EXPECT_EQ(FormatFloat("#00.00%", 86.666664f), "86.67%");
  EXPECT_EQ(FormatFloat("##0.00%", 63.33333f), "63.33%");
}

// A duration in seconds, then the text each of the six functions gives for it, in the order
// ExamplesTable checks them.
struct DurationCase {
  int32_t s;
  const char *gms, *dgm, *dgm2, *ms, *ms2, *lh;
};

TEST(DurationTexts, ExamplesTable) {
  FormatSettingsGuard formats;
  // The separator reaches LhToLhStr, whose last case carries it in 1,000.02.
  FormatSettings().ThousandSeparator = ",";
  // SecTcDGM switches to days only past 86400, so 86400 is still 24:00:00. SecToMS gives " >
  // 60:00" from one hour on. For -30, SecToGMS signs the part while SecTcDGM shows zero.
  const DurationCase cases[] = {
      {0, "00:00:00", "00:00:00", "0", "00:00", "0s", "0.00"},
      {-30, "00:00:-30", "00:00:00", "0", "00:-30", "-30s", "-0.01"},
      {1, "00:00:01", "00:00:01", "00:00:01", "00:01", "1s", "0.00"},
      {60, "00:01:00", "00:01:00", "00:01:00", "01:00", "1m 0s", "0.02"},
      {75, "00:01:15", "00:01:15", "00:01:15", "01:15", "1m 15s", "0.02"},
      {3599, "00:59:59", "00:59:59", "00:59:59", "59:59", "59m 59s", "1.00"},
      {3600, "01:00:00", "01:00:00", "01:00:00", " > 60:00", "01:00:00", "1.00"},
      {5400, "01:30:00", "01:30:00", "01:30:00", " > 60:00", "01:30:00", "1.50"},
      {45296, "12:34:56", "12:34:56", "12:34:56", " > 60:00", "12:34:56", "12.58"},
      {86400, "24:00:00", "24:00:00", "24:00:00", " > 60:00", "24:00:00", "24.00"},
      {86401, "24:00:01", "1D 00:00:01", "1D 00:00:01", " > 60:00", "1D 00:00:01", "24.00"},
      {90061, "25:01:01", "1D 01:01:01", "1D 01:01:01", " > 60:00", "1D 01:01:01", "25.02"},
      {172800, "48:00:00", "2D 00:00:00", "2D 00:00:00", " > 60:00", "2D 00:00:00", "48.00"},
      {2678400, "744:00:00", "31D 00:00:00", "31D 00:00:00", " > 60:00", "31D 00:00:00", "744.00"},
      {3600061, "1000:01:01", "41D 16:01:01", "41D 16:01:01", " > 60:00", "41D 16:01:01", "1,000.02"},
  };
  // Worked cases: 45296 s is 12 h 34 min 56 s, or 12.582 hours, shown as 12.58. 3600061 s is 41
  // days (3542400 s) plus 57661 s, which is 16:01:01.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(mytime.SecToGMS(c.s), c.gms);
    EXPECT_EQ(mytime.SecTcDGM(c.s), c.dgm);
    EXPECT_EQ(mytime.SecTcDGM2(c.s), c.dgm2);
    EXPECT_EQ(mytime.SecToMS(c.s), c.ms);
    EXPECT_EQ(mytime.SecToMS2(c.s), c.ms2);
    EXPECT_EQ(mytime.LhToLhStr(c.s), c.lh);
  }
}

// 2147483647 s is 596523 h (2147482800 s) plus 847 s, that is 14:07. In days it is 24855 D
// (2147472000 s) plus 11647 s, that is 03:14:07. -3700 puts the minus on each part: -1 h, -1 min,
// -40 s.
TEST(DurationTexts, Boundaries) {
  EXPECT_EQ(mytime.SecToGMS(3599999), "999:59:59");
  EXPECT_EQ(mytime.SecToGMS(359999), "99:59:59");
  EXPECT_EQ(mytime.SecToGMS(360000), "100:00:00");
  EXPECT_EQ(mytime.SecToGMS(-3700), "-01:-01:-40");
  // from 1000 hours on the true hours, with as many digits as they need, and
  // exact minutes and seconds also past 8192 hours
  EXPECT_EQ(mytime.SecToGMS(3600000), "1000:00:00");
  EXPECT_EQ(mytime.SecToGMS(2121 * 3600 + 23 * 60), "2121:23:00");  // 90 days less the stops
  EXPECT_EQ(mytime.SecToGMS(8191 * 3600 + 3599), "8191:59:59");
  EXPECT_EQ(mytime.SecToGMS(8192 * 3600 + 3599), "8192:59:59");
  EXPECT_EQ(mytime.SecToGMS(2147483647), "596523:14:07");
  EXPECT_EQ(mytime.SecTcDGM(-5), "00:00:00");
  EXPECT_EQ(mytime.SecTcDGM2(-5), "0");
  EXPECT_EQ(mytime.SecToMS2(59), "59s");
  // SecToH gives the same text as FormatFloat with "# ##0.00h": a blank for the unused place and a
  // space between digit groups.
  EXPECT_EQ(mytime.SecToH(5400), " 1.50h");
  EXPECT_EQ(mytime.SecToH(0), " 0.00h");
  EXPECT_EQ(mytime.SecToH(3600000), "1 000.00h");
  // the extremes of a 32-bit duration format without failing
  EXPECT_EQ(mytime.SecTcDGM(2147483647), "24855D 03:14:07");
  EXPECT_EQ(mytime.SecToGMS(-2147483647 - 1).substr(0, 8), "-596523:");  // only large hours are clamped
}

TEST(Percent, ProcentAndProcentF) {
  // procent(a, b) gives b as a percentage of a: 50 of 200 is 25, 75 of 50 is 150, and 1 of 3 is
  // 33.333332. A zero base or a NaN gives 0.
  EXPECT_EQ(mymath.procent(int64_t{0}, int64_t{5}), 0.0f);
  EXPECT_EQ(mymath.procent(int64_t{200}, int64_t{50}), 25.0f);
  EXPECT_EQ(mymath.procent(int64_t{50}, int64_t{75}), 150.0f);
  EXPECT_EQ(mymath.procent(int64_t{100}, int64_t{-10}), -10.0f);
  EXPECT_EQ(mymath.procent(int64_t{5}, int64_t{0}), 0.0f);
  EXPECT_EQ(mymath.procent(1000.0f, 5.0f), 0.5f);
  EXPECT_EQ(mymath.procent(std::nanf(""), 5.0f), 0.0f);
  EXPECT_EQ(mymath.procentF(250.0f, 10.0f), 25.0f);
  EXPECT_EQ(mymath.procentF(0.0f, 10.0f), 0.0f);
  // rounded to single precision
  EXPECT_EQ(mymath.procent(int64_t{3}, int64_t{1}), 33.333332f);
}

TEST(Strings, HelpersOnTheCalculatorsRoad) {
  // StrAfter gives the text after the marker, or an empty string when the marker is absent;
  // BezSpacji drops every space, BezSpacjiZLewej only those on the left.
  EXPECT_EQ(mystr.StrAfter("^L", "abc"), "");
  EXPECT_EQ(mystr.StrAfter("^L", "x^L300"), "300");
  EXPECT_EQ(mystr.BezSpacji(" 3 00 "), "300");
  EXPECT_EQ(mystr.BezSpacjiZLewej("   a b "), "a b ");
  EXPECT_EQ(mystr.BezSpacjiZLewej("   "), "");
  EXPECT_EQ(mystr.MyStringReplace("a&&1b&&1", "&&1", "X"), "aXbX");
  // Matching ignores case, so "Dla", "dla" and "DLA" are all replaced.
  EXPECT_EQ(mystr.MyStringReplace("Dla dla DLA", "dla", "-"), "- - -");
  // replaced text is not searched again
  EXPECT_EQ(mystr.MyStringReplace("aa", "a", "aa"), "aaaa");
}

}  // namespace

TEST(Colours, DarkerAndLighter) {
  // Darker with 20 leaves each channel at 80 %: 255 × 0.8 = 204, or 0xCC. Lighter with 50 moves
  // each channel half way to 255: 127.5, which comes out as 0x80.
  EXPECT_EQ(mygraph.Darker(0xFFFFFF, 20), 0xCCCCCCu);
  EXPECT_EQ(mygraph.Lighter(0x000000, 50), 0x808080u);
  EXPECT_EQ(mygraph.Darker(0x123456, 0), 0x123456u);
  EXPECT_EQ(mygraph.Darker(0x123456, 100), 0u);
  EXPECT_EQ(mygraph.Lighter(0x123456, 100), 0xFFFFFFu);
  // Percent above 100 keeps every channel within its byte
  EXPECT_EQ(mygraph.Darker(0xFFFFFF, 255), 0u);
  EXPECT_EQ(mygraph.Lighter(0x000000, 255), 0xFFFFFFu);
}

// 0.05 reaches 0.1 because halves round away from zero, while 0.04 and 0.005 round to nothing at
// one decimal and print "0". "#.##" has no required digit, so 0.0001 prints as an empty string;
// "0.0#" keeps its one required decimal.
TEST(NumberPicture, OptionalDigitsDropTheZerosOfTinyValues) {
  // a value that rounds to nothing in the decimals the picture has prints as zero does
  const PictureCase cases[] = {
      {"0.#", 0.005, "0"},     {"0.#", 0.05, "0.1"},    {"0.#", 0.04, "0"},      {"0.##", 0.0001, "0"},
      {"0.##", -0.0001, "0"},  {"0.##", 0.001, "0"},    {"0.##", 0.005, "0.01"}, {"#,##0.##", 1e-9, "0"},
      {"0.0#", 0.0001, "0.0"}, {"0.##", 1.0001, "1"},   {"0.###", 0.00049, "0"}, {"0.###", 0.0005, "0.001"},
      {"#.##", 0.0001, ""},    {"0.##%", 0.0004, "0%"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.picture, c.value), c.expected) << c.picture << " " << c.value;
  EXPECT_EQ(mystr.MyFormatFloat("# ### ##0.##", 0.0001), "0");
  // A tiny value and zero must give the same text, so the output cannot tell them apart.
  EXPECT_EQ(mystr.MyFormatFloat("# ### ##0.##", 0.0001), mystr.MyFormatFloat("# ### ##0.##", 0));
}
