/*
 * Draws the dialog pictures once and provides shared helpers for dialog look, placement, dragging
 * and modal display. `DialogTool()` creates a single `tdialog_tool` on first use. Its constructor
 * fills the style table `DL` and creates the `TPLX_RES_DM` resource holder, which paints the seven
 * 48 px box pictures and the ten 16 px info images. `SetHlabel` stores the measured label size in
 * `HLabelW`/`HlabelH` for the caller to read right after. `ShowLayerModal` puts a half-transparent
 * window over the parent for as long as the dialog's `exec()` runs.
 */
#include "dialogs/uPLX_D_Tools.h"

#include "platform/PlxFont.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>

#include "core/uPLX_Lang.h"
#include "lib/uPLXL.h"
#include "platform/GradientButton.h"
#include "platform/HtmlLabel.h"
#include "platform/PanelShape.h"
#include "platform/PlxSystemQt.h"
#include "platform/SpinEdit.h"

namespace {

// `QPixmap` starts with undefined contents, so the transparent fill keeps the corners outside each
// drawn shape see-through.
QPixmap NewPicture(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  return pm;
}

// The drawing assumes a 48 px picture. The 39 px circle starts at 4.5, so with the 3 px pen its
// stroke spans roughly 3 to 45 and stays inside the picture.
void DrawQuestion(QPainter& p, const QColor& ring, const QColor& fill, const QColor& mark) {
  p.setPen(QPen(ring, 3));
  p.setBrush(fill);
  p.drawEllipse(QRectF(4.5, 4.5, 39, 39));
  p.setFont(Arial(30, true));
  p.setPen(mark);
  p.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, "?");
}

// Numbers 1 to 7 each draw one picture. Any other number falls to `default` and returns the plain
// transparent 48 px pixmap.
QPixmap Picture(int nr) {
  QPixmap pm = NewPicture(48);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  switch (nr) {
    case 1: {  // speech bubble with a blue outline
      QPainterPath path;
      path.addRoundedRect(QRectF(3.5, 5.5, 41, 28), 10, 10);
      QPainterPath tail;
      tail.moveTo(12, 30);
      tail.lineTo(9, 43);
      tail.lineTo(23, 31);
      tail.closeSubpath();
      path = path.united(tail);
      p.setPen(QPen(QColor(0x1E, 0x5A, 0xC8), 2.5));
      p.setBrush(Qt::white);
      p.drawPath(path);
      p.setPen(QPen(QColor(0x1E, 0x5A, 0xC8), 2));
      // Draws three text lines at y = 13, 19 and 25. The last one stops at x = 27 instead of 37,
      // so it is shorter.
      for (int y : {13, 19, 25}) p.drawLine(QPointF(11, y), QPointF(y == 25 ? 27 : 37, y));
      break;
    }
    case 2: {  // sheet of paper, light blue
      QPainterPath sheet;
      sheet.moveTo(9.5, 3.5);
      sheet.lineTo(31.5, 3.5);
      sheet.lineTo(39.5, 11.5);
      sheet.lineTo(39.5, 44.5);
      sheet.lineTo(9.5, 44.5);
      sheet.closeSubpath();
      p.setPen(QPen(QColor(0x4A, 0x8C, 0xD0), 1.5));
      p.setBrush(QColor(0xD6, 0xEA, 0xFF));
      p.drawPath(sheet);
      p.drawLine(QPointF(31.5, 3.5), QPointF(31.5, 11.5));
      p.drawLine(QPointF(31.5, 11.5), QPointF(39.5, 11.5));
      p.setPen(QPen(QColor(0x7A, 0xAE, 0xE0), 1.5));
      // Draws five ruled lines at y = 17, 22, 27, 32 and 37; the next step, 42, exceeds the limit
      // of 38.
      for (int y = 17; y <= 38; y += 5) p.drawLine(QPointF(14, y), QPointF(35, y));
      break;
    }
    case 3: {  // red triangle with an exclamation mark
      QPainterPath tri;
      tri.moveTo(24, 4);
      tri.lineTo(45, 43);
      tri.lineTo(3, 43);
      tri.closeSubpath();
      p.setPen(QPen(QColor(0x9E, 0x00, 0x00), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(QColor(0xE0, 0x10, 0x10));
      p.drawPath(tri);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawRoundedRect(QRectF(21.5, 15, 5, 16), 2, 2);
      p.drawEllipse(QRectF(21.5, 34, 5, 5));
      break;
    }
    case 4: {  // white cross in a white circle
      p.setPen(QPen(Qt::white, 3.5));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(4.5, 4.5, 39, 39));
      p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(16, 16), QPointF(32, 32));
      p.drawLine(QPointF(32, 16), QPointF(16, 32));
      break;
    }
    case 5:  // black question mark in a circle
      DrawQuestion(p, Qt::black, Qt::white, Qt::black);
      break;
    case 6:  // white question mark in a circle
      DrawQuestion(p, Qt::white, Qt::transparent, Qt::white);
      break;
    case 7: {  // white tick in a green circle
      p.setPen(QPen(QColor(0x0B, 0x6E, 0x1E), 2));
      p.setBrush(QColor(0x1F, 0xA8, 0x3A));
      p.drawEllipse(QRectF(4, 4, 40, 40));
      p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      QPainterPath tick;
      tick.moveTo(14, 25);
      tick.lineTo(21, 32);
      tick.lineTo(34, 16);
      p.drawPath(tick);
      break;
    }
    default: break;
  }
  return pm;
}

// The ten small pictures of the info-box image list.
QPixmap InfoImage(int n) {
  // The index `n` is the number used in the `"idx:n"` image references that `SetHlabel` writes.
  // Any `n` outside 0 to 9 returns an empty transparent 16 px picture.
  QPixmap pm = NewPicture(16);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(1.5, 1.5, 13, 13);
  // Every disc gets an outline a shade darker than its fill, so light discs stay visible on a
  // light background.
  auto disc = [&](const QColor& c) {
    p.setPen(QPen(c.darker(140), 1));
    p.setBrush(c);
    p.drawEllipse(r);
  };
  auto glyph = [&](const QString& s, const QColor& c) {
    p.setFont(Arial(11, true));
    p.setPen(c);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, s);
  };
  switch (n) {
    case 0:
      disc(QColor(0x1E, 0x64, 0xDC));
      glyph("i", Qt::white);
      break;  // information
    case 1:
      disc(QColor(0x20, 0xA0, 0x40));
      glyph(QString(QChar(0x2713)), Qt::white);
      break;   // done
    case 2: {  // warning
      QPainterPath t;
      t.moveTo(8, 1.5);
      t.lineTo(15, 14.5);
      t.lineTo(1, 14.5);
      t.closeSubpath();
      p.setPen(QPen(QColor(0x90, 0x70, 0x00), 1));
      p.setBrush(QColor(0xF9, 0xD8, 0x20));
      p.drawPath(t);
      glyph("!", Qt::black);
      break;
    }
    case 3:
      disc(QColor(0xE0, 0x20, 0x20));
      glyph("x", Qt::white);
      break;  // error
    case 4:
      disc(QColor(0x70, 0x70, 0x70));
      glyph(">", Qt::white);
      break;  // pointer
    case 5:
      disc(QColor(0xF0, 0x90, 0x10));
      glyph("*", Qt::white);
      break;   // star
    case 6: {  // clock
      p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
      p.setBrush(Qt::white);
      p.drawEllipse(r);
      p.drawLine(QPointF(8, 8), QPointF(8, 4));
      p.drawLine(QPointF(8, 8), QPointF(11, 10));
      break;
    }
    case 7:
      disc(QColor(0x60, 0x30, 0xB0));
      glyph("?", Qt::white);
      break;  // question
    case 8:
      disc(QColor(0x20, 0xA0, 0x40));
      glyph("+", Qt::white);
      break;  // plus
    case 9:
      disc(QColor(0xE0, 0x20, 0x20));
      glyph("-", Qt::white);
      break;  // minus
    default: break;
  }
  return pm;
}

}  // namespace

void RaiseWindow(QWidget* w) {
  // The offscreen platform has no stacking order and warns on every raise.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
}

namespace {

// Without a primary screen, the code falls back to a fixed 1024 × 768 rectangle, so the placement
// arithmetic still has sizes to work with.
QRect ScreenRect() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

// Moves a frameless window while the left button is held on its background.
class TDragFilter : public QObject {
 public:
  // The filter is a child of `f`, so it is deleted together with the form.
  explicit TDragFilter(QWidget* f) : QObject(f), form_(f) {}

 protected:
  // Only events addressed to the form itself are handled. On a left press, a window-system move is
  // tried first; when it starts, the system moves the window itself. Otherwise a manual drag
  // starts. Example: a press at global (300, 200) on a form at (250, 150) gives an offset of (50,
  // 50), and a move to (310, 220) then places the form at (260, 170).
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != form_) return false;
    switch (e->type()) {
      case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton) return false;
        QWindow* w = form_->windowHandle();
        if (w && w->startSystemMove()) return true;
        dragging_ = true;
        offset_ = me->globalPosition().toPoint() - form_->pos();
        return true;
      }
      case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        // Move events count only during a manual drag with the left button still held. Other moves
        // pass through unhandled.
        if (!dragging_ || !(me->buttons() & Qt::LeftButton)) return false;
        form_->move(me->globalPosition().toPoint() - offset_);
        return true;
      }
      case QEvent::MouseButtonRelease:
        // A release is consumed only when it ends a manual drag.
        if (!dragging_) return false;
        dragging_ = false;
        return true;
      default: return false;
    }
  }

 private:
  QWidget* form_;
  bool dragging_ = false;
  QPoint offset_;
};

}  // namespace

// Slot 0 of `graphics_` stays a null pixmap. `InfoImages` is filled in order, so list position i
// holds picture i.
TPLX_RES_DM::TPLX_RES_DM() {
  for (int i = 1; i <= 7; ++i) graphics_[i] = Picture(i);
  for (int i = 0; i < 10; ++i) InfoImages.push_back(InfoImage(i));
}

// Numbers outside 1 to 7, including 0, give a null pixmap rather than indexing the array.
QPixmap TPLX_RES_DM::Graphic(int nr) const {
  if (nr < 1 || nr > 7) return {};
  return graphics_[nr];
}

// Only styles 1 to 7 are filled. Entry 0 and entries 8 to 10 of the 11-entry `DL` keep their
// zeroed defaults. Styles 4 and 6 share one colour and are the only ones with white text. Style 7
// gets `nr` 0.
tdialog_tool::tdialog_tool() {
  const uint32_t colors[8] = {0, 0xB3FFFF, 0xF3F3F3, 0xCECEFF, 0x2424FF, 0xFFD7AE, 0x2424FF, 0xFFFFFF};
  for (int s = 1; s <= 7; ++s) {
    DL[s].color = colors[s];
    DL[s].color2 = 0xFFFFFF;
    DL[s].tcolor = (s == 4 || s == 6) ? 0xFFFFFF : 0x000000;
    DL[s].nr = s <= 6 ? s : 0;
  }
  // `RES` is never deleted.
  RES = new TPLX_RES_DM;  // lives as long as the program
}

// The instance is allocated on first call and never freed, so no destructor runs at program exit.
tdialog_tool& DialogTool() {
  static tdialog_tool* tool = new tdialog_tool;
  return *tool;
}

void tdialog_tool::SetDilogLook(uint8_t nr, ColorPanel* p, RectangleShape* S, HtmlLabel* hl) {
  // A number past the end of `DL` (11 or more) uses a default look whose fields are all 0 instead
  // of reading out of range.
  const TDialogLook look = nr < DL.size() ? DL[nr] : TDialogLook{};
  if (p) p->setColor(ColorOfTColor(mygraph.Darker(look.color, 20)));
  if (hl) hl->setFontColor(ColorOfTColor(look.tcolor));
  if (S) {
    S->setPenColor(ColorOfTColor(look.color));
    S->setBrushColor(ColorOfTColor(look.color));
  }
}

void tdialog_tool::SetHlabel(HtmlLabel* hl, const QString& txt, int fsize) {
  QString t = txt;
  // Each `imgx` tag with index i becomes an image reference to `InfoImages` entry i.
  for (int i = 0; i <= 9; ++i)
    t.replace(QString("imgx%1").arg(i), QString("<img \"idx:%1\">").arg(i), Qt::CaseInsensitive);
  // Images and font size are set before the text, and `Relayout` runs last, so the width and
  // height read next belong to this text at this size.
  hl->setImages(RES->InfoImages);
  hl->setFontPoints(fsize);
  hl->setHtmlText(t);
  hl->Relayout();
  // These two fields are overwritten on every call, so a caller must read them before labelling
  // another `HtmlLabel`.
  HLabelW = hl->textWidth();
  HlabelH = hl->textHeight();
}

QPixmap tdialog_tool::GetGraphic(uint8_t nr) const { return RES->Graphic(nr); }

// Any `nr` other than 0 or 1 leaves `f` where it is.
void tdialog_tool::FormPosition(uint8_t nr, QWidget* f) {
  if (nr == 0)
    CenterOnScreen(f);
  else if (nr == 1)
    FormAtCursor(f);
}

void tdialog_tool::CenterOnScreen(QWidget* f) {
  const QRect s = ScreenRect();
  // Example: on a 1920 × 1080 screen at (0, 0), a 400 × 300 form moves to (760, 390).
  f->move(s.x() + (s.width() - f->width()) / 2, s.y() + (s.height() - f->height()) / 2);
}

// Puts the form's top-left corner at the pointer. If the form would run past the right edge, or
// down into the taskbar area, it flips to the left of or above the pointer. Example: pointer at
// (1800, 500), form 300 wide, screen 1920 wide: 2100 > 1920, so left becomes 1500. Only the top is
// clamped, to 0. Both edge tests use the screen's width and height, not its right and bottom
// coordinates.
void tdialog_tool::FormAtCursor(QWidget* f) {
  const QPoint c = QCursor::pos();
  const QRect s = ScreenRect();
  int left = c.x();
  int top = c.y();
  if (left + f->width() > s.width()) left = c.x() - f->width();
  if (top + f->height() > s.height() - GetTaskBarHeight()) top = c.y() - f->height();
  if (top < 0) top = 0;
  f->move(left, top);
}

// The taskbar height is taken as the gap between the screen's full and available geometry, first
// at the top, otherwise at the bottom. Example: full height 1080 and available 0 to 1040 gives 40.
// Side bars give 0.
int32_t tdialog_tool::GetTaskBarHeight() const {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return 0;
  const QRect full = s->geometry();
  const QRect work = s->availableGeometry();
  if (work.top() > full.top()) return work.top() - full.top();
  const int desktopBottom = full.y() + full.height();
  const int workBottom = work.y() + work.height();
  return desktopBottom == workBottom ? 0 : desktopBottom - workBottom;
}

// The offset is added to the widget's `x()`/`y()`. That position is in screen coordinates only for
// a top-level window.
void tdialog_tool::mouse_goto(QWidget* k, int x, int y) { QCursor::setPos(k->x() + x, k->y() + y); }

bool tdialog_tool::MouseInForm(QWidget* f) const {
  const QPoint c = QCursor::pos();
  // The form's client area is mapped to global coordinates, so it can be compared with the global
  // cursor position.
  const QRect client(f->mapToGlobal(QPoint(0, 0)), f->size());
  return client.contains(c);
}

// Opens `f` directly under the bottom-left corner of `c`. When asked, it also moves the pointer 20
// px right of `c`'s right edge and 20 px below `f`'s top.
void tdialog_tool::PopupPos(QWidget* f, QWidget* c, bool mvcursor) {
  f->move(c->mapToGlobal(QPoint(0, c->height())));
  if (mvcursor) QCursor::setPos(c->mapToGlobal(QPoint(c->width(), 0)).x() + 20, f->y() + 20);
}

// `fx` keeps only the most recent form. Each call adds another filter, so calling it twice on the
// same form installs two filters.
void tdialog_tool::SetMouseDrag(QWidget* f) {
  fx = f;
  f->installEventFilter(new TDragFilter(f));
}

void tdialog_tool::SetYesNoButton(GradientButton* bYes, GradientButton* bNo, bool asAnuluj) {
  // The phrase pairs are 3/4 when `asAnuluj` is set and 1/2 otherwise, both looked up through
  // `glang`.
  bYes->setText(glang(asAnuluj ? 3 : 1));
  bNo->setText(glang(asAnuluj ? 4 : 2));
}

// Builds a frameless, always-on-top tool window that does not take focus when shown. It covers the
// parent at 128/255 opacity and stays up while `exec` runs. The `QPointer` becomes null if the
// parent is destroyed during the dialog, so the parent is re-raised only while it still exists.
// `layer` is cleared and the layer deleted both on normal return and when `exec` throws.
int tdialog_tool::ShowLayerModal(QDialog* AForm, uint32_t aColor, QWidget* AParent) {
  if (!AParent) AParent = QApplication::activeWindow();
  QPointer<QWidget> parent = AParent;
  auto* l = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
  l->setAttribute(Qt::WA_ShowWithoutActivating);
  SetWidgetColor(l, ColorOfTColor(aColor));
  l->setWindowOpacity(128.0 / 255.0);
  // Without a window to cover the layer covers the screen.
  l->setGeometry(parent ? QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size()) : ScreenRect());
  // `layer` is set before showing, so it points at the layer for exactly as long as the dialog
  // runs.
  layer = l;
  l->show();
  RaiseWindow(l);
  int result = 0;
  FitIntoScreen(AForm);  // a box larger than the screen scrolls
  try {
    result = AForm->exec();
  } catch (...) {
    layer = nullptr;
    delete l;
    throw;
  }
  layer = nullptr;
  delete l;
  if (parent) {
    RaiseWindow(parent->window());
    parent->window()->activateWindow();
  }
  return result;
}

// Converts the phrase of number `nr` from the active language into a `QString`.
QString tdialog_tool::glang(int32_t nr) const { return QString::fromStdString(plx_lang().fraza(nr)); }

// Puts the form 1 px from the top, with a height of screen minus taskbar minus 10. Example: 1080 −
// 40 − 10 = 1030.
void tdialog_tool::SetMaxHeight(QWidget* f) {
  f->move(f->x(), 1);
  f->resize(f->width(), ScreenRect().height() - GetTaskBarHeight() - 10);
}

// Like `SetMaxHeight`, but 5 px from the top with 40 px spare. Example: 1080 − 40 − 40 = 1000.
void tdialog_tool::VFullScreen(QWidget* f) {
  f->move(f->x(), 5);
  f->resize(f->width(), ScreenRect().height() - GetTaskBarHeight() - 40);
}

// The fraction of a day is turned into whole seconds. Example: 45000.75 → 0.75 × 86400 = 64800 →
// 18:00:00. Rounding just below midnight can reach 86400, which wraps to 0. `floor` keeps the
// fraction in [0, 1) for negative values as well.
void tdialog_tool::SpiTime(double atime, SpinEdit* sph, SpinEdit* spm, SpinEdit* sps) {
  double frac = atime - std::floor(atime);
  long long secs = std::llround(frac * 86400.0);
  if (secs >= 86400) secs = 0;
  sph->setValue(static_cast<int>(secs / 3600));
  spm->setValue(static_cast<int>(secs / 60 % 60));
  sps->setValue(static_cast<int>(secs % 60));
  for (SpinEdit* e : {sph, spm, sps}) e->setFrame(false);
}

// The edit is found by object name among the direct children, so repeated calls reuse one
// zero-size, frameless edit. Giving it focus takes the keyboard focus away from every visible
// control.
void tdialog_tool::fakeEdit(QWidget* f) {
  auto* e = f->findChild<QLineEdit*>("fakeedit", Qt::FindDirectChildrenOnly);
  if (!e) {
    e = new QLineEdit(f);
    e->setObjectName("fakeedit");
    e->setGeometry(0, 0, 0, 0);
    e->setFrame(false);
  }
  e->show();
  e->setFocus();
}
