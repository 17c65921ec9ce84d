// The canvas interface on Qt: a QPainter over any paint device (a QImage for
// the pictures, an SVG generator for vector export) or a painter already at
// work on a page of a document. Shapes follow the
// raster rules of TCanvas pixel for pixel (filled pixel rectangles, no
// antialiasing); text is placed by the top left of its cell, with font sizes
// in points at 96 dpi (pixel size = round(pt * 96 / 72)).
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <optional>
#include <vector>

#include "graphics/uPLXG_CVHelper.h"

// TColor ($00BBGGRR) to a Qt colour and back.
QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);
// The pixel size of a font of the given size in points at 96 dpi.
int FontPixelSize(int32_t points);
// The Qt font for a canvas font (the face, pixel size and style).
QFont CanvasFont(const std::string& name, int32_t points, TFontStyles style);

class TQPainterCanvas : public TCanvas {
 public:
  // Starts painting on device (which must outlive the canvas); clip is the
  // drawable area (the device's full size for a bitmap).
  TQPainterCanvas(QPaintDevice* device, const QRect& clip);
  // Paints through painter, active on its device (a page of a PDF), in its
  // coordinates as they are; End() gives the painter back in the state it
  // had. The same pixels as on a bitmap, drawn as few shapes as they can
  // be: the pixels of a line as runs of rectangles, and the rectangles filled
  // one after another in one colour as one path, rather than a command for
  // each pixel.
  TQPainterCanvas(QPainter& painter, const QRect& clip);
  ~TQPainterCanvas() override;

  // Ends painting; the device then holds the picture. Called by the
  // destructor when not called before. False when the device reports an error.
  bool End();

  void SetFontName(const std::string& name) override;
  void SetFontSize(int32_t points) override;
  void SetFontStyle(TFontStyles s) override;

  void LineTo(int32_t x, int32_t y) override;
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void TextOut(int32_t x, int32_t y, const std::string& text) override;
  int32_t TextWidth(const std::string& text) override;
  int32_t TextHeight(const std::string& text) override;
  TRect ClipRect() const override;

 private:
  // Fills the pixels x1..x2-1, y1..y2-1 (already in order), clipped to the
  // drawable area.
  void FillPixels(int64_t x1, int64_t y1, int64_t x2, int64_t y2, TColor c);
  // The rectangles gathered so far, filled as one path.
  void FillGathered();
  // A line of the current pen from a to b, b excluded.
  void PenLine(TPoint a, TPoint b);
  const QFont& Font();
  const QFontMetrics& Metrics();

  QPainter own_;  // on the device; inactive for a painter that was given
  QPainter* painter_;
  QRect clip_;
  bool gather_ = false;  // rectangles gathered by colour, lines as runs
  bool given_ = false;   // the painter's state was saved and is still to be restored
  std::vector<QRect> gathered_;
  TColor gatheredColor_ = 0;
  std::optional<QFont> font_;
  std::optional<QFontMetrics> metrics_;
};

// A canvas painting into a QImage (Format_RGB32) it is given; the whole
// image is the drawable area. An image with a device pixel ratio above 1 is
// painted in its device-independent coordinates, at its finer resolution.
class TQtCanvas : public TQPainterCanvas {
 public:
  explicit TQtCanvas(QImage& image)
      : TQPainterCanvas(&image, QRect(QPoint(0, 0), image.deviceIndependentSize().toSize())) {}
};
