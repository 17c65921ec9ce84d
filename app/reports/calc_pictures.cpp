/*
 * Paints the calculator's result pictures onto a canvas. DrawResult clears the picture and draws
 * the main cascade set up by SetMainChart. It then adds a caption box for each of the five bars,
 * placed at the chart's EndBarPos, so the chart must be drawn before its captions. Next come the D
 * x W x J = OEE line, a second cascade for TEEP, and the MTTR and MTBF lines. DrawSets stacks two
 * small cascades set up by SetSetChart and marks the set chosen by actb.
 */
#include "app/reports/calc_pictures.h"

#include <string>

#include "lib/PlxTranslation.h"
#include "lib/uPLXL.h"

namespace {

constexpr TColor kCaptionColor = 0xB0FFFF;  // light yellow
constexpr TColor kBlue = 0xFF0000;

// The main cascade: ordered time, operating time, availability, performance
// and quality as large bars without labels of their own.
void SetMainChart(TMOEEChart& c, const TMesOEE& o) {
  // Labels are turned off because DrawBarCaption draws its own boxes at the bars' ends.
  c.SetValues(o.COP.Procent, o.D.Procent, o.W.Procent, o.J.Procent, 0);
  c.S.no_label = true;
  c.S.bar_width = 420;
  c.S.bar_height = 60;
  c.S.bar_o = 6;
  c.S.cop_bar_height = 70;
  c.S.bar_cz_height = 70;
  c.S.z_label.clear();
  c.S.bar_z_color = 0xB78000;
  c.S.use_czas_operacyjny = true;
  c.S.use_czas_zamowiony = true;
}

// The small cascade of a stored set.
void SetSetChart(TMOEEChart& c, const TMesOEE& o) {
  c.SetValues(o.COP.Procent, o.D.Procent, o.W.Procent, o.J.Procent, 0);
  c.S.bar_width = 160;
  c.S.bar_height = 18;
  c.S.bar_o = 3;
  c.S.cop_bar_height = 18;
  c.S.bar_cz_height = 18;
  c.S.use_czas_operacyjny = true;
  c.S.use_czas_zamowiony = false;
}

struct Caption {
  const char* title;
  const char* subtitle;
  std::string percent;
  // These point into the TMesOEE given to CaptionOf, so a Caption must not outlive that object.
  const std::string* side[3];  // lines at y, y + 18 and y + 40; null for none
};

// Index 0 has an empty subtitle and a fixed "100%". Any index above 3 falls to the default case,
// which is why DrawBarCaption rejects anything beyond 4 first.
Caption CaptionOf(int index, const TMesOEE& o) {
  switch (index) {
    case 0: return {Tr("Czas zamówiony"), "", "100%", {&o.COP.CzasZamowionyAsTxtEx, nullptr, nullptr}};
    case 1:
      // (a caption box holds a short form of a long English name)
      return {TrC("podpis", "Czas operacyjny"),
              Tr("czasu zamówionego"),
              o.COP.ProcentTXT,
              {&o.COP.SecTXTex, &o.COP.RezerwaSecTxtEx, &o.COP.legenda}};
    case 2:
      return {
          Tr("Dostępność"), Tr("czasu operacyjnego"), o.D.ProcentTXT, {&o.D.SecTXTex, &o.D.StrataTXTex, &o.D.legenda}};
    case 3:
      return {Tr("Wykorzystanie"),
              Tr("czasu dostępnego"),
              o.W.ProcentTXT,
              {&o.W.SecTXTex, &o.W.StrataTXTex, &o.W.legendaCV}};
    default:
      return {Tr("Jakość"), Tr("dobrego produktu"), o.J.ProcentTXT, {&o.J.produktAsStrEx, &o.J.brakiAsStrEx, nullptr}};
  }
}

}  // namespace

void DrawBarCaption(TCanvas& cv, int index, const TMOEEChart& chart, const TMesOEE& oee) {
  // The guard also keeps the index inside EndBarPos, which is read at five positions.
  if (index < 0 || index > 4) return;
  const TPoint p = chart.EndBarPos[static_cast<size_t>(index)];
  const int32_t y = p.y;
  // The anchor of a bar of a wild length may lie anywhere: offsets wrap.
  auto X = [&](int32_t d) { return AddWrap32(p.x, d); };
  const Caption c = CaptionOf(index, oee);

  // The box is 120 wide, from x + 10 to x + 130. The short leader at y + 35 joins it to the bar's
  // end.
  cvSetColors(cv, kCaptionColor, clBlack, 1);
  cvHLine(cv, X(-5), X(10), y + 35, clBlack, 1);
  cvBox(cv, X(10), y, 120, 60);
  // Transparent text keeps the box's fill visible behind the letters.
  cvTransparent(cv, true);
  cvSetFont(cv, 10, clBlack, false);
  cv.TextOut(X(15), y + 3, c.title);
  cvSetFont(cv, 8, clBlack, false);
  cv.TextOut(X(15), y + 40, c.subtitle);
  cvSetFont(cv, 18, clBlack, false);
  cv.TextOut(X(15), y + 15, c.percent);
  // The divider at x + 135 separates the box from the side texts at x + 140. Null side lines are
  // skipped: index 0 has one and index 4 has two.
  cvVLine(cv, X(135), y, y + 59, clBlack, 2);
  if (c.side[0]) cvTextSize(cv, X(140), y, 11, *c.side[0], clBlack);
  if (c.side[1]) cvTextSize(cv, X(140), y + 18, 11, *c.side[1], clBlack);
  if (c.side[2]) cvTextSize(cv, X(140), y + 40, 9, *c.side[2], clBlack);
}

void DrawResult(TCanvas& cv, const TMesOEE& oee) {
  // Clearing the whole picture stops a repaint from leaving old bars behind.
  cvClear(cv, false, clWhite);

  {
    TMOEEChart chart;
    SetMainChart(chart, oee);
    chart.DrawOEEbmp(cv, 10, 0);
    // The captions must follow DrawOEEbmp, because they read EndBarPos from the chart just drawn.
    for (int i = 0; i <= 4; ++i) DrawBarCaption(cv, i, chart, oee);
  }

  cvTextSize(cv, 900, 195, 10,
             TrArgs("D: %1   x   W: %2   x   J: %3  =", {oee.D.ProcentTXT, oee.W.ProcentTXT, oee.J.ProcentTXT}),
             clBlack);
  cvTextSize(cv, 900, 210, 35, "OEE: " + oee.OEE.AsString, clBlack);

  {
    TMOEEChart teep;
    teep.S.bar_width = 200;
    teep.S.bar_height = 20;
    teep.S.bar_o = 3;
    teep.S.cop_bar_height = 70;
    teep.S.bar_cz_height = 70;
    teep.S.use_czas_operacyjny = false;
    teep.S.use_czas_zamowiony = false;
    // The TEEP cascade takes D.total_procent in place of D.Procent; its other values match the
    // main chart.
    teep.SetValues(oee.COP.Procent, oee.D.total_procent, oee.W.Procent, oee.J.Procent, 0);
    cvTextSize(cv, 900, 10, 11, "Total OEE ( TEEP )", clBlack);
    teep.DrawOEEbmp(cv, 900, 30);
    cvTextSize(cv, 910, 110, 16, "TEEP: " + oee.OEE.TotalAsString, clBlack);
    // The gap is computed from the AsSingle values, not parsed back from the texts.
    const long double gap =
        static_cast<long double>(oee.OEE.AsSingle) - static_cast<long double>(oee.OEE.TotalAsSingle);
    cvTextSize(cv, 910, 135, 10, "OEE - TEEP: " + FormatFloat("00.00%", gap), clBlack);
  }

  cvText2(cv, 900, 300, 220, Tr("MTTR - średni czas awarii"), oee.UR.MTTRStr, kBlue);
  cvText2(cv, 900, 320, 220, Tr("MTBF - średni czas pomiędzy awariami"), oee.UR.MTBFStr, kBlue);
}

void DrawSets(TCanvas& cv, const TMesOEE& a, const TMesOEE& b, uint8_t actb) {
  cvClear(cv, false, clWhite);
  // The marker bar stands beside set A only when actb is 0 and beside set B only when it is 1. Any
  // other value leaves both unmarked.
  if (actb == 0) cvBoxColor(cv, 1, 20, 6, 80, clBlack, clBlack);
  cvTextSize(cv, 10, 5, 8, Tr("Dane - zestaw A"), clBlack);
  {
    TMOEEChart chart;
    SetSetChart(chart, a);
    chart.DrawOEEbmp(cv, 10, 20);
  }
  if (actb == 1) cvBoxColor(cv, 1, 130, 7, 80, clBlack, clBlack);
  cvTextSize(cv, 10, 115, 8, Tr("Dane - zestaw B"), clBlack);
  {
    TMOEEChart chart;
    SetSetChart(chart, b);
    chart.DrawOEEbmp(cv, 10, 130);
  }
}
