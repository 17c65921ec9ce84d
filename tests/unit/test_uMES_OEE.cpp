// The OEE calculation under each changeover mode, its clamps and guards,
// colour bands, classification texts and the legend.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "core/uPLX_CORE.h"
#include "core/uPLX_Lang.h"
#include "mes/uMES_OEE.h"
#include "mes/uMES_PLX.h"
#include "mes/uMES_internal.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/service_guards.h"

namespace {

// The fixture wires oee.dwe.status_time to its own counters, so calc reads whatever the test last
// wrote into sc.
class OeeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadMesPhrases(plx_lang()); }
  // SetUp runs before each test, joining that test's fresh sc and oee this way.
  void SetUp() override { oee.dwe.status_time = &sc; }

  // The worked example: Tz 8 h of PP 30 min, PZ 20 min, PN 30 min, AW 10 min,
  // effective work 5 h and 1.5 h unmarked; product 1000, scrap 50.
  void Example(uint8_t mode, int64_t pzpn = 0) {
    // The six slots add up to 1800 + 1200 + 1800 + 600 + 18000 + 5400 = 28800 s, the 8 h ordered
    // time; pzpn is set separately.
    auto& t = sc.STData.times;
    t = {};
    t[slotPP] = 1800;
    t[slotPZ] = 1200;
    t[slotPN] = 1800;
    t[slotAW] = 600;
    t[slotEp] = 18000;
    t[slotNz] = 5400;
    t[slotPZpn] = pzpn;
    sc.CData.dt_d[0] = 1000;
    sc.CData.dt_s[0] = 50;
    // The mode decides where the slotPZ time counts, as the ChangeoverModes test works through.
    oee.dwe.przezbrajanie_tryb = mode;
    oee.calc();
  }

  TSVCountersClass sc;
  TMesOEE oee;
};

TEST_F(OeeTest, ChangeoverIsALoss) {
  Example(1);
  EXPECT_EQ(oee.COP.czas_zamowiony, 28800);
  EXPECT_EQ(oee.COP.Sec, 27000);
  EXPECT_FLOAT_EQ(oee.COP.Procent, 93.75f);
  EXPECT_EQ(oee.COP.ProcentTXT, "93.75%");
  EXPECT_EQ(oee.D.Sec, 23400);
  EXPECT_NEAR(oee.D.Procent, 86.6667, 1e-4);
  EXPECT_EQ(oee.D.ProcentTXT, "86.67%");
  EXPECT_NEAR(oee.W.Procent, 76.9231, 1e-4);
  EXPECT_EQ(oee.W.ProcentTXT, "76.92%");
  EXPECT_FLOAT_EQ(oee.J.Procent, 95.0f);
  EXPECT_EQ(oee.J.ProcentTXT, "95.00%");
  EXPECT_NEAR(oee.OEE.AsSingle, 63.3333, 1e-4);
  EXPECT_EQ(oee.OEE.AsString, "63.33%");
  EXPECT_EQ(oee.OEE.color, 0x00FF00u);
  // The total figures measure Td against Tz instead: 23400 / 28800 = 81.25 %, and 81.25 x 0.7692 x
  // 0.95 = 59.375 %.
  EXPECT_FLOAT_EQ(oee.D.total_procent, 81.25f);
  EXPECT_NEAR(oee.OEE.TotalAsSingle, 59.375, 1e-4);
  EXPECT_EQ(oee.COP.legenda, "Top = Tz - Tpp [00:30:00] ");
  EXPECT_EQ(oee.D.legenda, "Td = Top - Tpnp [00:30:00]  - Taw [00:10:00]  - Tpz [00:20:00] ");
  EXPECT_EQ(oee.COP.SecTXTex, "Top = 07:30:00");
  EXPECT_EQ(oee.COP.RezerwaSecTxtEx, "Rezerwa (Tz - Top) = 00:30:00");
  // The losses as durations: 27000 - 23400 = 3600 s and 23400 - 18000 = 5400 s.
  EXPECT_EQ(oee.D.StrataTXTex, "Strata (Top - Td) = 01:00:00");
  EXPECT_EQ(oee.W.StrataTXTex, "Strata (Td - Tw) = 01:30:00");
  EXPECT_EQ(oee.W.legenda, "Tw = Tep [05:00:00]");
  EXPECT_EQ(oee.J.produktAsStrEx, "Produkt brutto = 1 000");
  EXPECT_EQ(oee.J.brakiAsStrEx, "Braki = 50");
  EXPECT_EQ(oee.J.legenda, "Braki = Produkt brutto [1000] - Braki [50]");
  EXPECT_EQ(oee.J.pbTxt, "1 000 - 50");
  EXPECT_EQ(oee.COP.CzasZamowionyAsTxtEx, "Tz = 08:00:00");
  EXPECT_FALSE(oee.D.error);
}

// Mode 0 takes slotPZ out of Top as a reserve: Top = 28800 - 1800 - 1200 = 25800, Td = 25800 -
// 1800 - 600 = 23400, and D = 23400 / 25800 = 90.70 %.
TEST_F(OeeTest, ChangeoverModes) {
  Example(0);
  EXPECT_EQ(oee.COP.Sec, 25800);
  EXPECT_NEAR(oee.COP.Procent, 89.5833, 1e-4);
  EXPECT_EQ(oee.D.Sec, 23400);
  EXPECT_NEAR(oee.D.Procent, 90.6977, 1e-4);
  EXPECT_EQ(oee.COP.legenda, "Top = Tz - Tpp [00:30:00]  - Tpz [00:20:00] ");

  // Mode 2 splits the 1200 s of slotPZ. The 1200 - 300 = 900 s within the norm leaves Top at
  // 26100, and the 300 s beyond it is a loss in Td: 26100 - 1800 - 600 - 300 = 23400, so D = 89.66
  // %.
  Example(2, 300);
  EXPECT_EQ(oee.COP.Sec, 26100);
  EXPECT_EQ(oee.D.Sec, 23400);
  EXPECT_NEAR(oee.D.Procent, 89.6552, 1e-4);
  EXPECT_EQ(oee.COP.legenda, "Top = Tz - Tpp [00:30:00]  - Tpzn [00:15:00]");
  EXPECT_EQ(oee.D.legenda, "Td = Top - Tpnp [00:30:00]  - Taw [00:10:00]  - Tpzpn [00:05:00] ");

  // Mode 3 gives the same Top as mode 2.
  Example(3, 300);
  EXPECT_EQ(oee.COP.Sec, 26100);

  // Modes 4 and 255 give Top = 28800 - 1800 = 27000 and Td = 27000 - 1800 - 600 = 24600.
  for (uint8_t mode : {4, 255}) {
    Example(mode, 300);
    EXPECT_EQ(oee.COP.Sec, 27000) << int(mode);  // changeover neither reserve nor loss
    EXPECT_EQ(oee.D.Sec, 24600) << int(mode);
    EXPECT_EQ(oee.COP.legenda.find("Tpz"), std::string::npos);
    EXPECT_EQ(oee.D.legenda.find("Tpz"), std::string::npos);
  }
}

// With every slot zero, the shares that would divide by zero take fixed values: D and J are 100 %,
// while COP, W and OEE are 0 % and the OEE colour is oee_color_min.
TEST_F(OeeTest, AllSlotsZero) {
  oee.calc();
  EXPECT_EQ(oee.COP.czas_zamowiony, 0);
  EXPECT_EQ(oee.COP.Procent, 0.0f);
  EXPECT_EQ(oee.D.Procent, 100.0f);
  EXPECT_EQ(oee.W.Procent, 0.0f);
  EXPECT_EQ(oee.J.Procent, 100.0f);
  EXPECT_EQ(oee.OEE.AsSingle, 0.0f);
  EXPECT_EQ(oee.OEE.color, oee.dwe.oee_color_min);
  EXPECT_EQ(oee.OEE.color2, 0xC0C0C0u);
  // with no base time the delta reads as minus the ordered time
  EXPECT_EQ(oee.COP.CzasBazowyAsTxt, "00:00:00");
  EXPECT_EQ(oee.COP.delta_z_b_str, "-00:00:00");
}

// Each block changes one input after the worked example and checks the clamp on that share.
TEST_F(OeeTest, ClampsAndGuards) {
  // scrap larger than product
  Example(1);
  sc.CData.dt_s[0] = 2000;
  oee.calc();
  EXPECT_EQ(oee.J.Procent, 0.0f);
  EXPECT_TRUE(oee.J.error);
  // no product
  sc.CData.dt_d[0] = 0;
  oee.calc();
  EXPECT_EQ(oee.J.Procent, 100.0f);
  // effective work longer than the available time
  Example(1);
  // slotNz drops by as much as slotEp rises, so Tz stays 28800 and only W exceeds its bound: 30000
  // > 23400.
  sc.STData.times[slotEp] = 30000;
  sc.STData.times[slotNz] = 5400 - 12000;  // durations beyond the ordered time
  oee.calc();
  EXPECT_EQ(oee.W.Procent, 100.0f);
  EXPECT_TRUE(oee.W.error);
  // losses larger than the operating time
  Example(1);
  // Here Td = 27000 - 40000 - 600 - 1200 = -14800, so D is clamped to 0.
  sc.STData.times[slotPN] = 40000;
  sc.STData.times[slotNz] = 5400 - 38200;
  oee.calc();
  EXPECT_EQ(oee.D.Procent, 0.0f);
  EXPECT_TRUE(oee.D.error);
  EXPECT_EQ(oee.D.SecTXT, "00:00:00");  // negative durations read as zero
  // a beyond-norm part larger than the changeover: reserve negative, COP above 100
  Example(2, 5000);
  EXPECT_GT(oee.COP.Procent, 100.0f);
}

// Tz = Top = 1000 s and Td = 1000 - 947 = 53 s, so D = 5.3 %, written with a leading zero.
TEST_F(OeeTest, AvailabilityTextHasTwoIntegerDigits) {
  auto& t = sc.STData.times;
  t[slotEp] = 53;
  t[slotPN] = 947;
  oee.calc();
  EXPECT_NEAR(oee.D.Procent, 5.3, 1e-4);
  EXPECT_EQ(oee.D.ProcentTXT, "05.30%");
}

// The slotEp and slotNz changes keep Tz at 28800 and make W = 21060 / 23400 = 90 %. 800 against a
// reference of 1000 gives cav 80 %, and with cv_in_w set W becomes 0.8 x 90 = 72 %.
TEST_F(OeeTest, CavityCorrection) {
  Example(1);
  sc.STData.times[slotEp] = 21060;  // W = 90 % of Td 23400
  sc.STData.times[slotNz] = 2340;
  sc.CData.dt_d[0] = 800;
  sc.CData.dt_s[0] = 0;
  sc.CData.dt_d[4] = 1000;  // reference count: cav = 80 %
  oee.dwe.cv_in_w = true;
  oee.calc();
  EXPECT_FLOAT_EQ(oee.CAV.cav, 80.0f);
  EXPECT_TRUE(oee.W.use_cv);
  EXPECT_FLOAT_EQ(oee.W.Procent, 72.0f);
  EXPECT_EQ(oee.W.legendaCV, "W%= CV[80.00%]  *  W[90.00%] ");
  // A reference of 800 gives cav 100 % and a reference of 0 gives cav 0; in neither case is W
  // corrected.
  for (double ref : {800.0, 0.0}) {  // cav 100 or 0: no correction
    sc.CData.dt_d[4] = ref;
    oee.calc();
    EXPECT_FALSE(oee.W.use_cv) << ref;
    EXPECT_EQ(oee.W.legendaCV, "") << ref;
    EXPECT_FLOAT_EQ(oee.W.Procent, 90.0f);
  }
}

// MTTR 100 / 3 = 33 and MTBF 1000 / 3 = 333, as in the counters. delta_z_b is the base time minus
// Tz: 1600 - 1000 = 600 s, and 400 - 1000 = -600 s is written with a minus sign.
TEST_F(OeeTest, FailuresAndBaseTime) {
  auto& t = sc.STData.times;
  t[slotAW] = 100;
  t[slotEp] = 900;
  sc.STData.counts[slotAW] = 3;
  oee.dwe.CzasBazowy = 1600;
  oee.calc();
  EXPECT_EQ(oee.UR.MTTR, 33);
  EXPECT_EQ(oee.UR.MTBF, 333);
  EXPECT_EQ(oee.UR.MTTRStr, "00:00:33");
  EXPECT_EQ(oee.UR.MTBFStr, "00:05:33");
  EXPECT_EQ(oee.UR.AwariiStr, "3");
  EXPECT_EQ(oee.COP.delta_z_b, 600);
  EXPECT_EQ(oee.COP.delta_z_b_str, "00:10:00");
  oee.dwe.CzasBazowy = 400;
  oee.calc();
  EXPECT_EQ(oee.COP.delta_z_b_str, "-00:10:00");
}

// Band 1 gives 0x0000FF below 40, 0x00FFFF from 40 to 60 inclusive and 0x00FF00 above 60, and
// values outside 0..100 fall into the end bands; band 2 is checked at single points only.
TEST_F(OeeTest, ColourBands) {
  struct Case {
    uint8_t nr;
    float v;
    TColor expected;
  };
  const Case cases[] = {
      {1, 40, 0x00FFFF}, {1, 60, 0x00FFFF}, {1, 39.99f, 0x0000FF}, {1, 60.01f, 0x00FF00},
      {2, 0, 0xC0C0C0},  {1, 0, 0x0000FF},  {2, 50, 0xDD8103},     {2, 70, 0x008000},
      {2, 10, 0x0000FF}, {1, -5, 0x0000FF}, {1, 150, 0x00FF00},
  };
  for (const Case& c : cases) EXPECT_EQ(oee.GetOEEColor(c.nr, c.v), c.expected) << int(c.nr) << " " << c.v;
}

// p_time is empty in mode 1, gives the configured time with "[cfg]" in mode 2 (even at 0), and
// gives the task's time without the tag in mode 3. The bracketed minutes in the mode 2 text are
// left out when the time is 0, and unknown modes give empty texts.
TEST_F(OeeTest, ClassificationTexts) {
  oee.dwe.przezbrajanie_tryb = 0;
  EXPECT_EQ(oee.p_klasyfikacja(0), "Przezbrojenie nie jest stratą");
  oee.dwe.przezbrajanie_tryb = 1;
  EXPECT_EQ(oee.p_klasyfikacja(0), "Przezbrojenie jest stratą");
  EXPECT_EQ(oee.p_time(0), "");
  oee.dwe.przezbrajanie_tryb = 2;
  oee.dwe.przebrajanie_time = 15;
  EXPECT_EQ(oee.p_klasyfikacja(0), "Przezbrajanie jest stratą powyżej czasu TPZ [ 15 min. ]");
  EXPECT_EQ(oee.p_time(0), "15 min. [cfg]");
  oee.dwe.przebrajanie_time = 0;
  EXPECT_EQ(oee.p_klasyfikacja(0), "Przezbrajanie jest stratą powyżej czasu TPZ");
  EXPECT_EQ(oee.p_time(0), "0 min. [cfg]");
  oee.dwe.przezbrajanie_tryb = 3;
  oee.dwe.przebrajanie_time_task = 7;
  EXPECT_EQ(oee.p_klasyfikacja(0), "Przezbrajanie jest stratą powyżej czasu z definicji zlecenia [ 7 min. ]");
  EXPECT_EQ(oee.p_time(0), "7 min.");
  oee.dwe.przezbrajanie_tryb = 9;
  EXPECT_EQ(oee.p_klasyfikacja(0), "");
  EXPECT_EQ(oee.p_time(0), "");

  oee.dwe.ustawianie_tryb = 0;
  EXPECT_EQ(oee.u_klasyfikacja(0), "Ustawianie nie jest stratą");
  oee.dwe.ustawianie_tryb = 2;
  oee.dwe.ustawianie_time = 5;
  EXPECT_EQ(oee.u_klasyfikacja(0), "Ustawianie jest stratą powyżej czasu TPZ [ 5 min. ]");
  EXPECT_EQ(oee.u_time(0), "5 min. [cfg]");
}

TEST_F(OeeTest, Legend) {
  // The guard installs the recording dialogs for this scope, so legenda(true) records its box
  // instead of showing it.
  auto ui = std::make_shared<RecordingDialogs>();
  DialogServiceGuard dialogs(ui);
  const std::string text = TMesOEE::legenda(false);
  EXPECT_TRUE(ui->boxes.empty());
  const std::string expectedStart =
      "<b>Tz</b><ind = \"50\">czas zamówiony - całkowity czas produkcji dla którego prowadzone są obliczenia<br>"
      "<b>Top</b><ind = \"50\">Czas operacyjny<br>"
      "<b>Td</b><ind = \"50\">Czas dostępny<br>"
      "<b>Tw</b><ind = \"50\">Czas wykorzystany<br>"
      "<br>"
      "<b>Tpp</b><ind = \"50\">czas postojów planowanych  - nie jest stratą<br>";
  EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
  const std::string expectedEnd = "<b>Tuspn</b><ind = \"50\">ponadnoramtywny czas ustawiania - jest stratą<br>";
  EXPECT_EQ(text.substr(text.size() - expectedEnd.size()), expectedEnd);
  // fourteen lines and one empty line
  size_t breaks = 0;
  // Searching again from p + 1 counts every "<br>" once.
  for (size_t p = text.find("<br>"); p != std::string::npos; p = text.find("<br>", p + 1)) ++breaks;
  EXPECT_EQ(breaks, 15u);

  // Showing the legend opens one box of style 7, whose body is the same text framed by two breaks
  // on each side, and sets the return anchor to "OK".
  TMesOEE::legenda(true);
  ASSERT_EQ(ui->boxes.size(), 1u);
  EXPECT_EQ(ui->boxes[0].styl, 7);
  EXPECT_EQ(ui->boxes[0].tbody, "<br><br>" + text + "<br><br>");
  EXPECT_EQ(plx_core().D.return_anchor, "OK");
}

}  // namespace

// The rounded division of MTTR and MTBF in whole numbers gives what the
// 80-bit quotient rounded ties to even gives: ties either way, signs, and
// operands up to the ends of 64 bits.
TEST(RoundDivTest, AsTheExtendedQuotientRounded) {
  // the quotient in long double; one no int64_t holds is INT64_MIN
  const auto extended = [](int64_t a, int64_t b) {
    // nearbyint rounds in the current rounding mode, which by default breaks ties to even.
    const long double q = std::nearbyint(static_cast<long double>(a) / static_cast<long double>(b));
    // The infinities from dividing by zero and the 2^63 from INT64_MIN / -1 fail this range test,
    // so RoundDiv must give INT64_MIN for them.
    return q >= -9223372036854775808.0L && q < 9223372036854775808.0L ? static_cast<int64_t>(q) : INT64_MIN;
  };
  const int64_t big = INT64_MAX;
  // The hand-picked cases cover ties in both directions with every pair of signs, the ends of the
  // 64-bit range, and division by zero.
  std::vector<std::pair<int64_t, int64_t>> cases = {
      {5, 2},   {7, 2},         {-5, 2},         {-7, 2},      {5, -2},    {-7, -2},       {1, 3},
      {2, 3},   {-2, 3},        {0, 7},          {28800, 3},   {3600, 7},  {big, 2},       {big, 3},
      {big, 1}, {big, -1},      {-big, 2},       {big - 1, 2}, {big, big}, {big / 2, big}, {big / 2 + 1, big},
      {1, big}, {INT64_MIN, 3}, {INT64_MIN, -1}, {7, 0},       {-7, 0},    {0, INT64_MIN}, {big, INT64_MIN}};
  // A fixed seed keeps the random cases the same on every run.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    // below 2^63, so that the signs can be turned
    const auto a = static_cast<int64_t>(rng() >> (1 + rng() % 63));
    // OR-ing in 1 makes the divisor odd and never zero.
    const auto b = static_cast<int64_t>(rng() >> (1 + rng() % 63)) | 1;
    // a is negated on even i and b on every third i, so all four sign pairs occur.
    cases.push_back({i % 2 ? a : -a, i % 3 ? b : -b});
    const int64_t small = b >> 24;  // a half of it times up to 9 stays far from overflowing
    // The numerators are whole multiples of half of small, so their quotients by small | 2 lie at
    // or near halves, where the tie rule decides the result.
    cases.push_back({small / 2 * (1 + i % 9) + (i % 2 ? small / 2 : 0), small | 2});
  }
  for (const auto& [a, b] : cases) EXPECT_EQ(mes_detail::RoundDiv(a, b), extended(a, b)) << a << " / " << b;
}
