#include "app/window/picture_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

// What a screen reader learns of a picture control: what it learns of a
// label showing a pixmap.
class PictureBoxAccessible : public QAccessibleWidget, public QAccessibleImageInterface {
 public:
  explicit PictureBoxAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Graphic) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ImageInterface) return static_cast<QAccessibleImageInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QString imageDescription() const override { return widget()->toolTip(); }
  QSize imageSize() const override { return box()->pixmap().size(); }
  QPoint imagePosition() const override {
    // where a label's image interface puts it: the label's place, mapped
    // from the label's own coordinates
    return box()->pixmap().isNull() ? QPoint() : box()->mapToGlobal(box()->pos());
  }

 private:
  const PictureBox* box() const { return static_cast<const PictureBox*>(widget()); }
};

QAccessibleInterface* PictureBoxFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("PictureBox") && object && object->isWidgetType())
    return new PictureBoxAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

#include "platform/QtText.h"

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
  static const bool accessible = [] {
    QAccessible::installFactory(PictureBoxFactory);
    return true;
  }();
  (void)accessible;
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::SetPainter(QSize size, std::function<void(TCanvas&)> paint) {
  size_ = size;
  paint_ = std::move(paint);
}

void PictureBox::RenderPicture() {
  if (!paint_) return;
  const bool had = !picture_.pixmap().isNull();
  const QRegion changed = picture_.Paint(size_, devicePixelRatioF(), paint_);
  if (!changed.isEmpty()) {
    UpdateOpaque();
    if (had) {
      // one rectangle round the changes: the screen copies it row by row,
      // where a region of many would be copied span by span
      update(changed.boundingRect().translated(PictureRect().topLeft()));
    } else {
      updateGeometry();
      update();
    }
  }
  if (describe) setAccessibleDescription(describe());
}

QRect PictureBox::PictureRect() const {
  const QPixmap& shown = picture_.pixmap();
  const int align = QStyle::visualAlignment(layoutDirection(), alignment());
  return QStyle::alignedRect(layoutDirection(), Qt::Alignment(align), shown.deviceIndependentSize().toSize(),
                             contentsRect());
}

QSize PictureBox::sizeHint() const {
  if (picture_.pixmap().isNull()) return QLabel::sizeHint();
  const QMargins m = contentsMargins();
  return picture_.pixmap().deviceIndependentSize().toSize().grownBy(m);
}

void PictureBox::UpdateOpaque() {
  // a picture that covers the control hides what lies under it: that is not painted
  const QPixmap& shown = picture_.pixmap();
  setAttribute(Qt::WA_OpaquePaintEvent, !shown.isNull() && !shown.hasAlphaChannel() && PictureRect().contains(rect()));
}

void PictureBox::resizeEvent(QResizeEvent* e) {
  QLabel::resizeEvent(e);
  UpdateOpaque();
}

void PictureBox::paintEvent(QPaintEvent*) {
  // Moved to a screen of another density: painted anew for it.
  if (paint_ && !picture_.pixmap().isNull() && picture_.pixmap().devicePixelRatio() != devicePixelRatioF()) {
    RenderPicture();
    return;  // the new picture asks for the next paint
  }
  {
    // the picture as a label paints its pixmap
    QPainter p(this);
    drawFrame(&p);
    QPixmap shown = picture_.pixmap();
    if (!shown.isNull()) {
      QStyleOption option;
      option.initFrom(this);
      if (!isEnabled()) shown = style()->generatedIconPixmap(QIcon::Disabled, shown, &option);
      style()->drawItemPixmap(&p, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), shown);
    }
  }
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
