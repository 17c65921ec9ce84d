#include "app/calc_picture_box.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::SetPainter(QSize size, std::function<void(TCanvas&)> paint) {
  size_ = size;
  paint_ = std::move(paint);
}

void PictureBox::RenderPicture() {
  if (!paint_) return;
  // the label lets the picture go while it is painted, which then needs no copy
  if (!picture_.Paint(size_, devicePixelRatioF(), paint_, [this] { clear(); }).isEmpty()) {
    setPixmap(picture_.pixmap());
    UpdateOpaque();
  }
  if (describe) setAccessibleDescription(describe());
}

void PictureBox::UpdateOpaque() {
  // a picture that covers the control hides what lies under it: that is not painted
  const QPixmap& shown = picture_.pixmap();
  setAttribute(Qt::WA_OpaquePaintEvent, !shown.isNull() && !shown.hasAlphaChannel() &&
                                            QRect(QPoint(0, 0), shown.deviceIndependentSize().toSize()).contains(rect()));
}

void PictureBox::resizeEvent(QResizeEvent* e) {
  QLabel::resizeEvent(e);
  UpdateOpaque();
}

void PictureBox::paintEvent(QPaintEvent* e) {
  // Moved to a screen of another density: painted anew for it.
  if (paint_ && !picture_.pixmap().isNull() && picture_.pixmap().devicePixelRatio() != devicePixelRatioF()) {
    RenderPicture();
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
  QAction* copy = menu.addAction("Kopiuj obraz");
  copy->setShortcut(QKeySequence::Copy);
  connect(copy, &QAction::triggered, this, &PictureBox::copyRequested);
  QAction* save = menu.addAction("Zapisz obraz jako... (PNG, SVG)");
  connect(save, &QAction::triggered, this, &PictureBox::saveRequested);
  if (extendMenu) extendMenu(menu);
  menu.exec(p);
}
