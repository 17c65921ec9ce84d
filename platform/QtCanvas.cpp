#include "platform/QtCanvas.h"

#include "platform/LaidOutText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

// ---------------------------------------------------------------------------
// The fonts and texts of earlier paintings

namespace {

// More texts than a picture shows (each earlier case left its numbers): the
// cache keeps those of the painting before only.
constexpr size_t kMaxCachedTexts = 512;

// Pixels around the ink of a text that its painting may still touch.
constexpr int kInkMargin = 3;

// r limited to the drawable area; empty when it misses it.
QRect Within(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const QRect& clip) {
  x1 = std::max<int64_t>(x1, clip.left());
  y1 = std::max<int64_t>(y1, clip.top());
  x2 = std::min<int64_t>(x2, static_cast<int64_t>(clip.left()) + clip.width());
  y2 = std::min<int64_t>(y2, static_cast<int64_t>(clip.top()) + clip.height());
  if (x1 >= x2 || y1 >= y2) return {};
  return QRect(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1), static_cast<int>(y2 - y1));
}

}  // namespace

struct CanvasTextCache::Text {
  QString string;
  unsigned used = 0;   // the painting that used it last
  int32_t width = -1;  // horizontal advance; -1 until measured
  bool inked = false;
  QRect ink;  // the ink's bounds, the baseline's start at (0, 0)
  bool shaped = false;
  LaidOutText glyphs;
};

struct CanvasTextCache::Font {
  Font(const QFont& f, const QPaintDevice* device) : font(f), metrics(f, device) {
    ascent = metrics.ascent();
    descent = metrics.descent();
  }
  int32_t Width(Text& t) const {
    if (t.width < 0) t.width = metrics.horizontalAdvance(t.string);
    return t.width;
  }
  QFont font;
  QFontMetrics metrics;
  int ascent;
  int descent;
  std::unordered_map<std::string, std::shared_ptr<Text>> texts;
};

CanvasTextCache::CanvasTextCache() = default;
CanvasTextCache::~CanvasTextCache() = default;

const std::shared_ptr<CanvasTextCache::Font>& CanvasTextCache::FontOf(const std::string& name, int32_t points,
                                                                      TFontStyles style, const QPaintDevice* device) {
  const int dpi = device->logicalDpiY();
  for (const FontEntry& e : fonts_)
    if (e.points == points && e.style == style && e.dpi == dpi && e.name == name) return e.font;
  fonts_.push_back({name, points, style, dpi, std::make_shared<Font>(CanvasFont(name, points, style), device)});
  return fonts_.back().font;
}

void CanvasTextCache::Start() {
  ++painting_;
  if (texts_ <= kMaxCachedTexts) return;
  texts_ = 0;
  for (FontEntry& e : fonts_) {
    std::erase_if(e.font->texts, [this](const auto& t) { return t.second->used + 1 < painting_; });
    texts_ += e.font->texts.size();
  }
}

// ---------------------------------------------------------------------------
// Painting a drawing

namespace {

// Paints op; texts from glyphs laid out once where that draws them alike.
void PaintOp(QPainter& p, const CanvasOp& op, bool glyphs) {
  switch (op.kind) {
    case CanvasOp::Kind::Fill: p.fillRect(op.area, ToQColor(op.color)); return;
    case CanvasOp::Kind::Line: {
      QPen pen(ToQColor(op.color));
      pen.setWidth(op.width);
      p.setPen(pen);
      p.drawLine(QPointF(op.a.x() + 0.5, op.a.y() + 0.5), QPointF(op.b.x() + 0.5, op.b.y() + 0.5));
      return;
    }
    case CanvasOp::Kind::Text: break;
  }
  const CanvasTextCache::Font& f = *op.font;
  CanvasTextCache::Text& t = *op.text;
  const int x = op.a.x(), y = op.a.y();
  if (glyphs && op.orientation == 0 && LaidOutText::PaintsAsDrawText(t.string, f.font)) {
    if (!t.shaped) {
      t.glyphs = LaidOutText(t.string, f.font, p.layoutDirection());
      t.shaped = true;
    }
    if (op.opaque) p.fillRect(QRect(x, y, f.Width(t), f.ascent + f.descent), ToQColor(op.brush));
    p.setPen(ToQColor(op.color));
    t.glyphs.Paint(p, QPointF(x, static_cast<qreal>(y) + f.ascent));
    return;
  }
  p.save();
  p.translate(x, y);
  if (op.orientation != 0) p.rotate(-op.orientation / 10.0);
  if (op.opaque) p.fillRect(QRect(0, 0, f.Width(t), f.ascent + f.descent), ToQColor(op.brush));
  p.setFont(f.font);
  p.setPen(ToQColor(op.color));
  p.drawText(QPoint(0, f.ascent), t.string);
  p.restore();
}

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

void SetRenderHints(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);
}

}  // namespace

void PaintCanvasOps(QPainter& p, const CanvasOps& ops, const QRect& only) {
  SetRenderHints(p);
  for (const CanvasOp& op : ops)
    if (only.isNull() || only.intersects(op.area)) PaintOp(p, op, true);
}

namespace {

// Tiles of a picture marked where something changed: a changed area in
// whole tiles, made into a region without adding up many rectangles.
class ChangedTiles {
 public:
  explicit ChangedTiles(const QRect& bounds)
      : bounds_(bounds),
        columns_((bounds.width() + kTile - 1) / kTile),
        rows_((bounds.height() + kTile - 1) / kTile),
        marked_(static_cast<size_t>(std::max(0, columns_ * rows_)), false) {}

  void Add(const QRect& r) {
    const QRect in = r.intersected(bounds_);
    if (in.isEmpty()) return;
    const int c1 = (in.left() - bounds_.left()) / kTile, c2 = (in.right() - bounds_.left()) / kTile;
    const int r1 = (in.top() - bounds_.top()) / kTile, r2 = (in.bottom() - bounds_.top()) / kTile;
    for (int row = r1; row <= r2; ++row) std::fill_n(marked_.begin() + row * columns_ + c1, c2 - c1 + 1, true);
  }

  // The marked tiles as few rectangles that do not overlap: each row's runs
  // of marked tiles, a run joined with the same run of the rows below it.
  std::vector<QRect> Rects() const {
    std::vector<QRect> done, open;  // open: runs the row before ended with
    for (int row = 0; row <= rows_; ++row) {
      std::vector<QRect> runs;
      const int top = bounds_.top() + row * kTile;
      for (int c = 0; row < rows_ && c < columns_;) {
        if (!marked_[static_cast<size_t>(row * columns_ + c)]) {
          ++c;
          continue;
        }
        const int from = c;
        while (c < columns_ && marked_[static_cast<size_t>(row * columns_ + c)]) ++c;
        const int left = bounds_.left() + from * kTile;
        const int right = std::min(bounds_.left() + c * kTile, bounds_.left() + bounds_.width());
        const int height = std::min(kTile, bounds_.top() + bounds_.height() - top);
        runs.emplace_back(left, top, right - left, height);
      }
      std::vector<QRect> next;
      for (const QRect& r : runs) {
        const auto same = std::find_if(open.begin(), open.end(),
                                       [&r](const QRect& o) { return o.left() == r.left() && o.right() == r.right(); });
        if (same == open.end()) {
          next.push_back(r);
        } else {
          next.push_back(same->united(r));
          open.erase(same);
        }
      }
      done.insert(done.end(), open.begin(), open.end());
      open = std::move(next);
    }
    return done;
  }

 private:
  static constexpr int kTile = 8;
  QRect bounds_;
  int columns_;
  int rows_;
  std::vector<bool> marked_;
};

}  // namespace

std::vector<QRect> ChangedArea(const CanvasOps& before, const CanvasOps& after, const QRect& bounds) {
  ChangedTiles changed(bounds);
  const size_t n = std::max(before.size(), after.size());
  for (size_t i = 0; i < n; ++i) {
    const CanvasOp* b = i < before.size() ? &before[i] : nullptr;
    const CanvasOp* a = i < after.size() ? &after[i] : nullptr;
    if (a && b && *a == *b) continue;
    if (b) changed.Add(b->area);
    if (a) changed.Add(a->area);
  }
  return changed.Rects();
}

// ---------------------------------------------------------------------------

QPainterCanvas::QPainterCanvas(QPaintDevice* device, const QRect& clip)
    : device_(device),
      own_(device),
      painter_(&own_),
      clip_(clip),
      ownTexts_(std::make_unique<CanvasTextCache>()),
      texts_(ownTexts_.get()) {
  texts_->Start();
  SetRenderHints(own_);
}

QPainterCanvas::QPainterCanvas(QPainter& painter, const QRect& clip)
    : device_(painter.device()),
      painter_(&painter),
      clip_(clip),
      ownTexts_(std::make_unique<CanvasTextCache>()),
      texts_(ownTexts_.get()),
      gather_(true),
      given_(true) {
  texts_->Start();
  painter_->save();
  SetRenderHints(*painter_);
}

QPainterCanvas::QPainterCanvas(CanvasOps& record, const QPaintDevice* device, const QRect& clip, CanvasTextCache& texts)
    : device_(device), clip_(clip), record_(&record), texts_(&texts) {
  texts_->Start();
}

QPainterCanvas::~QPainterCanvas() { End(); }

bool QPainterCanvas::End() {
  if (!painter_) return true;
  FillGathered();
  if (given_) {
    given_ = false;
    painter_->restore();
    return true;
  }
  return own_.isActive() ? own_.end() : true;
}

void QPainterCanvas::SetFontName(const std::string& name) {
  if (name != fontName_) font_.reset();
  TCanvas::SetFontName(name);
}

void QPainterCanvas::SetFontSize(int32_t points) {
  if (points != fontSize_) font_.reset();
  TCanvas::SetFontSize(points);
}

void QPainterCanvas::SetFontStyle(TFontStyles s) {
  if (s != fontStyle_) font_.reset();
  TCanvas::SetFontStyle(s);
}

CanvasTextCache::Font& QPainterCanvas::Font() {
  if (!font_) font_ = texts_->FontOf(fontName_, fontSize_, fontStyle_, device_);
  return *font_;
}

const std::shared_ptr<CanvasTextCache::Text>& QPainterCanvas::TextOf(const std::string& text) {
  auto [at, added] = Font().texts.try_emplace(text);
  if (added) {
    at->second = std::make_shared<CanvasTextCache::Text>();
    at->second->string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    ++texts_->texts_;
  }
  at->second->used = texts_->painting_;
  return at->second;
}

void QPainterCanvas::Draw(CanvasOp&& op) {
  if (record_) {
    record_->push_back(std::move(op));
    return;
  }
  if (gather_ && op.kind == CanvasOp::Kind::Fill) {
    if (op.color != gatheredColor_) FillGathered();
    gatheredColor_ = op.color;
    gathered_.push_back(op.area);
    return;
  }
  FillGathered();
  PaintOp(*painter_, op, false);
}

void QPainterCanvas::FillGathered() {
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

void QPainterCanvas::FillPixels(int64_t x1, int64_t y1, int64_t x2, int64_t y2, TColor c) {
  const QRect r = Within(x1, y1, x2, y2, clip_);
  if (r.isEmpty()) return;
  CanvasOp op;
  op.kind = CanvasOp::Kind::Fill;
  op.area = r;
  op.color = c;
  Draw(std::move(op));
}

void QPainterCanvas::PenLine(TPoint a, TPoint b) {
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
    CanvasOp op;
    op.kind = CanvasOp::Kind::Line;
    op.color = c;
    op.a = QPoint(a.x, a.y);
    op.b = QPoint(b.x, b.y);
    op.width = static_cast<int32_t>(std::min<int64_t>(w, 1 << 16));
    op.area = Within(std::min<int64_t>(a.x, b.x) - op.width - 1, std::min<int64_t>(a.y, b.y) - op.width - 1,
                     std::max<int64_t>(a.x, b.x) + op.width + 2, std::max<int64_t>(a.y, b.y) + op.width + 2, clip_);
    Draw(std::move(op));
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

void QPainterCanvas::LineTo(int32_t x, int32_t y) {
  PenLine(penPos_, {x, y});
  penPos_ = {x, y};
}

void QPainterCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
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

void QPainterCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  if (text.empty()) return;
  CanvasTextCache::Font& f = Font();
  CanvasOp op;
  op.kind = CanvasOp::Kind::Text;
  op.color = fontColor_;
  op.a = QPoint(x, y);
  op.font = font_;
  op.text = TextOf(text);
  op.orientation = fontOrientation_;
  op.opaque = bkMode_ == TBkMode::Opaque;
  op.brush = op.opaque ? brushColor_ : 0;
  if (record_) {
    // the cell and the ink, turned with the text, and a margin round them
    CanvasTextCache::Text& t = *op.text;
    if (!t.inked) {
      t.ink = f.metrics.boundingRect(t.string);
      t.inked = true;
    }
    const QRect cell(0, 0, f.Width(t), f.ascent + f.descent);
    QRectF box = QRectF(cell.united(t.ink.translated(0, f.ascent)));
    if (fontOrientation_ != 0) box = QTransform().rotate(-fontOrientation_ / 10.0).mapRect(box);
    const QRect r = box.toAlignedRect();
    op.area = Within(static_cast<int64_t>(x) + r.left() - kInkMargin, static_cast<int64_t>(y) + r.top() - kInkMargin,
                     static_cast<int64_t>(x) + r.left() + r.width() + kInkMargin,
                     static_cast<int64_t>(y) + r.top() + r.height() + kInkMargin, clip_);
  }
  Draw(std::move(op));
}

int32_t QPainterCanvas::TextWidth(const std::string& text) {
  if (text.empty()) return 0;
  return Font().Width(*TextOf(text));
}

int32_t QPainterCanvas::TextHeight(const std::string&) {
  const CanvasTextCache::Font& f = Font();
  return f.ascent + f.descent;
}

TRect QPainterCanvas::ClipRect() const {
  return {clip_.left(), clip_.top(), clip_.left() + clip_.width(), clip_.top() + clip_.height()};
}

// ---------------------------------------------------------------------------

QRegion RepaintedPicture::Paint(QSize size, qreal devicePixelRatio, const std::function<void(TCanvas&)>& draw) {
  const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  const QSize pixels(static_cast<int>(std::ceil(size.width() * dpr)), static_cast<int>(std::ceil(size.height() * dpr)));
  const bool sameDevice = !pixmap_.isNull() && pixmap_.size() == pixels && pixmap_.devicePixelRatio() == dpr;
  // texts measured as on the image a picture painted from scratch is
  if (measure_.isNull() || measure_.devicePixelRatio() != dpr) {
    measure_ = QImage(1, 1, QImage::Format_RGB32);
    measure_.setDevicePixelRatio(dpr);
  }
  const QRect area(QPoint(0, 0), (QSizeF(pixels) / dpr).toSize());
  CanvasOps ops;
  {
    QPainterCanvas recorder(ops, &measure_, area, texts_);
    draw(recorder);
  }
  if (sameDevice && ops == ops_) return {};
  // Painted in place where every picture pixel is whole device pixels and
  // the pixmap keeps the pixels of the image it was made from; else anew.
  const bool inPlace = sameDevice && dpr == std::floor(dpr) && pixmap_.toImage().format() == QImage::Format_RGB32;
  const std::vector<QRect> changed = inPlace ? ChangedArea(ops_, ops, area) : std::vector<QRect>{area};
  ops_ = std::move(ops);
  QRegion region;
  for (const QRect& r : changed) region += r;
  if (region.isEmpty()) return region;
  if (inPlace) {
    // rectangle by rectangle: a painter clipped to a rectangle fills and
    // copies rows at once, clipped to a region it goes span by span
    QPainter p(&pixmap_);
    for (const QRect& r : changed) {
      p.setClipRect(r);
      PaintCanvasOps(p, ops_, r);
    }
    return region;
  }
  QImage blank(pixels, QImage::Format_RGB32);
  blank.setDevicePixelRatio(dpr);
  blank.fill(Qt::white);
  {
    QPainter p(&blank);
    PaintCanvasOps(p, ops_);
  }
  pixmap_ = QPixmap::fromImage(std::move(blank));
  return region;
}
