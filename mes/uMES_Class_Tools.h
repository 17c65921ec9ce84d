// Machine-state slots, the slot catalogue and the status counters of one
// calculation. Standard library only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

using TColor = uint32_t;  // $00BBGGRR

// Machine-state slot numbers; 13 is the collective name of the work states.
enum TStatusSlot : uint8_t {
  slotPP = 0,
  slotPM = 1,
  slotPZ = 2,
  slotUS = 3,
  slotPN = 4,
  slotAW = 5,
  slotEp = 6,
  slotMp = 7,
  slotNz = 8,
  slotPt1 = 9,
  slotPt2 = 10,
  slotPZpn = 11,
  slotUSpn = 12,
  slotPRACA = 13,
};

// An entry of the shop-floor model's sub-reason dictionary.
struct TSubReasonEntry {
  int32_t id = 0;
  bool in_use = false;
  int32_t base = 0;  // the base slot
  std::string base_name;
  std::string name;
};

// What the shop-floor model (machines, their configuration profiles and the
// sub-reason dictionary) tells the slot catalogue. The calculator installs
// none; the operations then answer as for a machine without sub-reasons.
class TShopFloorModel {
 public:
  virtual ~TShopFloorModel() = default;
  // The sub-reason mode of the configuration profile of machine nrsv; 0 for
  // an unknown machine.
  virtual int32_t SubReasonMode(int32_t nrsv) const = 0;
  // The base slot that the profile of machine nrsv assigns to sub-reason nr.
  virtual int32_t SubReasonBase(int32_t nrsv, int32_t nr) const = 0;
  // The profile's name of sub-reason nr.
  virtual std::string SubReasonName(int32_t nrsv, int32_t nr) const = 0;
  // The current slot and sub-reason of machine nrsv; false for an unknown machine.
  virtual bool CurrentState(int32_t nrsv, int32_t& slot, int32_t& subReason) const = 0;
  // Entry index (1..400) of the sub-reason dictionary; false when there is none.
  virtual bool DictionaryEntry(int32_t index, TSubReasonEntry& out) const = 0;
};
// Installs the model the catalogue asks (null: none). Not owned.
void SetShopFloorModel(const TShopFloorModel* model);

class TStatusClassTool {
 public:
  TStatusClassTool();  // reads the names from the phrase store

  std::array<std::string, 14> names;
  std::array<std::string, 14> prefix;
  std::array<TColor, 14> colors{};
  std::array<TColor, 14> bgcolors{};

  std::string GetName(uint8_t nr, bool simple) const;
  std::string GetPrefix(uint8_t nr) const;
  TColor getColor(uint8_t nr) const;
  TColor getBGColor(uint8_t nr) const;

  // Machine nrsv's profile uses sub-reasons (mode 2, 6, 7, 8 or 10).
  bool SRUse(int32_t nrsv) const;
  // With sub-reasons in use the base slot of sub-reason nr, otherwise nr.
  int32_t GetSVBaseNr(int32_t nrsv, int32_t nr) const;
  // The profile's name of sub-reason nr.
  std::string GetSRnameFromCfg(int32_t nrsv, int32_t nr) const;
  // The simple name of the machine's current slot, "[A]" when a, and with
  // sub-reasons in use " : " and the name of its current sub-reason; empty
  // for an unknown machine.
  std::string getFullName(int32_t nrsv, bool a) const;
  // With sub-reasons in use the upper-cased simple name of the base slot of
  // sub-reason nr, " : " and the sub-reason's name; otherwise GetName(nr, true).
  std::string GetNRFulName(int32_t nrsv, int32_t nr) const;
  // The base slot of the in-use dictionary entry with this id; 0 when none.
  int32_t getSRBaseById(int32_t id) const;
  // The same entry's base name (baseName) or its own name; empty when none.
  std::string getSRnameById(int32_t id, bool baseName) const;
};

// Tools of the shop-floor model, which the calculator does not use.
class TanyTool {};
class TSVPAramsCalc {};
class TMesRange {};

class TMesTool {
 public:
  TMesTool();
  TStatusClassTool* Status;
  TanyTool* AnyTool;
  TSVPAramsCalc* SVPAramsCalc;
  TMesRange* MesRange;
  std::string fraza(int32_t nr) const;
};

// The shared tool holder, created by the framework start-up (plx_init);
// null before it. Never freed.
extern TMesTool* mes_tool;

// Raw counter record as the shop-floor model keeps it.
struct TSVCounters {
  std::array<int32_t, 13> status_times{};
  std::array<uint16_t, 11> status_counts{};
  std::array<int32_t, 25> status_R_times{};
  std::array<uint16_t, 25> status_R_counts{};
  std::array<int32_t, 15> dt_i{};
  std::array<uint16_t, 5> dt_w{};
  std::array<double, 5> dt_d{};
  std::array<float, 10> dt_s{};
};

struct TSVCountersClass_stData {
  std::array<int64_t, 13> times{};
  std::array<int32_t, 11> counts{};
  std::array<int32_t, 25> sR_times{};
  std::array<int32_t, 25> sR_counts{};
};

struct TSVCountersClass_cData {
  std::array<int32_t, 15> dt_i{};
  std::array<uint16_t, 5> dt_w{};
  std::array<double, 5> dt_d{};
  std::array<float, 10> dt_s{};
};

struct TSVCountersClass_cfg {
  bool time_str_zero = false;
  std::string time_procent_format = "0.00%";
};

struct TSVCountersClass_stOut {
  int64_t suma = 0, suma_work = 0, suma_pu = 0, suma_total = 0, suma_bpp = 0, suma_w = 0, sume_e_work = 0,
          suma_strat = 0;
  float procent_e_work = 0, procent_strat = 0, procent_pp = 0, procent_setup = 0;
  std::array<float, 13> procent{};
  std::array<std::string, 13> procent_str;
  std::array<std::string, 13> time_str, time_str_nz, time_h_str, time_h_str_nz, count_str, count_str_nz;
  std::array<float, 7> procent_w{};
  std::array<std::string, 7> procent_w_str;
  std::string work_time_str, work_time_str_nz;
  float work_procent = 0;
  int64_t pz_pn_time = 0;
  std::string pz_pn_time_str, pz_pn_time_str_nz, pz_pn_time_h_nz;
  int64_t pu_pn_time = 0;
  std::string pu_pn_time_str, pu_pn_time_str_nz, pu_pn_time_h_nz;
  int64_t sR_suma = 0;
  int32_t sR_Count = 0;
  std::array<std::string, 25> sR_time_str, sR_time_h_str;
  std::array<float, 25> sR_procent{};
  std::array<std::string, 25> sR_procent_str;
  std::array<int32_t, 25> sR_ccount{};
  std::array<std::string, 25> sR_ccount_str;
  int64_t MTBF = 0, MTTR = 0;
  std::string MTBFStr, MTTRStr, AwariiStr;
  int32_t awarii = 0;
  int32_t naprawa = 0;
  int64_t naprawa_time = 0;
  float naprawa_time_LG = 0;
  std::string naprawa_time_str, naprawa_time_str_NZ, naprawa_time_lg_str_NZ;
  int32_t setup = 0;
  int64_t setup_time = 0;
  std::string setup_time_str;
};

struct TSVCountersClass_pb {
  double produkt = 0;
  std::string produktStr, produktStrZ;
  double produktNetto = 0;
  std::string produktNettoStr;
  double produktABS = 0;
  std::string produktABSStr;
  float braki = 0;
  std::string brakiStr, brakiStrZ;
  float brakiP = 0;
  std::string brakiPStr, brakiPStrZ, brakiWithP, brakiWithPLong;
  double DPM = 0, DPT = 0;
  std::string DPMStr, DPTStr, DPSTSrrLong;
  float odpad = 0;
  std::string odpadStr;
  float pakiety = 0;
  std::string pakietyStr;
  double material_g = 0;
  std::string materialStr_g;
  double material_kg = 0;
  std::string materialStr_kg;
  double material_t = 0;
  std::string materialStr_t, materialStr_kgt;
  float material_kwh = 0;
  std::string material_kwhStr;
  double kwh = 0;
  float kwh_pp = 0, kwh_pnp = 0, kwh_piu = 0, kwh_awarie = 0, kwh_praca = 0, kwh_pracaE = 0;
  std::string kwhStr, kwh_ppStr, kwh_pnpStr, kwh_piuStr, kwh_awarieStr, kwh_pracaStr, kwh_pracaEStr;
  float kwh_pert = 0;
  std::string kwh_pertStr;
};

struct TSVCountersClass_cykl {
  int32_t cykle = 0;
  std::string cykleStr, cykleStrNoZero;
  int32_t cykleABS = 0;
  std::string cykleABSStr, cykleABSStrNoZero;
  int64_t operacje = 0;
  std::string operacjeStr;
  int32_t takt = 0;
  std::string tastStr;
  int32_t takt_cykl = 0;
  std::string takt_cyklStr;
  float ttc = 0;
  std::string ttcStr;
  float acc_ep = 0;
  std::string acc_epStr;
  float acc_work = 0;
  std::string acc_workStr;
  float acc_npp = 0;
  std::string acc_nppStr;
  float acc_all = 0;
  std::string acc_allStr;
  float ap_ep = 0;
  std::string ap_ecStr;
  float ap_work = 0;
  std::string ap_workStr;
  float ap_npp = 0;
  std::string ap_nppStr;
  float ap_all = 0;
  std::string ap_allStr;
};

struct TSVCountersClass_Andon {
  int32_t counts = 0;
  std::string countsStr;
  int32_t time = 0;
  std::string timeStr;
};

class TSVCountersClass {
 public:
  TSVCountersClass();

  TSVCountersClass_stOut ST;
  TSVCountersClass_pb PB;
  TSVCountersClass_cykl Cykl;
  std::array<TSVCountersClass_Andon, 5> Andon;
  TSVCountersClass_stData STData;
  TSVCountersClass_cData CData;
  TSVCountersClass_cfg CFG;

  void Reset();
  void LoadFromTC(const TSVCounters& tc);
  // Machine numbers 1..512 only; the record comes from the shop-floor model's
  // store, which the calculator does not have (see SetMachineStore).
  void LoadData(int32_t nrsv, int32_t nr);
  // Every output: RecalcNumbers, then RecalcTexts.
  void Recalc(bool simple);
  // The numbers of Recalc without a single text; the texts keep what they held.
  void RecalcNumbers(bool simple);
  // Only the numbers of Recalc that the OEE calculation reads: suma, suma_w,
  // suma_total (kept, as by Recalc, when the total is zero), PB.produkt and
  // PB.braki.
  void RecalcTotals();
  // The texts of Recalc, built from the inputs and numbers of the last
  // RecalcNumbers (the inputs may have changed since). With simple false the
  // numbers must have been computed with simple false too.
  void RecalcTexts(bool simple);

  // What time_str holds for a slot of v seconds.
  std::string TimeStr(int64_t v) const;

 private:
  // The inputs of the last RecalcNumbers that the texts are made of.
  std::array<int64_t, 13> textTimes_{};
  std::array<int32_t, 11> textCounts_{};
  std::array<int32_t, 25> textSRTimes_{};
  // The last RecalcNumbers computed the shares and failure figures (a non-zero
  // total) or the sub-reason shares, and their texts are not built yet.
  bool sharesPending_ = false;
  bool srSharesPending_ = false;
  void BuildShareTexts();
  int64_t Sums();
};

// The shop-floor model's store of raw records, by machine (1..512) and time
// range. The calculator installs none; LoadData then only resets and recomputes.
using TMachineStoreFn = const TSVCounters* (*)(int32_t nrsv, int32_t nr);
void SetMachineStore(TMachineStoreFn fn);
