/*
 * Keeps one shared notice window that does not take activation and shows timed messages in it.
 * PLX_D_MSG_Form creates the window on first use. ShowMsg fills the text, look and place and
 * starts Timer1. Each Timer1Timer tick raises the window and counts count down until it hides; the
 * close button stops the timer early.
 */
#include "dialogs/uPLX_D_MSG.h"

#include "platform/PlxFont.h"

#include "dialogs/uPLX_D_Tools.h"
#include "platform/FixedPalette.h"
#include "platform/GradientButton.h"
#include "platform/HtmlLabel.h"
#include "platform/PanelShape.h"
#include "platform/QtText.h"

namespace {
TPLX_D_MSG* g_msg = nullptr;
}

TPLX_D_MSG* PLX_D_MSG_Form() {
  if (!g_msg) g_msg = new TPLX_D_MSG;  // kept until the end of the program
  return g_msg;
}

TPLX_D_MSG* PLX_D_MSG_Existing() { return g_msg; }

TPLX_D_MSG::TPLX_D_MSG(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(457, 80);
  UseFixedPalette(this);
  SetWidgetColor(this, Qt::black);
  setFont(Arial(16));

  Shape1 = new RectangleShape(this);
  Shape1->setGeometry(2, 13, 457 - 4, 80 - 13 - 2);
  Shape1->setPenWidth(1);
  Shape1->setBrushColor(Qt::white);
  Shape1->setPenColor(Qt::white);

  HTMLabel1 = new HtmlLabel(this);
  HTMLabel1->move(67, 20);
  HTMLabel1->setFontPixels(16);

  Image1 = new QLabel(this);
  Image1->move(8, 20);
  Image1->setAttribute(Qt::WA_TranslucentBackground);
  Image1->setAttribute(Qt::WA_TransparentForMouseEvents);

  XiButton_close = new GradientButton("X", this);
  XiButton_close->setAccessibleName(QTr("Zamknij"));
  XiButton_close->setGeometry(425, 8, 24, 23);
  XiButton_close->setColorScheme(GradientButton::ColorScheme::Silver);
  XiButton_close->setFont(Tahoma(13, true));
  // NoFocus keeps a click on the close button from moving the keyboard focus into this window.
  XiButton_close->setFocusPolicy(Qt::NoFocus);

  Timer1 = new QTimer(this);
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, &TPLX_D_MSG::Timer1Timer);
  connect(XiButton_close, &QPushButton::clicked, this, &TPLX_D_MSG::XiButton_closeClick);

  DialogTool().SetMouseDrag(this);
}

void TPLX_D_MSG::ShowMsg(const QString& msg, int aStyl, int32_t atime, QWidget* master) {
  HTMLabel1->setHtmlText(msg);
  // looks maps styles 0..3 to a picture number for GetGraphic and a fill colour for the shape;
  // e.g. style 2 takes picture 3.
  static const struct {
    int picture;
    uint32_t fill;
  } looks[4] = {{1, 0xB3FFFF}, {2, 0xF3F3F3}, {3, 0xCECEFF}, {7, 0x2FFF2F}};
  if (aStyl >= 0 && aStyl <= 3) {
    styl = aStyl;
    const QPixmap pm = DialogTool().GetGraphic(looks[aStyl].picture);
    Image1->setPixmap(pm);
    Image1->resize(pm.size());
    const QColor fill = ColorOfTColor(looks[aStyl].fill);
    Shape1->setBrushColor(fill);
    Shape1->setPenColor(fill);
  }
  if (master) {
    move(master->x() + 30, master->y() + 50);
  } else {
    DialogTool().CenterOnScreen(this);
  }
  show();
  RaiseWindow(this);
  // A new message while one is showing resets count and restarts the timer, so its time counts
  // from now. An atime of 6 hides the window after six ticks, about 3 s; an atime of 0 or below
  // hides it at the first tick.
  count = atime;
  Timer1->start();
}

void TPLX_D_MSG::Timer1Timer() {
  RaiseWindow(this);  // back on top without activating, moving or resizing
  --count;
  if (count <= 0) {
    Timer1->stop();
    hide();
  }
}

void TPLX_D_MSG::XiButton_closeClick() {
  Timer1->stop();
  hide();
}
