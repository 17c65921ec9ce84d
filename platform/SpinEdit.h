// Spin fields: an edit with up and down arrows.
//
// SpinEdit holds a whole number. Its value is its text read as a whole
// number; a text that is not one (empty, "-", too long) reads as the
// minimum. Only digits and signs can be typed. A value the program writes
// is limited to the range and shown as plain digits. The signal changed()
// fires once for every change of the text, typed or written by the
// program, so writing the value the field already shows fires nothing, and
// a handler can still see an empty text (text().isEmpty()). A typed value
// outside the range is limited when the field loses the focus.
//
// DecimalSpinEdit holds a decimal number shown with a fixed number of
// fractional digits (two by default); the arrows step by increment (0.1)
// and Page Up/Down by pageIncrement (1.0). A text that is not a number
// reads as 0.
#pragma once

#include <QAbstractSpinBox>
#include <QString>
#include <algorithm>

// What both fields share: the look, the text written only when it differs,
// and changed() once for every change of the text.
class SpinEditBase : public QAbstractSpinBox {
  Q_OBJECT

 public:
  explicit SpinEditBase(const QString& startText, QWidget* parent);

  // Puts a text into the field as if typed (limited as typing is).
  void setText(const QString& t);
  void fixup(QString&) const override {}

 signals:
  void changed();

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
  // Ctrl+C with nothing selected goes on to the window (which copies its
  // figures); with a selection it copies the selection.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void OnTextEdited(const QString& t);
  QString lastText_;
};

class SpinEdit : public SpinEditBase {
  Q_OBJECT

 public:
  explicit SpinEdit(QWidget* parent = nullptr);

  void setRange(int minValue, int maxValue);
  void setMinValue(int v) { setRange(v, std::max(v, maxValue_)); }
  void setMaxValue(int v) { setRange(std::min(v, minValue_), v); }
  int minValue() const { return minValue_; }
  int maxValue() const { return maxValue_; }
  void setIncrement(int step) { increment_ = step; }
  int increment() const { return increment_; }

  int Value() const;
  // Writes v limited to the range.
  void setValue(int v);

  QValidator::State validate(QString& input, int& pos) const override;
  void stepBy(int steps) override;

 protected:
  void focusOutEvent(QFocusEvent* e) override;

 private:
  int minValue_ = 0;
  int maxValue_ = 100;
  int increment_ = 1;
};

class DecimalSpinEdit : public SpinEditBase {
  Q_OBJECT

 public:
  explicit DecimalSpinEdit(QWidget* parent = nullptr);

  void setRange(double minValue, double maxValue);
  double minValue() const { return minValue_; }
  double maxValue() const { return maxValue_; }
  void setPrecision(int digits);
  int precision() const { return precision_; }
  double increment = 0.1;
  double pageIncrement = 1.0;

  double FloatValue() const;
  // Writes v rounded to the precision and limited to the range.
  void setFloatValue(double v);

  QValidator::State validate(QString& input, int& pos) const override;
  void stepBy(int steps) override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void StepByAmount(double amount);
  double minValue_ = 0;
  double maxValue_ = 100;
  int precision_ = 2;
};
