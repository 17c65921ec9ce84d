#include "mes/uMES_OEE.h"

#include <cmath>

#include "core/uPLX_CORE.h"
#include "core/uPLX_Lang.h"
#include "lib/uPLXL.h"
#include "mes/uMES_Phrases.h"

namespace fr = mes_fraza;

namespace {

std::string Ph(int32_t n) { return plx_lang().fraza(n); }

std::string Dur(int64_t v) { return mytime.SecTcDGM(Low32(v)); }

// Stores into a Single and clamps the stored value to 0..100; true on a clamp.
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

int64_t RoundDiv(int64_t a, int64_t b) {
  return static_cast<int64_t>(std::nearbyint(static_cast<long double>(a) / static_cast<long double>(b)));
}

std::string ModeTime(int32_t minutes) {
  return minutes != 0 ? " [ " + std::to_string(minutes) + " min. ]" : std::string();
}

}  // namespace

void TMesOEE::calc() {
  TSVCountersClass& sc = *dwe.status_time;
  sc.Recalc(false);
  const auto& T = sc.STData.times;
  const int64_t PP = T[slotPP], PM = T[slotPM], PZ = T[slotPZ], US = T[slotUS], PN = T[slotPN], AW = T[slotAW],
                PZpn = T[slotPZpn], USpn = T[slotUSpn];
  const uint8_t pm = dwe.przezbrajanie_tryb;
  const uint8_t um = dwe.ustawianie_tryb;

  // 2: ordered time
  const int64_t Tz = sc.ST.suma;
  COP.czas_zamowiony = Tz;
  COP.CzasZamowionyAsTxt = Dur(Tz);
  COP.CzasZamowionyAsTxtEx = Ph(fr::Tz) + " = " + COP.CzasZamowionyAsTxt;

  // 3: base time
  COP.CzasBazowyAsTxt = Dur(dwe.CzasBazowy);
  COP.delta_z_b = dwe.CzasBazowy - Tz;
  COP.delta_z_b_str = dwe.CzasBazowy > Tz ? Dur(COP.delta_z_b) : "-" + Dur(std::llabs(COP.delta_z_b));

  // 4: reserve
  int64_t R = PP + PM;
  std::string leg = Ph(fr::Top) + " = " + Ph(fr::Tz);
  if (PP != 0) leg += " - " + Ph(fr::Tpp) + " [" + sc.ST.time_str[slotPP] + "] ";
  if (PM != 0) leg += " - " + Ph(fr::Tpm) + " [" + sc.ST.time_str[slotPM] + "] ";
  if (pm == 0) {
    R += PZ;
    if (PZ != 0) leg += " - " + Ph(fr::Tpz) + " [" + Dur(PZ) + "] ";
  } else if (pm == 2 || pm == 3) {
    R += PZ - PZpn;
    if (PZ - PZpn != 0) leg += " - " + Ph(fr::Tpzn) + " [" + Dur(PZ - PZpn) + "]";
  }
  if (um == 0) {
    R += US;
    if (US != 0) leg += " - " + Ph(fr::Tus) + " [" + Dur(US) + "] ";
  } else if (um == 2 || um == 3) {
    R += US - USpn;
    if (US - USpn != 0) leg += " - " + Ph(fr::Tusn) + " [" + Dur(US - USpn) + "]";
  }

  // 5, 6: operating time
  const int64_t Top = Tz - R;
  COP.Sec = Top;
  COP.SecTXT = Dur(Top);
  COP.SecTXTex = Ph(fr::Top) + " = " + COP.SecTXT;
  COP.RezerwaSec = Tz - Top;
  COP.RezerwaSecTxt = Dur(COP.RezerwaSec);
  COP.RezerwaSecTxtEx = Ph(fr::Rezerwa) + " = " + COP.RezerwaSecTxt;
  COP.RezerwaSecTxtEx2 = Ph(fr::Rezerwa) + ": " + COP.RezerwaSecTxt;
  COP.Procent = mymath.procent(Tz, Top);
  COP.ProcentTXT = FormatFloat("#00.00%", COP.Procent);
  COP.legenda = leg;
  COP.total_sec = Tz;

  // 7: availability losses
  int64_t L = PN + AW;
  std::string dleg = Ph(fr::Td) + " = " + Ph(fr::Top);
  if (PN != 0) dleg += " - " + Ph(fr::Tpnp) + " [" + sc.ST.time_str[slotPN] + "] ";
  if (AW != 0) dleg += " - " + Ph(fr::Taw) + " [" + sc.ST.time_str[slotAW] + "] ";
  if (pm == 1) {
    L += PZ;
    if (PZ != 0) dleg += " - " + Ph(fr::Tpz) + " [" + Dur(PZ) + "] ";
  } else if ((pm == 2 || pm == 3) && PZpn != 0) {
    L += PZpn;
    dleg += " - " + Ph(fr::Tpzpn) + " [" + Dur(PZpn) + "] ";
  }
  if (um == 1) {
    L += US;
    if (US != 0) dleg += " - " + Ph(fr::Tus) + " [" + Dur(US) + "] ";
  } else if ((um == 2 || um == 3) && USpn != 0) {
    L += USpn;
    dleg += " - " + Ph(fr::Tuspn) + " [" + Dur(USpn) + "] ";
  }
  D.legenda = dleg;

  // 8..10: available time and availability
  const int64_t Td = Top - L;
  D.Sec = Td;
  D.SecTXT = Dur(Td);
  D.SecTXTex = Ph(fr::Td) + " = " + D.SecTXT;
  D.Procent = HundredMinus(mymath.procent(Top, L));
  D.error = Clamp100(D.Procent);
  D.ProcentTXT = FormatFloat("#00.00%", D.Procent);
  D.Strata = Top - Td;
  D.StrataTXT = Dur(D.Strata);
  D.StrataTXTex = Ph(fr::StrataTopTd) + " = " + D.StrataTXT;
  D.StrataTXTex2 = Ph(fr::Strata) + ": " + D.StrataTXT;

  // 11: total availability, the basis of TEEP
  D.total_sec = Tz - sc.ST.suma_total;
  D.total_procent = HundredMinus(mymath.procent(Tz, sc.ST.suma_total));
  Clamp100(D.total_procent);
  D.total_procent_txt = FormatFloat("#00.00%", D.total_procent);

  // 12: cavity check
  CAV.product = sc.PB.produkt;
  CAV.oproduct = sc.CData.dt_d[4];
  CAV.pdiference = CAV.oproduct - CAV.product;
  CAV.productTXT = mystr.MyFormatFloat("## ### ##0.##", CAV.product);
  CAV.oproductTXT = mystr.MyFormatFloat("## ### ##0.##", CAV.oproduct);
  CAV.pdiferenceTXT = mystr.MyFormatFloat("## ### ##0.##", CAV.pdiference);
  CAV.cav = mymath.procent(static_cast<float>(CAV.oproduct), static_cast<float>(CAV.product));
  CAV.asString = FormatFloat("0.00%", CAV.cav);

  // 13..15: used time and performance
  const int64_t Tw = T[slotEp];
  W.Sec = Tw;
  W.SecTXT = Dur(Tw);
  W.SecTXTex = Ph(fr::Tw) + " = " + W.SecTXT;
  W.error = false;
  W.Procent = mymath.procent(Td, Tw);
  W.error = Clamp100(W.Procent);
  W.ProcentWithoutCv = W.Procent;
  W.ProcentWithoutCvTXT = FormatFloat("#00.00%", W.ProcentWithoutCv);
  if (dwe.cv_in_w && CAV.cav != 0 && CAV.cav != 100) {
    W.use_cv = true;
    W.Procent = mymath.procentF(CAV.cav, W.Procent);
    if (Clamp100(W.Procent)) W.error = true;
  } else {
    W.use_cv = false;
  }
  W.ProcentTXT = FormatFloat("#00.00%", W.Procent);

  // 16, 17
  W.Strata = Td - Tw;
  W.StrataTXT = Dur(W.Strata);
  W.StrataTXTex = Ph(fr::StrataTdTw) + " = " + W.StrataTXT;
  W.StrataTXTex2 = Ph(fr::Strata) + ": " + W.StrataTXT;
  W.legenda = Ph(fr::Tw) + " = " + Ph(fr::Tep) + " [" + Dur(Tw) + "]";
  W.legendaCV = W.use_cv ? "W%= CV[" + CAV.asString + "]  *  W[" + W.ProcentWithoutCvTXT + "] " : std::string();
  W.total_sec = Tw;

  // 18..20: quality
  const auto product = static_cast<int64_t>(std::nearbyint(sc.PB.produkt));
  const auto scrap = static_cast<int64_t>(std::nearbyint(static_cast<double>(sc.PB.braki)));
  J.Procent = HundredMinus(mymath.procent(product, scrap));
  J.error = Clamp100(J.Procent);
  J.ProcentTXT = FormatFloat("0.00%", J.Procent);
  J.produkt = static_cast<float>(sc.PB.produkt);
  J.produktAsStr = mystr.MyFormatFloat("## ### ##0.##", J.produkt);
  J.produktAsStrEx = Ph(fr::ProduktBrutto) + " = " + J.produktAsStr;
  J.braki = sc.PB.braki;
  J.brakiAsStr = sc.PB.brakiStr;
  J.brakiAsStrEx = Ph(fr::Braki) + " = " + J.brakiAsStr;
  J.legenda = Ph(fr::Braki) + " = " + Ph(fr::ProduktBrutto) + " [" + FormatFloat("0", J.produkt) + "] - " +
              Ph(fr::Braki) + " [" + FormatFloat("0", J.braki) + "]";
  J.pbTxt = J.produktAsStr + " - " + J.brakiAsStr;

  // 21, 22: OEE and TEEP
  const long double w = W.Procent, d = D.Procent, j = J.Procent, dt = D.total_procent;
  OEE.AsSingle = static_cast<float>((w / 100) * (d / 100) * (j / 100) * 100);
  OEE.AsString = FormatFloat(dwe.oee_format, OEE.AsSingle);
  OEE.TotalAsSingle = static_cast<float>((w / 100) * (dt / 100) * (j / 100) * 100);
  OEE.TotalAsString = FormatFloat(dwe.oee_format, OEE.TotalAsSingle);

  // 23: colour bands
  OEE.color = GetOEEColor(1, OEE.AsSingle);
  OEE.color2 = GetOEEColor(2, OEE.AsSingle);

  // 24: failures
  const int32_t n = sc.STData.counts[slotAW];
  UR.Awarii = n;
  UR.AwariiStr = std::to_string(n);
  if (n != 0) {
    UR.MTTR = RoundDiv(AW, n);
    UR.MTBF = RoundDiv(Tz, n);
  } else {
    UR.MTTR = 0;
    UR.MTBF = 0;
  }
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
