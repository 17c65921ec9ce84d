/*
 * Draws the OEE cascade on either canvas type through one template. SetValues stores the capped
 * percentages. Draw then lays the bars out from top to bottom, each bar's length being the
 * previous bar's length times its own percentage, and DrawLabel puts a tick, a coloured box and
 * the text at the end of each bar. LabelText and LabelColor read only S and the stored values.
 */
#include "graphics/uMES_G.h"

#include <cmath>

#include "core/uPLX_CORE.h"
#include "lib/PlxTranslation.h"
#include "lib/uPLXL.h"
#include "mes/uMES_Phrases.h"

namespace {

// Nearest integer, ties to even, kept to 32 bits the way a 64-bit result is
// narrowed to a 32-bit integer (low 32 bits); never undefined for huge values.
int32_t RoundTo32(long double v) {
  // Example: 109.5 gives 110 and 108.5 gives 108; a result beyond the int64 range becomes 0, so
  // the cast below is always defined.
  const long double r = std::nearbyint(v);
  if (!(r == r)) return 0;  // NaN
  constexpr long double kLimit = 9.2233720368547758e18L;
  if (r >= kLimit || r <= -kLimit) return 0;
  return Low32(static_cast<int64_t>(r));
}

// Positions wrap around in 32 bits like the lengths they are made of.
int32_t Add(int32_t a, int32_t b) { return AddWrap32(a, b); }

}  // namespace

void TMOEEChart::SetValues(float aCop, float aDostepnosc, float aWykorzystanie, float aJakosc, float aOEE) {
  auto limited = [](float v) { return v > 100.0f ? 100.0f : v; };
  COP = limited(aCop);
  Dostepnosc = limited(aDostepnosc);
  Wykorzystanie = limited(aWykorzystanie);
  Jakosc = limited(aJakosc);
  oee = limited(aOEE);
}

int32_t TMOEEChart::LabelWidth() const { return S.full_name ? S.label_width_long : S.label_width_short; }

std::string TMOEEChart::LabelText(int index) const {
  const bool full = S.full_name;
  // A translation gives the words; the number is written by the picture
  // here, which no translation changes.
  const auto percent = [full](double v) { return FormatFloat(full ? "#0.00%" : "#0.0%", v); };
  // Short labels of bars 2 to 4 take their word from the phrase store through frazaFCH and always
  // show one decimal, whatever full_name says.
  const auto phrase = [](int32_t nr, double v) { return plx_core().LANG.frazaFCH(nr) + ":" + FormatFloat("#0.0%", v); };
  switch (index) {
    case 0: return full ? Tr("Czas Zamówiony: 100%") : Tr("Z:100%");
    case 1: return full ? TrArgs("Czas Operacyjny: %1", {percent(COP)}) : TrArgs("O:%1", {percent(COP)});
    case 2: return full ? TrArgs("DOSTĘPNOŚĆ: %1", {percent(Dostepnosc)}) : phrase(mes_fraza::Dostepnosc, Dostepnosc);
    case 3:
      return full ? TrArgs("WYKORZYSTANIE: %1", {percent(Wykorzystanie)})
                  : phrase(mes_fraza::Wykorzystanie, Wykorzystanie);
    case 4: return full ? TrArgs("JAKOŚĆ: %1", {percent(Jakosc)}) : phrase(mes_fraza::Jakosc, Jakosc);
    default: return {};
  }
}

TColor TMOEEChart::LabelColor(int index) const {
  if (!S.use_label_range) return S.label_color;
  TColor c = S.label_color;
  // Example with d_p_min 60 and d_p_alarm 40: availability 45 gives p_min_color, 40 or less gives
  // p_alarm_color, and anything above 60 keeps the plain label colour.
  auto band = [&](float v, int32_t vmin, int32_t valarm) {
    if (v <= static_cast<float>(vmin))
      c = v <= static_cast<float>(valarm) ? S.range.p_alarm_color : S.range.p_min_color;
  };
  switch (index) {
    case 2: band(Dostepnosc, S.range.d_p_min, S.range.d_p_alarm); break;
    case 3: band(Wykorzystanie, S.range.w_p_min, S.range.w_p_alarm); break;
    case 4: band(Jakosc, S.range.j_p_min, S.range.j_p_alarm); break;
    default: break;
  }
  // The alarm colour appears only while blink is set; otherwise the box stays in the plain label
  // colour.
  if (c == S.range.p_alarm_color && !S.blink) c = S.label_color;
  return c;
}

template <class Canvas>
void TMOEEChart::BarRect(Canvas& cv, int32_t left, int32_t top, int32_t right, int32_t bottom, TColor color) {
  cv.SetPenColor(S.bar_no_frame ? color : clBlack);
  cv.SetBrushColor(color);
  cv.SetPenWidth(1);
  cv.Rectangle(left, top, right, bottom);
}

template <class Canvas>
void TMOEEChart::DrawBar(Canvas& cv, int32_t percent, int32_t x, int32_t y, int32_t h, int32_t len, bool isCop) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  // The whole length is painted in the off colour first, and the filled part is painted over it
  // from the left.
  BarRect(cv, x, y, Add(x, len), Add(y, h), isCop ? S.bar_cop_off_color : S.bar_off_color);
  if (percent != 0) {
    // Example: len 150 at 73% gives 10950 / 100 = 109.5, which rounds to 110.
    const int32_t filled = RoundTo32(static_cast<long double>(MulWrap32(len, percent)) / 100.0L);
    BarRect(cv, x, y, Add(x, filled), Add(y, h), S.bar_on_color);
  }
}

template <class Canvas>
void TMOEEChart::DrawLabel(Canvas& cv, int32_t x, int32_t y, int32_t h, int index) {
  cvSetFont(cv, S.label_font_size, clBlack, false);
  const std::string text = LabelText(index);
  const int32_t w = LabelWidth();
  // The anchor is stored before the no_label check, so EndBarPos is filled even when no label is
  // painted.
  EndBarPos[static_cast<size_t>(index)] = {Add(x, 5), y};
  if (S.no_label) return;
  const int32_t mid = y + h / 2;
  cv.SetPenColor(clBlack);
  cv.MoveTo(x, mid);
  cv.LineTo(Add(x, 5), mid);
  cv.SetBrushColor(LabelColor(index));
  // The box runs from the tick's end to x + w, so its width is the label width less the 5-pixel
  // tick.
  if (S.label_frame) cv.Rectangle(Add(x, 5), y, Add(x, w), y + h);
  cvTransparent(cv, true);
  const int32_t th = cv.TextHeight(text);
  cv.TextOut(Add(x, 9), y + (h - th) / 2, text);
  cvTransparent(cv, false);
}

template <class Canvas>
void TMOEEChart::Draw(Canvas& cv, int32_t aX, int32_t aY) {
  int32_t y = aY;
  if (S.use_czas_zamowiony) {
    BarRect(cv, aX, y, aX + S.bar_width, aY + S.bar_cz_height, S.bar_z_color);
    // The label's height is cop_bar_height, which may differ from this bar's own bar_cz_height.
    DrawLabel(cv, aX + S.bar_width, y, S.cop_bar_height, 0);
    cvSetFont(cv, 8, clBlack, false);
    cvTransparent(cv, true);
    cv.TextOut(aX + 4, y + 2, S.z_label);
    y = y + S.bar_cz_height + S.bar_o;
  }
  int32_t l1;
  if (S.use_czas_operacyjny) {
    DrawBar(cv, RoundTo32(COP), aX, y, S.bar_height, S.bar_width, true);
    DrawLabel(cv, aX + S.bar_width, y, S.bar_height, 1);
    y = y + S.bar_height + S.bar_o;
    // The next bar's length comes from the unrounded COP, while the fill above used the rounded
    // value. Example: bar_width 150 and COP 80 give l1 = 120.
    l1 = RoundTo32(static_cast<long double>(S.bar_width) / 100.0L * COP);
  } else {
    // Without the operating-time bar, the availability bar gets the full width.
    l1 = RoundTo32(static_cast<long double>(S.bar_width) / 100.0L * 100.0L);
  }
  if (l1 > S.bar_width) l1 = S.bar_width;

  DrawBar(cv, RoundTo32(Dostepnosc), aX, y, S.bar_height, l1, false);
  DrawLabel(cv, Add(aX, l1), y, S.bar_height, 2);
  y = y + S.bar_height + S.bar_o;
  // Example: l1 = 120 and availability 50 give l2 = 60; performance 75 then gives l3 = 45.
  const int32_t l2 = RoundTo32(static_cast<long double>(l1) / 100.0L * Dostepnosc);

  DrawBar(cv, RoundTo32(Wykorzystanie), aX, y, S.bar_height, l2, false);
  DrawLabel(cv, Add(aX, l2), y, S.bar_height, 3);
  y = y + S.bar_height + S.bar_o;
  const int32_t l3 = RoundTo32(static_cast<long double>(l2) / 100.0L * Wykorzystanie);

  DrawBar(cv, RoundTo32(Jakosc), aX, y, S.bar_height, l3, false);
  DrawLabel(cv, Add(aX, l3), y, S.bar_height, 4);
}

// Both entry points instantiate the same Draw, so the two canvases get the same geometry.
void TMOEEChart::DrawOEEbmp(TCanvas& cv, int32_t aX, int32_t aY) { Draw(cv, aX, aY); }

void TMOEEChart::DrawOEEtee(TTeeCanvas& cv, int32_t aX, int32_t aY) { Draw(cv, aX, aY); }
