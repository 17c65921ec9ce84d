// The modal message and question box: a picture and an HTML text chosen by
// the style in dset, one or two buttons. Tag and resultStr tell how it was
// closed: first button, Enter or a link give Tag 1 ("OK" or the link's name
// in upper case), the second button, "X" or Escape Tag 0 ("ANULUJ"). The
// box is named by its style and its message takes the focus.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QString>
#include <cstdint>

#include "core/uPLX_D.h"

class HtmlLabel;
class ColorPanel;
class RectangleShape;
class GradientButton;

class TPLX_D_DBOX : public QDialog {
  Q_OBJECT

 public:
  explicit TPLX_D_DBOX(QWidget* parent = nullptr);
  ~TPLX_D_DBOX() override;

  TDialogSet dset;
  QString resultStr = "ANULUJ";
  int32_t Tag = 0;

  RectangleShape* Shape1;
  QLabel* Image1;
  HtmlLabel* HTMLabel1;
  ColorPanel* Panel1;
  GradientButton* XiButton1;
  GradientButton* XiButton2;
  GradientButton* XiButton_close;

  // Sizes, colours, texts, name and place of the box from dset.
  void Build();
  // The name of a box of this style, its title for screen readers and the
  // window system.
  static QString BoxName(uint8_t styl);
  // Button bar height of the last Build.
  int barHeight() const { return barHeight_; }

  void XiButton1Click();
  void XiButton2Click();
  void HTMLabel1AnchorClick(const QString& anchor);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void CloseWith(int32_t tag, const QString& result);
  void LayoutBar();
  int barHeight_ = 40;
};

// The box while one is open, else null.
extern TPLX_D_DBOX* PLX_D_DBOX;
