// The engine's numbers and texts computed apart: the fast pictures print what
// FormatFloat prints, and numbers first, texts later give what one calc gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "app/model/calc_report.h"
#include "core/uPLX_Lang.h"
#include "lib/fixed_picture.h"
#include "lib/uPLXL.h"
#include "mes/uMES_OEE.h"
#include "mes/uMES_PLX.h"

namespace {

TEST(FixedPicture, PrintsWhatFormatFloatPrints) {
  const char* const pictures[] = {"#00.00%", "0.00%", "##0.00%", "0", "#.00", "0.0000 kg", "00.0", "#"};
  std::vector<float> values = {0.0f,    -0.0f,    0.004f,  0.005f,   -0.005f, 0.125f,   0.375f,     12.625f,
                               99.995f, 99.9949f, 100.0f,  5.3f,     -5.3f,   1e-30f,   1.4e-45f,   999999936.0f,
                               1e9f,    -1e9f,    3e12f,   2.5f,     0.5f,    -0.5f,    1234.5678f, 86.666664f,
                               1e-3f,   0.00005f, 0.0001f, 0.00015f, 7.0f,    16777216, 16777217.0f};
  values.push_back(std::numeric_limits<float>::infinity());
  values.push_back(-std::numeric_limits<float>::infinity());
  values.push_back(std::numeric_limits<float>::quiet_NaN());
  values.push_back(std::numeric_limits<float>::max());
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> percent(-20.0f, 140.0f);
  std::uniform_int_distribution<uint32_t> bits;
  for (int i = 0; i < 20000; ++i) values.push_back(percent(rng));
  for (int i = 0; i < 20000; ++i) {
    const uint32_t b = bits(rng);
    float f;
    std::memcpy(&f, &b, sizeof f);
    values.push_back(f);
  }
  // every tie of two decimals that a float holds exactly
  for (int k = 0; k < 4000; ++k) values.push_back(static_cast<float>(k) / 8.0f);

  for (const char* picture : pictures) {
    const FixedPicture fast(picture);
    EXPECT_TRUE(fast.fast()) << picture;
    for (float v : values) ASSERT_EQ(fast.Format(v), FormatFloat(picture, v)) << picture << " " << v;
  }
}

TEST(FixedPicture, OtherPicturesGoThroughFormatFloat) {
  for (const char* picture : {"# ##0.00", "0.00%;-0.00%", "0.##", "0.00E+00", "0.00 \"x\"", "", "%", "0.00000"}) {
    const FixedPicture p(picture);
    EXPECT_FALSE(p.fast()) << picture;
    for (float v : {0.0f, 1234.5f, -2.25f, 1e-7f}) EXPECT_EQ(p.Format(v), FormatFloat(picture, v)) << picture;
  }
}

class EngineTexts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadMesPhrases(plx_lang()); }
  void SetUp() override {
    a.dwe.status_time = &scA;
    b.dwe.status_time = &scB;
  }

  // The same case into both pairs.
  void FillBoth(std::mt19937& rng, bool zeroTotal) {
    std::mt19937 same = rng;
    Fill(scA, a, rng, zeroTotal);
    Fill(scB, b, same, zeroTotal);
  }

  // A case with everything the texts show: stops, changeover beyond the
  // norm, setting up, failures, sub-reasons, energy and cycles.
  static void Fill(TSVCountersClass& sc, TMesOEE& o, std::mt19937& rng, bool zeroTotal) {
    std::uniform_int_distribution<int64_t> sec(-600, 40000);
    std::uniform_int_distribution<int32_t> small(0, 9);
    auto& t = sc.STData.times;
    for (auto& v : t) v = zeroTotal ? 0 : (small(rng) < 3 ? 0 : sec(rng));
    for (auto& c : sc.STData.counts) c = small(rng);
    for (auto& v : sc.STData.sR_times) v = zeroTotal ? 0 : static_cast<int32_t>(sec(rng));
    for (auto& c : sc.STData.sR_counts) c = small(rng);
    sc.CData.dt_d = {static_cast<double>(sec(rng)), 12.5, 3456.75, 2500000, small(rng) * 100.0};
    sc.CData.dt_s = {static_cast<float>(small(rng) * 7), 1.5f, 3, 10, 2, 1, 0.5f, 0.25f, 0, 0};
    sc.CData.dt_i = {100, 200, small(rng) * 50, 400, 5, 6, 7, 8, 9, 0, 0, 3600, 120, 0, 0};
    sc.CData.dt_w = {1, 2, 3, 4, 5};
    o.dwe.przezbrajanie_tryb = static_cast<uint8_t>(small(rng) % 5);
    o.dwe.ustawianie_tryb = static_cast<uint8_t>(small(rng) % 5);
    o.dwe.cv_in_w = small(rng) < 5;
    o.dwe.CzasBazowy = sec(rng);
  }

  static void ExpectSameTexts(const TSVCountersClass& a, const TSVCountersClass& b) {
    EXPECT_EQ(a.ST.time_str, b.ST.time_str);
    EXPECT_EQ(a.ST.time_h_str_nz, b.ST.time_h_str_nz);
    EXPECT_EQ(a.ST.count_str_nz, b.ST.count_str_nz);
    EXPECT_EQ(a.ST.procent_str, b.ST.procent_str);
    EXPECT_EQ(a.ST.procent_w_str, b.ST.procent_w_str);
    EXPECT_EQ(a.ST.pz_pn_time_h_nz, b.ST.pz_pn_time_h_nz);
    EXPECT_EQ(a.ST.MTTRStr, b.ST.MTTRStr);
    EXPECT_EQ(a.ST.AwariiStr, b.ST.AwariiStr);
    EXPECT_EQ(a.ST.sR_procent_str, b.ST.sR_procent_str);
    EXPECT_EQ(a.ST.sR_time_h_str, b.ST.sR_time_h_str);
    EXPECT_EQ(a.PB.brakiWithPLong, b.PB.brakiWithPLong);
    EXPECT_EQ(a.PB.materialStr_kgt, b.PB.materialStr_kgt);
    EXPECT_EQ(a.PB.kwh_pertStr, b.PB.kwh_pertStr);
    EXPECT_EQ(a.Cykl.ttcStr, b.Cykl.ttcStr);
    EXPECT_EQ(a.Cykl.ap_allStr, b.Cykl.ap_allStr);
    EXPECT_EQ(a.Andon[4].timeStr, b.Andon[4].timeStr);
  }

  TSVCountersClass scA, scB;
  TMesOEE a, b;
};

// One pair runs calc; the other computes the numbers, then its inputs are
// overwritten, and only then are the texts built: they describe the numbers.
// Runs with a zero total keep the shares of the run before, as calc does.
TEST_F(EngineTexts, TextsBuiltLaterEqualOneCalc) {
  std::mt19937 rng(3);
  for (int i = 0; i < 300; ++i) {
    if (i % 5 == 1) {
      // a run before whose texts nobody asks for
      std::mt19937 before(500 + i);
      FillBoth(before, false);
      a.calc();
      b.calcNumbers();
    }
    FillBoth(rng, i % 7 == 3);
    a.calc();
    b.calcNumbers();
    std::mt19937 other(1000 + i);
    Fill(scB, b, other, false);
    scB.RecalcTexts(false);
    b.calcTexts();
    ASSERT_EQ(DumpJson(OeeRecordsJson(b)), DumpJson(OeeRecordsJson(a))) << i;
    ExpectSameTexts(scB, scA);
  }
}

// Reset keeps the texts of the last numbers, which a numbers-only run
// computed without building them.
TEST_F(EngineTexts, ResetKeepsTheTextsOfTheLastNumbers) {
  std::mt19937 rng(5);
  FillBoth(rng, false);
  scA.STData.counts[slotAW] = scB.STData.counts[slotAW] = 3;
  scA.Recalc(false);
  scB.RecalcNumbers(false);
  scA.Reset();
  scB.Reset();
  scA.Recalc(false);
  scB.Recalc(false);
  ExpectSameTexts(scB, scA);
  EXPECT_EQ(scA.ST.MTTRStr, scB.ST.MTTRStr);
  EXPECT_NE(scA.ST.MTTRStr, "00:00:00");
}

// The batch computes with only the counter object's totals refreshed: the
// records come out the same.
TEST_F(EngineTexts, RecordsWithoutTheCounterFigures) {
  std::mt19937 rng(9);
  for (int i = 0; i < 300; ++i) {
    FillBoth(rng, i % 6 == 2);
    a.calcNumbers(true);
    b.calcNumbers(false);
    a.calcTexts();
    b.calcTexts();
    ASSERT_EQ(DumpJson(OeeRecordsJson(b)), DumpJson(OeeRecordsJson(a))) << i;
  }
}

}  // namespace
