// The calculator model: recompute, summary, hints, change handling and the
// three conversions.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/model/calc_model.h"
#include "app/model/calc_report.h"
#include "core/uPLX_Lang.h"
#include "mes/uMES_PLX.h"

namespace {

class CalcModel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadMesPhrases(plx_lang()); }
  void SetUp() override {
    m.OnResult = [this] { ++results; };
    m.OnInputSet = [this](CalcInput f) { set.push_back(f); };
  }
  // A sets file that is never written in these tests.
  Tcalc_model m{(std::filesystem::temp_directory_path() / "calc_model_unused.ini").string()};
  int results = 0;
  std::vector<CalcInput> set;
};

TEST_F(CalcModel, DesignValuesGiveTheWorkedSummary) {
  m.UpdateResult();
  EXPECT_EQ(m.summary,
            "suma czasów: <b>07:00:00</b>     czas nierozliczony ( czas zamówiony - suma ): <b>01:00:00</b><br>");
  EXPECT_EQ(m.hints[0], "08:00:00");
  EXPECT_EQ(m.hints[1], "00:35:00");
  EXPECT_EQ(m.hints[5], "05:00:00");
  EXPECT_EQ(results, 1);
  // slots as the engine sees them
  const auto& t = m.statusc.STData.times;
  EXPECT_EQ(t[slotPP], 2100);
  EXPECT_EQ(t[slotPZ], 1800);
  EXPECT_EQ(t[slotPZpn], 900);
  EXPECT_EQ(t[slotPN], 600);
  EXPECT_EQ(t[slotAW], 2700);
  EXPECT_EQ(t[slotEp], 18000);
  EXPECT_EQ(t[slotNz], 3600);
  EXPECT_EQ(m.oee.COP.czas_zamowiony, 28800);
  EXPECT_EQ(m.statusc.STData.counts[slotAW], 2);
  EXPECT_EQ(m.oee.dwe.przezbrajanie_tryb, 2);
}

TEST_F(CalcModel, SummaryPiecesAndTheirFigures) {
  struct Case {
    int32_t tz, pzv;
    const char* summary;
    const char* figures;  // as copied from the window
  };
  const Case cases[] = {
      {420, 15, "suma czasów: <b>07:00:00</b><br>", "Suma czasów\t07:00:00\n"},  // sum equals Tz
      {400, 15,
       "suma czasów: <b>07:00:00</b><br><FONT color=\"#FF0000\" size=\"12\"><B>Niespójne dane</B></FONT>  suma "
       "czasów większa od czasu zamówionego o 00:20:00",
       "Suma czasów\t07:00:00\nNiespójne dane: suma czasów większa od czasu zamówionego o\t00:20:00\n"},
      {420, 9000, "suma czasów: <b>07:00:00</b><br>", "Suma czasów\t07:00:00\n"},  // pzv is not part of the sum
      // 90 days of ordered time: the rest is written with all its hours
      {129600, 15,
       "suma czasów: <b>07:00:00</b>     czas nierozliczony ( czas zamówiony - suma ): <b>2153:00:00</b><br>",
       "Suma czasów\t07:00:00\nCzas nierozliczony (czas zamówiony - suma)\t2153:00:00\n"},
      {480, 15, "suma czasów: <b>07:00:00</b>     czas nierozliczony ( czas zamówiony - suma ): <b>01:00:00</b><br>",
       "Suma czasów\t07:00:00\nCzas nierozliczony (czas zamówiony - suma)\t01:00:00\n"},
  };
  for (const Case& c : cases) {
    m.in.tz = c.tz;
    m.in.pzv = c.pzv;
    m.UpdateResult();
    EXPECT_EQ(m.summary, c.summary) << c.tz;
    EXPECT_EQ(FiguresTable(SummaryFigures(m)), c.figures) << c.tz;
  }
  EXPECT_EQ(m.statusc.STData.times[slotNz], 3600);
}

// Every duration at its field's greatest value: the sum of times and the
// unaccounted slot are exact (beyond 32 bits), and the excess is inconsistent.
TEST_F(CalcModel, TheSumOfTimesIsExactAtTheFieldsLimits) {
  for (CalcInput f : {CalcInput::tz, CalcInput::pp, CalcInput::pz, CalcInput::pnp, CalcInput::aw, CalcInput::ecp})
    m.AssignInput(f, 9999999);
  m.AssignInput(CalcInput::pzm, 0);
  m.UpdateResult();
  const int64_t T = int64_t{9999999} * 60, sum = 5 * T;
  EXPECT_EQ(m.sumSeconds, sum);
  EXPECT_EQ(m.orderedSeconds, T);
  EXPECT_EQ(m.statusc.STData.times[slotNz], T - sum);
  EXPECT_EQ(m.oee.COP.czas_zamowiony, T);  // the slots still add up to the ordered time
  EXPECT_EQ(m.summary,
            "suma czasów: <b>833333:15:00</b><br><FONT color=\"#FF0000\" size=\"12\"><B>Niespójne dane</B></FONT>  "
            "suma czasów większa od czasu zamówionego o 666666:36:00");
  EXPECT_EQ(FiguresTable(SummaryFigures(m)),
            "Suma czasów\t833333:15:00\nNiespójne dane: suma czasów większa od czasu zamówionego o\t666666:36:00\n");
  TSVCountersClass sc;
  TMesOEE o;
  const CaseTimes times = FillCase(sc, o, m.in);
  EXPECT_TRUE(times.inconsistent());
  EXPECT_EQ(times.excess(), sum - T);
  // a sum that a 32-bit total would wrap to exactly zero (values a hand-edited
  // sets file may hold) is no consistent case with no ordered time either
  CalcInputs wraps;
  wraps.tz = 0;
  wraps.pp = wraps.pz = 536870912;  // 2 x 60 x 2^29 = 15 x 2^32
  wraps.pnp = wraps.aw = wraps.ecp = 0;
  EXPECT_EQ(FillCase(sc, o, wraps).sum, int64_t{15} << 32);
  EXPECT_TRUE(FillCase(sc, o, wraps).inconsistent());
}

TEST(LongDurationText, HoursBeyondThirtyTwoBits) {
  EXPECT_EQ(LongDurationText(25200), "07:00:00");
  EXPECT_EQ(LongDurationText(int64_t{1} << 33), "2386092:56:32");
  EXPECT_EQ(LongDurationText(-(int64_t{1} << 33)), "-2386092:56:32");
}

TEST_F(CalcModel, HintOfLargeDurations) {
  EXPECT_EQ(m.DurationHint(1500), "1D 01:00:00");
  EXPECT_EQ(m.DurationHint(0), "00:00:00");
  EXPECT_EQ(m.DurationHint(44640), "31D 00:00:00");
}

TEST_F(CalcModel, NoSelectionReachesTheEngineAs255) {
  m.SetInput(CalcInput::pzm, -1);
  EXPECT_EQ(m.in.pzm, -1);
  EXPECT_EQ(m.oee.dwe.przezbrajanie_tryb, 255);
  // neither reserve nor loss
  EXPECT_EQ(m.oee.COP.Sec, 28800 - 2100);
}

TEST_F(CalcModel, EffectiveTimeConversion) {
  struct Case {
    int32_t count, kr;
    double occ;
    int32_t ecp;
  };
  const Case cases[] = {
      {9000, 1, 2.0, 300}, {0, 1, 2.0, 1},  // never 0 minutes
      {5, 2, 60.0, 2},                      // 2.5 cycles tie to 2
      {7, 2, 60.0, 4},                      // 3.5 cycles tie to 4
      {150, 1, 1.0, 2},                     // 2.5 minutes tie to 2
      {210, 1, 1.0, 4},                     // 3.5 minutes tie to 4
  };
  for (const Case& c : cases) {
    m.in.count = c.count;
    m.in.kr = c.kr;
    m.in.occ = c.occ;
    m.in.ecp = 12345;
    m.CalcEffectiveTime();
    EXPECT_EQ(m.in.ecp, c.ecp) << c.count << "/" << c.kr;
  }
}

TEST_F(CalcModel, CycleTimeAndCountConversions) {
  m.in.ecp = 300;
  m.in.count = 9000;
  m.in.kr = 1;
  m.in.occ = 5.0;
  m.CalcCycleTime();
  EXPECT_EQ(m.in.occ, 2.0);
  m.in.count = 1;
  m.CalcCount();
  EXPECT_EQ(m.in.count, 9000);
  // a cycle time with more decimals is held with two
  m.in.count = 7000;
  m.CalcCycleTime();
  EXPECT_DOUBLE_EQ(m.in.occ, 2.57);  // 18000 s / 7000 = 2.5714...
  // limited to the field's range
  m.in.ecp = 9999999;
  m.in.count = 1;
  m.CalcCycleTime();
  EXPECT_EQ(m.in.occ, 999999.0);
  m.in.ecp = 1;
  m.in.count = 9999999;
  m.CalcCycleTime();
  EXPECT_DOUBLE_EQ(m.in.occ, 0.1);
}

TEST_F(CalcModel, ConversionsWithZeroDivisorsChangeNothing) {
  m.in.kr = 0;  // the field reads 0 while the user types
  m.in.ecp = 77;
  m.CalcEffectiveTime();
  EXPECT_EQ(m.in.ecp, 77);
  m.CalcCycleTime();
  EXPECT_EQ(m.in.occ, 2.0);
  m.CalcCount();
  EXPECT_EQ(m.in.count, 9000);
  m.in.kr = 1;
  m.in.count = 0;
  m.CalcCycleTime();
  EXPECT_EQ(m.in.occ, 2.0);
  m.in.occ = 0;  // an empty cycle-time field
  m.CalcCount();
  EXPECT_EQ(m.in.count, 0);
}

TEST_F(CalcModel, SetInputLimitsAndReportsRealChangesOnly) {
  EXPECT_FALSE(m.SetInput(CalcInput::tz, 480));
  EXPECT_EQ(results, 0);
  EXPECT_TRUE(set.empty());
  EXPECT_TRUE(m.SetInput(CalcInput::tz, 20000000));
  EXPECT_EQ(m.in.tz, 9999999);
  EXPECT_EQ(results, 1);
  EXPECT_FALSE(m.SetInput(CalcInput::kr, 0));  // limited to 1, which it holds already
  EXPECT_EQ(m.in.kr, 1);
  EXPECT_TRUE(m.SetInput(CalcInput::law, -4));
  EXPECT_EQ(m.in.law, 1);
  EXPECT_TRUE(m.SetInput(CalcInput::occ, 2.345));
  EXPECT_DOUBLE_EQ(m.in.occ, 2.35);
  EXPECT_FALSE(m.SetInput(CalcInput::occ, 2.3499999));  // the same value once held with two decimals
  EXPECT_TRUE(m.SetInput(CalcInput::pzm, 7));
  EXPECT_EQ(m.in.pzm, -1);
  EXPECT_EQ(set, (std::vector<CalcInput>{CalcInput::tz, CalcInput::law, CalcInput::occ, CalcInput::pzm}));
}

TEST_F(CalcModel, AValueWrittenIntoAFieldTypedEmptyIsAChange) {
  m.InputTyped(CalcInput::kr, 1, true);  // emptied: reads as its minimum, 1
  EXPECT_EQ(results, 0);
  EXPECT_TRUE(m.SetInput(CalcInput::kr, 1));  // the field shows the 1 only now
  EXPECT_EQ(set, std::vector<CalcInput>{CalcInput::kr});
  EXPECT_EQ(results, 1);
  EXPECT_FALSE(m.SetInput(CalcInput::kr, 1));
}

TEST_F(CalcModel, ChangeHandlingPerField) {
  // "auto" unticked: every handled change recomputes
  m.FieldChanged(CalcInput::tz, true);
  EXPECT_EQ(results, 0);  // empty text: nothing
  m.FieldChanged(CalcInput::count, true);
  EXPECT_EQ(results, 1);  // count has no test for empty text
  m.FieldChanged(CalcInput::braki, true);
  EXPECT_EQ(results, 1);

  // "auto" ticked: braki rewrites ecp from count, kr and occ
  m.autoCalc = true;
  m.in.ecp = 1;
  m.FieldChanged(CalcInput::braki, false);
  EXPECT_EQ(m.in.ecp, 300);
  // duration fields never convert
  m.in.ecp = 1;
  m.FieldChanged(CalcInput::pp, false);
  EXPECT_EQ(m.in.ecp, 1);
  // a typed occ converts
  m.in.occ = 4.0;
  m.FieldChanged(CalcInput::occ, false);
  EXPECT_EQ(m.in.ecp, 600);
}

TEST_F(CalcModel, ProgrammaticWritesFollowTheAutoOption) {
  m.autoCalc = true;
  m.in.ecp = 5;
  m.SetInput(CalcInput::count, 3000);  // count changed: "Przelicz" runs
  EXPECT_EQ(m.in.ecp, 100);
  m.SetInput(CalcInput::tz, 500);  // a duration field: no conversion
  EXPECT_EQ(m.in.ecp, 100);
}

}  // namespace
