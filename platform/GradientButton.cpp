/*
 * Paints the push button's face itself: a vertical gradient from GradientTop to GradientBottom of
 * the current scheme (a flat colour under Face, where both ends return face_), a grey frame, a
 * dotted focus frame and the centred caption. The setters only store the scheme or colour and call
 * update, so the next paint uses it. keyPressEvent makes Enter and keypad Enter click a focused
 * button as Space does.
 */
#include "platform/GradientButton.h"

#include "platform/PlxFont.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionButton>

GradientButton::GradientButton(QWidget* parent) : QPushButton(parent) {
  // Enter in a dialog must not click a button behind the dialog's back.
  setAutoDefault(false);
  setDefault(false);
  // Tab and click both give focus, which the focus frame and the Enter handling need.
  setFocusPolicy(Qt::StrongFocus);
  setFont(Arial(12));
}

GradientButton::GradientButton(const QString& text, QWidget* parent) : GradientButton(parent) { setText(text); }

void GradientButton::setColorScheme(ColorScheme s) {
  scheme_ = s;
  update();
}

void GradientButton::setFaceColor(const QColor& c) {
  face_ = c;
  // Switching to Face is needed: both gradient ends return face_ only under that scheme, so the
  // colour would not show under a gradient scheme.
  scheme_ = ColorScheme::Face;
  update();
}

QColor GradientButton::GradientTop() const {
  switch (scheme_) {
    case ColorScheme::LightBlue: return QColor(0xDD, 0xEE, 0xFF);
    case ColorScheme::Green: return QColor(0xE8, 0xF9, 0xDD);
    case ColorScheme::Yellow: return QColor(0xFF, 0xFF, 0xF0);
    case ColorScheme::Silver: return QColor(0xF7, 0xF7, 0xF7);
    case ColorScheme::Face: break;
  }
  return face_;
}

QColor GradientButton::GradientBottom() const {
  switch (scheme_) {
    case ColorScheme::LightBlue: return QColor(0x6C, 0xB6, 0xFF);
    case ColorScheme::Green: return QColor(0x8E, 0xDF, 0x5E);
    case ColorScheme::Yellow: return QColor(0xF9, 0xD8, 0x20);
    case ColorScheme::Silver: return QColor(0xC0, 0xC0, 0xC0);
    case ColorScheme::Face: break;
  }
  return face_;
}

void GradientButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // One pixel less on the right and bottom keeps the frame's one-pixel pen inside the widget.
  const QRect r = rect().adjusted(0, 0, -1, -1);
  QColor top = GradientTop();
  QColor bottom = GradientBottom();
  // Pressed or checked swaps the ends so the face looks sunken; hovering lightens both ends by 6
  // percent, only when enabled.
  if (isDown() || isChecked())
    std::swap(top, bottom);
  else if (underMouse() && isEnabled()) {
    top = top.lighter(106);
    bottom = bottom.lighter(106);
  }
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.fillRect(r, g);
  p.setPen(isEnabled() ? QColor(0x70, 0x70, 0x70) : QColor(0xB0, 0xB0, 0xB0));
  p.drawRect(r);
  if (hasFocus()) {
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1, Qt::DotLine));
    p.drawRect(r.adjusted(2, 2, -2, -2));
  }
  p.setFont(font());
  p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : QColor(0x90, 0x90, 0x90));
  // A button partly covered by another (a mask) centres its caption in the
  // part that shows.
  QRect tr = mask().isEmpty() ? r : mask().boundingRect();
  // The caption moves one pixel down and right while pressed.
  if (isDown()) tr.translate(1, 1);
  p.drawText(tr, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

void GradientButton::keyPressEvent(QKeyEvent* e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  // The keypad modifier is masked out so keypad Enter counts; Enter with any other modifier goes
  // to QPushButton. A held key clicks only once, not on repeats.
  if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    e->accept();
    if (!e->isAutoRepeat() && isEnabled()) click();
    return;
  }
  QPushButton::keyPressEvent(e);
}
