#include "mes/uMES_OEE.h"

#include <cmath>

#include "core/uPLX_CORE.h"
#include "core/uPLX_Lang.h"
#include "lib/PlxTranslation.h"
#include "lib/fixed_picture.h"
#include "lib/uPLXL.h"
#include "mes/uMES_Phrases.h"
#include "mes/uMES_internal.h"

namespace fr = mes_fraza;
using namespace mes_detail;

namespace {

std::string Ph(int32_t n) { return plx_lang().fraza(n); }

// Stores into a float and clamps the stored value to 0..100; true on a clamp.
bool Clamp100(float& v) {
  if (v > 100.0f) {
    v = 100.0f;
    return true;
  }
  if (v < 0.0f) {
    v = 0.0f;
    return true;
  }
  return false;
}

float HundredMinus(float p) { return static_cast<float>(100.0L - static_cast<long double>(p)); }

std::string ModeTime(int32_t minutes) {
  return minutes != 0 ? " [ " + std::to_string(minutes) + " min. ]" : std::string();
}

const FixedPicture& Whole() {
  static const FixedPicture p("0");
  return p;
}

// Sets s to phrase n, sep and text. Assigning in place keeps the memory s
// has from the last recompute, so a recompute allocates nothing for it.
void SetLabelled(std::string& s, int32_t n, std::string_view sep, std::string_view text) {
  s.clear();
  plx_lang().AppendFraza(s, n);
  s += sep;
  s += text;
}

// Sets s to phrase n, sep and phrase m.
void SetPhrases(std::string& s, int32_t n, std::string_view sep, int32_t m) {
  s.clear();
  plx_lang().AppendFraza(s, n);
  s += sep;
  plx_lang().AppendFraza(s, m);
}

// The picture of OEE and TEEP, made again only when the format changes.
const FixedPicture& OeePicture(const std::string& format) {
  thread_local std::string madeFrom;
  thread_local FixedPicture picture{std::string_view()};
  if (format != madeFrom) {
    picture = FixedPicture(format);
    madeFrom = format;
  }
  return picture;
}

// One entry of a legend: " - ", phrase n, " [", the time and close.
void LegendItem(std::string& leg, int32_t n, std::string_view time, std::string_view close) {
  leg += " - ";
  plx_lang().AppendFraza(leg, n);
  leg += " [";
  leg += time;
  leg += close;
}

}  // namespace

const FixedPicture& Percent2() {
  static const FixedPicture p("#00.00%");
  return p;
}

const FixedPicture& Percent1() {
  static const FixedPicture p("0.00%");
  return p;
}

void TMesOEE::calc() {
  calcNumbers();
  dwe.status_time->RecalcTexts(false);
  calcTexts();
}

void TMesOEE::calcNumbers(bool counters) {
  TSVCountersClass& sc = *dwe.status_time;
  if (counters)
    sc.RecalcNumbers(false);
  else
    sc.RecalcTotals();
  const auto& T = sc.STData.times;
  const int64_t PP = T[slotPP], PM = T[slotPM], PZ = T[slotPZ], US = T[slotUS], PN = T[slotPN], AW = T[slotAW],
                PZpn = T[slotPZpn], USpn = T[slotUSpn];
  const uint8_t pm = dwe.przezbrajanie_tryb;
  const uint8_t um = dwe.ustawianie_tryb;
  textTimes_ = T;
  textChangeoverMode_ = pm;
  textSetupMode_ = um;
  textBaseTime_ = dwe.CzasBazowy;

  // Ordered time, and how far the base time lies from it.
  const int64_t Tz = sc.ST.suma;
  COP.czas_zamowiony = Tz;
  COP.delta_z_b = dwe.CzasBazowy - Tz;

  // The reserve: the stops that are not losses.
  int64_t R = PP + PM;
  if (pm == 0)
    R += PZ;
  else if (pm == 2 || pm == 3)
    R += PZ - PZpn;
  if (um == 0)
    R += US;
  else if (um == 2 || um == 3)
    R += US - USpn;

  // Operating time: the ordered time less the reserve.
  const int64_t Top = Tz - R;
  COP.Sec = Top;
  COP.RezerwaSec = Tz - Top;
  COP.Procent = mymath.procent(Tz, Top);
  COP.total_sec = Tz;

  // Availability losses: unplanned stops, failures, and changeover and setting-up that count as losses.
  int64_t L = PN + AW;
  if (pm == 1)
    L += PZ;
  else if ((pm == 2 || pm == 3) && PZpn != 0)
    L += PZpn;
  if (um == 1)
    L += US;
  else if ((um == 2 || um == 3) && USpn != 0)
    L += USpn;

  // Available time: the operating time less the losses; availability is its share.
  const int64_t Td = Top - L;
  D.Sec = Td;
  D.Procent = HundredMinus(mymath.procent(Top, L));
  D.error = Clamp100(D.Procent);
  D.Strata = Top - Td;

  // Total availability over the whole ordered time, the basis of TEEP.
  D.total_sec = Tz - sc.ST.suma_total;
  D.total_procent = HundredMinus(mymath.procent(Tz, sc.ST.suma_total));
  Clamp100(D.total_procent);

  // Cavity check: products expected from the cycles against products made.
  CAV.product = sc.PB.produkt;
  CAV.oproduct = sc.CData.dt_d[4];
  CAV.pdiference = CAV.oproduct - CAV.product;
  CAV.cav = mymath.procent(static_cast<float>(CAV.oproduct), static_cast<float>(CAV.product));

  // Used time and performance, corrected by the cavity check when asked to.
  const int64_t Tw = T[slotEp];
  W.Sec = Tw;
  W.Procent = mymath.procent(Td, Tw);
  W.error = Clamp100(W.Procent);
  W.ProcentWithoutCv = W.Procent;
  if (dwe.cv_in_w && CAV.cav != 0 && CAV.cav != 100) {
    W.use_cv = true;
    W.Procent = mymath.procentF(CAV.cav, W.Procent);
    if (Clamp100(W.Procent)) W.error = true;
  } else {
    W.use_cv = false;
  }
  W.Strata = Td - Tw;
  W.total_sec = Tw;

  // Quality: the good share of the products.
  const auto product = static_cast<int64_t>(std::nearbyint(sc.PB.produkt));
  const auto scrap = static_cast<int64_t>(std::nearbyint(static_cast<double>(sc.PB.braki)));
  J.Procent = HundredMinus(mymath.procent(product, scrap));
  J.error = Clamp100(J.Procent);
  J.produkt = static_cast<float>(sc.PB.produkt);
  J.braki = sc.PB.braki;

  // OEE and TEEP: the product of the three ratios.
  const long double w = W.Procent, d = D.Procent, j = J.Procent, dt = D.total_procent;
  OEE.AsSingle = static_cast<float>((w / 100) * (d / 100) * (j / 100) * 100);
  OEE.TotalAsSingle = static_cast<float>((w / 100) * (dt / 100) * (j / 100) * 100);

  // The colour bands of the OEE value.
  OEE.color = GetOEEColor(1, OEE.AsSingle);
  OEE.color2 = GetOEEColor(2, OEE.AsSingle);

  // Mean time to repair and between failures.
  const int32_t n = sc.STData.counts[slotAW];
  UR.Awarii = n;
  if (n != 0) {
    UR.MTTR = RoundDiv(AW, n);
    UR.MTBF = RoundDiv(Tz, n);
  } else {
    UR.MTTR = 0;
    UR.MTBF = 0;
  }
}

void TMesOEE::calcTexts() {
  const TSVCountersClass& sc = *dwe.status_time;
  const auto& T = textTimes_;
  const int64_t PP = T[slotPP], PM = T[slotPM], PZ = T[slotPZ], US = T[slotUS], PN = T[slotPN], AW = T[slotAW],
                PZpn = T[slotPZpn], USpn = T[slotUSpn];
  const uint8_t pm = textChangeoverMode_;
  const uint8_t um = textSetupMode_;

  // Texts of the ordered time and the base time.
  COP.CzasZamowionyAsTxt = Dur(COP.czas_zamowiony);
  SetLabelled(COP.CzasZamowionyAsTxtEx, fr::Tz, " = ", COP.CzasZamowionyAsTxt);
  COP.CzasBazowyAsTxt = Dur(textBaseTime_);
  COP.delta_z_b_str = textBaseTime_ > COP.czas_zamowiony ? Dur(COP.delta_z_b) : "-" + Dur(std::llabs(COP.delta_z_b));

  // The legend of the reserve.
  std::string& leg = COP.legenda;
  SetPhrases(leg, fr::Top, " = ", fr::Tz);
  if (PP != 0) LegendItem(leg, fr::Tpp, sc.TimeStr(PP), "] ");
  if (PM != 0) LegendItem(leg, fr::Tpm, sc.TimeStr(PM), "] ");
  if (pm == 0) {
    if (PZ != 0) LegendItem(leg, fr::Tpz, Dur(PZ), "] ");
  } else if (pm == 2 || pm == 3) {
    if (PZ - PZpn != 0) LegendItem(leg, fr::Tpzn, Dur(PZ - PZpn), "]");
  }
  if (um == 0) {
    if (US != 0) LegendItem(leg, fr::Tus, Dur(US), "] ");
  } else if (um == 2 || um == 3) {
    if (US - USpn != 0) LegendItem(leg, fr::Tusn, Dur(US - USpn), "]");
  }

  // Texts of the operating time and the reserve.
  COP.SecTXT = Dur(COP.Sec);
  SetLabelled(COP.SecTXTex, fr::Top, " = ", COP.SecTXT);
  COP.RezerwaSecTxt = Dur(COP.RezerwaSec);
  SetLabelled(COP.RezerwaSecTxtEx, fr::Rezerwa, " = ", COP.RezerwaSecTxt);
  SetLabelled(COP.RezerwaSecTxtEx2, fr::Rezerwa, ": ", COP.RezerwaSecTxt);
  COP.ProcentTXT = Percent2().Format(COP.Procent);

  // The legend of the availability losses.
  std::string& dleg = D.legenda;
  SetPhrases(dleg, fr::Td, " = ", fr::Top);
  if (PN != 0) LegendItem(dleg, fr::Tpnp, sc.TimeStr(PN), "] ");
  if (AW != 0) LegendItem(dleg, fr::Taw, sc.TimeStr(AW), "] ");
  if (pm == 1) {
    if (PZ != 0) LegendItem(dleg, fr::Tpz, Dur(PZ), "] ");
  } else if ((pm == 2 || pm == 3) && PZpn != 0) {
    LegendItem(dleg, fr::Tpzpn, Dur(PZpn), "] ");
  }
  if (um == 1) {
    if (US != 0) LegendItem(dleg, fr::Tus, Dur(US), "] ");
  } else if ((um == 2 || um == 3) && USpn != 0) {
    LegendItem(dleg, fr::Tuspn, Dur(USpn), "] ");
  }

  // Texts of the available time, availability and total availability.
  D.SecTXT = Dur(D.Sec);
  SetLabelled(D.SecTXTex, fr::Td, " = ", D.SecTXT);
  D.ProcentTXT = Percent2().Format(D.Procent);
  D.StrataTXT = Dur(D.Strata);
  SetLabelled(D.StrataTXTex, fr::StrataTopTd, " = ", D.StrataTXT);
  SetLabelled(D.StrataTXTex2, fr::Strata, ": ", D.StrataTXT);
  D.total_procent_txt = Percent2().Format(D.total_procent);

  // Texts of the cavity check.
  CAV.productTXT = mystr.MyFormatFloat("## ### ##0.##", CAV.product);
  CAV.oproductTXT = mystr.MyFormatFloat("## ### ##0.##", CAV.oproduct);
  CAV.pdiferenceTXT = mystr.MyFormatFloat("## ### ##0.##", CAV.pdiference);
  CAV.asString = Percent1().Format(CAV.cav);

  // Texts and legends of the used time and performance.
  W.SecTXT = Dur(W.Sec);
  SetLabelled(W.SecTXTex, fr::Tw, " = ", W.SecTXT);
  W.ProcentWithoutCvTXT = Percent2().Format(W.ProcentWithoutCv);
  W.ProcentTXT = Percent2().Format(W.Procent);
  W.StrataTXT = Dur(W.Strata);
  SetLabelled(W.StrataTXTex, fr::StrataTdTw, " = ", W.StrataTXT);
  SetLabelled(W.StrataTXTex2, fr::Strata, ": ", W.StrataTXT);
  SetPhrases(W.legenda, fr::Tw, " = ", fr::Tep);
  W.legenda += " [";
  W.legenda += W.SecTXT;
  W.legenda += ']';
  W.legendaCV = W.use_cv ? TrArgs("W%= CV[%1]  *  W[%2] ", {CAV.asString, W.ProcentWithoutCvTXT}) : std::string();

  // Texts and legend of the quality.
  J.ProcentTXT = Percent1().Format(J.Procent);
  J.produktAsStr = mystr.MyFormatFloat("## ### ##0.##", J.produkt);
  SetLabelled(J.produktAsStrEx, fr::ProduktBrutto, " = ", J.produktAsStr);
  J.brakiAsStr = mystr.MyFormatFloat("# ### ##0.##", J.braki);  // the counter object's brakiStr
  SetLabelled(J.brakiAsStrEx, fr::Braki, " = ", J.brakiAsStr);
  std::string& jleg = J.legenda;
  SetPhrases(jleg, fr::Braki, " = ", fr::ProduktBrutto);
  jleg += " [";
  Whole().Append(jleg, J.produkt);
  jleg += ']';
  LegendItem(jleg, fr::Braki, Whole().Format(J.braki), "]");
  J.pbTxt = J.produktAsStr + " - " + J.brakiAsStr;

  // OEE and TEEP in the chosen picture.
  const FixedPicture& oeePicture = OeePicture(dwe.oee_format);
  OEE.AsString = oeePicture.Format(OEE.AsSingle);
  OEE.TotalAsString = oeePicture.Format(OEE.TotalAsSingle);

  // Texts of the failure count, MTTR and MTBF.
  UR.AwariiStr = std::to_string(UR.Awarii);
  UR.MTTRStr = Dur(UR.MTTR);
  UR.MTBFStr = Dur(UR.MTBF);
  UR.MTTRStrNZ = UR.MTTR != 0 ? UR.MTTRStr : std::string();
  UR.MTBFStrNZ = UR.MTBF != 0 ? UR.MTBFStr : std::string();
}

TColor TMesOEE::GetOEEColor(uint8_t nr, float aValue) const {
  const auto band = [&](TColor lo, TColor mid, TColor hi) {
    if (aValue < static_cast<float>(dwe.oee_p_min)) return lo;
    if (aValue <= static_cast<float>(dwe.oee_p_opt)) return mid;
    return hi;
  };
  if (nr == 2) {
    if (aValue == 0) return 0xC0C0C0;
    return band(dwe.oee_color_min2, dwe.oee_color_midle2, dwe.oee_color_opt2);
  }
  return band(dwe.oee_color_min, dwe.oee_color_midle, dwe.oee_color_opt);
}

std::string TMesOEE::legenda(bool dialog) {
  struct Line {
    int symbol, description, suffix;
  };
  static constexpr Line kFirst[] = {{fr::Tz, fr::TzOpis, fr::CalkowityCzas},
                                    {fr::Top, fr::TopOpis, 0},
                                    {fr::Td, fr::TdOpis, 0},
                                    {fr::Tw, fr::TwOpis, 0}};
  static constexpr Line kSecond[] = {{fr::Tpp, fr::TppOpis, fr::NieJestStrata},
                                     {fr::Tpm, fr::TpmOpis, fr::NieJestStrata},
                                     {fr::Tpnp, fr::TpnpOpis, fr::JestStrata},
                                     {fr::Taw, fr::TawOpis, fr::JestStrata},
                                     {fr::Tpz, fr::TpzOpis, 0},
                                     {fr::Tpzn, fr::TpznOpis, fr::NieJestStrata},
                                     {fr::Tpzpn, fr::TpzpnOpis, fr::JestStrata},
                                     {fr::Tus, fr::TusOpis, 0},
                                     {fr::Tusn, fr::TusnOpis, fr::NieJestStrata},
                                     {fr::Tuspn, fr::TuspnOpis, fr::JestStrata}};
  const std::string ind = "<ind = \"50\">";
  std::string text;
  auto append = [&](const Line& l) {
    text += "<b>" + Ph(l.symbol) + "</b>" + ind + Ph(l.description);
    if (l.suffix != 0) text += " - " + Ph(l.suffix);
    text += "<br>";
  };
  for (const Line& l : kFirst) append(l);
  text += "<br>";
  for (const Line& l : kSecond) append(l);
  if (dialog) plx_core().D.InfoBox("<br><br>" + text + "<br><br>");
  return text;
}

std::string TMesOEE::p_klasyfikacja(int32_t) const {
  switch (dwe.przezbrajanie_tryb) {
    case 0: return plx_lang().FrazaL("Przezbrajanie nie jest stratą^L300");
    case 1: return plx_lang().FrazaL("Przezbrajanie jest stratą^L301");
    case 2: return Ph(fr::PrzezbrajanieStrataPonadTPZ) + ModeTime(dwe.przebrajanie_time);
    case 3: return Ph(fr::PrzezbrajanieStrataPonadZlecenie) + ModeTime(dwe.przebrajanie_time_task);
    default: return {};
  }
}

std::string TMesOEE::p_time(int32_t) const {
  switch (dwe.przezbrajanie_tryb) {
    case 2: return std::to_string(dwe.przebrajanie_time) + " min. [cfg]";
    case 3: return std::to_string(dwe.przebrajanie_time_task) + " min.";
    default: return {};
  }
}

std::string TMesOEE::u_klasyfikacja(int32_t) const {
  switch (dwe.ustawianie_tryb) {
    case 0: return plx_lang().FrazaL("Ustawianie nie jest stratą^L303");
    case 1: return plx_lang().FrazaL("Ustawianie jest stratą^L304");
    case 2: return Ph(fr::UstawianieStrataPonadTPZ) + ModeTime(dwe.ustawianie_time);
    case 3: return Ph(fr::UstawianieStrataPonadZlecenie) + ModeTime(dwe.ustawianie_time_task);
    default: return {};
  }
}

std::string TMesOEE::u_time(int32_t) const {
  switch (dwe.ustawianie_tryb) {
    case 2: return std::to_string(dwe.ustawianie_time) + " min. [cfg]";
    case 3: return std::to_string(dwe.ustawianie_time_task) + " min.";
    default: return {};
  }
}
