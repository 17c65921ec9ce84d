/*
 * Implements the duration dialog and the scoped record of the field it serves. DurationDialogField
 * stores a field and its opening button in guarded pointers, which Build reads to choose the title
 * and the position. Build also splits startsec into the three fields. OK writes FieldsTotal back
 * to startsec and sets Tag 10; cancel and Escape set Tag 0, while the close button only rejects.
 */
#include "dialogs/uPLX_D_TimeSec.h"

#include "platform/PlxFont.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <limits>

#include "dialogs/uPLX_D_Tools.h"
#include "platform/FixedPalette.h"
#include "platform/GradientButton.h"
#include "platform/HtmlLabel.h"
#include "platform/PanelShape.h"
#include "platform/QtText.h"
#include "platform/SpinEdit.h"

TPLX_D_TimeSec* PLX_D_TimeSec = nullptr;

// TrNoop only marks the text for translation; QTr translates it where the title is set.
const char* const kDurationDialogName = TrNoop("Czas w dniach, godzinach i minutach");

namespace {

// The field of DurationDialogField while one lives.
QPointer<QWidget> g_field;
// A QPointer turns null when its widget is destroyed, so Build needs no other check that the field
// and the button still exist.
QPointer<QWidget> g_opener;

SpinEdit* NewField(QWidget* parent, int x, int maxValue) {
  auto* e = new SpinEdit(parent);
  e->setGeometry(x, 56, 65, 28);
  e->setRange(0, maxValue);
  e->setFont(Arial(16));
  QPalette p = e->palette();
  p.setColor(QPalette::Base, ColorOfTColor(0xECFFFF));
  e->setPalette(p);
  return e;
}

QLabel* NewUnit(QWidget* parent, int x) {
  auto* l = new QLabel(parent);
  l->move(x, 84);
  l->setFont(Arial(12));
  l->setAttribute(Qt::WA_TranslucentBackground);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  return l;
}

}  // namespace

DurationDialogField::DurationDialogField(QWidget* field, QWidget* opener) {
  g_field = field;
  g_opener = opener;
}

// Both pointers are nulled here, so a dialog built afterwards falls back to FormPosition and the
// plain title.
DurationDialogField::~DurationDialogField() {
  g_field = nullptr;
  g_opener = nullptr;
}

TPLX_D_TimeSec::TPLX_D_TimeSec(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  PLX_D_TimeSec = this;
  setFixedSize(281, 163);
  UseFixedPalette(this);
  SetWidgetColor(this, Qt::black);

  Shape1 = new RectangleShape(this);
  Shape1->setGeometry(2, 20, 281 - 4, 163 - 20);
  Shape1->setBrushColor(ColorOfTColor(0xF5F5F5));
  Shape1->setPenColor(ColorOfTColor(0xFFD7AE));
  Shape1->setPenWidth(5);

  HTMLabel1 = new HtmlLabel(this);
  HTMLabel1->move(17, 28);
  HTMLabel1->setFontPixels(13);

  SpinEdit1 = NewField(this, 17, 99999);
  SpinEdit2 = NewField(this, 89, 9999);
  SpinEdit3 = NewField(this, 160, 9999);
  Label1 = NewUnit(this, 17);
  Label2 = NewUnit(this, 88);
  Label3 = NewUnit(this, 160);

  Panel1 = new ColorPanel(this);
  Panel1->setGeometry(2, 163 - 2 - 53, 281 - 4, 53);
  Panel1->setColor(ColorOfTColor(0x198DCE));

  XiButton1 = new GradientButton(Panel1);
  XiButton1->setGeometry(6, 6, 99, 41);
  XiButton1->setFaceColor(ColorOfTColor(0x98EBB7));
  XiButton1->setFont(Arial(19));
  XiButton2 = new GradientButton(Panel1);
  XiButton2->setGeometry(6 + 99 + 6 + 6, 6, 99, 41);
  XiButton2->setFaceColor(ColorOfTColor(0xC6C6FF));
  XiButton2->setFont(Arial(19));

  // "wyzeruj" ends the row of the fields: below them it would reach over
  // the button bar and OK.
  XiButton4 = new GradientButton(QTr("wyzeruj"), this);
  XiButton4->setGeometry(230, 58, 42, 24);
  XiButton4->setColorScheme(GradientButton::ColorScheme::Silver);
  XiButton4->setFocusPolicy(Qt::ClickFocus);
  XiButton4->setFont(Arial(10));

  XiButton_close = new GradientButton("X", this);
  XiButton_close->setAccessibleName(QTr("Zamknij"));
  XiButton_close->setGeometry(width() - 24 - 10, 0, 24, 23);
  XiButton_close->setColorScheme(GradientButton::ColorScheme::Silver);
  XiButton_close->setFont(Tahoma(13, true));

  connect(XiButton1, &QPushButton::clicked, this, &TPLX_D_TimeSec::XiButton1Click);
  connect(XiButton2, &QPushButton::clicked, this, &TPLX_D_TimeSec::XiButton2Click);
  connect(XiButton4, &QPushButton::clicked, this, &TPLX_D_TimeSec::XiButton4Click);
  connect(XiButton_close, &QPushButton::clicked, this, &TPLX_D_TimeSec::XiButton_closeClick);

  DialogTool().SetMouseDrag(this);
}

TPLX_D_TimeSec::~TPLX_D_TimeSec() {
  if (PLX_D_TimeSec == this) PLX_D_TimeSec = nullptr;
}

void TPLX_D_TimeSec::Build() {
  tdialog_tool& t = DialogTool();
  XiButton_close->move(width() - XiButton_close->width() - 10, XiButton_close->y());
  // Counts as opened from the keyboard only when both widgets are alive and the pointer is outside
  // the opener; with no field registered, FormPosition places the dialog.
  const bool fromKeyboard = g_field && g_opener && !g_opener->rect().contains(g_opener->mapFromGlobal(QCursor::pos()));
  if (fromKeyboard)
    PlaceBeside(g_field);
  else
    t.FormPosition(1, this);
  const QString fieldName = g_field ? g_field->accessibleName() : QString();
  setWindowTitle(fieldName.isEmpty() ? QTr(kDurationDialogName) : QTr(kDurationDialogName) + ": " + fieldName);
  // E.g. 90061 s gives 1 day, rest 3661, then 1 hour and 1 minute, and the leftover second is
  // dropped. A startsec of 0 or less leaves the fields as they are.
  if (startsec > 0) {
    int32_t days = 0;
    if (startsec >= 86400) days = startsec / 86400;
    const int32_t rest = startsec - days * 86400;
    const int32_t hours = rest / 3600;
    const int32_t minutes = (rest - hours * 3600) / 60;
    SpinEdit3->setValue(minutes);
    SpinEdit2->setValue(hours);
    SpinEdit1->setValue(days);
  }
  XiButton1->setText(t.glang(3));
  XiButton2->setText(t.glang(4));
  Label1->setText(t.glang(65));
  Label2->setText(t.glang(66));
  Label3->setText(t.glang(67));
  // The labels are resized after the phrases arrive, so each fits its current text.
  for (QLabel* l : {Label1, Label2, Label3}) l->adjustSize();
  // each field by the unit under it
  SpinEdit1->setAccessibleName(Label1->text());
  SpinEdit2->setAccessibleName(Label2->text());
  SpinEdit3->setAccessibleName(Label3->text());
}

void TPLX_D_TimeSec::PlaceBeside(const QWidget* field) {
  const QRect f(field->mapToGlobal(QPoint(0, 0)), field->size());
  const QScreen* s = field->screen() ? field->screen() : QGuiApplication::primaryScreen();
  // With no screen, the area is the dialog's own size at the field's corner, and the clamps then
  // put the dialog on the field's top-left corner.
  const QRect area = s ? s->availableGeometry() : QRect(f.topLeft(), size());
  QPoint at(f.left(), f.bottom() + 1);
  // E.g. a 163-pixel dialog under a field that ends at 1000, on an area that ends at 1079, would
  // reach 1164, so it goes above the field if there is room there.
  if (at.y() + height() > area.bottom() + 1 && f.top() - height() >= area.top()) at.setY(f.top() - height());
  // The max keeps std::clamp's upper bound from falling below the lower one when the dialog is
  // larger than the area; the dialog then sits at the area's left or top edge.
  at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
  at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
  move(at);
}

int32_t TPLX_D_TimeSec::FieldsTotal() const {
  // Up to 99999 days do not fit into 32 bits: add in 64 bits and keep the
  // largest number of seconds the result can hold.
  const int64_t total =
      int64_t{SpinEdit3->Value()} * 60 + int64_t{SpinEdit2->Value()} * 3600 + int64_t{SpinEdit1->Value()} * 86400;
  // E.g. 99999 days alone are 8639913600 s, so this returns 2147483647.
  if (total > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (total < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(total);
}

void TPLX_D_TimeSec::XiButton1Click() {
  startsec = FieldsTotal();
  Tag = 10;
  accept();
}

void TPLX_D_TimeSec::XiButton2Click() {
  Tag = 0;
  reject();
}

// Only the fields are cleared; startsec keeps its value until OK.
void TPLX_D_TimeSec::XiButton4Click() {
  SpinEdit1->setValue(0);
  SpinEdit2->setValue(0);
  SpinEdit3->setValue(0);
}

// Unlike Escape, which goes through XiButton2Click and sets Tag 0, the close button rejects
// without touching Tag or startsec.
void TPLX_D_TimeSec::XiButton_closeClick() { reject(); }

void TPLX_D_TimeSec::keyPressEvent(QKeyEvent* e) {
  // Enter that no button took confirms as OK does; Escape cancels.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    e->accept();
    XiButton1Click();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    XiButton2Click();
    return;
  }
  QDialog::keyPressEvent(e);
}
