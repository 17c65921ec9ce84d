// The duration dialog: days, hours and minutes; startsec holds the start
// value on entry and the result on exit.
#pragma once

#include <QDialog>
#include <QLabel>
#include <cstdint>

class THTMLabel;
class TPanel;
class TShape;
class TSpinEdit;
class TXiButton;

class TPLX_D_TimeSec : public QDialog {
  Q_OBJECT

 public:
  explicit TPLX_D_TimeSec(QWidget* parent = nullptr);
  ~TPLX_D_TimeSec() override;

  int32_t startsec = 0;
  QString hcaption;
  int32_t Tag = 0;

  TShape* Shape1;
  THTMLabel* HTMLabel1;
  TSpinEdit* SpinEdit1;  // days
  TSpinEdit* SpinEdit2;  // hours
  TSpinEdit* SpinEdit3;  // minutes
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  TPanel* Panel1;
  TXiButton* XiButton1;  // OK
  TXiButton* XiButton2;  // Cancel
  TXiButton* XiButton4;  // "wyzeruj"
  TXiButton* XiButton_close;

  // Places the form and fills the fields from startsec and the phrases.
  void Build();
  // The total of the fields in seconds, limited to 2147483647.
  int32_t FieldsTotal() const;

  void XiButton1Click();
  void XiButton2Click();
  void XiButton4Click();
  void XiButton_closeClick();

 protected:
  void changeEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
};

// The form while a duration dialog is open, else null.
extern TPLX_D_TimeSec* PLX_D_TimeSec;
