#include "platform/QtCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// At most this many rectangles of one colour are filled each by itself.
constexpr size_t kLoneRects = 16;
// The largest area (in pixels) whose rectangles are merged into their cover.
constexpr int64_t kCoverArea = int64_t{1} << 22;

// The pixels that the rectangles cover together, as few rectangles: the runs
// of covered pixels down each column, a run as wide as the columns side by
// side that have the same run. Where lines cross and overlap, as the many
// lines of a trend do, their pixels go out once. Rectangles over an area too
// large for the pass come back as they are.
std::vector<QRect> Cover(const std::vector<QRect>& rects) {
  QRect box;
  for (const QRect& r : rects) box |= r;
  const int64_t width = box.width(), height = box.height();
  if (width * height > kCoverArea) return rects;
  std::vector<uint8_t> covered(static_cast<size_t>(width * height));  // column by column
  for (const QRect& r : rects)
    for (int x = r.left(); x <= r.right(); ++x)
      std::fill_n(covered.begin() + (x - box.left()) * height + (r.top() - box.top()), r.height(), 1);
  std::vector<QRect> out;
  std::vector<size_t> open, next;  // the runs of the column before and of this one, by index into out
  for (int64_t cx = 0; cx < width; ++cx) {
    const uint8_t* column = covered.data() + cx * height;
    const int x = box.left() + static_cast<int>(cx);
    next.clear();
    size_t before = 0;  // the runs of the column before, top down, not passed yet
    for (int64_t y = 0; y < height;) {
      if (!column[y]) {
        ++y;
        continue;
      }
      int64_t end = y;
      while (end < height && column[end]) ++end;
      const int top = box.top() + static_cast<int>(y), h = static_cast<int>(end - y);
      while (before < open.size() && out[open[before]].top() < top) ++before;
      if (before < open.size() && out[open[before]].top() == top && out[open[before]].height() == h) {
        out[open[before]].setRight(x);
        next.push_back(open[before++]);
      } else {
        next.push_back(out.size());
        out.emplace_back(x, top, 1, h);
      }
      y = end;
    }
    open.swap(next);
  }
  return out;
}

}  // namespace

QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

TColor FromQColor(const QColor& c) {
  return static_cast<TColor>(c.red()) | (static_cast<TColor>(c.green()) << 8) | (static_cast<TColor>(c.blue()) << 16);
}

int FontPixelSize(int32_t points) {
  const auto px = static_cast<int>(std::nearbyint(static_cast<double>(points) * 96.0 / 72.0));
  return std::max(1, px);
}

QFont CanvasFont(const std::string& name, int32_t points, TFontStyles style) {
  QFont f(QString::fromStdString(name));
  f.setPixelSize(FontPixelSize(points));
  f.setBold((style & fsBold) != 0);
  f.setItalic((style & fsItalic) != 0);
  f.setUnderline((style & fsUnderline) != 0);
  f.setStrikeOut((style & fsStrikeOut) != 0);
  return f;
}

TQPainterCanvas::TQPainterCanvas(QPaintDevice* device, const QRect& clip) : own_(device), painter_(&own_), clip_(clip) {
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
}

TQPainterCanvas::TQPainterCanvas(QPainter& painter, const QRect& clip)
    : painter_(&painter), clip_(clip), gather_(true), given_(true) {
  painter_->save();
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
}

TQPainterCanvas::~TQPainterCanvas() { End(); }

bool TQPainterCanvas::End() {
  FillGathered();
  if (given_) {
    given_ = false;
    painter_->restore();
    return true;
  }
  return own_.isActive() ? own_.end() : true;
}

void TQPainterCanvas::SetFontName(const std::string& name) {
  if (name != fontName_) {
    font_.reset();
    metrics_.reset();
  }
  TCanvas::SetFontName(name);
}

void TQPainterCanvas::SetFontSize(int32_t points) {
  if (points != fontSize_) {
    font_.reset();
    metrics_.reset();
  }
  TCanvas::SetFontSize(points);
}

void TQPainterCanvas::SetFontStyle(TFontStyles s) {
  if (s != fontStyle_) {
    font_.reset();
    metrics_.reset();
  }
  TCanvas::SetFontStyle(s);
}

const QFont& TQPainterCanvas::Font() {
  if (!font_) font_ = CanvasFont(fontName_, fontSize_, fontStyle_);
  return *font_;
}

const QFontMetrics& TQPainterCanvas::Metrics() {
  if (!metrics_) metrics_.emplace(Font(), painter_->device());
  return *metrics_;
}

void TQPainterCanvas::FillPixels(int64_t x1, int64_t y1, int64_t x2, int64_t y2, TColor c) {
  x1 = std::max<int64_t>(x1, clip_.left());
  y1 = std::max<int64_t>(y1, clip_.top());
  x2 = std::min<int64_t>(x2, static_cast<int64_t>(clip_.left()) + clip_.width());
  y2 = std::min<int64_t>(y2, static_cast<int64_t>(clip_.top()) + clip_.height());
  if (x1 >= x2 || y1 >= y2) return;
  const QRect r(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1), static_cast<int>(y2 - y1));
  if (!gather_) {
    painter_->fillRect(r, ToQColor(c));
    return;
  }
  if (c != gatheredColor_) FillGathered();
  gatheredColor_ = c;
  gathered_.push_back(r);
}

void TQPainterCanvas::FillGathered() {
  if (gathered_.empty()) return;
  painter_->setPen(Qt::NoPen);
  painter_->setBrush(ToQColor(gatheredColor_));
  // A viewer snaps the edges of a path that is one rectangle to its pixels,
  // which keeps thin outlines and grid lines crisp: a few rectangles go out
  // one by one. Many (the lines of a trend) go as one path, their union
  // under the nonzero rule.
  if (gathered_.size() <= kLoneRects) {
    for (const QRect& r : gathered_) painter_->drawRect(r);
  } else {
    const std::vector<QRect> cover = Cover(gathered_);
    painter_->drawRects(cover.data(), static_cast<int>(cover.size()));
  }
  gathered_.clear();
}

void TQPainterCanvas::PenLine(TPoint a, TPoint b) {
  const int64_t w = std::max(1, penWidth_);
  const int64_t off = w / 2;
  const TColor c = penColor_;
  if (a.y == b.y) {
    if (a.x == b.x) return;
    const int64_t from = a.x < b.x ? a.x : static_cast<int64_t>(b.x) + 1;
    const int64_t to = a.x < b.x ? b.x : static_cast<int64_t>(a.x) + 1;
    FillPixels(from, a.y - off, to, a.y - off + w, c);
    return;
  }
  if (a.x == b.x) {
    const int64_t from = a.y < b.y ? a.y : static_cast<int64_t>(b.y) + 1;
    const int64_t to = a.y < b.y ? b.y : static_cast<int64_t>(a.y) + 1;
    FillPixels(a.x - off, from, a.x - off + w, to, c);
    return;
  }
  // Any other direction: Bresenham steps, the end point excluded; a wider
  // pen stamps a w x w square at every step. A line that misses the drawable
  // area draws nothing; a very long one is left to the painter.
  const int64_t cl = clip_.left() - w, ct = clip_.top() - w;
  const int64_t cr = static_cast<int64_t>(clip_.left()) + clip_.width() + w;
  const int64_t cb = static_cast<int64_t>(clip_.top()) + clip_.height() + w;
  if (std::max<int64_t>(a.x, b.x) < cl || std::min<int64_t>(a.x, b.x) > cr || std::max<int64_t>(a.y, b.y) < ct ||
      std::min<int64_t>(a.y, b.y) > cb)
    return;
  if (std::llabs(static_cast<int64_t>(b.x) - a.x) + std::llabs(static_cast<int64_t>(b.y) - a.y) > (1 << 16)) {
    FillGathered();
    QPen pen(ToQColor(c));
    pen.setWidth(static_cast<int>(std::min<int64_t>(w, 1 << 16)));
    painter_->setPen(pen);
    painter_->drawLine(QPointF(a.x + 0.5, a.y + 0.5), QPointF(b.x + 0.5, b.y + 0.5));
    return;
  }
  int64_t x = a.x, y = a.y;
  const int64_t dx = std::llabs(static_cast<int64_t>(b.x) - a.x), dy = -std::llabs(static_cast<int64_t>(b.y) - a.y);
  const int64_t sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int64_t err = dx + dy;
  // When gathering, the squares of the steps that stay in one column (or one
  // row) make one run, filled as the rectangle they cover together.
  int64_t runX1 = x, runY1 = y, runX2 = x, runY2 = y;
  auto fillRun = [&] {
    FillPixels(std::min(runX1, runX2) - off, std::min(runY1, runY2) - off, std::max(runX1, runX2) - off + w,
               std::max(runY1, runY2) - off + w, c);
  };
  while (!(x == b.x && y == b.y)) {
    if (!gather_) {
      FillPixels(x - off, y - off, x - off + w, y - off + w, c);
    } else if (x == runX1 && x == runX2) {
      runY2 = y;  // a step along the column: the steps move one way, one pixel at a time
    } else if (y == runY1 && y == runY2) {
      runX2 = x;
    } else {
      fillRun();
      runX1 = runX2 = x;
      runY1 = runY2 = y;
    }
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  if (gather_) fillRun();
}

void TQPainterCanvas::LineTo(int32_t x, int32_t y) {
  PenLine(penPos_, {x, y});
  penPos_ = {x, y};
}

void TQPainterCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int64_t l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  if (l == r || t == b) return;
  FillPixels(l, t, r, b, brushColor_);
  // The outline runs along the outermost pixels; a wider pen spreads around them.
  const int64_t w = std::max(1, penWidth_);
  const int64_t off = w / 2;
  const TColor c = penColor_;
  FillPixels(l - off, t - off, r - 1 - off + w, t - off + w, c);          // top
  FillPixels(l - off, b - 1 - off, r - 1 - off + w, b - 1 - off + w, c);  // bottom
  FillPixels(l - off, t - off, l - off + w, b - 1 - off + w, c);          // left
  FillPixels(r - 1 - off, t - off, r - 1 - off + w, b - 1 - off + w, c);  // right
}

void TQPainterCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  if (text.empty()) return;
  FillGathered();
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QFontMetrics& m = Metrics();
  painter_->save();
  painter_->translate(x, y);
  if (fontOrientation_ != 0) painter_->rotate(-fontOrientation_ / 10.0);
  if (bkMode_ == TBkMode::Opaque)
    painter_->fillRect(QRect(0, 0, m.horizontalAdvance(s), m.ascent() + m.descent()), ToQColor(brushColor_));
  painter_->setFont(Font());
  painter_->setPen(ToQColor(fontColor_));
  painter_->drawText(QPoint(0, m.ascent()), s);
  painter_->restore();
}

int32_t TQPainterCanvas::TextWidth(const std::string& text) {
  if (text.empty()) return 0;
  return Metrics().horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int32_t TQPainterCanvas::TextHeight(const std::string&) {
  const QFontMetrics& m = Metrics();
  return m.ascent() + m.descent();
}

TRect TQPainterCanvas::ClipRect() const {
  return {clip_.left(), clip_.top(), clip_.left() + clip_.width(), clip_.top() + clip_.height()};
}
