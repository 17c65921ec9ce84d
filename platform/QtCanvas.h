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
#include <QPixmap>
#include <QRegion>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/uPLXG_CVHelper.h"

// TColor ($00BBGGRR) to a Qt colour and back.
QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);
// The pixel size of a font of the given size in points at 96 dpi.
int FontPixelSize(int32_t points);
// The Qt font for a canvas font (the face, pixel size and style).
QFont CanvasFont(const std::string& name, int32_t points, TFontStyles style);

// The fonts of a canvas with their metrics and the texts measured and shaped
// in them, kept from one painting to the next by whoever paints the same
// picture again and again (the window's picture controls): a text painted
// before is neither measured nor shaped anew. A canvas without one keeps its
// own for the one picture. Of one thread only, as Qt's fonts are.
class CanvasTextCache {
 public:
  CanvasTextCache();
  ~CanvasTextCache();
  CanvasTextCache(const CanvasTextCache&) = delete;
  CanvasTextCache& operator=(const CanvasTextCache&) = delete;

  // The number of texts held. A painting that starts with more than a
  // picture shows keeps only the texts of the painting before it.
  size_t size() const { return texts_; }

  struct Text;
  struct Font;

 private:
  friend class QPainterCanvas;
  // The font of this face, size and style, with its metrics on device.
  const std::shared_ptr<Font>& FontOf(const std::string& name, int32_t points, TFontStyles style,
                                      const QPaintDevice* device);
  // A painting starts: forgets what the painting before did not use once
  // the cache holds more than a picture needs.
  void Start();

  struct FontEntry {
    std::string name;
    int32_t points;
    TFontStyles style;
    int dpi;
    std::shared_ptr<Font> font;
  };
  std::vector<FontEntry> fonts_;  // a picture has few
  size_t texts_ = 0;
  unsigned painting_ = 0;  // counts the paintings, for Start
};

// One drawing of a canvas: a filled pixel rectangle, a long line of the pen
// or a text, with what it needs to be painted again. area holds every pixel
// it may change (device-independent coordinates).
struct CanvasOp {
  enum class Kind : uint8_t { Fill, Line, Text };
  Kind kind = Kind::Fill;
  QRect area;
  TColor color = 0;  // of the fill, the pen or the text
  // Line: from a to b, b excluded, a pen of this width.
  QPoint a, b;
  int32_t width = 0;
  // Text: the top left of its cell, its font and string, the escapement,
  // and the cell's fill in opaque mode.
  std::shared_ptr<CanvasTextCache::Font> font;
  std::shared_ptr<CanvasTextCache::Text> text;
  int32_t orientation = 0;
  bool opaque = false;
  TColor brush = 0;
  bool operator==(const CanvasOp&) const = default;
};
using CanvasOps = std::vector<CanvasOp>;

class QPainterCanvas : public TCanvas {
 public:
  // Starts painting on device (which must outlive the canvas); clip is the
  // drawable area (the device's full size for a bitmap).
  QPainterCanvas(QPaintDevice* device, const QRect& clip);
  // Paints through painter, active on its device (a page of a PDF), in its
  // coordinates as they are; End() gives the painter back in the state it
  // had. The same pixels as on a bitmap, drawn as few shapes as they can
  // be: the pixels of a line as runs of rectangles, and the rectangles filled
  // one after another in one colour as one path, rather than a command for
  // each pixel.
  QPainterCanvas(QPainter& painter, const QRect& clip);
  // Paints nothing: every drawing is appended to record instead, to be
  // painted by PaintCanvasOps. device (which must outlive the canvas) is the
  // one the drawings will be painted on; its fonts measure the texts. texts:
  // the fonts and texts of the paintings before, used and filled.
  QPainterCanvas(CanvasOps& record, const QPaintDevice* device, const QRect& clip, CanvasTextCache& texts);
  ~QPainterCanvas() override;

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
  // Paints op, or records it.
  void Draw(CanvasOp&& op);
  CanvasTextCache::Font& Font();
  const std::shared_ptr<CanvasTextCache::Text>& TextOf(const std::string& text);

  const QPaintDevice* device_;
  QPainter own_;                 // on the device; inactive for a painter that was given or a record
  QPainter* painter_ = nullptr;  // null while recording
  QRect clip_;
  CanvasOps* record_ = nullptr;
  std::unique_ptr<CanvasTextCache> ownTexts_;  // when painting
  CanvasTextCache* texts_;
  std::shared_ptr<CanvasTextCache::Font> font_;  // of the current face, size and style
  bool gather_ = false;                          // rectangles gathered by colour, lines as runs
  bool given_ = false;                           // the painter's state was saved and is still to be restored
  std::vector<QRect> gathered_;
  TColor gatheredColor_ = 0;
};

// Paints recorded drawings with p (on a bitmap: a QImage or a QPixmap),
// each exactly as the canvas that recorded it would have painted it, texts
// from glyphs laid out once; with only given, just the drawings that reach it.
void PaintCanvasOps(QPainter& p, const CanvasOps& ops, const QRect& only = {});

// The pixels of bounds whose painting may differ between the drawings before
// and after: the areas of the drawings that changed, were added or were
// dropped, in whole tiles, as rectangles that do not overlap. The rest of a
// picture painted with before is, painted with after, as it was.
std::vector<QRect> ChangedArea(const CanvasOps& before, const CanvasOps& after, const QRect& bounds);

// A picture painted again and again in place, such as the window's
// pictures: each painting is recorded, and only the pixels that the
// drawings changed since the painting before are painted anew, on the same
// pixmap. The pixmap is what painting from scratch into a white
// QImage::Format_RGB32 image would give, pixel for pixel.
class RepaintedPicture {
 public:
  // Paints with draw at size (device-independent) and the device pixel
  // ratio; returns the changed area, empty when the picture stays as it was.
  // A copy of the pixmap taken before keeps the picture it showed.
  QRegion Paint(QSize size, qreal devicePixelRatio, const std::function<void(TCanvas&)>& draw);
  const QPixmap& pixmap() const { return pixmap_; }

 private:
  QPixmap pixmap_;
  QImage measure_;  // the device the texts are measured on
  CanvasOps ops_;
  CanvasTextCache texts_;
};

// A canvas painting into a QImage (Format_RGB32) it is given; the whole
// image is the drawable area. An image with a device pixel ratio above 1 is
// painted in its device-independent coordinates, at its finer resolution.
class TQtCanvas : public QPainterCanvas {
 public:
  explicit TQtCanvas(QImage& image)
      : QPainterCanvas(&image, QRect(QPoint(0, 0), image.deviceIndependentSize().toSize())) {}
};
