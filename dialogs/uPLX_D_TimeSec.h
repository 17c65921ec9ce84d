// The duration dialog: days, hours and minutes; startsec holds the start
// value on entry and the result on exit.
#pragma once

#include <QDialog>
#include <QLabel>
#include <cstdint>

class HtmlLabel;
class ColorPanel;
class RectangleShape;
class SpinEdit;
class GradientButton;

class TPLX_D_TimeSec : public QDialog {
  Q_OBJECT

 public:
  explicit TPLX_D_TimeSec(QWidget* parent = nullptr);
  ~TPLX_D_TimeSec() override;

  int32_t startsec = 0;
  QString hcaption;
  int32_t Tag = 0;

  RectangleShape* Shape1;
  HtmlLabel* HTMLabel1;
  SpinEdit* SpinEdit1;  // days
  SpinEdit* SpinEdit2;  // hours
  SpinEdit* SpinEdit3;  // minutes
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  ColorPanel* Panel1;
  GradientButton* XiButton1;  // OK
  GradientButton* XiButton2;  // Cancel
  GradientButton* XiButton4;  // "wyzeruj"
  GradientButton* XiButton_close;

  // Places the form and fills the fields from startsec and the phrases.
  void Build();
  // Beside field: below it, or above it where the screen ends below, and
  // within the screen's available area.
  void PlaceBeside(const QWidget* field);
  // The total of the fields in seconds, limited to 2147483647.
  int32_t FieldsTotal() const;

  void XiButton1Click();
  void XiButton2Click();
  void XiButton4Click();
  void XiButton_closeClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

// The form while a duration dialog is open, else null.
extern TPLX_D_TimeSec* PLX_D_TimeSec;

// The field that the duration dialogs opened while it lives serve, and the
// button that opens them. A dialog is named for its purpose and the field's
// accessible name; opened from the keyboard (the pointer is not on the
// button) it appears beside the field instead of at the pointer.
class DurationDialogField {
 public:
  DurationDialogField(QWidget* field, QWidget* opener);
  ~DurationDialogField();
  DurationDialogField(const DurationDialogField&) = delete;
  DurationDialogField& operator=(const DurationDialogField&) = delete;
};

// The name of every duration dialog (in Polish, marked: shown through Tr()); a
// dialog for a field adds ": " and its name.
extern const char* const kDurationDialogName;
