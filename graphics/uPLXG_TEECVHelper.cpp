/*
 * Adapts a surface canvas it does not own into a chart canvas with its own pen, brush, font, back
 * mode and pen position. Each drawing or measuring call runs Realize, which copies only the
 * differing properties to the surface, and then forwards the call.
 */
#include "graphics/uPLXG_TEECVHelper.h"

#include "lib/uPLXL.h"

void TTeeCanvas::SetBackMode(TCanvasBackMode m) {
  backMode_ = m;
  // Calls the base setter by name: the virtual SetBkMode below calls back here, so an unqualified
  // call would recurse without end.
  TCanvas::SetBkMode(m == TCanvasBackMode::cbmTransparent ? TBkMode::Transparent : TBkMode::Opaque);
}

void TTeeCanvas::SetBkMode(TBkMode m) {
  SetBackMode(m == TBkMode::Transparent ? TCanvasBackMode::cbmTransparent : TCanvasBackMode::cbmOpaque);
}

void TTeeCanvas::Realize() {
  TCanvas& s = surface_;
  // Only properties that differ are set, so a call on a surface already in step sets nothing.
  if (s.PenColor() != penColor_) s.SetPenColor(penColor_);
  if (s.PenWidth() != penWidth_) s.SetPenWidth(penWidth_);
  if (s.BrushColor() != brushColor_) s.SetBrushColor(brushColor_);
  if (s.FontName() != fontName_) s.SetFontName(fontName_);
  if (s.FontSize() != fontSize_) s.SetFontSize(fontSize_);
  if (s.FontColor() != fontColor_) s.SetFontColor(fontColor_);
  if (s.FontOrientation() != fontOrientation_) s.SetFontOrientation(fontOrientation_);
  if (s.FontStyle() != fontStyle_) s.SetFontStyle(fontStyle_);
  if (s.BkMode() != bkMode_) s.SetBkMode(bkMode_);
}

void TTeeCanvas::MoveTo(int32_t x, int32_t y) {
  TCanvas::MoveTo(x, y);
  surface_.MoveTo(x, y);
}

void TTeeCanvas::LineTo(int32_t x, int32_t y) {
  Realize();
  // The surface's pen may have moved since the last call, so it is put back at this canvas's
  // position first.
  if (surface_.PenPos() != penPos_) surface_.MoveTo(penPos_.x, penPos_.y);
  surface_.LineTo(x, y);
  penPos_ = {x, y};
}

void TTeeCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Realize();
  surface_.Rectangle(x1, y1, x2, y2);
}

void TTeeCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  Realize();
  surface_.TextOut(x, y, text);
}

int32_t TTeeCanvas::TextWidth(const std::string& text) {
  Realize();
  return surface_.TextWidth(text);
}

int32_t TTeeCanvas::TextHeight(const std::string& text) {
  Realize();
  return surface_.TextHeight(text);
}

TRect TTeeCanvas::ClipRect() const { return surface_.ClipRect(); }

// The chart canvas is a canvas: the forms below do what the plain ones do,
// on the chart canvas's own state.
void cvFrame(TTeeCanvas& cv, int32_t x, int32_t y, int32_t w, int32_t h) {
  // The cast picks the plain-canvas overload; without it this call would select itself and
  // recurse.
  cvFrame(static_cast<TCanvas&>(cv), x, y, w, h);
}

void cvFrameColor(TTeeCanvas& cv, int32_t x, int32_t y, int32_t w, int32_t h, TColor color) {
  cv.SetPenColor(color);
  cvFrame(cv, x, y, w, h);
}

void cvSetFont(TTeeCanvas& cv, int32_t size, TColor color, bool bold) {
  cvSetFont(static_cast<TCanvas&>(cv), size, color, bold);
}

void cvTransparent(TTeeCanvas& cv, bool on) {
  cv.SetBackMode(on ? TCanvasBackMode::cbmTransparent : TCanvasBackMode::cbmOpaque);
}
