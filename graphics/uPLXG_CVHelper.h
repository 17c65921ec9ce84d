// Canvas drawing helpers: a raster canvas interface of our own and the small
// drawing operations every picture of the system repeats (pen, brush and
// font set-up bundled with one primitive). Rectangles are always given as
// left, top, width, height. No GUI toolkit here: the platform layer
// implements TCanvas on a real paint device.
#pragma once

#include <cstdint>
#include <string>

#include "mes/uMES_Class_Tools.h"  // TColor ($00BBGGRR)

struct TPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  bool operator==(const TRect&) const = default;
};

// Members of the font style set.
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

// Background mode of text output: opaque fills the text cell with the brush
// colour before the text is drawn, transparent leaves it as it is.
enum class TBkMode : uint8_t { Transparent, Opaque };

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

// A raster canvas. The state (pen, brush, font, background mode, pen
// position) lives here; an implementation applies it when it draws. Every
// setter is virtual so that a canvas may watch state changes.
//
// Raster rules every implementation follows:
// - Rectangle(x1, y1, x2, y2) fills and outlines the pixels x1..x2-1 and
//   y1..y2-1 with the current brush and pen; reversed corners are put in
//   order first, so a rectangle with x2 < x1 covers x2..x1-1.
// - LineTo(x, y) draws from the pen position up to but not including (x, y),
//   then moves the pen position there. A pen of width w covers w pixels
//   across the line, from w/2 before it (integer division).
// - TextOut(x, y, text) puts the top left of the text cell at (x, y); in
//   opaque mode the cell (TextWidth x TextHeight) is first filled with the
//   brush colour. Texts are UTF-8.
// - Font sizes are points at 96 pixels per inch.
class TCanvas {
 public:
  virtual ~TCanvas() = default;

  virtual void SetPenColor(TColor c) { penColor_ = c; }
  virtual void SetPenWidth(int32_t w) { penWidth_ = w; }
  virtual void SetBrushColor(TColor c) { brushColor_ = c; }
  virtual void SetFontName(const std::string& name) { fontName_ = name; }
  virtual void SetFontSize(int32_t points) { fontSize_ = points; }
  virtual void SetFontColor(TColor c) { fontColor_ = c; }
  // Escapement in tenths of a degree, counter-clockwise.
  virtual void SetFontOrientation(int32_t tenths) { fontOrientation_ = tenths; }
  virtual void SetFontStyle(TFontStyles s) { fontStyle_ = s; }
  virtual void SetBkMode(TBkMode m) { bkMode_ = m; }

  TColor PenColor() const { return penColor_; }
  int32_t PenWidth() const { return penWidth_; }
  TColor BrushColor() const { return brushColor_; }
  const std::string& FontName() const { return fontName_; }
  int32_t FontSize() const { return fontSize_; }
  TColor FontColor() const { return fontColor_; }
  int32_t FontOrientation() const { return fontOrientation_; }
  TFontStyles FontStyle() const { return fontStyle_; }
  TBkMode BkMode() const { return bkMode_; }
  TPoint PenPos() const { return penPos_; }

  virtual void MoveTo(int32_t x, int32_t y) { penPos_ = {x, y}; }
  virtual void LineTo(int32_t x, int32_t y) = 0;
  virtual void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
  virtual void TextOut(int32_t x, int32_t y, const std::string& text) = 0;
  virtual int32_t TextWidth(const std::string& text) = 0;
  virtual int32_t TextHeight(const std::string& text) = 0;
  // The drawable area; for a bitmap its full size.
  virtual TRect ClipRect() const = 0;

 protected:
  TColor penColor_ = clBlack;
  int32_t penWidth_ = 1;
  TColor brushColor_ = clWhite;
  std::string fontName_ = "Arial";
  int32_t fontSize_ = 8;
  TColor fontColor_ = clBlack;
  int32_t fontOrientation_ = 0;
  TFontStyles fontStyle_ = 0;
  TBkMode bkMode_ = TBkMode::Opaque;
  TPoint penPos_;
};

// Outline through x..x+w and y..y+h inclusive, drawn as four line segments
// with the current pen.
void cvFrame(TCanvas& cv, int32_t x, int32_t y, int32_t w, int32_t h);
void cvFrameColor(TCanvas& cv, int32_t x, int32_t y, int32_t w, int32_t h, TColor color);
void cvFrameColorWidth(TCanvas& cv, int32_t x, int32_t y, int32_t w, int32_t h, TColor color, int32_t penWidth);
// Arial of the given size and colour, orientation 0; bold added or removed,
// the other style members kept.
void cvSetFont(TCanvas& cv, int32_t size, TColor color, bool bold);
void cvHLine(TCanvas& cv, int32_t x1, int32_t x2, int32_t y, TColor color, int32_t penWidth);
void cvVLine(TCanvas& cv, int32_t x, int32_t y1, int32_t y2, TColor color, int32_t penWidth);
// Rectangle(x, y, x+w, y+h) with the current pen and brush.
void cvBox(TCanvas& cv, int32_t x, int32_t y, int32_t w, int32_t h);
void cvBoxColor(TCanvas& cv, int32_t x, int32_t y, int32_t w, int32_t h, TColor fillColor, TColor lineColor);
void cvBoxColorWidth(TCanvas& cv, int32_t x, int32_t y, int32_t w, int32_t h, TColor fillColor, TColor lineColor,
                     int32_t penWidth);
// Fills the whole clip rectangle with color, bordered in black or (without
// blackFrame) white; leaves the pen black and 1 wide.
void cvClear(TCanvas& cv, bool blackFrame, TColor color);
void cvRectXYWH(TRect& rect, int32_t x, int32_t y, int32_t w, int32_t h);
// The length of a bar part: percent rounded (ties to even), capped at 100
// (no lower bound), times total, over 100, rounded (ties to even).
int32_t cvPercentOf(int32_t total, float percent);
void cvSetColors(TCanvas& cv, TColor brushColor, TColor penColor, int32_t penWidth);
// text at (x, y) in a temporary size and colour; returns its width at that
// size. The background mode is left transparent.
int32_t cvTextSize(TCanvas& cv, int32_t x, int32_t y, int32_t size, const std::string& text, TColor color);
// text1 at (x, y) in the current font colour, text2 at (x + dx, y) in color2.
void cvText2(TCanvas& cv, int32_t x, int32_t y, int32_t dx, const std::string& text1, const std::string& text2,
             TColor color2);
// text ending at x, in the current font.
void cvTextRight(TCanvas& cv, int32_t x, int32_t y, const std::string& text);
void cvTransparent(TCanvas& cv, bool on);
