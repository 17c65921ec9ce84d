// The chart canvas and the chart-canvas forms of the drawing helpers. A
// chart paints on its own canvas (pen, brush, font, back mode) which in turn
// draws on the surface the chart is shown on; TTeeCanvas is that canvas,
// adapted to the TCanvas interface so the same painters run on it.
#pragma once

#include "graphics/uPLXG_CVHelper.h"

// Back mode of the chart canvas's text output.
enum class TCanvasBackMode : uint8_t { cbmTransparent, cbmOpaque };

class TTeeCanvas : public TCanvas {
 public:
  // surface: the canvas the chart is drawn on; it must outlive this object.
  explicit TTeeCanvas(TCanvas& surface) : surface_(surface) {}

  TCanvasBackMode BackMode() const { return backMode_; }
  void SetBackMode(TCanvasBackMode m);
  void SetBkMode(TBkMode m) override;

  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void TextOut(int32_t x, int32_t y, const std::string& text) override;
  int32_t TextWidth(const std::string& text) override;
  int32_t TextHeight(const std::string& text) override;
  TRect ClipRect() const override;

 private:
  // Hands the chart canvas's pen, brush, font and back mode to the surface.
  void Realize();

  TCanvas& surface_;
  TCanvasBackMode backMode_ = TCanvasBackMode::cbmOpaque;
};

// The same operations as on a plain canvas, through the chart canvas's pen,
// font and back mode.
void cvFrame(TTeeCanvas& cv, int32_t x, int32_t y, int32_t w, int32_t h);
void cvFrameColor(TTeeCanvas& cv, int32_t x, int32_t y, int32_t w, int32_t h, TColor color);
void cvSetFont(TTeeCanvas& cv, int32_t size, TColor color, bool bold);
void cvTransparent(TTeeCanvas& cv, bool on);
