#include "app/calc_picture_box.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>

TPictureBox::TPictureBox(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFocusPolicy(Qt::StrongFocus);
}

void TPictureBox::Repaint() {
  if (!paint) return;
  setPixmap(QPixmap::fromImage(paint(devicePixelRatioF())));
  if (describe) setAccessibleDescription(describe());
}

void TPictureBox::paintEvent(QPaintEvent* e) {
  // Moved to a screen of another density: painted anew for it.
  if (paint && !pixmap().isNull() && pixmap().devicePixelRatio() != devicePixelRatioF()) {
    setPixmap(QPixmap::fromImage(paint(devicePixelRatioF())));
    return;  // setPixmap asks for the next paint
  }
  QLabel::paintEvent(e);
  if (!hasFocus()) return;
  QPainter p(this);
  p.setPen(QPen(Qt::black, 1, Qt::DotLine));
  p.drawRect(rect().adjusted(1, 1, -2, -2));
}

void TPictureBox::keyPressEvent(QKeyEvent* e) {
  if (e->matches(QKeySequence::Copy)) {
    e->accept();
    emit copyRequested();
    return;
  }
  QLabel::keyPressEvent(e);
}

void TPictureBox::contextMenuEvent(QContextMenuEvent* e) {
  // From the keyboard the menu opens over the picture, not at the mouse.
  ShowMenu(e->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(20, 20)) : e->globalPos());
}

void TPictureBox::ShowMenu(const QPoint& p) {
  QMenu menu(this);
  QAction* copy = menu.addAction("Kopiuj obraz");
  copy->setShortcut(QKeySequence::Copy);
  connect(copy, &QAction::triggered, this, &TPictureBox::copyRequested);
  QAction* save = menu.addAction("Zapisz obraz jako... (PNG, SVG)");
  connect(save, &QAction::triggered, this, &TPictureBox::saveRequested);
  menu.exec(p);
}
