/*
 * Paints a filled rectangle with an outline drawn inward, and colours widgets through the Window
 * role of their palette.
 */
#include "platform/PanelShape.h"

#include <QPainter>

// Mouse events pass to the widget below, so a press on the shape reaches its window.
RectangleShape::RectangleShape(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void RectangleShape::setPenColor(const QColor& c) {
  pen_ = c;
  update();
}

void RectangleShape::setPenWidth(int w) {
  penWidth_ = w < 0 ? 0 : w;
  update();
}

void RectangleShape::setBrushColor(const QColor& c) {
  brush_ = c;
  update();
}

void RectangleShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), brush_);
  if (penWidth_ <= 0) return;
  // The outline lies inside the shape's rectangle, penWidth pixels thick.
  const int w = penWidth_;
  const QRect r = rect();
  // Four bands of w pixels, one along each edge; with rect() 10 high (top 0, bottom 9) and w = 2,
  // the bottom band starts at 9 - 2 + 1 = 8 and covers rows 8 and 9.
  p.fillRect(QRect(r.left(), r.top(), r.width(), w), pen_);
  p.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), pen_);
  p.fillRect(QRect(r.left(), r.top(), w, r.height()), pen_);
  p.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), pen_);
}

void SetWidgetColor(QWidget* w, const QColor& c) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, c);
  w->setPalette(pal);
  // Without auto fill the Window colour would not be painted behind the widget.
  w->setAutoFillBackground(true);
  w->update();
}

ColorPanel::ColorPanel(QWidget* parent) : QWidget(parent) { SetWidgetColor(this, QColor(0xF0, 0xF0, 0xF0)); }

void ColorPanel::setColor(const QColor& c) { SetWidgetColor(this, c); }

QColor ColorPanel::color() const { return palette().color(QPalette::Window); }
