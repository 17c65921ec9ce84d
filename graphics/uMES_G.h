// The OEE bar chart: a cascade of horizontal bars (ordered time, operating
// time, availability, performance, quality), each as long as the filled part
// of the bar above, with a small label box at the end of each bar.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "graphics/uPLXG_CVHelper.h"
#include "graphics/uPLXG_TEECVHelper.h"

struct tMOEEChartRange {
  int32_t d_p_min = 60;
  int32_t d_p_alarm = 40;
  int32_t w_p_min = 70;
  int32_t w_p_alarm = 50;
  int32_t j_p_min = 95;
  int32_t j_p_alarm = 90;
  TColor p_min_color = 0x00FFFF;
  TColor p_alarm_color = 0xB7B7FF;
  // Value colours; kept for users of the settings, not read by the chart.
  TColor v_zero = 0x808080;
  int32_t v_min = 50;
  int32_t v_alarm = 30;
  TColor v_min_color = 0x000000;
  TColor v_alarm_color = 0x0000FF;
  TColor v_color = 0x008000;
};

struct TMOEEChartSet {
  bool blink = false;
  int32_t bar_width = 150;
  int32_t bar_height = 17;
  int32_t cop_bar_height = 17;  // height of the ordered-time bar's label
  int32_t bar_o = 2;
  int32_t bar_o_cz = 2;  // not read by the drawing
  int32_t bar_cz_height = 17;
  std::string z_label;
  TColor bar_on_color = 0x808080;
  TColor bar_off_color = 0x6666FF;
  TColor bar_cop_off_color = 0xC0C0C0;
  TColor bar_z_color = 0x00FFFF;
  bool use_czas_operacyjny = true;
  bool use_czas_zamowiony = false;
  bool full_name = false;
  bool no_label = false;
  int32_t label_font_size = 9;
  int32_t label_width_long = 160;
  int32_t label_width_short = 65;
  TColor label_color = 0x00FFFF;
  bool label_frame = true;
  bool bar_no_frame = false;
  bool use_label_range = true;
  tMOEEChartRange range;
};

class TMOEEChart {
 public:
  TMOEEChartSet S;
  // Label anchor of each bar drawn: 0 Z, 1 COP, 2 D, 3 W, 4 J (5 unused).
  std::array<TPoint, 6> EndBarPos{};
  float COP = 0;
  float Dostepnosc = 0;
  float Wykorzystanie = 0;
  float Jakosc = 0;
  float oee = 0;

  // Stores the percentages; a value above 100 is stored as 100.
  void SetValues(float aCop, float aDostepnosc, float aWykorzystanie, float aJakosc, float aOEE);
  // Paints the cascade with its top left corner at (aX, aY); fills EndBarPos.
  void DrawOEEbmp(TCanvas& cv, int32_t aX, int32_t aY);
  // The same painting on a chart canvas, through its own forms of the helpers.
  void DrawOEEtee(TTeeCanvas& cv, int32_t aX, int32_t aY);

  // Label of bar index 0..4 (short or, with full_name, long).
  std::string LabelText(int index) const;
  // Label box colour of bar index 0..4 after the thresholds and blinking.
  TColor LabelColor(int index) const;
  int32_t LabelWidth() const;

 private:
  template <class Canvas>
  void Draw(Canvas& cv, int32_t aX, int32_t aY);
  template <class Canvas>
  void BarRect(Canvas& cv, int32_t left, int32_t top, int32_t right, int32_t bottom, TColor color);
  template <class Canvas>
  void DrawBar(Canvas& cv, int32_t percent, int32_t x, int32_t y, int32_t h, int32_t len, bool isCop);
  template <class Canvas>
  void DrawLabel(Canvas& cv, int32_t x, int32_t y, int32_t h, int index);
};
