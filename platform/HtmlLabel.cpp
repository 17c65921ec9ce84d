#include "platform/HtmlLabel.h"

#include "platform/PlxFont.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

QFont ToQFont(const HtmlFont& h) {
  QFont f(h.family);
  f.setPixelSize(h.pixels);
  f.setBold(h.bold);
  f.setItalic(h.italic);
  f.setUnderline(h.underline);
  f.setStrikeOut(h.strikeOut);
  return f;
}

}  // namespace

HtmlLabel::HtmlLabel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setMouseTracking(true);
  setFont(Arial(12));
  InstallHtmlLabelAccessibility();
  Relayout();
}

void HtmlLabel::setHtmlText(const QString& html) {
  html_ = html;
  Relayout();
  NotifyHtmlLabelText(this);
}

void HtmlLabel::setFontPoints(int pt) { setFontPixels(PointsToPixels(pt)); }

void HtmlLabel::setFontPixels(int px) {
  QFont f = font();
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
  if (e->type() == QEvent::FontChange && !inLayout_) Relayout();
}

void HtmlLabel::Relayout() {
  inLayout_ = true;
  pieces_.clear();

  const QFont base = font();
  HtmlBaseStyle style;
  style.family = base.family();
  style.pixels = base.pixelSize() > 0 ? base.pixelSize() : 12;
  style.bold = base.bold();
  style.italic = base.italic();
  style.color = fontColor_;
  style.urlColor = urlColor_;

  struct Pending {
    Piece p;
    int ascent;
    int descent;
  };
  std::vector<Pending> line;
  int x = 0;
  int y = 0;
  int maxW = 0;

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
    }
    maxW = std::max(maxW, x);
    y += asc + desc;
    line.clear();
    x = 0;
  };

  auto addText = [&](const HtmlRun& r) {
    Pending q;
    q.p.font = ToQFont(r.font);
    q.p.color = r.color;
    q.p.href = r.href;
    q.p.text = r.text;
    const QFontMetrics fm(q.p.font);
    const int w = fm.horizontalAdvance(r.text);
    q.ascent = fm.ascent();
    q.descent = fm.descent();
    q.p.rect = QRect(x, 0, w, 0);
    x += w;
    line.push_back(q);
  };

  auto addImage = [&](const HtmlRun& r) {
    const int idx = r.image;
    if (idx < 0 || idx >= images_.size() || images_[idx].isNull()) return;
    const QSize s = images_[idx].deviceIndependentSize().toSize();
    Pending q;
    q.p.image = idx;
    q.p.href = r.href;
    q.ascent = s.height();
    q.descent = 0;
    q.p.rect = QRect(x, 0, s.width(), 0);
    x += s.width();
    line.push_back(q);
  };

  for (const HtmlRun& r : ParseHtmlMarkup(html_, style)) {
    switch (r.kind) {
      case HtmlRun::Kind::Text: addText(r); break;
      case HtmlRun::Kind::Image: addImage(r); break;
      case HtmlRun::Kind::Indent: x = r.indent; break;
      case HtmlRun::Kind::LineEnd: finishLine(r.font); break;
    }
  }

  textW_ = maxW;
  textH_ = y;
  if (autoSizing_) resize(textW_, textH_);
  inLayout_ = false;
  update();
}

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
  for (const auto& pc : pieces_) {
    if (pc.image >= 0) {
      if (pc.image < images_.size()) p.drawPixmap(pc.rect.topLeft(), images_[pc.image]);
      continue;
    }
    p.setFont(pc.font);
    p.setPen(pc.color);
    p.drawText(QPoint(pc.rect.x(), pc.baseline), pc.text);
  }
}

void HtmlLabel::mousePressEvent(QMouseEvent* e) {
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
  if (e->button() != Qt::LeftButton || pressed.isEmpty() || a != pressed) {
    e->ignore();
    return;
  }
  e->accept();
  if (linkAction_ == LinkAction::OpenUrl) QDesktopServices::openUrl(QUrl(a));
  emit anchorClicked(a);
}

void HtmlLabel::mouseMoveEvent(QMouseEvent* e) {
  if (AnchorAt(e->position().toPoint()).isEmpty())
    unsetCursor();
  else
    setCursor(Qt::PointingHandCursor);
  e->ignore();
}
