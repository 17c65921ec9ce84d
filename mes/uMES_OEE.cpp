#include "mes/uMES_OEE.h"

#include <cmath>

#include "core/uPLX_CORE.h"
#include "core/uPLX_Lang.h"
#include "lib/uPLXL.h"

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
  const int64_t PP = T[0], PM = T[1], PZ = T[2], US = T[3], PN = T[4], AW = T[5], PZpn = T[11], USpn = T[12];
  const uint8_t pm = dwe.przezbrajanie_tryb;
  const uint8_t um = dwe.ustawianie_tryb;

  // 2: ordered time
  const int64_t Tz = sc.ST.suma;
  COP.czas_zamowiony = Tz;
  COP.CzasZamowionyAsTxt = Dur(Tz);
  COP.CzasZamowionyAsTxtEx = Ph(260) + " = " + COP.CzasZamowionyAsTxt;

  // 3: base time
  COP.CzasBazowyAsTxt = Dur(dwe.CzasBazowy);
  COP.delta_z_b = dwe.CzasBazowy - Tz;
  COP.delta_z_b_str = dwe.CzasBazowy > Tz ? Dur(COP.delta_z_b) : "-" + Dur(std::llabs(COP.delta_z_b));

  // 4: reserve
  int64_t R = PP + PM;
  std::string leg = Ph(282) + " = " + Ph(260);
  if (PP != 0) leg += " - " + Ph(262) + " [" + sc.ST.time_str[0] + "] ";
  if (PM != 0) leg += " - " + Ph(264) + " [" + sc.ST.time_str[1] + "] ";
  if (pm == 0) {
    R += PZ;
    if (PZ != 0) leg += " - " + Ph(270) + " [" + Dur(PZ) + "] ";
  } else if (pm == 2 || pm == 3) {
    R += PZ - PZpn;
    if (PZ - PZpn != 0) leg += " - " + Ph(272) + " [" + Dur(PZ - PZpn) + "]";
  }
  if (um == 0) {
    R += US;
    if (US != 0) leg += " - " + Ph(276) + " [" + Dur(US) + "] ";
  } else if (um == 2 || um == 3) {
    R += US - USpn;
    if (US - USpn != 0) leg += " - " + Ph(278) + " [" + Dur(US - USpn) + "]";
  }

  // 5, 6: operating time
  const int64_t Top = Tz - R;
  COP.Sec = Top;
  COP.SecTXT = Dur(Top);
  COP.SecTXTex = Ph(282) + " = " + COP.SecTXT;
  COP.RezerwaSec = Tz - Top;
  COP.RezerwaSecTxt = Dur(COP.RezerwaSec);
  COP.RezerwaSecTxtEx = Ph(294) + " = " + COP.RezerwaSecTxt;
  COP.RezerwaSecTxtEx2 = Ph(294) + ": " + COP.RezerwaSecTxt;
  COP.Procent = mymath.procent(Tz, Top);
  COP.ProcentTXT = FormatFloat("#00.00%", COP.Procent);
  COP.legenda = leg;
  COP.total_sec = Tz;

  // 7: availability losses
  int64_t L = PN + AW;
  std::string dleg = Ph(284) + " = " + Ph(282);
  if (PN != 0) dleg += " - " + Ph(266) + " [" + sc.ST.time_str[4] + "] ";
  if (AW != 0) dleg += " - " + Ph(268) + " [" + sc.ST.time_str[5] + "] ";
  if (pm == 1) {
    L += PZ;
    if (PZ != 0) dleg += " - " + Ph(270) + " [" + Dur(PZ) + "] ";
  } else if ((pm == 2 || pm == 3) && PZpn != 0) {
    L += PZpn;
    dleg += " - " + Ph(274) + " [" + Dur(PZpn) + "] ";
  }
  if (um == 1) {
    L += US;
    if (US != 0) dleg += " - " + Ph(276) + " [" + Dur(US) + "] ";
  } else if ((um == 2 || um == 3) && USpn != 0) {
    L += USpn;
    dleg += " - " + Ph(280) + " [" + Dur(USpn) + "] ";
  }
  D.legenda = dleg;

  // 8..10: available time and availability
  const int64_t Td = Top - L;
  D.Sec = Td;
  D.SecTXT = Dur(Td);
  D.SecTXTex = Ph(284) + " = " + D.SecTXT;
  D.Procent = HundredMinus(mymath.procent(Top, L));
  D.error = Clamp100(D.Procent);
  D.ProcentTXT = FormatFloat("#00.00%", D.Procent);
  D.Strata = Top - Td;
  D.StrataTXT = Dur(D.Strata);
  D.StrataTXTex = Ph(295) + " = " + D.StrataTXT;
  D.StrataTXTex2 = Ph(297) + ": " + D.StrataTXT;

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
  const int64_t Tw = T[6];
  W.Sec = Tw;
  W.SecTXT = Dur(Tw);
  W.SecTXTex = Ph(286) + " = " + W.SecTXT;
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
  W.StrataTXTex = Ph(296) + " = " + W.StrataTXT;
  W.StrataTXTex2 = Ph(297) + ": " + W.StrataTXT;
  W.legenda = Ph(286) + " = " + Ph(288) + " [" + Dur(Tw) + "]";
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
  J.produktAsStrEx = Ph(292) + " = " + J.produktAsStr;
  J.braki = sc.PB.braki;
  J.brakiAsStr = sc.PB.brakiStr;
  J.brakiAsStrEx = Ph(315) + " = " + J.brakiAsStr;
  J.legenda = Ph(315) + " = " + Ph(292) + " [" + FormatFloat("0", J.produkt) + "] - " + Ph(315) + " [" +
              FormatFloat("0", J.braki) + "]";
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
  const int32_t n = sc.STData.counts[5];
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
  static constexpr Line kFirst[] = {{260, 261, 258}, {282, 283, 0}, {284, 285, 0}, {286, 287, 0}};
  static constexpr Line kSecond[] = {{262, 263, 257}, {264, 265, 257}, {266, 267, 256}, {268, 269, 256},
                                     {270, 271, 0},   {272, 273, 257}, {274, 275, 256}, {276, 277, 0},
                                     {278, 279, 257}, {280, 281, 256}};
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
    case 2: return Ph(477) + ModeTime(dwe.przebrajanie_time);
    case 3: return Ph(478) + ModeTime(dwe.przebrajanie_time_task);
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
    case 2: return Ph(479) + ModeTime(dwe.ustawianie_time);
    case 3: return Ph(480) + ModeTime(dwe.ustawianie_time_task);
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
