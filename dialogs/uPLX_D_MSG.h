// The message window: frameless, on top of all windows, shown without
// taking the focus; it hides itself after count ticks of 500 ms. One
// window is created on first use and reused for every message.
#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstdint>

class HtmlLabel;
class RectangleShape;
class GradientButton;

class TPLX_D_MSG : public QWidget {
  Q_OBJECT

 public:
  explicit TPLX_D_MSG(QWidget* parent = nullptr);

  int32_t count = 0;  // remaining ticks
  int styl = -1;      // style of the picture and fill shown (-1: none yet)

  RectangleShape* Shape1;
  HtmlLabel* HTMLabel1;
  QLabel* Image1;
  GradientButton* XiButton_close;
  QTimer* Timer1;

  // Shows msg; styles 0..3 choose picture and fill, others keep the
  // previous ones; master (may be null) is the window it appears next to;
  // atime counts half-seconds.
  void ShowMsg(const QString& msg, int aStyl, int32_t atime, QWidget* master);

  // One tick of the timer (called by Timer1 every 500 ms).
  void Timer1Timer();
  void XiButton_closeClick();
};

// The shared message window, created by the first message.
TPLX_D_MSG* PLX_D_MSG_Form();
// The window if it exists, else null (does not create it).
TPLX_D_MSG* PLX_D_MSG_Existing();
