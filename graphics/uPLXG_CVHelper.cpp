/*
 * Each helper sets pen, brush or font state on the canvas and then issues one primitive, leaving
 * the new state in place for later drawing. Widths and heights become right and bottom edges
 * through wrapping addition, and cvPercentOf turns a percentage into a pixel length.
 */
#include "graphics/uPLXG_CVHelper.h"

#include <cmath>

#include "lib/uPLXL.h"

// Coordinates wrap around in 32 bits instead of overflowing.
static int32_t Add(int32_t a, int32_t b) { return AddWrap32(a, b); }

void cvFrame(TCanvas& cv, int32_t x, int32_t y, int32_t w, int32_t h) {
  cv.MoveTo(x, y);
  cv.LineTo(Add(x, w), y);
  cv.LineTo(Add(x, w), Add(y, h));
  cv.LineTo(x, Add(y, h));
  // Returning to (x, y) closes the outline; since each LineTo leaves out its end point, that
  // corner was already drawn by the first segment.
  cv.LineTo(x, y);
}

void cvFrameColor(TCanvas& cv, int32_t x, int32_t y, int32_t w, int32_t h, TColor color) {
  cv.SetPenColor(color);
  cvFrame(cv, x, y, w, h);
}

void cvFrameColorWidth(TCanvas& cv, int32_t x, int32_t y, int32_t w, int32_t h, TColor color, int32_t penWidth) {
  cv.SetPenColor(color);
  cv.SetPenWidth(penWidth);
  cvFrame(cv, x, y, w, h);
}

void cvSetFont(TCanvas& cv, int32_t size, TColor color, bool bold) {
  cv.SetFontName("Arial");
  cv.SetFontSize(size);
  cv.SetFontColor(color);
  cv.SetFontOrientation(0);
  const TFontStyles s = cv.FontStyle();
  // Only the bold bit changes: a style of bold and italic (3) with bold false becomes italic (2).
  cv.SetFontStyle(bold ? static_cast<TFontStyles>(s | fsBold) : static_cast<TFontStyles>(s & ~fsBold));
}

void cvHLine(TCanvas& cv, int32_t x1, int32_t x2, int32_t y, TColor color, int32_t penWidth) {
  cv.SetPenColor(color);
  cv.SetPenWidth(penWidth);
  cv.MoveTo(x1, y);
  // By the LineTo rule, the pixel at x2 itself is not drawn.
  cv.LineTo(x2, y);
}

void cvVLine(TCanvas& cv, int32_t x, int32_t y1, int32_t y2, TColor color, int32_t penWidth) {
  cv.SetPenColor(color);
  cv.SetPenWidth(penWidth);
  cv.MoveTo(x, y1);
  cv.LineTo(x, y2);
}

void cvBox(TCanvas& cv, int32_t x, int32_t y, int32_t w, int32_t h) { cv.Rectangle(x, y, Add(x, w), Add(y, h)); }

void cvBoxColor(TCanvas& cv, int32_t x, int32_t y, int32_t w, int32_t h, TColor fillColor, TColor lineColor) {
  cv.SetBrushColor(fillColor);
  cv.SetPenColor(lineColor);
  cvBox(cv, x, y, w, h);
}

void cvBoxColorWidth(TCanvas& cv, int32_t x, int32_t y, int32_t w, int32_t h, TColor fillColor, TColor lineColor,
                     int32_t penWidth) {
  cv.SetBrushColor(fillColor);
  cv.SetPenColor(lineColor);
  cv.SetPenWidth(penWidth);
  cvBox(cv, x, y, w, h);
}

void cvClear(TCanvas& cv, bool blackFrame, TColor color) {
  cv.SetBrushColor(color);
  cv.SetPenColor(blackFrame ? clBlack : clWhite);
  const TRect r = cv.ClipRect();
  // The pen width is not set before this rectangle, so the border uses whatever width was current.
  cv.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
  cv.SetPenColor(clBlack);
  cv.SetPenWidth(1);
}

void cvRectXYWH(TRect& rect, int32_t x, int32_t y, int32_t w, int32_t h) {
  rect.Left = x;
  rect.Top = y;
  rect.Right = Add(x, w);
  rect.Bottom = Add(y, h);
}

int32_t cvPercentOf(int32_t total, float percent) {
  long double r = std::nearbyint(static_cast<long double>(percent));
  if (r > 100) r = 100;
  // A percentage below the 32-bit range keeps its low 32 bits, as an integer
  // assignment of the rounded value would; never undefined.
  constexpr long double kInt64Limit = 9.2233720368547758e18L;
  // NaN and minus infinity give 0; plus infinity was already capped to 100 above.
  const int32_t p = (r == r && r > -kInt64Limit) ? Low32(static_cast<int64_t>(r)) : 0;
  const int32_t product = MulWrap32(total, p);
  // Example: total 150 at 72.5% rounds the percentage to 72, and 150 * 72 = 10800 gives 108; at
  // -5% the result is -7.5, which rounds to -8.
  return static_cast<int32_t>(std::nearbyint(static_cast<long double>(product) / 100.0L));
}

void cvSetColors(TCanvas& cv, TColor brushColor, TColor penColor, int32_t penWidth) {
  cv.SetBrushColor(brushColor);
  cv.SetPenColor(penColor);
  cv.SetPenWidth(penWidth);
}

int32_t cvTextSize(TCanvas& cv, int32_t x, int32_t y, int32_t size, const std::string& text, TColor color) {
  const TColor oldColor = cv.FontColor();
  const int32_t oldSize = cv.FontSize();
  cv.SetFontSize(size);
  cv.SetFontColor(color);
  cv.SetBkMode(TBkMode::Transparent);
  cv.TextOut(x, y, text);
  // The width is measured before the old size is restored, so it matches the text just drawn.
  const int32_t w = cv.TextWidth(text);
  cv.SetFontColor(oldColor);
  cv.SetFontSize(oldSize);
  return w;
}

void cvText2(TCanvas& cv, int32_t x, int32_t y, int32_t dx, const std::string& text1, const std::string& text2,
             TColor color2) {
  cv.TextOut(x, y, text1);
  const TColor oldColor = cv.FontColor();
  cv.SetFontColor(color2);
  // text2 starts at the fixed offset dx rather than after text1's measured width, so with a small
  // dx the two texts overlap.
  cv.TextOut(Add(x, dx), y, text2);
  cv.SetFontColor(oldColor);
}

void cvTextRight(TCanvas& cv, int32_t x, int32_t y, const std::string& text) {
  // The cell starts at x minus the text width, so its right edge lands at x; the subtraction wraps
  // like Add.
  cv.TextOut(SubWrap32(x, cv.TextWidth(text)), y, text);
}

void cvTransparent(TCanvas& cv, bool on) { cv.SetBkMode(on ? TBkMode::Transparent : TBkMode::Opaque); }
