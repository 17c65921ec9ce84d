/*
 * Builds and runs the modal message box. The constructor lays out the fixed children and records
 * the box in PLX_D_DBOX. Build must run after dset is filled and before the box is shown, because
 * it sizes the box to the text and picks the picture, captions and place by dset.styl. Every way
 * of closing goes through CloseWith. Enter and Escape reach keyPressEvent either from the box or,
 * through eventFilter, from a focused button.
 */
#include "dialogs/uPLX_D_DBOX.h"

#include "platform/PlxFont.h"

#include <QEvent>
#include <QKeyEvent>
#include <algorithm>

#include "dialogs/uPLX_D_Tools.h"
#include "platform/FixedPalette.h"
#include "platform/GradientButton.h"
#include "platform/HtmlLabel.h"
#include "platform/PanelShape.h"
#include "platform/QtText.h"

TPLX_D_DBOX* PLX_D_DBOX = nullptr;

// Styles 1 and 7 share one name, as do 5 and 6; any other value, 0 included, gives the generic
// name.
QString TPLX_D_DBOX::BoxName(uint8_t styl) {
  switch (styl) {
    case 1:
    case 7: return QTr("Informacja");
    case 2: return QTr("Uwaga");
    case 3: return QTr("Ostrzeżenie");
    case 4: return QTr("Błąd");
    case 5:
    case 6: return QTr("Pytanie");
    default: return QTr("Komunikat");
  }
}

TPLX_D_DBOX::TPLX_D_DBOX(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  PLX_D_DBOX = this;
  resize(271, 147);
  UseFixedPalette(this);
  SetWidgetColor(this, Qt::black);
  setFont(Tahoma(11));

  Shape1 = new RectangleShape(this);
  Shape1->setPenWidth(5);

  Image1 = new QLabel(this);
  Image1->move(8, 28);
  Image1->setAttribute(Qt::WA_TranslucentBackground);
  Image1->setAttribute(Qt::WA_TransparentForMouseEvents);

  HTMLabel1 = new HtmlLabel(this);
  HTMLabel1->move(63, 28);
  HTMLabel1->setFontPixels(12);
  // the message takes the focus, where a screen reader reads it
  HTMLabel1->setFocusPolicy(Qt::TabFocus);

  Panel1 = new ColorPanel(this);
  // Designed captions; Build replaces them for the styles it knows.
  XiButton1 = new GradientButton("OK", Panel1);
  XiButton1->setFaceColor(ColorOfTColor(0x98EBB7));
  XiButton1->setFont(Arial(19));
  XiButton2 = new GradientButton(QTr("Anuluj"), Panel1);
  XiButton2->setFaceColor(ColorOfTColor(0xC6C6FF));
  XiButton2->setFont(Arial(19));

  XiButton_close = new GradientButton("X", this);
  XiButton_close->setAccessibleName(QTr("Zamknij"));
  XiButton_close->resize(24, 23);
  XiButton_close->setColorScheme(GradientButton::ColorScheme::Silver);
  XiButton_close->setFont(Tahoma(13, true));

  connect(XiButton1, &QPushButton::clicked, this, &TPLX_D_DBOX::XiButton1Click);
  connect(XiButton2, &QPushButton::clicked, this, &TPLX_D_DBOX::XiButton2Click);
  connect(XiButton_close, &QPushButton::clicked, this, &TPLX_D_DBOX::XiButton2Click);
  connect(HTMLabel1, &HtmlLabel::anchorClicked, this, &TPLX_D_DBOX::HTMLabel1AnchorClick);
  // The box sees Enter and Escape before a focused button does.
  for (QWidget* b : {XiButton1, XiButton2, XiButton_close}) b->installEventFilter(this);

  DialogTool().SetMouseDrag(this);
  LayoutBar();
}

TPLX_D_DBOX::~TPLX_D_DBOX() {
  // Cleared only while it still points to this box, so destroying an older box does not blank the
  // pointer to a newer one.
  if (PLX_D_DBOX == this) PLX_D_DBOX = nullptr;
}

void TPLX_D_DBOX::LayoutBar() {
  const int w = width();
  const int h = height();
  Shape1->setGeometry(2, 20, w - 4, h - 20);
  Panel1->setGeometry(2, h - 2 - barHeight_, w - 4, barHeight_);
  // Buttons keep 6 pixels above and below inside the bar: a 40-pixel bar gives 28-pixel buttons,
  // the large 90-pixel bar 78; the max keeps the height positive.
  const int bh = std::max(1, barHeight_ - 12);
  XiButton1->setGeometry(6, 6, 99, bh);
  XiButton2->setGeometry(6 + 99 + 6 + 6, 6, 99, bh);
  // Raised after the geometry is set so that the shape, which spans the lower part of the box,
  // does not cover the bar or the close button.
  Panel1->raise();
  XiButton_close->raise();
}

void TPLX_D_DBOX::Build() {
  tdialog_tool& t = DialogTool();
  const uint8_t styl = dset.styl;
  t.SetDilogLook(styl, Panel1, Shape1, HTMLabel1);

  // a is the left part of the width given to the picture: 100 beside a picture for styles 1..6, 10
  // otherwise.
  int a = 10;
  if (styl >= 1 && styl <= 6) {
    const QPixmap pm = t.GetGraphic(styl);
    Image1->setPixmap(pm);
    Image1->resize(pm.size());
    Image1->show();
    HTMLabel1->move(63, 28);
    a = 100;
  } else {
    Image1->clear();
    Image1->hide();
    HTMLabel1->move(10, 28);
  }

  int minW, minH, buttonPt, labelPt;
  uint8_t yesNoPlace;
  // yesNoPlace is the placement code passed to FormPosition for question boxes; small and large
  // boxes pass different codes.
  if (!dset.big_size) {
    barHeight_ = 40;
    buttonPt = 11;
    labelPt = 9;
    minW = 300;
    minH = 150;
    yesNoPlace = 1;
  } else {
    barHeight_ = 90;
    buttonPt = 14;
    labelPt = 15;
    minW = 450;
    minH = 260;
    yesNoPlace = 0;
  }
  XiButton1->setFont(Arial(PointsToPixels(buttonPt)));
  XiButton2->setFont(Arial(PointsToPixels(buttonPt)));

  t.SetHlabel(HTMLabel1, QString::fromStdString(dset.tbody), labelPt);

  // Without a picture the text keeps from the right edge the margin it has
  // from the left.
  const int rightMargin = a == 10 ? HTMLabel1->x() : 0;
  // E.g. with no picture and a 400-pixel-wide text: 10 + 400 + 10 = 420, above the 300 minimum;
  // with a picture: 100 + 400 = 500.
  const int w = std::max(minW, a + t.HLabelW + rightMargin);
  const int h = std::max(minH, t.HlabelH + barHeight_ + 30);
  // The size is fixed first because LayoutBar and the close button's move read the new width and
  // height.
  setFixedSize(w, h);
  LayoutBar();
  XiButton_close->move(w - XiButton_close->width() - 10, 0);

  setWindowTitle(BoxName(styl));
  // Styles 0 and above 7 match neither branch, so the button captions, the second button's
  // visibility and the position stay as they were.
  if ((styl >= 1 && styl <= 4) || styl == 7) {
    XiButton1->setText(t.glang(3));
    XiButton2->hide();
    t.CenterOnScreen(this);
  } else if (styl == 5 || styl == 6) {
    XiButton1->setText(t.glang(1));
    XiButton2->setText(t.glang(2));
    XiButton2->show();
    t.FormPosition(yesNoPlace, this);
  }
}

void TPLX_D_DBOX::CloseWith(int32_t tag, const QString& result) {
  Tag = tag;
  resultStr = result;
  if (tag > 0)
    accept();
  else
    reject();
}

void TPLX_D_DBOX::XiButton1Click() { CloseWith(1, "OK"); }

void TPLX_D_DBOX::XiButton2Click() { CloseWith(0, "ANULUJ"); }

// A link closes like OK but reports its anchor; e.g. "tak" gives "TAK".
void TPLX_D_DBOX::HTMLabel1AnchorClick(const QString& anchor) { CloseWith(1, anchor.toUpper()); }

bool TPLX_D_DBOX::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    // Because of this, Enter on a focused cancel button still closes with Tag 1, and Escape on a
    // focused OK button closes with Tag 0.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      keyPressEvent(static_cast<QKeyEvent*>(e));
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void TPLX_D_DBOX::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    e->accept();
    CloseWith(1, "OK");
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    CloseWith(0, "ANULUJ");
    return;
  }
  QDialog::keyPressEvent(e);
}

void TPLX_D_DBOX::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  if (e->type() != QEvent::ActivationChange) return;
  const bool active = isActiveWindow();
  // The top strip and the frame turn red while another window is active.
  SetWidgetColor(this, active ? QColor(Qt::black) : ColorOfTColor(0x0000FF));
  if (active) {
    if (dset.position_mode == 0) DialogTool().mouse_goto(this, 10, 10);
    // Runs on every activation, not only the first, so the focus returns to the message each time.
    HTMLabel1->setFocus(Qt::ActiveWindowFocusReason);
  }
}
