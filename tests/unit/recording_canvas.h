// A canvas that draws nothing and records every call with the state the
// call saw, for checking what the drawing operations change and in which
// order they draw. Text metrics are synthetic: every UTF-8 character is as
// wide as the font size in points, a text cell twice the size high.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/uPLXG_CVHelper.h"

class RecordingCanvas : public TCanvas {
 public:
  explicit RecordingCanvas(int32_t w = 100, int32_t h = 50) : w_(w), h_(h) {}

  // One line per call: state changes as "Name=value", drawing calls with the
  // pen, brush, font and background they were drawn with.
  std::vector<std::string> log;
  // Only the drawing calls (MoveTo, LineTo, Rectangle, TextOut).
  std::vector<std::string> draws;

  void SetPenColor(TColor c) override {
    Note("PenColor=" + Hex(c));
    TCanvas::SetPenColor(c);
  }
  void SetPenWidth(int32_t w) override {
    Note("PenWidth=" + std::to_string(w));
    TCanvas::SetPenWidth(w);
  }
  void SetBrushColor(TColor c) override {
    Note("BrushColor=" + Hex(c));
    TCanvas::SetBrushColor(c);
  }
  void SetFontName(const std::string& n) override {
    Note("FontName=" + n);
    TCanvas::SetFontName(n);
  }
  void SetFontSize(int32_t s) override {
    Note("FontSize=" + std::to_string(s));
    TCanvas::SetFontSize(s);
  }
  void SetFontColor(TColor c) override {
    Note("FontColor=" + Hex(c));
    TCanvas::SetFontColor(c);
  }
  void SetFontOrientation(int32_t o) override {
    Note("FontOrientation=" + std::to_string(o));
    TCanvas::SetFontOrientation(o);
  }
  void SetFontStyle(TFontStyles s) override {
    Note("FontStyle=" + std::to_string(s));
    TCanvas::SetFontStyle(s);
  }
  void SetBkMode(TBkMode m) override {
    Note(std::string("BkMode=") + (m == TBkMode::Transparent ? "transparent" : "opaque"));
    TCanvas::SetBkMode(m);
  }

  void MoveTo(int32_t x, int32_t y) override {
    Draw("MoveTo(" + std::to_string(x) + "," + std::to_string(y) + ")");
    TCanvas::MoveTo(x, y);
  }
  void LineTo(int32_t x, int32_t y) override {
    Draw("LineTo(" + std::to_string(x) + "," + std::to_string(y) + ") pen " + Hex(penColor_) + "/" +
         std::to_string(penWidth_));
    penPos_ = {x, y};
  }
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    Draw("Rectangle(" + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
         std::to_string(y2) + ") pen " + Hex(penColor_) + "/" + std::to_string(penWidth_) + " brush " +
         Hex(brushColor_));
  }
  void TextOut(int32_t x, int32_t y, const std::string& text) override {
    Draw("TextOut(" + std::to_string(x) + "," + std::to_string(y) + ",\"" + text + "\") " + FontDesc() +
         (bkMode_ == TBkMode::Transparent ? " transparent" : " opaque brush " + Hex(brushColor_)));
  }
  int32_t TextWidth(const std::string& text) override { return Chars(text) * fontSize_; }
  int32_t TextHeight(const std::string&) override { return 2 * fontSize_; }
  TRect ClipRect() const override { return {0, 0, w_, h_}; }

  std::string FontDesc() const {
    std::string s = fontName_ + " " + std::to_string(fontSize_) + " " + Hex(fontColor_);
    if (fontStyle_ & fsBold) s += " bold";
    if (fontStyle_ & fsItalic) s += " italic";
    if (fontOrientation_ != 0) s += " rot" + std::to_string(fontOrientation_);
    return s;
  }
  static std::string Hex(TColor c) {
    char b[16];
    std::snprintf(b, sizeof b, "$%06X", c);
    return b;
  }
  static int32_t Chars(const std::string& s) {
    int32_t n = 0;
    for (unsigned char c : s)
      if ((c & 0xC0) != 0x80) ++n;
    return n;
  }
  void Clear() {
    log.clear();
    draws.clear();
  }

 private:
  void Note(const std::string& s) { log.push_back(s); }
  void Draw(const std::string& s) {
    log.push_back(s);
    draws.push_back(s);
  }
  int32_t w_, h_;
};
