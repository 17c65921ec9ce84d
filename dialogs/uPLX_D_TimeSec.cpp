#include "dialogs/uPLX_D_TimeSec.h"

#include "platform/PlxFont.h"

#include <QEvent>
#include <QKeyEvent>
#include <limits>

#include "dialogs/uPLX_D_Tools.h"
#include "platform/FixedPalette.h"
#include "platform/GradientButton.h"
#include "platform/HtmlLabel.h"
#include "platform/PanelShape.h"
#include "platform/SpinEdit.h"

TPLX_D_TimeSec* PLX_D_TimeSec = nullptr;

namespace {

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

  XiButton4 = new GradientButton("wyzeruj", this);
  XiButton4->setGeometry(17, 105, 65, 17);
  XiButton4->setColorScheme(GradientButton::ColorScheme::Silver);
  XiButton4->setFocusPolicy(Qt::ClickFocus);
  // "wyzeruj" reaches over the top edge of OK: OK stays on top there (and
  // takes the clicks); elsewhere "wyzeruj" lies above the button bar.
  XiButton4->raise();
  XiButton4->setFont(Arial(10));  // its caption fits the part that shows
  const QRect ok(XiButton1->mapTo(this, QPoint(0, 0)), XiButton1->size());
  XiButton4->setMask(QRegion(XiButton4->rect()).subtracted(ok.translated(-XiButton4->pos())));

  XiButton_close = new GradientButton("X", this);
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
  t.FormPosition(1, this);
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
  for (QLabel* l : {Label1, Label2, Label3}) l->adjustSize();
}

int32_t TPLX_D_TimeSec::FieldsTotal() const {
  // Up to 99999 days do not fit into 32 bits: add in 64 bits and keep the
  // largest number of seconds the result can hold.
  const int64_t total =
      int64_t{SpinEdit3->Value()} * 60 + int64_t{SpinEdit2->Value()} * 3600 + int64_t{SpinEdit1->Value()} * 86400;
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

void TPLX_D_TimeSec::XiButton4Click() {
  SpinEdit1->setValue(0);
  SpinEdit2->setValue(0);
  SpinEdit3->setValue(0);
}

void TPLX_D_TimeSec::XiButton_closeClick() { reject(); }

void TPLX_D_TimeSec::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) DialogTool().mouse_goto(this, 10, 10);
}

void TPLX_D_TimeSec::keyPressEvent(QKeyEvent* e) {
  // The form has no keys of its own: Enter and Escape do not close it.
  if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}
