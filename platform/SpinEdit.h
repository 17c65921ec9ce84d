// Spin fields: an edit with up and down arrows.
//
// SpinEdit holds a whole number. Its value is its text read as a whole
// number; a text that is not one (empty, "-", too long) reads as the
// minimum. Only digits and signs can be typed. A value the program writes
// is limited to the range and shown as plain digits. The signal changed()
// fires once for every change of the text, typed or written by the
// program, so writing the value the field already shows fires nothing, and
// a handler can still see an empty text (text().isEmpty()). A typed value
// outside the range is limited when the field loses the focus, and a field
// left empty then shows the value it reads as.
//
// Both fields take a number as people paste it: blanks and line ends around
// it and digits grouped by threes ("  7 ", "1 440", "45\r\n") are dropped
// (UngroupedNumber). A text they refuse leaves the field as it was and a hint
// beside the field says what it takes (refused() fires with the hint).
// Typing is held to the same rule: the characters typed one after another
// are one entry, and a character the field refuses refuses the whole entry.
// The field goes back to the text it had before the entry, the hint says
// which character did not fit, and the characters typed after it in the
// same entry are dropped, so that "2,5" never becomes 25. An entry ends with
// a key that types nothing (Backspace, an arrow, Enter), a shortcut, a click
// or the focus leaving the field.
//
// Screen readers read both through the value interface of Qt's spin boxes:
// the value the field reads as, its range and its step (the properties
// value, minimum, maximum and stepSize), and hear every change of it.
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
  // The text without the blanks and group separators around and in a
  // number, then checked (and limited) by Check.
  QValidator::State validate(QString& input, int& pos) const final;

 signals:
  void changed();
  // A typed or pasted text was refused; the hint says what the field takes.
  void refused(const QString& hint);

 protected:
  // The field's own rule for a text without blanks and group separators
  // (the base takes any text: it is also what checks during construction).
  virtual QValidator::State Check(QString&, int&) const { return QValidator::Acceptable; }
  // What the field takes, shown when a text is refused.
  virtual QString RefusalHint() const { return {}; }
  // After the focus leaves the field: a text that reads as no number is
  // replaced by the value it reads as.
  virtual void ShowReadValue() {}
  void focusOutEvent(QFocusEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
  // Ctrl+C with nothing selected goes on to the window (which copies its
  // figures); with a selection it copies the selection. A typed character
  // goes into the entry (see above).
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void OnTextEdited(const QString& t);
  void OnInputRejected();
  void ShowRefusal(const QString& hint);
  // Puts back the text from before the entry and says why.
  void RefuseEntry(const QString& refusedCharacter);
  void EndEntry() { inEntry_ = refusingEntry_ = false; }
  QString lastText_;
  QString entryStart_;          // the text before the entry being typed
  QString refusal_;             // the hint of the entry refused last
  bool inEntry_ = false;        // characters are being typed one after another
  bool refusingEntry_ = false;  // the entry was refused: its further characters are dropped
  bool typing_ = false;         // a typed character is being handled
  bool typedRejected_ = false;  // ... and the field refused it
};

class SpinEdit : public SpinEditBase {
  Q_OBJECT
  Q_PROPERTY(int value READ Value WRITE setValue)
  Q_PROPERTY(int minimum READ minValue)
  Q_PROPERTY(int maximum READ maxValue)
  Q_PROPERTY(int stepSize READ increment)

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

  void stepBy(int steps) override;

 protected:
  QValidator::State Check(QString& input, int& pos) const override;
  QString RefusalHint() const override;
  void ShowReadValue() override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  int minValue_ = 0;
  int maxValue_ = 100;
  int increment_ = 1;
};

class DecimalSpinEdit : public SpinEditBase {
  Q_OBJECT
  Q_PROPERTY(double value READ FloatValue WRITE setFloatValue)
  Q_PROPERTY(double minimum READ minValue)
  Q_PROPERTY(double maximum READ maxValue)
  Q_PROPERTY(double stepSize MEMBER increment)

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

  void stepBy(int steps) override;

 protected:
  QValidator::State Check(QString& input, int& pos) const override;
  QString RefusalHint() const override;
  void ShowReadValue() override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void StepByAmount(double amount);
  double minValue_ = 0;
  double maxValue_ = 100;
  int precision_ = 2;
};
