/*
 * Turns the runs of ParseHtmlMarkup into laid-out pieces and paints them, and handles links by
 * keyboard and mouse. Relayout builds pieces_ line by line, measuring each text through Measure, a
 * cache keyed by font and text that survives layouts; pieces_ and measured_ stay index-aligned so
 * paintEvent can reuse the glyphs laid out for a measured text. Every setter ends in Relayout.
 * Links() is derived from pieces_ each time, and focusedLink_ indexes that list; Tab moves, Enter
 * or Space, and a press and release on one link all end in OpenLink.
 */
#include "platform/HtmlLabel.h"

#include "platform/LaidOutText.h"
#include "platform/PlxFont.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The size is set in pixels from the run's font, never in points.
QFont ToQFont(const HtmlFont& h) {
  QFont f(h.family);
  f.setPixelSize(h.pixels);
  f.setBold(h.bold);
  f.setItalic(h.italic);
  f.setUnderline(h.underline);
  f.setStrikeOut(h.strikeOut);
  return f;
}

// More measured texts than a label shows: those not in the last two layouts go.
constexpr size_t kMaxMeasured = 64;

}  // namespace

struct HtmlLabel::Measured {
  QFont font;
  int width = 0;
  int ascent = 0;
  int descent = 0;
  // Compared with layouts_ when the cache is pruned at the end of Relayout.
  unsigned used = 0;  // the layout that used it last
  // Glyphs are laid out at the first paint of the text, not at measuring.
  bool laidOut = false;
  LaidOutText glyphs;
};

// The key joins family, pixel size, the four style flags and the text, with a control character
// between the parts; Arial 16 px bold gives "Arial", separator, "16b---", separator, text. The
// reference points into measures_, which Relayout copies into its own pointer.
const std::shared_ptr<HtmlLabel::Measured>& HtmlLabel::Measure(const HtmlFont& font, const QString& text) {
  QString key = font.family;
  key += QChar(0x1f);
  key += QString::number(font.pixels);
  key += QChar(font.bold ? 'b' : '-');
  key += QChar(font.italic ? 'i' : '-');
  key += QChar(font.underline ? 'u' : '-');
  key += QChar(font.strikeOut ? 's' : '-');
  key += QChar(0x1f);
  key += text;
  // A new key inserts an empty pointer, filled below; a hit reuses the width, metrics and any
  // glyphs already laid out.
  std::shared_ptr<Measured>& m = measures_[key];
  if (!m) {
    m = std::make_shared<Measured>();
    m->font = ToQFont(font);
    const QFontMetrics fm(m->font);
    m->width = fm.horizontalAdvance(text);
    m->ascent = fm.ascent();
    m->descent = fm.descent();
  }
  // Stamped with the current layout so the pruning keeps it.
  m->used = layouts_;
  return m;
}

HtmlLabel::HtmlLabel(QWidget* parent) : QWidget(parent) {
  // No background is painted, so the parent shows through.
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  // Moves without a button pressed reach mouseMoveEvent, which switches the cursor over links.
  setMouseTracking(true);
  setFont(Arial(12));
  InstallHtmlLabelAccessibility();
  Relayout();
}

void HtmlLabel::setHtmlText(const QString& html) {
  if (html == html_) return;  // laid out and announced as it is
  html_ = html;
  Relayout();
  NotifyHtmlLabelText(this);
}

void HtmlLabel::setFontPoints(int pt) { setFontPixels(PointsToPixels(pt)); }

void HtmlLabel::setFontPixels(int px) {
  QFont f = font();
  // At least one pixel.
  f.setPixelSize(std::max(1, px));
  setFont(f);  // relayout through the font change event
  Relayout();
}

void HtmlLabel::setFontFamily(const QString& family) {
  QFont f = font();
  f.setFamily(family);
  setFont(f);
  Relayout();
}

void HtmlLabel::setFontColor(const QColor& c) {
  fontColor_ = c;
  Relayout();
}

void HtmlLabel::setUrlColor(const QColor& c) {
  urlColor_ = c;
  Relayout();
}

void HtmlLabel::setImages(const QList<QPixmap>& images) {
  images_ = images;
  Relayout();
}

void HtmlLabel::setAutoSizing(bool on) {
  autoSizing_ = on;
  Relayout();
}

void HtmlLabel::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // A font change during Relayout does not start another layout.
  if (e->type() == QEvent::FontChange && !inLayout_) Relayout();
}

void HtmlLabel::Relayout() {
  inLayout_ = true;
  pieces_.clear();
  measured_.clear();
  // A new layout number; entries stamped with older numbers become candidates for pruning.
  ++layouts_;

  const QFont base = font();
  HtmlBaseStyle style;
  style.family = base.family();
  // A font set in points has no pixel size (-1); 12 pixels is taken then.
  style.pixels = base.pixelSize() > 0 ? base.pixelSize() : 12;
  style.bold = base.bold();
  style.italic = base.italic();
  style.color = fontColor_;
  style.urlColor = urlColor_;

  struct Pending {
    Piece p;
    int ascent;
    int descent;
    std::shared_ptr<Measured> measured;
  };
  std::vector<Pending> line;
  int x = 0;
  int y = 0;
  int maxW = 0;
  bool indented = false;  // the next piece begins at an indent

  // The line's height comes from its tallest ascent and descent; a line with no pieces takes the
  // run font's metrics so an empty line still has height. With ascents 11 and 15, descents 3 and 4
  // at y 0: baseline 15, next y 19, and the piece with ascent 11 gets a cell from 4 to 18.
  auto finishLine = [&](const HtmlFont& font) {
    int asc = 0, desc = 0;
    if (line.empty()) {
      const QFontMetrics fm(ToQFont(font));
      asc = fm.ascent();
      desc = fm.descent();
    }
    for (const auto& q : line) {
      asc = std::max(asc, q.ascent);
      desc = std::max(desc, q.descent);
    }
    const int baseline = y + asc;
    for (auto& q : line) {
      q.p.baseline = baseline;
      q.p.rect = QRect(q.p.rect.x(), baseline - q.ascent, q.p.rect.width(), q.ascent + q.descent);
      pieces_.push_back(q.p);
      measured_.push_back(q.measured);
    }
    // x includes any indent, so the width reaches the right edge of the line's last piece.
    maxW = std::max(maxW, x);
    y += asc + desc;
    line.clear();
    x = 0;
  };

  auto addText = [&](const HtmlRun& r) {
    Pending q;
    q.measured = Measure(r.font, r.text);
    q.p.font = q.measured->font;
    q.p.color = r.color;
    q.p.href = r.href;
    q.p.text = r.text;
    const int w = q.measured->width;
    q.ascent = q.measured->ascent;
    q.descent = q.measured->descent;
    q.p.rect = QRect(x, 0, w, 0);
    // Only the first piece after an indent is marked.
    q.p.indented = std::exchange(indented, false);
    x += w;
    line.push_back(q);
  };

  auto addImage = [&](const HtmlRun& r) {
    const int idx = r.image;
    // A picture outside the list or null adds nothing, not even width.
    if (idx < 0 || idx >= images_.size() || images_[idx].isNull()) return;
    // The logical size, so a high-dpi pixmap takes its device-independent size; the picture stands
    // on the baseline (descent 0).
    const QSize s = images_[idx].deviceIndependentSize().toSize();
    Pending q;
    q.p.image = idx;
    q.p.href = r.href;
    q.ascent = s.height();
    q.descent = 0;
    q.p.rect = QRect(x, 0, s.width(), 0);
    q.p.indented = std::exchange(indented, false);
    x += s.width();
    line.push_back(q);
  };

  for (const HtmlRun& r : ParseHtmlMarkup(html_, style)) {
    switch (r.kind) {
      case HtmlRun::Kind::Text: addText(r); break;
      case HtmlRun::Kind::Image: addImage(r); break;
      case HtmlRun::Kind::Indent:
        // The indent sets x to an absolute position, not an added distance.
        x = r.indent;
        indented = true;
        break;
      case HtmlRun::Kind::LineEnd:
        // Pieces reach pieces_ only through finishLine here.
        finishLine(r.font);
        indented = false;
        break;
    }
  }

  // Past 64 entries, those used by neither this nor the previous layout go: with layouts_ 10, an
  // entry stamped 8 is dropped (9 < 10), one stamped 9 stays.
  if (measures_.size() > kMaxMeasured)
    std::erase_if(measures_, [this](const auto& m) { return m.second->used + 1 < layouts_; });

  textW_ = maxW;
  textH_ = y;
  if (autoSizing_) resize(textW_, textH_);
  // The focused link index is dropped when the links became fewer.
  if (focusedLink_ >= Links().size()) focusedLink_ = -1;
  // links are reached by Tab
  if (focusPolicy() == Qt::NoFocus && !Links().isEmpty()) setFocusPolicy(Qt::TabFocus);
  inLayout_ = false;
  update();
}

// The first piece in layout order whose cell holds p decides.
QString HtmlLabel::AnchorAt(const QPoint& p) const {
  for (const auto& pc : pieces_)
    if (!pc.href.isEmpty() && pc.rect.contains(p)) return pc.href;
  return {};
}

QRect HtmlLabel::AnchorRect(const QString& href) const {
  for (const auto& pc : pieces_)
    if (pc.href == href) return pc.rect;
  return {};
}

void HtmlLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  for (size_t i = 0; i < pieces_.size(); ++i) {
    const Piece& pc = pieces_[i];
    if (pc.image >= 0) {
      if (pc.image < images_.size()) p.drawPixmap(pc.rect.topLeft(), images_[pc.image]);
      continue;
    }
    p.setPen(pc.color);
    Measured* m = measured_[i].get();
    // Cached glyphs are used only where they paint as drawText would; other texts are drawn each
    // time. The glyphs keep the layout direction of the first painting.
    if (m && LaidOutText::PaintsAsDrawText(pc.text, pc.font)) {
      // the glyphs drawText would paint, laid out once for every painting
      if (!m->laidOut) {
        m->glyphs = LaidOutText(pc.text, pc.font, p.layoutDirection());
        m->laidOut = true;
      }
      m->glyphs.Paint(p, QPointF(pc.rect.x(), pc.baseline));
      continue;
    }
    p.setFont(pc.font);
    p.drawText(QPoint(pc.rect.x(), pc.baseline), pc.text);
  }
  const QString focused = focusedLink();
  // The frame shows only while the label has focus.
  if (!focused.isEmpty() && hasFocus()) {
    // a dotted frame round the focused link's pieces
    p.setPen(QPen(urlColor_, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    for (const auto& pc : pieces_)
      if (pc.href == focused) p.drawRect(pc.rect.adjusted(0, 0, -1, -1));
  }
}

QStringList HtmlLabel::Links() const {
  QStringList out;
  for (const auto& pc : pieces_)
    if (!pc.href.isEmpty() && !out.contains(pc.href)) out << pc.href;
  return out;
}

QString HtmlLabel::focusedLink() const {
  const QStringList links = Links();
  return focusedLink_ >= 0 && focusedLink_ < links.size() ? links[focusedLink_] : QString();
}

void HtmlLabel::FocusLink(int index) {
  // -1 means no focused link.
  focusedLink_ = index;
  update();
  if (QAccessible::isActive()) {
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);  // the link a reader names
    QAccessible::updateAccessibility(&changed);
  }
}

void HtmlLabel::OpenLink(const QString& href) {
  // anchorClicked is emitted under both actions, after the URL is opened.
  if (linkAction_ == LinkAction::OpenUrl) QDesktopServices::openUrl(QUrl(href));
  emit anchorClicked(href);
}

void HtmlLabel::focusInEvent(QFocusEvent* e) {
  // Tab in focuses the first link, Shift+Tab the last (-1 with no links); other reasons keep the
  // index and only repaint.
  const int count = static_cast<int>(Links().size());
  if (e->reason() == Qt::TabFocusReason)
    FocusLink(count > 0 ? 0 : -1);
  else if (e->reason() == Qt::BacktabFocusReason)
    FocusLink(count - 1);
  else
    update();
  QWidget::focusInEvent(e);
}

void HtmlLabel::focusOutEvent(QFocusEvent* e) {
  update();
  QWidget::focusOutEvent(e);
}

bool HtmlLabel::focusNextPrevChild(bool next) {
  // Tab goes on to the next link of the label before it leaves it
  const int target = focusedLink_ + (next ? 1 : -1);
  // Moves within the label only from a focused link to one in range; otherwise the focus leaves as
  // usual.
  if (hasFocus() && focusedLink_ >= 0 && target >= 0 && target < Links().size()) {
    FocusLink(target);
    return true;
  }
  return QWidget::focusNextPrevChild(next);
}

void HtmlLabel::keyPressEvent(QKeyEvent* e) {
  const bool opens = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
  const QString link = focusedLink();
  // Keypad modifier masked out; other modifiers leave the key to QWidget.
  if (opens && !link.isEmpty() && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    e->accept();
    OpenLink(link);
    return;
  }
  QWidget::keyPressEvent(e);
}

void HtmlLabel::mousePressEvent(QMouseEvent* e) {
  // Only a left press on a link is remembered.
  pressedAnchor_ = e->button() == Qt::LeftButton ? AnchorAt(e->position().toPoint()) : QString();
  if (pressedAnchor_.isEmpty()) {
    e->ignore();  // the parent window gets presses outside links
    return;
  }
  e->accept();
}

void HtmlLabel::mouseReleaseEvent(QMouseEvent* e) {
  const QString a = AnchorAt(e->position().toPoint());
  const QString pressed = pressedAnchor_;
  pressedAnchor_.clear();
  // A link opens only when the left button is released over the same link it was pressed on.
  if (e->button() != Qt::LeftButton || pressed.isEmpty() || a != pressed) {
    e->ignore();
    return;
  }
  e->accept();
  OpenLink(a);
}

void HtmlLabel::mouseMoveEvent(QMouseEvent* e) {
  if (AnchorAt(e->position().toPoint()).isEmpty())
    unsetCursor();
  else
    setCursor(Qt::PointingHandCursor);
  // Ignored so the parent still sees the move.
  e->ignore();
}
