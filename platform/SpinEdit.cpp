/*
 * Integer and decimal fields on QAbstractSpinBox whose text is checked as it is typed. Every text,
 * typed or set, passes through validate, which ungroups it and hands it to the subclass's Check;
 * Check refuses the text or limits it to the range. Printable keys form an entry whose starting
 * text is kept. When the line edit rejects one of the entry's characters, the whole entry is put
 * back and its later characters are dropped with a hint. Focus changes, mouse presses and
 * non-character keys call EndEntry.
 */
#include "platform/SpinEdit.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "lib/number_text.h"
#include "platform/PlxFont.h"
#include "platform/QtText.h"

namespace {

// How many ASCII digits text starts with.
qsizetype Digits(QStringView text) {
  qsizetype n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  return n;
}

}  // namespace

// ------------------------------------------------------------ SpinEditBase

SpinEditBase::SpinEditBase(const QString& startText, QWidget* parent) : QAbstractSpinBox(parent) {
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setKeyboardTracking(true);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setFont(Arial(12));
  lineEdit()->setText(startText);
  // Seeding lastText_ keeps OnTextEdited from announcing a change to a text equal to the starting
  // one.
  lastText_ = startText;
  connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEditBase::OnTextEdited);
  connect(lineEdit(), &QLineEdit::inputRejected, this, &SpinEditBase::OnInputRejected);
  // Clicks land on the inner line edit, not on this widget, so only this filter sees them.
  lineEdit()->installEventFilter(this);
}

QValidator::State SpinEditBase::validate(QString& input, int& pos) const {
  const QString plain = QString::fromStdString(UngroupedNumber(input.toStdString()));
  if (plain != input) {
    // the cursor keeps its place among the characters that stay
    const QString before = QString::fromStdString(UngroupedNumber(input.left(pos).toStdString()));
    // E.g. if the four characters before the cursor come out as three once ungrouped, the cursor
    // moves to 3, clamped to the new length.
    input = plain;
    pos = std::clamp(static_cast<int>(before.size()), 0, static_cast<int>(input.size()));
  }
  return Check(input, pos);
}

void SpinEditBase::OnInputRejected() {
  // a typed character is answered when its key has been handled
  if (typing_) {
    typedRejected_ = true;
    return;
  }
  // A rejection outside a key press, such as a paste, only shows the hint.
  ShowRefusal(RefusalHint());
}

void SpinEditBase::ShowRefusal(const QString& hint) {
  // A field without a hint of its own shows and emits nothing, even for the longer message that
  // RefuseEntry passes.
  if (RefusalHint().isEmpty()) return;
  QToolTip::showText(mapToGlobal(QPoint(0, height())), hint, this, QRect(), 4000);
  emit refused(hint);
}

void SpinEditBase::RefuseEntry(const QString& refusedCharacter) {
  // While this is set, keyPressEvent drops every further printable key, and the line edit is
  // compared first so that an unchanged text emits no changed.
  refusingEntry_ = true;
  if (lineEdit()->text() != entryStart_) lineEdit()->setText(entryStart_);
  lineEdit()->selectAll();
  refusal_ = QTrArgs("Znak „%1” nie pasuje do tego pola, więc cały wpis odrzucono. %2",
                     {refusedCharacter.toStdString(), RefusalHint().toStdString()});
  ShowRefusal(refusal_);
}

void SpinEditBase::focusOutEvent(QFocusEvent* e) {
  // The entry ends before the base class handles the focus change, and ShowReadValue runs after
  // it, on the text as the base left it.
  EndEntry();
  QAbstractSpinBox::focusOutEvent(e);
  ShowReadValue();
}

void SpinEditBase::focusInEvent(QFocusEvent* e) {
  EndEntry();
  QAbstractSpinBox::focusInEvent(e);
}

bool SpinEditBase::eventFilter(QObject* watched, QEvent* e) {
  // a click in the text (or on an arrow) ends the entry being typed
  if (e->type() == QEvent::MouseButtonPress) EndEntry();
  return QAbstractSpinBox::eventFilter(watched, e);
}

void SpinEditBase::mousePressEvent(QMouseEvent* e) {
  EndEntry();
  QAbstractSpinBox::mousePressEvent(e);
}

void SpinEditBase::OnTextEdited(const QString& t) {
  // Connected to textChanged, so settings made by code reach here as well as typing; a text equal
  // to the last one passes silently.
  if (t == lastText_) return;
  lastText_ = t;
  if (QAccessible::isActive()) {
    // a listening screen reader hears the value the field now reads as
    QAccessibleValueChangeEvent e(this, property("value"));
    QAccessible::updateAccessibility(&e);
  }
  emit changed();
}

void SpinEditBase::setText(const QString& t) {
  // As typed: a text the field refuses leaves it as it is, one it limits
  // goes in limited.
  QString text = t;
  int pos = static_cast<int>(text.size());
  // E.g. a SpinEdit with range 0..100 given "250" has it limited to "100" by Check. An equal text
  // is skipped, so changed is not emitted.
  if (validate(text, pos) == QValidator::Invalid || lineEdit()->text() == text) return;
  lineEdit()->setText(text);
}

void SpinEditBase::keyPressEvent(QKeyEvent* e) {
  // Ctrl+C with nothing selected is left to the window.
  if (e->matches(QKeySequence::Copy) && !lineEdit()->hasSelectedText()) {
    e->ignore();
    return;
  }
  const QString typed = e->text();
  // Shift does not stop a key from being a character, so capitals and symbols count. Arrows,
  // Backspace, Enter and shortcuts do not.
  const bool character = !typed.isEmpty() && typed.at(0).isPrint() &&
                         !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (!character) {
    EndEntry();
    QAbstractSpinBox::keyPressEvent(e);
    return;
  }
  if (refusingEntry_) {
    // the rest of a refused entry: dropped, the hint stays in view
    e->accept();
    QToolTip::showText(mapToGlobal(QPoint(0, height())), refusal_, this, QRect(), 4000);
    return;
  }
  if (!inEntry_) {
    inEntry_ = true;
    entryStart_ = lineEdit()->text();
  }
  // inputRejected is emitted within the base call, so typing_ brackets that call to tie a
  // rejection to this key.
  typing_ = true;
  typedRejected_ = false;
  QAbstractSpinBox::keyPressEvent(e);
  typing_ = false;
  if (typedRejected_) RefuseEntry(typed);
}

// ---------------------------------------------------------------- SpinEdit

SpinEdit::SpinEdit(QWidget* parent) : SpinEditBase("0", parent) {}

void SpinEdit::setRange(int minValue, int maxValue) {
  minValue_ = minValue;
  maxValue_ = std::max(minValue, maxValue);
}

int SpinEdit::Value() const {
  bool ok = false;
  const int v = lineEdit()->text().trimmed().toInt(&ok);
  return ok ? std::clamp(v, minValue_, maxValue_) : minValue_;
}

void SpinEdit::setValue(int v) { setText(QString::number(std::clamp(v, minValue_, maxValue_))); }

QValidator::State SpinEdit::Check(QString& input, int& pos) const {
  // digits, after a minus where the range has negative numbers
  const qsizetype from = minValue_ < 0 && input.startsWith('-') ? 1 : 0;
  // A minus is skipped only when the range reaches below zero, so "-5" with minimum 0 fails here.
  // Any character past the digits is Invalid, and the line edit rejects the keystroke.
  if (Digits(QStringView(input).mid(from)) != input.size() - from) return QValidator::Invalid;
  if (input.isEmpty() || input == "-") return QValidator::Acceptable;  // reads as the minimum
  // More digits than a long long holds are far beyond any range.
  bool ok = false;
  const long long v = input.toLongLong(&ok);
  // Here toLongLong fails only on too many digits, so the text goes to the end its sign points to.
  // E.g. with range -50..100, "250" becomes "100", twenty digits after a minus become "-50", and
  // the cursor goes to the end.
  const long long limited =
      ok ? std::clamp<long long>(v, minValue_, maxValue_) : (input[0] == '-' ? minValue_ : maxValue_);
  if (!ok || limited != v) {
    input = QString::number(limited);
    pos = static_cast<int>(input.size());
  }
  return QValidator::Acceptable;
}

void SpinEdit::stepBy(int steps) {
  // Computed in long long so that a large step count times increment_ cannot overflow int before
  // the clamp.
  const long long v = static_cast<long long>(Value()) + static_cast<long long>(steps) * increment_;
  setValue(static_cast<int>(std::clamp<long long>(v, minValue_, maxValue_)));
  lineEdit()->selectAll();
}

QString SpinEdit::RefusalHint() const {
  return minValue_ < 0 ? QTr("Wpisz liczbę całkowitą, np. 480, -5 lub 1 440")
                       : QTr("Wpisz liczbę całkowitą bez znaku, np. 480 lub 1 440");
}

void SpinEdit::ShowReadValue() {
  bool ok = false;
  (void)lineEdit()->text().toInt(&ok);
  // Text that is not a number, an empty field or a lone "-", is rewritten as the value it reads
  // as: the minimum.
  if (!ok) setValue(Value());
}

void SpinEdit::focusOutEvent(QFocusEvent* e) {
  SpinEditBase::focusOutEvent(e);
  const int v = Value();
  if (std::clamp(v, minValue_, maxValue_) != v) setValue(v);
}

// --------------------------------------------------------- DecimalSpinEdit

DecimalSpinEdit::DecimalSpinEdit(QWidget* parent) : SpinEditBase(QString::number(0.0, 'f', 2), parent) {}

void DecimalSpinEdit::setRange(double minValue, double maxValue) {
  minValue_ = minValue;
  maxValue_ = std::max(minValue, maxValue);
}

void DecimalSpinEdit::setPrecision(int digits) { precision_ = std::clamp(digits, 0, 10); }

double DecimalSpinEdit::FloatValue() const {
  bool ok = false;
  QString t = lineEdit()->text().trimmed();
  // A comma is read as the decimal point. Text that does not parse or is not finite reads as 0.0,
  // which is not clamped to the range.
  t.replace(',', '.');
  const double v = t.toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0.0;
}

void DecimalSpinEdit::setFloatValue(double v) {
  if (!std::isfinite(v)) v = minValue_;
  const double scale = std::pow(10.0, precision_);
  // Rounding can step past an end: with maximum 0.125 and precision 2, 12.5 rounds to 13, giving
  // 0.13, which the second clamp pulls back.
  v = std::round(std::clamp(v, minValue_, maxValue_) * scale) / scale;
  v = std::clamp(v, minValue_, maxValue_);
  setText(QString::number(v, 'f', precision_));
}

QValidator::State DecimalSpinEdit::Check(QString& input, int& pos) const {
  // a minus, digits, and a separator "." or "," with digits after it
  const QStringView in(input);
  const QString minus = input.startsWith('-') ? QString("-") : QString();
  QString whole = in.mid(minus.size(), Digits(in.mid(minus.size()))).toString();
  const qsizetype at = minus.size() + whole.size();
  const bool separated = at < in.size() && (in[at] == '.' || in[at] == ',');
  QString fraction = separated ? in.mid(at + 1, Digits(in.mid(at + 1))).toString() : QString();
  // Anything after the fraction's digits, or a minus where the range has no negative numbers, is
  // Invalid.
  if (at + (separated ? 1 + fraction.size() : 0) != in.size() || (!minus.isEmpty() && minValue_ >= 0))
    return QValidator::Invalid;
  const QString separator = separated ? QString(in[at]) : QString(".");
  bool rewrite = false;
  if (fraction.size() > precision_) {
    // Rounded on the typed digits themselves, halves away from zero, so
    // that "2,555" gives 2,56 (as a double 2.555 lies below the half).
    const bool up = fraction[precision_] >= '5';
    fraction.truncate(precision_);
    // E.g. with precision 2, "9.996" carries "999" to "1000", giving 10.00. With precision 0,
    // "3.7" becomes "4", and the separator is dropped below.
    if (up) {
      QString digits = whole + fraction;
      int i = static_cast<int>(digits.size()) - 1;
      for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
      if (i >= 0)
        digits[i] = QChar(digits[i].unicode() + 1);
      else
        digits.prepend('1');
      whole = digits.left(digits.size() - fraction.size());
      fraction = digits.right(fraction.size());
    }
    rewrite = true;
  }
  const bool hasSeparator = separated && precision_ > 0;
  QString text = minus + whole + (hasSeparator ? separator + fraction : QString());
  QString plain = text;
  plain.replace(',', '.');
  bool ok = false;
  const double v = plain.toDouble(&ok);
  // Beyond the end away from zero more digits only lead further away: limit
  // now. Between zero and a positive minimum more digits may still reach it.
  if (ok && (v > maxValue_ || (v < minValue_ && minValue_ <= 0))) {
    text = QString::number(std::clamp(v, minValue_, maxValue_), 'f', precision_);
    // E.g. with range -10..10 and precision 2, "-12" becomes "-10.00", and "10,5" becomes "10,00"
    // with the typed comma kept.
    text.replace('.', separator);
    rewrite = true;
  }
  if (rewrite) {
    input = text;
    pos = static_cast<int>(input.size());
  }
  return QValidator::Acceptable;
}

void DecimalSpinEdit::StepByAmount(double amount) {
  setFloatValue(FloatValue() + amount);
  lineEdit()->selectAll();
}

void DecimalSpinEdit::stepBy(int steps) { StepByAmount(steps * increment); }

void DecimalSpinEdit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown) {
    StepByAmount(e->key() == Qt::Key_PageUp ? pageIncrement : -pageIncrement);
    e->accept();
    return;
  }
  SpinEditBase::keyPressEvent(e);
}

QString DecimalSpinEdit::RefusalHint() const { return QTr("Wpisz liczbę, np. 2,5 lub 2.5"); }

void DecimalSpinEdit::ShowReadValue() {
  QString t = lineEdit()->text();
  t.replace(',', '.');
  bool ok = false;
  (void)t.toDouble(&ok);
  if (!ok) setFloatValue(FloatValue());
}

void DecimalSpinEdit::focusOutEvent(QFocusEvent* e) {
  SpinEditBase::focusOutEvent(e);
  const double v = FloatValue();
  // FloatValue is not clamped, and Check keeps a value below a positive minimum. E.g. "0.2" with
  // minimum 0.5 becomes 0.50 on leaving the field, at precision 2.
  if (v < minValue_ || v > maxValue_) setFloatValue(v);
}
