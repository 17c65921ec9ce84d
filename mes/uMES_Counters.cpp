// The status counters of one calculation: Recalc in two halves, the numbers
// and the texts made of them.
#include <cmath>

#include "core/uPLX_Lang.h"
#include "lib/fixed_picture.h"
#include "lib/uPLXL.h"
#include "mes/uMES_Class_Tools.h"
#include "mes/uMES_Phrases.h"
#include "mes/uMES_internal.h"

using namespace mes_detail;

namespace {

// LoadData calls this with the machine and range; a null result leaves the counters as Reset
// cleared them.
TMachineStoreFn g_machineStore = nullptr;

}  // namespace

void SetMachineStore(TMachineStoreFn fn) { g_machineStore = fn; }

TSVCountersClass::TSVCountersClass() {
  CFG.time_procent_format = "0.00%";
  CFG.time_str_zero = false;
  // Reset also zeroes the counter inputs, so a new object starts from all-zero times and counts.
  Reset();
}

void TSVCountersClass::Reset() {
  // texts that Reset keeps must be those of the last computed numbers
  if (sharesPending_) BuildShareTexts();
  // Only the inputs and the share and failure outputs are cleared; sums, sub-reason, product and
  // cycle outputs keep their values until the next RecalcNumbers.
  STData = TSVCountersClass_stData{};
  CData = TSVCountersClass_cData{};
  ST.procent.fill(0);
  ST.procent_w.fill(0);
  ST.MTBF = 0;
  ST.MTTR = 0;
  for (auto& s : ST.procent_str) s.clear();
  for (auto& s : ST.time_str) s.clear();
  for (auto& s : ST.time_h_str) s.clear();
  for (auto& s : ST.procent_w_str) s.clear();
}

void TSVCountersClass::LoadFromTC(const TSVCounters& tc) {
  // The uint16_t counts widen to int32_t; the extra-data arrays have equal types and are copied
  // whole.
  for (size_t i = 0; i < 13; ++i) STData.times[i] = tc.status_times[i];
  for (size_t i = 0; i < 11; ++i) STData.counts[i] = tc.status_counts[i];
  for (size_t i = 0; i < 25; ++i) {
    STData.sR_times[i] = tc.status_R_times[i];
    STData.sR_counts[i] = tc.status_R_counts[i];
  }
  CData.dt_i = tc.dt_i;
  CData.dt_w = tc.dt_w;
  CData.dt_d = tc.dt_d;
  CData.dt_s = tc.dt_s;
}

void TSVCountersClass::LoadData(int32_t nrsv, int32_t nr) {
  // Numbers outside 1..512 return at once and leave every member as it was.
  if (nrsv < 1 || nrsv > 512) return;
  try {
    Reset();
    if (g_machineStore) {
      if (const TSVCounters* tc = g_machineStore(nrsv, nr)) LoadFromTC(*tc);
    }
    // With no store or no record this recomputes on zeroed inputs, whose zero total skips the
    // share block, so the outputs Reset did not clear keep their old values.
    Recalc(false);
  } catch (...) {
    // the state stays as the failed load or recompute left it
  }
}

void TSVCountersClass::Recalc(bool simple) {
  RecalcNumbers(simple);
  RecalcTexts(simple);
}

// Dur2 when CFG.time_str_zero is set, otherwise Dur, the same choice RecalcTexts makes for
// time_str.
std::string TSVCountersClass::TimeStr(int64_t v) const { return CFG.time_str_zero ? Dur2(v) : Dur(v); }

// The total of all slots (suma), the total up to effective work (suma_w) and,
// with a non-zero total, the total of the stop slots (suma_total); returns suma.
int64_t TSVCountersClass::Sums() {
  const auto& T = STData.times;
  int64_t suma = 0;
  // Slots 0..10; slotPZpn and slotUSpn are left out of the total.
  for (size_t i = slotPP; i <= slotPt2; ++i) suma += T[i];
  int64_t suma_w = 0;
  // Slots 0..6, up to and including slotEp.
  for (size_t i = slotPP; i <= slotEp; ++i) suma_w += T[i];
  ST.suma = suma;
  ST.suma_w = suma_w;
  if (suma != 0) ST.suma_total = T[slotPP] + T[slotPM] + T[slotPZ] + T[slotUS] + T[slotPN] + T[slotAW];
  return suma;
}

void TSVCountersClass::RecalcTotals() {
  Sums();
  // Reads only the inputs; the sub-reason, Andon, cycle and other product outputs are not touched.
  PB.produkt = CData.dt_d[0];
  PB.braki = CData.dt_s[0];
}

void TSVCountersClass::RecalcNumbers(bool simple) {
  const auto& T = STData.times;
  const auto& C = STData.counts;
  // Snapshot of the inputs for RecalcTexts, taken first, so the texts match these numbers even if
  // STData changes before they are built.
  textTimes_ = T;
  textCounts_ = C;
  textSRTimes_ = STData.sR_times;

  // Totals of the slots.
  const int64_t suma = Sums();
  const int64_t suma_w = ST.suma_w;

  // Shares, group totals, MTTR and MTBF only with a non-zero total; otherwise
  // the previous values stay
  if (suma != 0) {
    for (size_t i = slotPP; i <= slotPt2; ++i) ST.procent[i] = mymath.procent(suma, T[i]);
    for (size_t i = slotPP; i <= slotEp; ++i) ST.procent_w[i] = mymath.procent(suma_w, T[i]);
    ST.pz_pn_time = T[slotPZpn];
    ST.pu_pn_time = T[slotUSpn];

    // Group totals: suma_work is slots 6..10, suma_pu the setup pair, suma_bpp slots 2..10, and
    // suma_strat the two stop slots.
    ST.suma_work = T[slotEp] + T[slotMp] + T[slotNz] + T[slotPt1] + T[slotPt2];
    ST.suma_pu = T[slotPZ] + T[slotUS];
    ST.suma_bpp = ST.suma_work + T[slotPZ] + T[slotUS] + T[slotPN] + T[slotAW];
    ST.sume_e_work = T[slotEp];
    ST.suma_strat = T[slotPN] + T[slotAW];

    ST.procent_e_work = mymath.procent(suma, T[slotEp]);
    ST.procent_strat = mymath.procent(suma, ST.suma_strat);
    ST.procent_pp = mymath.procent(suma, T[slotPP] + T[slotPM]);
    ST.procent_setup = mymath.procent(suma, T[slotPZ] + T[slotUS]);

    if (C[slotAW] != 0) {
      // Example: a slotAW time of 3600 over 4 failures gives MTTR 900, and a total of 36000 gives
      // MTBF 9000.
      ST.MTTR = RoundDiv(T[slotAW], C[slotAW]);
      ST.MTBF = RoundDiv(suma, C[slotAW]);
    } else {
      ST.MTTR = 0;
      ST.MTBF = 0;
    }
    ST.awarii = C[slotAW];
    ST.naprawa_time = CData.dt_i[11];
    ST.setup_time = CData.dt_i[12];
    // Marks the share and failure numbers for BuildShareTexts, which RecalcTexts or the next Reset
    // runs.
    sharesPending_ = true;
  }

  // The simple path stops here, so sub-reason, Andon, product, material, energy and cycle numbers
  // keep their previous values, and a later RecalcTexts(false) would format those old values.
  if (simple) return;

  // Sub-reasons: their total, counts and shares.
  ST.sR_suma = 0;
  ST.sR_Count = 0;
  for (size_t k = 0; k < 25; ++k) {
    ST.sR_suma += STData.sR_times[k];
    ST.sR_ccount[k] = STData.sR_counts[k];
  }
  // With a zero sub-reason total the shares keep their previous values and no share texts are
  // rebuilt, while sR_ccount still follows the counts.
  if (ST.sR_suma != 0) {
    for (size_t k = 0; k < 25; ++k)
      ST.sR_procent[k] = mymath.procent(ST.sR_suma, static_cast<int64_t>(STData.sR_times[k]));
    srSharesPending_ = true;
  }

  // Andon calls: count and time of each of the five kinds.
  for (size_t k = 0; k < 5; ++k) {
    Andon[k].counts = CData.dt_w[k];
    // Andon times sit in dt_i[4..8], after the cycle fields in dt_i[0..3].
    Andon[k].time = CData.dt_i[4 + k];
  }

  // Products and scrap, with defects per million and per thousand.
  PB.produkt = CData.dt_d[0];
  PB.produktABS = CData.dt_d[1];
  PB.braki = CData.dt_s[0];
  // brakiP is the scrap as a share of the products, computed by mymath.procent.
  PB.brakiP = mymath.procent(static_cast<float>(PB.produkt), PB.braki);
  if (PB.produkt > 0) {
    // Example: 5 scrap out of 2000 products gives DPM 2500 and DPT 2.5; without positive products
    // both are 0.
    PB.DPM = static_cast<double>(static_cast<long double>(PB.braki) * 1000000.0L / PB.produkt);
    PB.DPT = static_cast<double>(static_cast<long double>(PB.braki) * 1000.0L / PB.produkt);
  } else {
    PB.DPM = 0;
    PB.DPT = 0;
  }
  PB.odpad = CData.dt_s[1];
  // Net output is products minus scrap, computed in long double before narrowing to double.
  PB.produktNetto = static_cast<double>(static_cast<long double>(PB.produkt) - PB.braki);
  PB.pakiety = CData.dt_s[2];

  // Material in grams, kilograms and tonnes.
  PB.material_g = CData.dt_d[3];
  // Example: 2500000 g becomes 2500 kg and 2.5 t.
  PB.material_kg = PB.material_g / 1000;
  PB.material_t = PB.material_kg / 1000;

  // Energy: the whole, by machine state, and per product and material.
  PB.kwh = CData.dt_d[2];
  PB.kwh_pp = CData.dt_s[4];
  PB.kwh_pnp = CData.dt_s[5];
  PB.kwh_piu = CData.dt_s[6];
  PB.kwh_awarie = CData.dt_s[7];
  // Energy in work is what remains after the four state figures: 100 kWh less 10, 5, 5 and 20
  // leaves 60.
  PB.kwh_praca =
      static_cast<float>(static_cast<long double>(PB.kwh) - PB.kwh_pp - PB.kwh_pnp - PB.kwh_piu - PB.kwh_awarie);
  PB.kwh_pracaE = CData.dt_s[3];
  // Energy per thousand products: 50 kWh over 2000 products is 50 / 2 = 25; the result is zero
  // when either input is zero.
  PB.kwh_pert =
      PB.kwh != 0 && PB.produkt != 0
          ? static_cast<float>(static_cast<long double>(PB.kwh) / (static_cast<long double>(PB.produkt) / 1000))
          : 0.0f;
  // Energy per kilogram of material: 50 kWh over 25 kg gives 2.
  PB.material_kwh = (PB.kwh != 0 && PB.material_kg != 0)
                        ? static_cast<float>(static_cast<long double>(PB.kwh) / PB.material_kg)
                        : 0.0f;

  // Cycles: counts, cycle time, average cycle times and output per hour.
  Cykl.cykle = CData.dt_i[2];
  Cykl.cykleABS = CData.dt_i[0];
  Cykl.operacje = CData.dt_i[1];
  Cykl.takt = CData.dt_i[3];
  Cykl.takt_cykl = SubWrap32(Cykl.takt, Cykl.cykle);
  Cykl.ttc = Cykl.takt != 0 ? static_cast<float>(100.0L - mymath.procent(static_cast<int64_t>(Cykl.takt),
                                                                         static_cast<int64_t>(Cykl.cykle)))
                            : 0.0f;
  if (Cykl.cykle != 0) {
    const long double c = Cykl.cykle;
    // Seconds per cycle from the group totals; for example, a total of 3600 over 120 cycles gives
    // acc_all 30. The group totals other than suma come from the last RecalcNumbers with a
    // non-zero total.
    Cykl.acc_ep = static_cast<float>(ST.sume_e_work / c);
    Cykl.acc_work = static_cast<float>(ST.suma_work / c);
    Cykl.acc_npp = static_cast<float>(ST.suma_bpp / c);
    Cykl.acc_all = static_cast<float>(ST.suma / c);
  } else {
    Cykl.acc_ep = Cykl.acc_work = Cykl.acc_npp = Cykl.acc_all = 0;
  }
  // Products per hour over a time in seconds: 120 products in 3600 s give 120/h; a zero time gives
  // 0.
  auto perHour = [&](int64_t time) -> float {
    if (time == 0) return 0;
    return static_cast<float>(static_cast<long double>(PB.produkt) * 3600.0L / static_cast<long double>(time));
  };
  Cykl.ap_ep = perHour(ST.sume_e_work);
  Cykl.ap_work = perHour(ST.suma_work);
  Cykl.ap_npp = perHour(ST.suma_bpp);
  Cykl.ap_all = perHour(ST.suma);
}

void TSVCountersClass::BuildShareTexts() {
  // One FixedPicture of the configured format serves every slot share.
  const FixedPicture share(CFG.time_procent_format);
  for (size_t i = slotPP; i <= slotPt2; ++i) ST.procent_str[i] = share.Format(ST.procent[i]);
  for (size_t i = slotPP; i <= slotEp; ++i) ST.procent_w_str[i] = share.Format(ST.procent_w[i]);

  ST.pz_pn_time_str = Dur(ST.pz_pn_time);
  // The _nz and hour variants are empty unless the time is positive.
  ST.pz_pn_time_str_nz = ST.pz_pn_time > 0 ? ST.pz_pn_time_str : std::string();
  ST.pz_pn_time_h_nz = ST.pz_pn_time > 0 ? Hours(ST.pz_pn_time) : std::string();
  ST.pu_pn_time_str = Dur(ST.pu_pn_time);
  ST.pu_pn_time_str_nz = ST.pu_pn_time > 0 ? ST.pu_pn_time_str : std::string();
  ST.pu_pn_time_h_nz = ST.pu_pn_time > 0 ? Hours(ST.pu_pn_time) : std::string();

  ST.MTTRStr = Dur(ST.MTTR);
  ST.MTBFStr = Dur(ST.MTBF);
  ST.AwariiStr = plx_lang().fraza(mes_fraza::Awarii) + ": " + IntText(ST.awarii);
  ST.naprawa_time_str = Dur(ST.naprawa_time);
  ST.naprawa_time_lg_str_NZ = ST.naprawa_time != 0 ? Hours(ST.naprawa_time) : std::string();
  ST.setup_time_str = Dur(ST.setup_time);
  sharesPending_ = false;
}

void TSVCountersClass::RecalcTexts(bool simple) {
  // Reads the snapshot taken by RecalcNumbers, not STData, so the texts describe the numbers last
  // computed.
  const auto& T = textTimes_;
  const auto& C = textCounts_;

  // Per-slot texts of the durations and counts.
  for (size_t i = slotPP; i <= slotUSpn; ++i) {
    std::string text = Dur(T[i]);
    // time_str is assigned before text is moved into time_str_nz, so this order must be kept.
    ST.time_str[i] = CFG.time_str_zero ? Dur2(T[i]) : text;
    ST.time_str_nz[i] = T[i] == 0 ? std::string() : std::move(text);
    ST.time_h_str[i] = Hours(T[i]);
    ST.time_h_str_nz[i] = T[i] == 0 ? std::string() : ST.time_h_str[i];
    if (i <= slotPt2) {
      ST.count_str[i] = IntText(C[i]);
      ST.count_str_nz[i] = C[i] == 0 ? std::string() : ST.count_str[i];
    }
  }
  // The share texts, when the numbers changed them.
  if (sharesPending_) BuildShareTexts();

  // With simple, every text below keeps its previous contents.
  if (simple) return;

  // Texts of the sub-reasons.
  for (size_t k = 0; k < 25; ++k) {
    const int32_t t = textSRTimes_[k];
    // Sub-reason times follow CFG.time_str_zero through the mytime formatters, as slot times do
    // through Dur and Dur2.
    ST.sR_time_str[k] = CFG.time_str_zero ? mytime.SecTcDGM2(t) : mytime.SecTcDGM(t);
    ST.sR_time_h_str[k] = mytime.LhToLhStr(t);
    ST.sR_ccount_str[k] = IntText(ST.sR_ccount[k]);
  }
  if (srSharesPending_) {
    const FixedPicture share(CFG.time_procent_format);
    for (size_t k = 0; k < 25; ++k) ST.sR_procent_str[k] = share.Format(ST.sR_procent[k]);
    srSharesPending_ = false;
  }

  // Texts of the Andon calls.
  for (auto& a : Andon) {
    a.countsStr = mystr.MyFormatFloat("# ### ##0", a.counts);
    a.timeStr = mytime.SecTcDGM(a.time);
  }

  // Texts of the products and scrap.
  static constexpr const char* kQty = "# ### ##0.##";
  PB.produktStr = mystr.MyFormatFloat(kQty, PB.produkt);
  PB.produktStrZ = PB.produkt != 0 ? PB.produktStr : std::string();
  PB.produktABSStr = mystr.MyFormatFloat(kQty, PB.produktABS);
  PB.brakiStr = mystr.MyFormatFloat(kQty, PB.braki);
  PB.brakiStrZ = PB.braki != 0 ? PB.brakiStr : std::string();
  PB.brakiPStr = mystr.MyFormatFloat("# ### ##0.00%", PB.brakiP);
  PB.brakiPStrZ = PB.brakiP != 0 ? PB.brakiPStr : std::string();
  // The bracketed percentage is added only when scrap is non-zero.
  PB.brakiWithP = PB.braki != 0 ? PB.brakiStr + " [ " + PB.brakiPStr + " ]" : PB.brakiStr;
  PB.brakiWithPLong = plx_lang().fraza(mes_fraza::Braki) + " " + PB.brakiWithP;
  PB.DPMStr = mystr.MyFormatFloat(kQty, PB.DPM);
  PB.DPTStr = mystr.MyFormatFloat(kQty, PB.DPT);
  PB.DPSTSrrLong = "DPM: " + PB.DPMStr + "   DPT: " + PB.DPTStr;
  PB.odpadStr = mystr.MyFormatFloat(kQty, PB.odpad);
  PB.produktNettoStr = mystr.MyFormatFloat(kQty, PB.produktNetto);
  PB.pakietyStr = mystr.MyFormatFloat("# ### ##0.00", PB.pakiety);

  // Texts of the material.
  PB.materialStr_g = mystr.MyFormatFloat("# ### ##0.00 g", PB.material_g);
  PB.materialStr_kg = mystr.MyFormatFloat("# ### ##0.00 kg", PB.material_kg);
  PB.materialStr_t = mystr.MyFormatFloat("# ### ##0.00 T", PB.material_t);
  // Tonnes are appended only above 1000 kg.
  PB.materialStr_kgt = PB.material_kg > 1000 ? PB.materialStr_kg + " [ " + PB.materialStr_t + " ]" : PB.materialStr_kg;

  // Texts of the energy.
  static constexpr const char* kKwh = "# ### ##0.00 kWh";
  PB.kwhStr = mystr.MyFormatFloat(kKwh, PB.kwh);
  PB.kwh_ppStr = mystr.MyFormatFloat(kKwh, PB.kwh_pp);
  PB.kwh_pnpStr = mystr.MyFormatFloat(kKwh, PB.kwh_pnp);
  PB.kwh_piuStr = mystr.MyFormatFloat(kKwh, PB.kwh_piu);
  PB.kwh_awarieStr = mystr.MyFormatFloat(kKwh, PB.kwh_awarie);
  PB.kwh_pracaStr = mystr.MyFormatFloat(kKwh, PB.kwh_praca);
  PB.kwh_pracaEStr = mystr.MyFormatFloat(kKwh, PB.kwh_pracaE);
  // "---" replaces the per-thousand text when energy or products are zero, matching the 0 that
  // RecalcNumbers stores in that case.
  PB.kwh_pertStr = PB.kwh != 0 && PB.produkt != 0 ? mystr.MyFormatFloat("# ### ##0.00", PB.kwh_pert) : "---";
  PB.material_kwhStr = mystr.MyFormatFloat("# ### ##0.00", PB.material_kwh);

  // Texts of the cycles.
  static constexpr const char* kInt = "# ### ##0";
  Cykl.cykleStr = mystr.MyFormatFloat(kInt, Cykl.cykle);
  Cykl.cykleABSStr = mystr.MyFormatFloat(kInt, Cykl.cykleABS);
  Cykl.operacjeStr = mystr.MyFormatFloat(kInt, static_cast<double>(Cykl.operacje));
  Cykl.tastStr = mystr.MyFormatFloat(kInt, Cykl.takt);
  Cykl.takt_cyklStr = mystr.MyFormatFloat(kInt, Cykl.takt_cykl);
  Cykl.cykleStrNoZero = Cykl.cykle != 0 ? Cykl.cykleStr : std::string();
  Cykl.cykleABSStrNoZero = Cykl.cykleABS != 0 ? Cykl.cykleABSStr : std::string();
  Cykl.ttcStr = mystr.MyFormatFloat("# ### ##0.00%", Cykl.ttc);
  Cykl.acc_epStr = mystr.MyFormatFloat("0.00s,", Cykl.acc_ep);
  Cykl.acc_workStr = mystr.MyFormatFloat("0.00s,", Cykl.acc_work);
  Cykl.acc_nppStr = mystr.MyFormatFloat("0.00s,", Cykl.acc_npp);
  Cykl.acc_allStr = mystr.MyFormatFloat("0.00s,", Cykl.acc_all);
  Cykl.ap_ecStr = mystr.MyFormatFloat("# ##0/h", Cykl.ap_ep);
  Cykl.ap_workStr = mystr.MyFormatFloat("# ##0/h", Cykl.ap_work);
  Cykl.ap_nppStr = mystr.MyFormatFloat("# ##0/h", Cykl.ap_npp);
  Cykl.ap_allStr = mystr.MyFormatFloat("# ##0/h", Cykl.ap_all);
}
