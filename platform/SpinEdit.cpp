#include "platform/SpinEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "platform/PlxFont.h"

// ------------------------------------------------------------ TSpinEditBase

TSpinEditBase::TSpinEditBase(const QString& startText, QWidget* parent) : QAbstractSpinBox(parent) {
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setKeyboardTracking(true);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setFont(Arial(12));
  lineEdit()->setText(startText);
  lastText_ = startText;
  connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEditBase::onTextEdited);
}

void TSpinEditBase::onTextEdited(const QString& t) {
  if (t == lastText_) return;
  lastText_ = t;
  emit changed();
}

void TSpinEditBase::setText(const QString& t) {
  if (lineEdit()->text() == t) return;
  lineEdit()->setText(t);
}

// ---------------------------------------------------------------- TSpinEdit

TSpinEdit::TSpinEdit(QWidget* parent) : TSpinEditBase("0", parent) {}

void TSpinEdit::setRange(int minValue, int maxValue) {
  minValue_ = minValue;
  maxValue_ = std::max(minValue, maxValue);
}

int TSpinEdit::Value() const {
  bool ok = false;
  const int v = lineEdit()->text().trimmed().toInt(&ok);
  return ok ? v : minValue_;
}

void TSpinEdit::setValue(int v) { setText(QString::number(std::clamp(v, minValue_, maxValue_))); }

QValidator::State TSpinEdit::validate(QString& input, int&) const {
  static const QRegularExpression allowed("^[0-9+-]*$");
  return allowed.match(input).hasMatch() ? QValidator::Acceptable : QValidator::Invalid;
}

void TSpinEdit::stepBy(int steps) {
  const long long v = static_cast<long long>(Value()) + static_cast<long long>(steps) * increment_;
  setValue(static_cast<int>(std::clamp<long long>(v, minValue_, maxValue_)));
  lineEdit()->selectAll();
}

void TSpinEdit::focusOutEvent(QFocusEvent* e) {
  TSpinEditBase::focusOutEvent(e);
  const int v = Value();
  if (std::clamp(v, minValue_, maxValue_) != v) setValue(v);
}

// ------------------------------------------------------------- TAdvSpinEdit

TAdvSpinEdit::TAdvSpinEdit(QWidget* parent) : TSpinEditBase(QString::number(0.0, 'f', 2), parent) {}

void TAdvSpinEdit::setRange(double minValue, double maxValue) {
  minValue_ = minValue;
  maxValue_ = std::max(minValue, maxValue);
}

void TAdvSpinEdit::setPrecision(int digits) { precision_ = std::clamp(digits, 0, 10); }

double TAdvSpinEdit::FloatValue() const {
  bool ok = false;
  const double v = lineEdit()->text().trimmed().toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0.0;
}

void TAdvSpinEdit::setFloatValue(double v) {
  if (!std::isfinite(v)) v = minValue_;
  const double scale = std::pow(10.0, precision_);
  v = std::round(std::clamp(v, minValue_, maxValue_) * scale) / scale;
  v = std::clamp(v, minValue_, maxValue_);
  setText(QString::number(v, 'f', precision_));
}

QValidator::State TAdvSpinEdit::validate(QString& input, int&) const {
  static const QRegularExpression allowed("^[+-]?[0-9]*\\.?[0-9]*$");
  return allowed.match(input).hasMatch() ? QValidator::Acceptable : QValidator::Invalid;
}

void TAdvSpinEdit::stepByAmount(double amount) {
  setFloatValue(FloatValue() + amount);
  lineEdit()->selectAll();
}

void TAdvSpinEdit::stepBy(int steps) { stepByAmount(steps * Increment); }

void TAdvSpinEdit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown) {
    stepByAmount(e->key() == Qt::Key_PageUp ? PageIncrement : -PageIncrement);
    e->accept();
    return;
  }
  TSpinEditBase::keyPressEvent(e);
}

void TAdvSpinEdit::focusOutEvent(QFocusEvent* e) {
  TSpinEditBase::focusOutEvent(e);
  const double v = FloatValue();
  if (v < minValue_ || v > maxValue_) setFloatValue(v);
}
