/*
 * Holds the calculator's inputs, limits and stores each value written into them, and turns them
 * into counter slot durations in seconds from which the OEE records are computed. The table
 * kInputFields, indexed by CalcInput, gives every input's range and counter slot; SlotInputList
 * caches the inputs that fill a slot, and FillCase writes a case through it. A program write goes
 * SetInput, AssignInput, LimitInput, then FieldChanged, which runs UpdateResult or, with autoCalc,
 * CalcEffectiveTime first. LoadSet, SaveSet and CalcSets move sets b0 and b1 between the parameter
 * file, the inputs and the two comparison records.
 */
#include "app/model/calc_model.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "lib/PlxError.h"
#include "lib/PlxTranslation.h"
#include "lib/uPLXL.h"

namespace {

// The upper bound LimitInput clamps a whole-number input to, wherever a row gives it as its max.
constexpr double kIntMax = 9999999;

// InputField indexes this table by the value of CalcInput, so the rows keep the enum's order. A
// row with a slot must be a whole-number input, because SlotInputs takes its member from
// kIntMembers, which is null for occ.
const CalcInputField kInputFields[kCalcInputCount] = {
    {CalcInput::tz, "tz", 0, kIntMax, "scheduled-time", TrNoop("czas zamówiony (minuty)"), true, -1, false, "Tz"},
    {CalcInput::pp, "pp", 0, kIntMax, "planned-stops", TrNoop("postoje planowane (minuty)"), true, slotPP, false,
     "Tpp"},
    {CalcInput::pz, "pz", 0, kIntMax, "changeover", TrNoop("czas przezbrajania (minuty)"), true, slotPZ, false, "Tpz"},
    {CalcInput::pzm, "pzm", -1, 2, "changeover-mode",
     TrNoop("tryb przezbrajania: 0 nie jest stratą, 1 jest stratą, 2 stratą jest część ponadnormatywna "
            "(\u22121: bez wyboru)")},
    {CalcInput::pzv, "pzv", 0, kIntMax, "changeover-excess", TrNoop("ponadnormatywny czas przezbrajania (minuty)"),
     true, slotPZpn, false, "Tpzpn"},
    {CalcInput::pnp, "pnp", 0, kIntMax, "unplanned-stops", TrNoop("postoje nieplanowane (minuty)"), true, slotPN, false,
     "Tpnp"},
    {CalcInput::aw, "aw", 0, kIntMax, "breakdowns", TrNoop("awarie (minuty)"), true, slotAW, false, "Taw"},
    {CalcInput::law, "law", 1, kIntMax, "breakdown-count", TrNoop("liczba awarii")},
    {CalcInput::ecp, "ecp", 0, kIntMax, "run-time", TrNoop("efektywny czas pracy (minuty)"), true, slotEp, false, "Tw"},
    {CalcInput::count, "count", 0, kIntMax, "parts", TrNoop("wykonane wyroby (sztuki)")},
    {CalcInput::braki, "braki", 0, kIntMax, "scrap", TrNoop("braki wśród wyrobów (sztuki)")},
    {CalcInput::kr, "kr", 1, kIntMax, "cavities", TrNoop("krotność: wyroby na cykl maszyny")},
    {CalcInput::occ, "occ", 0.1, 999999, "cycle-time", TrNoop("czas cyklu w sekundach (kropka dziesiętna)")},
    {CalcInput::pm, "pm", 0, kIntMax, "maintenance", TrNoop("konserwacja (minuty): czas planowany, nie jest stratą"),
     true, slotPM, true, "Tpm", TrNoop("Konserwacja")},
    {CalcInput::us, "us", 0, kIntMax, "setting-time",
     TrNoop("czas ustawiania (minuty), liczony według trybu przezbrajania pzm"), true, slotUS, true, "Tus",
     TrNoop("Czas ustawiania")},
    {CalcInput::usv, "usv", 0, kIntMax, "setting-excess",
     TrNoop("ponadnormatywny czas ustawiania (minuty), część czasu us"), true, slotUSpn, true, "Tuspn",
     TrNoop("Ponadnormatywny czas ustawiania")},
    {CalcInput::mp, "mp", 0, kIntMax, "micro-stops", TrNoop("mikro postoje (minuty): obniżają wykorzystanie"), true,
     slotMp, true, "Tmp", TrNoop("Mikro postoje")},
    {CalcInput::pt1, "pt1", 0, kIntMax, "tech-break-1",
     TrNoop("przerwa technologiczna 1 (minuty): obniża wykorzystanie"), true, slotPt1, true, "Tpt1",
     TrNoop("Przerwa technologiczna 1")},
    {CalcInput::pt2, "pt2", 0, kIntMax, "tech-break-2",
     TrNoop("przerwa technologiczna 2 (minuty): obniża wykorzystanie"), true, slotPt2, true, "Tpt2",
     TrNoop("Przerwa technologiczna 2")},
};

// The slots a case's durations add up in: all but Nz, which takes the rest,
// and the parts beyond the standard, which lie within PZ and US.
bool SummedSlot(int slot) { return slot >= slotPP && slot <= slotPt2 && slot != slotNz; }

// The inputs that fill a slot, taken from the table once: FillCase runs
// for every row of a batch.
struct SlotInput {
  // The counter slot index the input's seconds go into; summed says whether the slot counts
  // towards the case's sum (SummedSlot).
  size_t slot;
  int32_t CalcInputs::*member;
  bool summed;
  size_t id;
};
// Built by scanning the table once, in table order, keeping only rows with a slot; size counts
// them, so list holds at most kCalcInputCount entries and the rest stay zero.
struct SlotInputs {
  std::array<SlotInput, kCalcInputCount> list{};
  size_t size = 0;
  SlotInputs() {
    for (const CalcInputField& f : kInputFields)
      if (f.slot >= 0)
        list[size++] = {static_cast<size_t>(f.slot), kIntMembers[static_cast<size_t>(f.id)], SummedSlot(f.slot),
                        static_cast<size_t>(f.id)};
  }
};
// A function-local static built on first use, so every FillCase shares one list.
const SlotInputs& SlotInputList() {
  static const SlotInputs inputs;
  return inputs;
}

// The cycle time field holds two decimals; halves round away from zero as the
// field's text does.
double TwoDecimals(double v) { return std::round(v * 100.0) / 100.0; }

// Minutes as seconds in 64 bits: one input at the limit gives 599999940 s, and a sum of several
// such slots passes the int32 range.
int64_t Slot(int32_t minutes) { return int64_t{minutes} * 60; }

}  // namespace

// Values within int32 go to SecToGMS; larger ones are built here with unbounded hours and
// two-digit minutes and seconds, e.g. 3000000000 s gives 833333:20:00.
std::string LongDurationText(int64_t seconds) {
  if (seconds >= INT32_MIN && seconds <= INT32_MAX) return mytime.SecToGMS(static_cast<int32_t>(seconds));
  // Negates in unsigned arithmetic, so even INT64_MIN gets a magnitude without signed overflow.
  const uint64_t a = seconds < 0 ? 0 - static_cast<uint64_t>(seconds) : static_cast<uint64_t>(seconds);
  const auto two = [](uint64_t v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
  return (seconds < 0 ? "-" : "") + std::to_string(a / 3600) + ":" + two(a % 3600 / 60) + ":" + two(a % 60);
}

// f must be one of the kCalcInputCount inputs: the enum value is the row index.
const CalcInputField& InputField(CalcInput f) { return kInputFields[static_cast<int>(f)]; }

std::string EnglishCaption(const CalcInputField& field) {
  std::string s = field.alias;
  std::replace(s.begin(), s.end(), '-', ' ');
  // Only an ASCII lowercase first letter is raised; any other first byte stays as it is.
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

// Compares against name only, not alias, in table order; out is left unchanged when no name
// matches.
bool InputByName(const std::string& name, CalcInput& out) {
  for (const CalcInputField& s : kInputFields) {
    if (name == s.name) {
      out = s.id;
      return true;
    }
  }
  return false;
}

// These pointers refer to members of this object, so a copy would still point at the original's
// counters; copying is deleted in the class.
Tcalc_model::Tcalc_model(const std::string& setsFile, bool named) : namedSetsFile(named), ini(setsFile) {
  oee.dwe.status_time = &statusc;
  oeek1.dwe.status_time = &sk1;
  oeek2.dwe.status_time = &sk2;
}

// A NaN or unchanged value returns false without notifying the window or recomputing; otherwise
// the window hears first, then the change handling recomputes.
bool Tcalc_model::SetInput(CalcInput f, double v) {
  if (!AssignInput(f, v)) return false;
  if (OnInputSet) OnInputSet(f);
  FieldChanged(f, false);
  return true;
}

// occ is clamped to 0.1..999999 and then rounded, e.g. 2.456 becomes 2.46; other inputs are
// truncated toward zero and then clamped, so 12.9 becomes 12 and law 0 becomes 1. Clamping before
// the cast keeps the double within int32.
bool LimitInput(CalcInputs& in, CalcInput f, double v) {
  if (std::isnan(v)) return false;
  const CalcInputField& field = InputField(f);
  bool changed;
  if (f == CalcInput::occ) {
    const double nv = TwoDecimals(std::clamp(v, field.min, field.max));
    changed = nv != in.occ;
    in.occ = nv;
  } else {
    int32_t nv;
    if (f == CalcInput::pzm) {
      // a list index outside the list leaves the list with no selection
      nv = (v >= 0 && v <= 2) ? static_cast<int32_t>(v) : -1;
    } else {
      nv = static_cast<int32_t>(std::clamp(std::trunc(v), field.min, field.max));
    }
    int32_t* field = IntField(in, f);
    changed = nv != *field;
    *field = nv;
  }
  return changed;
}

// A NaN returns false and keeps the field's typed-empty mark; any other value clears the mark and
// counts as a change when the field was typed empty, even if the stored number is the same.
bool Tcalc_model::AssignInput(CalcInput f, double v) {
  if (std::isnan(v)) return false;
  bool& typedEmpty = typedEmpty_[static_cast<size_t>(f)];
  const bool wasEmpty = typedEmpty;
  typedEmpty = false;
  return LimitInput(in, f, v) || wasEmpty;
}

// The empty mark is recorded first, so the next program write to this field counts as a change.
// NaN reads as 0; occ is stored unrounded, and other values are clamped only to int32 before the
// cast, not to the field's range.
void Tcalc_model::InputTyped(CalcInput f, double v, bool textEmpty) {
  typedEmpty_[static_cast<size_t>(f)] = textEmpty;
  if (std::isnan(v)) v = 0;
  if (f == CalcInput::occ) {
    in.occ = v;
  } else {
    *IntField(in, f) = static_cast<int32_t>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
  }
  FieldChanged(f, textEmpty);
}

// Every CalcInput has a case. Durations recompute unless the text is empty; braki and kr with
// empty text do nothing; count and occ recompute even when empty; with autoCalc these four first
// derive ecp through CalcEffectiveTime, which recomputes itself; pzm always recomputes.
void Tcalc_model::FieldChanged(CalcInput f, bool textEmpty) {
  switch (f) {
    case CalcInput::tz:
    case CalcInput::pp:
    case CalcInput::pz:
    case CalcInput::pzv:
    case CalcInput::pnp:
    case CalcInput::aw:
    case CalcInput::ecp:
    case CalcInput::law:
    case CalcInput::pm:
    case CalcInput::us:
    case CalcInput::usv:
    case CalcInput::mp:
    case CalcInput::pt1:
    case CalcInput::pt2:
      if (!textEmpty) UpdateResult();
      break;
    case CalcInput::braki:
    case CalcInput::kr:
      if (textEmpty) break;
      [[fallthrough]];
    case CalcInput::count:
    case CalcInput::occ:
      if (autoCalc)
        CalcEffectiveTime();
      else
        UpdateResult();
      break;
    case CalcInput::pzm: UpdateResult(); break;
  }
}

std::string Tcalc_model::DurationHint(int32_t minutes) const { return mytime.SecTcDGM(MulWrap32(minutes, 60)); }

// Clears every slot first, so slots no input fills read zero; each slot input gives minutes × 60
// plus its extra seconds, and the summed slots add to sum. Nz gets the ordered time minus sum,
// which is negative when the case is inconsistent; e.g. tz 480 (28800 s) with summed slots of
// 28000 s leaves 800 s in Nz.
CaseTimes FillCase(TSVCountersClass& sc, TMesOEE& o, const CalcInputs& in) {
  auto& t = sc.STData.times;
  t.fill(0);
  int64_t sum = 0;
  const SlotInputs& inputs = SlotInputList();
  for (size_t i = 0; i < inputs.size; ++i) {
    const SlotInput& f = inputs.list[i];
    t[f.slot] = Slot(in.*f.member) + in.seconds[f.id];
    if (f.summed) sum += t[f.slot];
  }
  // No selection (-1) becomes 255 after the mask.
  o.dwe.przezbrajanie_tryb = static_cast<uint8_t>(in.pzm & 0xFF);
  o.dwe.ustawianie_tryb = o.dwe.przezbrajanie_tryb;
  const int64_t T = InputSeconds(in, CalcInput::tz);
  t[slotNz] = T - sum;
  sc.CData.dt_d[0] = in.count;
  sc.CData.dt_s[0] = static_cast<float>(in.braki);
  return {sum, T};
}

// Built once from the table's minutes flags, indexed by the input's value.
const std::array<bool, kCalcInputCount>& DurationInputs() {
  static const std::array<bool, kCalcInputCount> durations = [] {
    std::array<bool, kCalcInputCount> d{};
    for (const CalcInputField& f : kInputFields) d[static_cast<size_t>(f.id)] = f.minutes;
    return d;
  }();
  return durations;
}

// The hints come first, then the slots and the OEE records, then the summary; an exception
// anywhere skips the rest, including OnResult.
void Tcalc_model::UpdateResult() {
  try {
    hints_on = true;
    for (size_t i = 0; i < kHintInputs.size(); ++i)
      hints[i] = DurationHint(static_cast<int32_t>(in.Get(kHintInputs[i])));

    const CaseTimes times = FillCase(statusc, oee, in);
    const auto [sum, T] = times;
    // FillCase leaves the failure count alone, so it is set after FillCase and before calcNumbers
    // reads the counters.
    statusc.STData.counts[slotAW] = in.law;
    // the records' texts that the window and the reports show; the counter
    // object's own texts are not read here (statusc.RecalcTexts builds them)
    oee.calcNumbers();
    oee.calcTexts();
    sumSeconds = sum;
    orderedSeconds = T;

    std::string s = TrArgs("suma czasów: <b>%1</b>", {LongDurationText(sum)});
    // Equal times show only the sum; a sum below the ordered time adds the unaccounted rest, and a
    // sum above it adds the red warning with the excess.
    if (sum < T)
      s += "     " + TrArgs("czas nierozliczony ( czas zamówiony - suma ): <b>%1</b>", {LongDurationText(T - sum)});
    s += "<br>";
    if (times.inconsistent())
      s += "<FONT color=\"#FF0000\" size=\"12\"><B>" + std::string(Tr("Niespójne dane")) + "</B></FONT>  " +
           TrArgs("suma czasów większa od czasu zamówionego o %1", {LongDurationText(times.excess())});
    summary = std::move(s);
    // While LoadSet holds the result, the summary is still updated but the window is not told.
    if (OnResult && !holdResult_) OnResult();
  } catch (...) {
    // the recompute reports nothing; what was already written stays
  }
}

// Cycles are count / kr rounded, then minutes are occ × cycles / 60 rounded: count 9000, kr 1 and
// occ 2.0 give 9000 cycles and 300 minutes, and a result of 0 is stored as 1. SetInput(ecp) may
// already recompute; UpdateResult runs again after it, also when kr is 0.
void Tcalc_model::CalcEffectiveTime() {
  // a conversion whose divisor is zero changes nothing
  if (in.kr != 0) {
    const double cycles = std::nearbyint(static_cast<double>(in.count) / in.kr);
    const double m = std::nearbyint(in.occ * cycles / 60.0);
    SetInput(CalcInput::ecp, m == 0 ? 1 : m);
  }
  UpdateResult();
}

// Gives occ = ecp × 60 / (count / kr), e.g. ecp 300, count 9000 and kr 1 give 2.0 s; SetInput then
// clamps and rounds it, and with autoCalc its change handling derives ecp again from the rounded
// occ. A zero kr or count leaves everything as it is.
void Tcalc_model::CalcCycleTime() {
  if (in.kr == 0 || in.count == 0) return;
  const auto q = static_cast<float>(static_cast<double>(in.count) / in.kr);
  const auto occ = static_cast<float>(static_cast<double>(in.ecp) * 60.0 / q);
  SetInput(CalcInput::occ, occ);
}

// Gives count = ecp × 60 / (occ / kr) rounded, e.g. ecp 300, occ 2.0 and kr 1 give 9000; the float
// quotient is checked again because a nonzero occ / kr may still be 0 as a float.
void Tcalc_model::CalcCount() {
  if (in.kr == 0 || in.occ == 0) return;
  const auto p = static_cast<float>(in.occ / in.kr);
  if (p == 0) return;
  SetInput(CalcInput::count, std::nearbyint(static_cast<double>(in.ecp) * 60.0 / p));
}

// The whole file is read into memory once and its read error kept; a missing file counts as ENOENT
// only when the user named it, otherwise every key takes its default.
TMemIniFile Tcalc_model::ReadSets() {
  TMemIniFile file(ini.FileName());
  setsReadError_ = file.readError();
  if (setsReadError_ == 0 && namedSetsFile && file.missing()) setsReadError_ = ENOENT;
  return file;
}

// Empty when the last read succeeded.
std::string Tcalc_model::setsReadFailure() const {
  return setsReadError_ != 0 ? FileFailure(FileAction::Read, ini.FileName(), setsReadError_) : std::string();
}

void Tcalc_model::ThrowIfSetsUnreadable() const {
  if (setsReadError_ != 0) throw PlxError(setsReadFailure());
}

// Silent when nothing listens.
void Tcalc_model::ReportReadFailure() {
  if (setsReadError_ != 0 && OnSetsUnreadable) OnSetsUnreadable(setsReadFailure());
}

// actb changes before the values are read, and keys missing from the section take the defaults
// given here. The Hold object sets holdResult_ for the assignments and clears it on leaving the
// block, also on an exception, so the window gets one OnResult from the UpdateResult after it. A
// failed read is reported last, once the inputs and the comparison show defaults.
void Tcalc_model::LoadSet(uint8_t n) {
  // one read for the set and the comparison: both show the same file, even
  // while another program replaces it
  const TMemIniFile file = ReadSets();
  const std::string sec = "b" + std::to_string(n);
  actb = n;
  {
    // each assignment recomputes; the window shows the set's result once, below
    struct Hold {
      bool& held;
      explicit Hold(bool& h) : held(h) { held = true; }
      ~Hold() { held = false; }
    } hold(holdResult_);
    SetInput(CalcInput::tz, file.ReadInteger(sec, "tz", 480));
    SetInput(CalcInput::pp, file.ReadInteger(sec, "pp", 60));
    SetInput(CalcInput::pnp, file.ReadInteger(sec, "pnp", 10));
    SetInput(CalcInput::aw, file.ReadInteger(sec, "aw", 10));
    SetInput(CalcInput::pz, file.ReadInteger(sec, "pz", 20));
    SetInput(CalcInput::pzv, file.ReadInteger(sec, "pzv", 10));
    SetInput(CalcInput::pzm, file.ReadInteger(sec, "pzm", 1));
    SetInput(CalcInput::ecp, file.ReadInteger(sec, "ecp", 180));
    // With autoCalc on, a changed count, braki, kr or occ runs CalcEffectiveTime, so ecp may end
    // up derived from the loaded values rather than as stored.
    SetInput(CalcInput::count, file.ReadInteger(sec, "count", 100));
    SetInput(CalcInput::braki, file.ReadInteger(sec, "braki", 1));
    SetInput(CalcInput::kr, file.ReadInteger(sec, "kr", 1));
    SetInput(CalcInput::occ, file.ReadFloat(sec, "occ", 2.0));
  }
  UpdateResult();
  CalcSets(file);
  ReportReadFailure();
}

// If UpdateIniFile throws, nothing below runs, so the read error and the comparison keep their
// previous state.
void Tcalc_model::SaveSet(uint8_t n) {
  const std::string sec = "b" + std::to_string(n);
  // the whole set goes into the file in one replace, under the file's lock
  // from the read to the rename: a kill or a full disk leaves the old set or
  // the new one, never a mix, and a set another program stores meanwhile stays
  const TMemIniFile written = UpdateIniFile(ini.FileName(), [this, &sec](TMemIniFile& file) {
    file.WriteInteger(sec, "tz", in.tz);
    file.WriteInteger(sec, "pp", in.pp);
    file.WriteInteger(sec, "pnp", in.pnp);
    file.WriteInteger(sec, "aw", in.aw);
    file.WriteInteger(sec, "ecp", in.ecp);
    file.WriteInteger(sec, "pz", in.pz);
    file.WriteInteger(sec, "pzv", in.pzv);
    file.WriteInteger(sec, "pzm", in.pzm);
    file.WriteInteger(sec, "count", in.count);
    file.WriteInteger(sec, "braki", in.braki);
    file.WriteInteger(sec, "kr", in.kr);
    file.WriteFloat(sec, "occ", in.occ);
  });
  // the comparison shows the file as written, without reading it again
  setsReadError_ = 0;
  CalcSets(written);
}

// Reads once, fills both comparison records, then reports a failed read.
void Tcalc_model::CalcSets() {
  CalcSets(ReadSets());
  ReportReadFailure();
}

// Section b0 goes to sk1 and oeek1, b1 to sk2 and oeek2. Each set starts from a fresh CalcInputs,
// so inputs not read here (law, kr, occ, the optional durations, the seconds) keep the struct's
// defaults; calc() then computes the record, and OnSets fires once after both.
void Tcalc_model::CalcSets(const TCustomIniFile& file) {
  for (uint8_t n = 0; n < 2; ++n) {
    const std::string sec = "b" + std::to_string(n);
    TSVCountersClass& sc = n == 0 ? sk1 : sk2;
    TMesOEE& o = n == 0 ? oeek1 : oeek2;
    CalcInputs v;
    v.pp = file.ReadInteger(sec, "pp", 480);
    v.pz = file.ReadInteger(sec, "pz", 20);
    v.pzv = file.ReadInteger(sec, "pzv", 10);
    v.pzm = file.ReadInteger(sec, "pzm", 1);
    v.pnp = file.ReadInteger(sec, "pnp", 60);
    v.aw = file.ReadInteger(sec, "aw", 10);
    v.ecp = file.ReadInteger(sec, "ecp", 180);
    v.tz = file.ReadInteger(sec, "tz", 480);
    v.count = file.ReadInteger(sec, "count", 100);
    v.braki = file.ReadInteger(sec, "braki", 100);
    FillCase(sc, o, v);
    o.calc();
  }
  if (OnSets) OnSets();
}
