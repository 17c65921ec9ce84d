#include "graphics/uPLXG_TEECVHelper.h"

#include "lib/uPLXL.h"

void TTeeCanvas::SetBackMode(TCanvasBackMode m) {
  back_mode_ = m;
  TCanvas::SetBkMode(m == TCanvasBackMode::cbmTransparent ? TBkMode::Transparent : TBkMode::Opaque);
}

void TTeeCanvas::SetBkMode(TBkMode m) {
  SetBackMode(m == TBkMode::Transparent ? TCanvasBackMode::cbmTransparent : TCanvasBackMode::cbmOpaque);
}

void TTeeCanvas::Realize() {
  TCanvas& s = surface_;
  if (s.PenColor() != pen_color_) s.SetPenColor(pen_color_);
  if (s.PenWidth() != pen_width_) s.SetPenWidth(pen_width_);
  if (s.BrushColor() != brush_color_) s.SetBrushColor(brush_color_);
  if (s.FontName() != font_name_) s.SetFontName(font_name_);
  if (s.FontSize() != font_size_) s.SetFontSize(font_size_);
  if (s.FontColor() != font_color_) s.SetFontColor(font_color_);
  if (s.FontOrientation() != font_orientation_) s.SetFontOrientation(font_orientation_);
  if (s.FontStyle() != font_style_) s.SetFontStyle(font_style_);
  if (s.BkMode() != bk_mode_) s.SetBkMode(bk_mode_);
}

void TTeeCanvas::MoveTo(int32_t x, int32_t y) {
  TCanvas::MoveTo(x, y);
  surface_.MoveTo(x, y);
}

void TTeeCanvas::LineTo(int32_t x, int32_t y) {
  Realize();
  if (surface_.PenPos() != pen_pos_) surface_.MoveTo(pen_pos_.x, pen_pos_.y);
  surface_.LineTo(x, y);
  pen_pos_ = {x, y};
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
