#include "app/calc_picture_box.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>

#include "platform/QtText.h"

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::RenderPicture() {
  if (!paint) return;
  setPixmap(QPixmap::fromImage(paint(devicePixelRatioF())));
  if (describe) setAccessibleDescription(describe());
}

void PictureBox::paintEvent(QPaintEvent* e) {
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

void PictureBox::keyPressEvent(QKeyEvent* e) {
  if (e->matches(QKeySequence::Copy)) {
    e->accept();
    emit copyRequested();
    return;
  }
  QLabel::keyPressEvent(e);
}

void PictureBox::contextMenuEvent(QContextMenuEvent* e) {
  // From the keyboard the menu opens over the picture, not at the mouse.
  ShowMenu(e->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(20, 20)) : e->globalPos());
}

void PictureBox::ShowMenu(const QPoint& p) {
  QMenu menu(this);
  QAction* copy = menu.addAction(QTr("Kopiuj obraz"));
  copy->setShortcut(QKeySequence::Copy);
  connect(copy, &QAction::triggered, this, &PictureBox::copyRequested);
  QAction* save = menu.addAction(QTr("Zapisz obraz jako... (PNG, SVG)"));
  connect(save, &QAction::triggered, this, &PictureBox::saveRequested);
  if (extendMenu) extendMenu(menu);
  menu.exec(p);
}
