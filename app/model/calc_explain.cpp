/*
 * Builds the "how it was computed" steps from a case's last recompute and renders them as text or
 * JSON. ExplainSteps reads the raw durations array and the engine's OEE records: values are
 * formatted here from the durations, while each result is the record's own text. The changeover
 * mode is folded (3 becomes 2) once in ExplainSteps and passed to the helpers, which add a
 * setting-up step, the run-time stops step and the planned and loss terms of the Top and Td
 * formulas. ExplainLine, ExplainText and ExplainJson only format the finished steps.
 */
#include "app/model/calc_explain.h"

#include <array>

#include "lib/PlxTranslation.h"
#include "lib/uPLXL.h"
#include "mes/uMES_Class_Tools.h"

namespace {

// A duration as the engine's records show it.
std::string Duration(int64_t seconds) { return mytime.SecTcDGM(Low32(seconds)); }

}  // namespace

// Each clause names the part of the changeover it is about and the time it
// is subtracted from, as the operating-time and available-time steps show it.
std::string ChangeoverRule(int32_t mode) {
  // Mode 3 reads as mode 2 here, as ExplainSteps folds it; any other value, such as 255 when
  // nothing is selected, takes the default sentence.
  switch (mode) {
    case 0:
      return Tr(
          "przezbrajanie nie jest stratą: cały czas przezbrajania Tpz jest czasem planowanym i pomniejsza czas "
          "operacyjny Top");
    case 1:
      return Tr(
          "przezbrajanie jest stratą: cały czas przezbrajania Tpz jest stratą dostępności i pomniejsza czas dostępny "
          "Td");
    case 2:
    case 3:
      return Tr(
          "stratą jest tylko czas ponadnormatywny Tpzpn, który pomniejsza czas dostępny Td; część normatywna Tpzn = "
          "Tpz - Tpzpn jest czasem planowanym i pomniejsza czas operacyjny Top");
    default: return Tr("tryb nie wybrany: czas przezbrajania nie jest ani czasem planowanym, ani stratą");
  }
}

namespace {

// A sum of symbols and the same with this case's durations: "Tpp + Tpz",
// "00:35:00 + 00:30:00".
struct Terms {
  // Symbols and values grow together, so the nth symbol lines up with the nth duration.
  std::string symbols, values;
  // AddRunTimeStops uses the count to leave out "= values" when there is a single term.
  int terms = 0;
  void Add(const char* symbol, int64_t seconds) {
    ++terms;
    // The separator goes in only from the second term on: Add("Tpp", 2100) then Add("Tpz", 1800)
    // gives "Tpp + Tpz" and "00:35:00 + 00:30:00".
    symbols += (symbols.empty() ? "" : " + ") + std::string(symbol);
    values += (values.empty() ? "" : " + ") + Duration(seconds);
  }
};

// The part of the changeover and setting up the mode counts as planned time
// (reserve) or as a loss; setting up only where there is any.
void AddSetupTerms(Terms& planned, Terms& losses, int32_t mode, const std::array<int64_t, 13>& t) {
  // Expects the mode already folded (3 to 2); a mode outside 0..2 adds nothing, so the changeover
  // is neither planned time nor a loss.
  const int64_t pz = t[slotPZ], pzpn = t[slotPZpn], us = t[slotUS], uspn = t[slotUSpn];
  if (mode == 0) {
    planned.Add("Tpz", pz);
    // The changeover term is always added, even when it is zero; setting up only when it is not
    // zero.
    if (us != 0) planned.Add("Tus", us);
  }
  if (mode == 2) {
    // The normative part is the difference: Tpz 00:30:00 with Tpzpn 00:10:00 gives Tpzn 00:20:00
    // planned, and Tpzpn 00:10:00 goes to the losses below.
    planned.Add("Tpzn", pz - pzpn);
    if (us != 0) planned.Add("Tusn", us - uspn);
  }
  if (mode == 1) {
    losses.Add("Tpz", pz);
    if (us != 0) losses.Add("Tus", us);
  }
  // In mode 2 the loss parts appear only when they are not zero, while the normative parts above
  // are added even when they are zero.
  if (mode == 2 && pzpn != 0) losses.Add("Tpzpn", pzpn);
  if (mode == 2 && uspn != 0) losses.Add("Tuspn", uspn);
}

// Setting up, counted as the changeover is; none when there is none.
void AddSetupStep(std::vector<ExplainStep>& s, int32_t mode, const std::array<int64_t, 13>& t) {
  const int64_t us = t[slotUS], uspn = t[slotUSpn];
  // The step is skipped only when both are zero; a non-zero Tuspn with Tus zero still shows it.
  if (us == 0 && uspn == 0) return;
  const char* const kCounted = TrNoop("czas planowany %1, strata %2");
  // The zero pair stays for modes outside 0..2.
  std::string counted = TrArgs(kCounted, {"00:00:00", "00:00:00"});
  if (mode == 0) counted = TrArgs(kCounted, {Duration(us), "00:00:00"});
  if (mode == 1) counted = TrArgs(kCounted, {"00:00:00", Duration(us)});
  if (mode == 2) counted = TrArgs(kCounted, {Duration(us - uspn), Duration(uspn)});
  // The last field marks the step as a rule, so ExplainLine joins it with "; " rather than "=".
  s.push_back({Tr("Ustawianie"),
               Tr("czas ustawiania Tus jest liczony tak jak czas przezbrajania, w tym samym trybie; Tuspn jak Tpzpn"),
               "Tus = " + Duration(us) + (mode == 2 ? ", Tuspn = " + Duration(uspn) : std::string()), counted, true});
}

// Micro stops and technological breaks, where there are any: in the run
// time, not in the net run time, so they lower performance.
void AddRunTimeStops(std::vector<ExplainStep>& s, const std::array<int64_t, 13>& t) {
  Terms stops;
  // Stops are listed in this fixed order, with their slots and symbols taken from the input field
  // table; zero slots are left out.
  for (CalcInput f : {CalcInput::mp, CalcInput::pt1, CalcInput::pt2}) {
    const CalcInputField& field = InputField(f);
    if (t[static_cast<size_t>(field.slot)] != 0) stops.Add(field.symbol, t[static_cast<size_t>(field.slot)]);
  }
  if (stops.symbols.empty()) return;
  // The total sums all three slots; the zero ones add nothing, so it equals the sum of the listed
  // terms.
  const int64_t sum = t[slotMp] + t[slotPt1] + t[slotPt2];
  s.push_back({Tr("Mikro postoje i przerwy technologiczne"),
               Tr("nie są czasem planowanym ani stratą dostępności: należą do czasu dostępnego Td, lecz nie do czasu "
                  "wykorzystanego Tw, więc obniżają wykorzystanie"),
               stops.terms > 1 ? stops.symbols + " = " + stops.values : stops.symbols, Duration(sum), true});
}

}  // namespace

// Results come from the records the engine filled, and values are rebuilt here from the durations
// array, so the two stay in agreement only when both come from the same recompute.
std::vector<ExplainStep> ExplainSteps(const Tcalc_model& m) {
  const TMesOEE& o = m.oee;
  const auto& t = m.statusc.STData.times;
  const int64_t pz = t[slotPZ], pzpn = t[slotPZpn], aw = t[slotAW];
  // the mode the engine computed with (no selection reads as 255)
  const int32_t mode = o.dwe.przezbrajanie_tryb == 3 ? 2 : o.dwe.przezbrajanie_tryb;
  std::vector<ExplainStep> s;

  // Tz is shown as the input's minutes; the result is the record's text of the same time.
  s.push_back({Tr("Czas zamówiony"), "Tz", std::to_string(m.in.tz) + " min", o.COP.CzasZamowionyAsTxt});

  std::string changeover = "Tpz = " + Duration(pz);
  std::string counted;
  const char* const kCounted = TrNoop("czas planowany %1, strata %2");
  if (mode == 0) counted = TrArgs(kCounted, {Duration(pz), "00:00:00"});
  if (mode == 1) counted = TrArgs(kCounted, {"00:00:00", Duration(pz)});
  if (mode == 2) {
    changeover += ", Tpzpn = " + Duration(pzpn);
    counted = TrArgs(kCounted, {Duration(pz - pzpn), Duration(pzpn)});
  }
  // Any mode outside 0..2, such as 255 for no selection, counts nothing in either part.
  if (mode < 0 || mode > 2) counted = TrArgs(kCounted, {"00:00:00", "00:00:00"});
  // The title shows the mode as entered (m.in.pzm), so mode 3 is titled 3 while its rule and
  // numbers are those of mode 2.
  s.push_back(
      {TrArgs("Przezbrajanie (tryb %1)", {std::to_string(m.in.pzm)}), ChangeoverRule(mode), changeover, counted, true});
  AddSetupStep(s, mode, t);

  // The planned stops that the mode leaves in the reserve, and the losses.
  Terms planned, losses, stopped;
  // Tpp, Tpnp and Taw are always listed, even when zero; Tpm only when it is not zero.
  planned.Add("Tpp", t[slotPP]);
  if (t[slotPM] != 0) planned.Add("Tpm", t[slotPM]);
  losses.Add("Tpnp", t[slotPN]);
  losses.Add("Taw", aw);
  // The mode's changeover and setup terms come after the fixed ones, for example "Tpp + Tpz" in
  // mode 0 or "Tpnp + Taw + Tpz" in mode 1.
  AddSetupTerms(planned, losses, mode, t);
  s.push_back({Tr("Czas operacyjny"), "Top = Tz - (" + planned.symbols + ")",
               o.COP.CzasZamowionyAsTxt + " - (" + planned.values + ")", o.COP.SecTXT});
  s.push_back({Tr("Wskaźnik czasu operacyjnego"), "COP = Top / Tz", o.COP.SecTXT + " / " + o.COP.CzasZamowionyAsTxt,
               o.COP.ProcentTXT});
  s.push_back({Tr("Czas dostępny"), "Td = Top - (" + losses.symbols + ")", o.COP.SecTXT + " - (" + losses.values + ")",
               o.D.SecTXT});
  s.push_back({Tr("Dostępność"), Tr("D = Td / Top"), o.D.SecTXT + " / " + o.COP.SecTXT, o.D.ProcentTXT});

  AddRunTimeStops(s, t);
  // The record's use_cv flag picks the formula with the CV factor and its value.
  if (o.W.use_cv)
    s.push_back({Tr("Wykorzystanie"), Tr("W = CV × Tw / Td"), o.CAV.asString + " × " + o.W.SecTXT + " / " + o.D.SecTXT,
                 o.W.ProcentTXT});
  else
    s.push_back({Tr("Wykorzystanie"), Tr("W = Tw / Td"), o.W.SecTXT + " / " + o.D.SecTXT, o.W.ProcentTXT});
  s.push_back({Tr("Jakość"), Tr("J = (wykonane - braki) / wykonane"),
               "(" + o.J.produktAsStr + " - " + o.J.brakiAsStr + ") / " + o.J.produktAsStr, o.J.ProcentTXT});
  s.push_back(
      {"OEE", Tr("OEE = D × W × J"), o.D.ProcentTXT + " × " + o.W.ProcentTXT + " × " + o.J.ProcentTXT, o.OEE.AsString});
  // the stops of total availability: every planned stop, changeover and setting up, and the losses
  stopped.Add("Tpp", t[slotPP]);
  if (t[slotPM] != 0) stopped.Add("Tpm", t[slotPM]);
  stopped.Add("Tpz", pz);
  if (t[slotUS] != 0) stopped.Add("Tus", t[slotUS]);
  stopped.Add("Tpnp", t[slotPN]);
  stopped.Add("Taw", aw);
  // The numerator's time is the record's total_sec, not a sum computed here.
  s.push_back({Tr("Dostępność całkowita"), TrArgs("Dc = (Tz - (%1)) / Tz", {stopped.symbols}),
               Duration(o.D.total_sec) + " / " + o.COP.CzasZamowionyAsTxt, o.D.total_procent_txt});
  s.push_back({"TEEP", Tr("TEEP = Dc × W × J"), o.D.total_procent_txt + " × " + o.W.ProcentTXT + " × " + o.J.ProcentTXT,
               o.OEE.TotalAsString});
  const std::string failures = std::to_string(o.UR.Awarii);
  s.push_back({Tr("MTTR (średni czas awarii)"), Tr("MTTR = Taw / liczba awarii"), Duration(aw) + " / " + failures,
               o.UR.MTTRStr});
  s.push_back({Tr("MTBF (średni czas pomiędzy awariami)"), Tr("MTBF = Tz / liczba awarii"),
               o.COP.CzasZamowionyAsTxt + " / " + failures, o.UR.MTBFStr});
  // With no failures both MTTR (the second to last step) and MTBF (the last) get the same text in
  // place of a division by zero.
  if (o.UR.Awarii == 0) s.back().values = s[s.size() - 2].values = Tr("brak awarii");
  return s;
}

std::string ExplainLine(const ExplainStep& s) {
  // A rule reads "name: sentence; values: result", as a sentence cannot be equated to numbers.
  if (s.rule) return s.name + ": " + s.formula + "; " + s.values + ": " + s.result;
  return s.name + ": " + s.formula + " = " + s.values + " = " + s.result;
}

std::string ExplainText(const std::vector<ExplainStep>& steps) {
  // The heading, then each step on its own line indented by two spaces.
  std::string t = std::string(Tr("Jak to obliczono")) + ":\n";
  for (const ExplainStep& s : steps) t += "  " + ExplainLine(s) + "\n";
  return t;
}

nlohmann::ordered_json ExplainJson(const std::vector<ExplainStep>& steps) {
  // Starting from an explicit array keeps an empty list of steps as [] in the JSON.
  nlohmann::ordered_json a = nlohmann::ordered_json::array();
  for (const ExplainStep& s : steps)
    a.push_back({{"name", s.name}, {"formula", s.formula}, {"values", s.values}, {"result", s.result}});
  return a;
}
