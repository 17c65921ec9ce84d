// Status counters: sums, shares, failure figures, production texts and the
// slot catalogue.
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include "core/uPLX_Lang.h"
#include "lib/uPLXL.h"
#include "mes/uMES_Class_Tools.h"
#include "mes/uMES_PLX.h"

namespace {

// Each test gets its own default-constructed TSVCountersClass in sc, so values set in one test
// never reach another; only the phrase table is shared across the suite.
class Counters : public ::testing::Test {
 protected:
  // Runs once before the suite's first test; expected texts such as "awarii: 3" and "Braki 5 [
  // 0.50% ]" come from the phrases it loads.
  static void SetUpTestSuite() { LoadMesPhrases(plx_lang()); }
  TSVCountersClass sc;
};

TEST_F(Counters, AllSlotsZeroKeepsThePreviousShares) {
  sc.STData.times[slotPP] = 3600;
  sc.STData.times[slotEp] = 3600;
  sc.Recalc(false);
  EXPECT_EQ(sc.ST.procent[slotPP], 50.0f);
  // Value-initialising the array sets every slot to zero, so this second Recalc sees a total of
  // zero while the first run left shares of 50 % behind.
  sc.STData.times = {};
  sc.Recalc(false);
  EXPECT_EQ(sc.ST.suma, 0);
  // the shares and totals that need a non-zero total keep what the previous run computed
  EXPECT_EQ(sc.ST.procent[slotPP], 50.0f);
  EXPECT_EQ(sc.ST.suma_total, 3600);
  // Thirteen entries, indices 0 to 12, are checked: a zero duration shows as "00:00:00" in
  // time_str and as an empty text in the _nz variant.
  for (int i = 0; i <= 12; ++i) {
    EXPECT_EQ(sc.ST.time_str[i], "00:00:00");
    EXPECT_EQ(sc.ST.time_str_nz[i], "");
  }
  // With time_str_zero set, the same zero duration is written as "0" instead of "00:00:00".
  sc.CFG.time_str_zero = true;
  sc.Recalc(false);
  EXPECT_EQ(sc.ST.time_str[slotUS], "0");

  // An object that has never computed anything reads zero, so the 50 % and 3600 kept above can
  // only come from the earlier run.
  TSVCountersClass fresh;
  fresh.Recalc(false);
  EXPECT_EQ(fresh.ST.procent[slotPP], 0.0f);
  EXPECT_EQ(fresh.ST.MTTR, 0);
}

// 3600 + 3600 = 7200 goes into suma, each slot a half shown with two decimals; suma_total,
// suma_work and suma_bpp each come to 3600, not the full sum.
TEST_F(Counters, SharesAndSums) {
  sc.STData.times[slotPP] = 3600;
  sc.STData.times[slotEp] = 3600;
  sc.STData.times[slotPZpn] = 500;  // beyond-norm parts are not added
  sc.Recalc(false);
  EXPECT_EQ(sc.ST.suma, 7200);
  EXPECT_EQ(sc.ST.procent[slotPP], 50.0f);
  EXPECT_EQ(sc.ST.procent[slotEp], 50.0f);
  EXPECT_EQ(sc.ST.procent_str[slotPP], "50.00%");
  EXPECT_EQ(sc.ST.suma_total, 3600);
  EXPECT_EQ(sc.ST.suma_work, 3600);
  EXPECT_EQ(sc.ST.suma_bpp, 3600);
  // The 500 s of slotPZpn is reported on its own: 500 s = 8 min 20 s gives "00:08:20". The _nz
  // text is filled because the value is non-zero, while pu_pn_time, left at zero, gives an empty
  // one.
  EXPECT_EQ(sc.ST.pz_pn_time, 500);
  EXPECT_EQ(sc.ST.pz_pn_time_str, "00:08:20");
  EXPECT_EQ(sc.ST.pz_pn_time_str_nz, "00:08:20");
  EXPECT_EQ(sc.ST.pu_pn_time_str_nz, "");
  // Hours with two decimals: 3600 s / 3600 = "1.00".
  EXPECT_EQ(sc.ST.time_h_str[slotPP], "1.00");
  EXPECT_EQ(sc.ST.time_h_str_nz[1], "");
}

// MTTR is the slotAW time divided by the slotAW count and MTBF the summed time divided by that
// count, both rounded to whole seconds: 100 / 3 = 33.3 gives 33 and 1000 / 3 = 333.3 gives 333. A
// count of zero gives 0 for both instead of a division.
TEST_F(Counters, FailureFigures) {
  struct Case {
    int64_t aw, total;
    int32_t n;
    int64_t mttr, mtbf;
  };
  const Case cases[] = {
      {100, 1000, 3, 33, 333},
      {10, 1000, 4, 2, 250},  // 2.5 rounds to even
      {100, 1000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TSVCountersClass s;
    s.STData.times[slotAW] = c.aw;
    // slotEp takes the rest, so the two slots together add up to the case's total.
    s.STData.times[slotEp] = c.total - c.aw;
    s.STData.counts[slotAW] = c.n;
    s.Recalc(false);
    EXPECT_EQ(s.ST.MTTR, c.mttr) << c.n;
    EXPECT_EQ(s.ST.MTBF, c.mtbf) << c.n;
    if (c.n == 0) {
      EXPECT_EQ(s.ST.MTTRStr, "00:00:00");
      EXPECT_EQ(s.ST.MTBFStr, "00:00:00");
    }
  }
  sc.STData.times[slotAW] = 100;
  sc.STData.times[slotEp] = 900;
  sc.STData.counts[slotAW] = 3;
  sc.Recalc(false);
  // MTBF 333 s = 5 min 33 s.
  EXPECT_EQ(sc.ST.AwariiStr, "awarii: 3");
  EXPECT_EQ(sc.ST.MTBFStr, "00:05:33");
}

// Product 1000 in dt_d[0] and scrap 5 in dt_s[0] give brakiP = 5 / 1000 x 100 = 0.5, DPM = 5 /
// 1000 x 1 000 000 = 5000, DPT = 5 / 1000 x 1000 = 5 and a net product of 1000 - 5 = 995.
// Thousands are separated by a space, and dt_d[3] = 2 500 000 reads as 2 500.00 kg and 2.50 T, a
// division by 1000 at each step.
TEST_F(Counters, ProductsScrapMaterialAndCycles) {
  sc.STData.times[slotEp] = 3600;
  sc.CData.dt_d[0] = 1000;
  sc.CData.dt_s[0] = 5;
  sc.CData.dt_d[3] = 2500000;
  sc.Recalc(false);
  EXPECT_FLOAT_EQ(sc.PB.brakiP, 0.5f);
  EXPECT_EQ(sc.PB.brakiWithP, "5 [ 0.50% ]");
  EXPECT_EQ(sc.PB.brakiWithPLong, "Braki 5 [ 0.50% ]");
  EXPECT_DOUBLE_EQ(sc.PB.DPM, 5000);
  EXPECT_DOUBLE_EQ(sc.PB.DPT, 5);
  EXPECT_EQ(sc.PB.DPSTSrrLong, "DPM: 5 000   DPT: 5");
  EXPECT_EQ(sc.PB.produktStr, "1 000");
  EXPECT_EQ(sc.PB.produktNettoStr, "995");
  EXPECT_EQ(sc.PB.materialStr_kgt, "2 500.00 kg [ 2.50 T ]");
  EXPECT_EQ(sc.PB.kwh_pertStr, "---");
  // no cycles and no takt: guarded divisions
  EXPECT_EQ(sc.Cykl.ttc, 0.0f);
  EXPECT_EQ(sc.Cykl.acc_allStr, "0.00s");
  // 1000 pieces over 3600 s of slotEp give 1000 per hour.
  EXPECT_EQ(sc.Cykl.ap_ecStr, "1 000/h");

  // Scrap with no product: every figure that divides by the product stays at zero.
  TSVCountersClass none;
  none.CData.dt_s[0] = 5;
  none.Recalc(false);
  EXPECT_EQ(none.PB.brakiP, 0.0f);
  EXPECT_EQ(none.PB.DPM, 0.0);
  EXPECT_EQ(none.PB.DPT, 0.0);
}

// Recalc(true) still computes the sums but leaves the production texts empty; only Recalc(false)
// fills them.
TEST_F(Counters, SimpleRunSkipsProductionTexts) {
  sc.STData.times[slotEp] = 60;
  sc.CData.dt_d[0] = 12;
  sc.Recalc(true);
  EXPECT_EQ(sc.ST.suma, 60);
  EXPECT_EQ(sc.PB.produktStr, "");
  sc.Recalc(false);
  EXPECT_EQ(sc.PB.produktStr, "12");
}

TEST_F(Counters, LoadDataIgnoresMachinesOutsideTheRange) {
  sc.STData.times[slotEp] = 60;
  sc.Recalc(false);
  // Machine numbers 0 and 513 are rejected: LoadData leaves both the raw data and the computed
  // results as they were.
  for (int nrsv : {0, 513}) {
    sc.LoadData(nrsv, 0);
    EXPECT_EQ(sc.STData.times[slotEp], 60) << nrsv;
    EXPECT_EQ(sc.ST.suma, 60);
  }
}

// The negative time keeps its sign, and the count 65535 stays 65535 rather than turning negative
// when copied into the class's own arrays; dt_d becomes a double.
TEST_F(Counters, LoadFromTCWidensWithSign) {
  TSVCounters tc;
  tc.status_times[slotPN] = -60;
  tc.status_counts[slotAW] = 65535;
  tc.dt_d[0] = 42;
  sc.LoadFromTC(tc);
  EXPECT_EQ(sc.STData.times[slotPN], -60);
  EXPECT_EQ(sc.STData.counts[slotAW], 65535);
  EXPECT_EQ(sc.CData.dt_d[0], 42.0);
}

// -600 + 1200 = 600 goes into suma, while the negative duration's own text shows zero.
TEST_F(Counters, NegativeDurationsEnterSumsAndShowAsZero) {
  sc.STData.times[slotNz] = -600;
  sc.STData.times[slotEp] = 1200;
  sc.Recalc(false);
  EXPECT_EQ(sc.ST.suma, 600);
  EXPECT_EQ(sc.ST.time_str[slotNz], "00:00:00");
}

// GetName gives a different text for the same index depending on its flag, an index beyond the
// catalogue gives an empty name, and index 13 has no prefix.
TEST_F(Counters, SlotCatalogue) {
  TStatusClassTool tool;
  EXPECT_EQ(tool.GetName(7, true), "PRACA");
  EXPECT_EQ(tool.GetName(5, true), "Awaria");
  EXPECT_EQ(tool.GetName(7, false), "Mikro postoje");
  EXPECT_EQ(tool.GetPrefix(13), "");
  EXPECT_EQ(tool.GetPrefix(11), "PZpn");
  EXPECT_EQ(tool.getColor(5), 0x0000FFu);
  EXPECT_EQ(tool.getBGColor(13), 0x00E100u);
  EXPECT_EQ(tool.GetName(200, false), "");
}

// The shop-floor model of the catalogue's machine operations: machine 1 uses
// sub-reasons (mode 6), machine 2 does not (mode 3), machine 3 is unknown.
class FakeShopFloor : public TShopFloorModel {
 public:
  // Machine 1 reports mode 6, machine 2 mode 3, and any other machine 0.
  int32_t SubReasonMode(int32_t nrsv) const override { return nrsv == 1 ? 6 : nrsv == 2 ? 3 : 0; }
  // Sub-reason 4 maps to slotPP and every other sub-reason to slotPN, whatever the machine.
  int32_t SubReasonBase(int32_t nrsv, int32_t nr) const override { return nr == 4 ? slotPP : slotPN; }
  std::string SubReasonName(int32_t nrsv, int32_t nr) const override {
    return nr == 4 ? "brak zamówień" : "brak materiału";
  }
  // Only machines 1 and 2 report a current state, both with sub-reason 7 but in different slots;
  // any other machine returns false and leaves the outputs untouched.
  bool CurrentState(int32_t nrsv, int32_t& slot, int32_t& subReason) const override {
    if (nrsv != 1 && nrsv != 2) return false;
    slot = nrsv == 1 ? slotPN : slotMp;
    subReason = 7;
    return true;
  }
  // Index 5 and index 400 share id 40, and only the second is in use; index 401 holds id 41; every
  // other index returns false.
  bool DictionaryEntry(int32_t index, TSubReasonEntry& out) const override {
    if (index == 5)
      out = {.id = 40, .in_use = false, .base = slotAW, .base_name = "Awaria", .name = "stary"};
    else if (index == 400)
      out = {.id = 40, .in_use = true, .base = slotPZ, .base_name = "Przezbrajanie", .name = "forma"};
    else if (index == 401)
      out = {.id = 41, .in_use = true, .base = slotPM, .base_name = "Konserwacja", .name = "poza"};
    else
      return false;
    return true;
  }
};

TEST_F(Counters, MachineAndSubReasonOperationsOfTheCatalogue) {
  TStatusClassTool tool;
  FakeShopFloor model;
  struct Case {
    const char* call;
    std::function<std::string()> result;
    const char* expected;
  };
  // Bools become "tak" or "nie" and numbers go through std::to_string, so every case compares one
  // string with its expected text.
  auto text = [](auto v) {
    if constexpr (std::is_same_v<decltype(v), bool>)
      return std::string(v ? "tak" : "nie");
    else
      return std::to_string(v);
  };
  const Case withModel[] = {
      {"SRUse(1)", [&] { return text(tool.SRUse(1)); }, "tak"},
      {"SRUse(2)", [&] { return text(tool.SRUse(2)); }, "nie"},
      {"SRUse(3)", [&] { return text(tool.SRUse(3)); }, "nie"},
      {"GetSVBaseNr(1, 4)", [&] { return text(tool.GetSVBaseNr(1, 4)); }, "0"},
      {"GetSVBaseNr(1, 7)", [&] { return text(tool.GetSVBaseNr(1, 7)); }, "4"},
      {"GetSVBaseNr(2, 7)", [&] { return text(tool.GetSVBaseNr(2, 7)); }, "7"},
      {"GetSRnameFromCfg(2, 4)", [&] { return tool.GetSRnameFromCfg(2, 4); }, "brak zamówień"},
      {"getFullName(1, true)", [&] { return tool.getFullName(1, true); }, "Postój nieplanowany[A] : brak materiału"},
      {"getFullName(1, false)", [&] { return tool.getFullName(1, false); }, "Postój nieplanowany : brak materiału"},
      {"getFullName(2, true)", [&] { return tool.getFullName(2, true); }, "PRACA[A]"},
      {"getFullName(3, true)", [&] { return tool.getFullName(3, true); }, ""},
      {"GetNRFulName(1, 4)", [&] { return tool.GetNRFulName(1, 4); }, "POSTÓJ PLANOWANY : brak zamówień"},
      {"GetNRFulName(1, 7)", [&] { return tool.GetNRFulName(1, 7); }, "POSTÓJ NIEPLANOWANY : brak materiału"},
      {"GetNRFulName(2, 5)", [&] { return tool.GetNRFulName(2, 5); }, "Awaria"},
      {"GetNRFulName(2, 7)", [&] { return tool.GetNRFulName(2, 7); }, "PRACA"},
      {"getSRBaseById(40)", [&] { return text(tool.getSRBaseById(40)); }, "2"},  // entry 5 is not in use
      {"getSRBaseById(41)", [&] { return text(tool.getSRBaseById(41)); }, "0"},  // beyond entry 400
      {"getSRnameById(40, true)", [&] { return tool.getSRnameById(40, true); }, "Przezbrajanie"},
      {"getSRnameById(40, false)", [&] { return tool.getSRnameById(40, false); }, "forma"},
      {"getSRnameById(9, false)", [&] { return tool.getSRnameById(9, false); }, ""},
  };
  // The model is a global setting, so it is cleared before model goes out of scope and before the
  // second table, which checks the fallbacks with no model installed.
  SetShopFloorModel(&model);
  for (const Case& c : withModel) EXPECT_EQ(c.result(), c.expected) << c.call;
  SetShopFloorModel(nullptr);

  // Without a model no machine uses sub-reasons, and GetSVBaseNr returns the number it was given.
  // Names from the model come back empty, and GetNRFulName falls back to the plain slot name, or
  // to an empty text beyond the catalogue.
  const Case withoutModel[] = {
      {"SRUse(1)", [&] { return text(tool.SRUse(1)); }, "nie"},
      {"GetSVBaseNr(1, 7)", [&] { return text(tool.GetSVBaseNr(1, 7)); }, "7"},
      {"GetSRnameFromCfg(1, 4)", [&] { return tool.GetSRnameFromCfg(1, 4); }, ""},
      {"getFullName(1, true)", [&] { return tool.getFullName(1, true); }, ""},
      {"GetNRFulName(1, 3)", [&] { return tool.GetNRFulName(1, 3); }, "Ustawianie"},
      {"GetNRFulName(1, 20)", [&] { return tool.GetNRFulName(1, 20); }, ""},
      {"getSRBaseById(40)", [&] { return text(tool.getSRBaseById(40)); }, "0"},
      {"getSRnameById(40, true)", [&] { return tool.getSRnameById(40, true); }, ""},
  };
  for (const Case& c : withoutModel) EXPECT_EQ(c.result(), c.expected) << c.call;
}

// Polish letters and accented Latin letters turn upper case; ß and ÿ stay lower case, and signs
// and digits pass through unchanged.
TEST(Utf8UpperCase, PolishAndLatinLetters) {
  EXPECT_EQ(Utf8UpperCase("zażółć gęślą jaźń"), "ZAŻÓŁĆ GĘŚLĄ JAŹŃ");
  EXPECT_EQ(Utf8UpperCase("äöüß ÿ ÷ 1-2"), "ÄÖÜß ÿ ÷ 1-2");
  EXPECT_EQ(Utf8UpperCase(std::string("a\xC4", 2)), std::string("A\xC4", 2));  // a cut character stays
}

}  // namespace
