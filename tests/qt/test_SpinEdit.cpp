// Rules of the spin fields: reading, limits on program writes, and exactly
// one change notification per change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "platform/GradientButton.h"
#include "platform/SpinEdit.h"
#include "tests/qt/accessibility_listener.h"

namespace {

// Counts change notifications and records whether the text was empty.
template <class Field>
struct ChangeLog {
  explicit ChangeLog(Field& f) {
    QObject::connect(&f, &Field::changed, [this, &f] {
      ++count;
      emptyText.push_back(f.text().isEmpty());
    });
  }
  int count = 0;
  std::vector<bool> emptyText;
};

// Types text into an emptied field, as a user does.
template <class Field>
void TypeInto(Field& e, const char* text) {
  e.setText("");
  e.setFocus();
  QTest::keyClicks(&e, text);
}

TEST(SpinEdit, TypedTextIsLimitedToTheRangeAndShowsTheValue) {
  const struct {
    int min, max;
    const char* typed;
    const char* shown;
    int value;
  } cases[] = {
      {1, 9999999, "480", "480", 480},
      {1, 9999999, "99999999999", "9999999", 9999999},  // never wrapped or read as the minimum
      {0, 9999999, "12345678", "9999999", 9999999},
      {1, 9999999, "0", "1", 1},
      {1, 9999999, "-5", "", 1},   // no sign without negative numbers: the entry is refused whole
      {1, 9999999, "4a2", "", 1},  // never 42
      {1, 9999999, "", "", 1},     // empty reads as the minimum
      {-10, 10, "-50", "-10", -10},
      {-10, 10, "-", "-", -10},
  };
  for (const auto& c : cases) {
    SpinEdit e;
    e.setRange(c.min, c.max);
    TypeInto(e, c.typed);
    EXPECT_EQ(e.text().toStdString(), c.shown) << c.typed;
    EXPECT_EQ(e.Value(), c.value) << c.typed;
  }
  // Keys that would leave the range change nothing: no notification.
  SpinEdit e;
  e.setRange(0, 9999999);
  ChangeLog log(e);
  TypeInto(e, "99999999999");
  EXPECT_EQ(log.count, 8);  // cleared once, then 7 digits
  // A text put in by the program goes in as typed.
  e.setText("123456789");
  EXPECT_EQ(e.text(), "9999999");
  e.setText("1x");
  EXPECT_EQ(e.text(), "9999999");
}

TEST(SpinEdit, ProgramWritesAreLimitedToTheRange) {
  SpinEdit e;
  e.setRange(1, 9999999);
  e.setValue(99999999);
  EXPECT_EQ(e.Value(), 9999999);
  EXPECT_EQ(e.text(), "9999999");
  e.setValue(-5);
  EXPECT_EQ(e.Value(), 1);
  e.setValue(480);
  EXPECT_EQ(e.text(), "480");
  // Arrows step within the range too.
  e.setValue(9999999);
  e.stepBy(1);
  EXPECT_EQ(e.Value(), 9999999);
  e.setValue(1);
  e.stepBy(-1);
  EXPECT_EQ(e.Value(), 1);
  e.stepBy(3);
  EXPECT_EQ(e.Value(), 4);
}

TEST(SpinEdit, OneNotificationPerChangeNoneForTheSameValue) {
  SpinEdit e;
  e.setRange(0, 9999999);
  ChangeLog log(e);
  e.setValue(0);  // already 0
  EXPECT_EQ(log.count, 0);
  e.setValue(35);
  EXPECT_EQ(log.count, 1);
  e.setValue(35);
  e.setValue(35);
  EXPECT_EQ(log.count, 1);
  e.setValue(20000000);  // limited to 9999999: one change
  e.setValue(9999999);   // the same value: none
  EXPECT_EQ(log.count, 2);
  e.stepBy(1);  // at the maximum: nothing changes
  EXPECT_EQ(log.count, 2);
  e.stepBy(-1);
  EXPECT_EQ(log.count, 3);

  // Typing: clearing the field notifies with an empty text, each digit once.
  e.setValue(5);
  const int before = log.count;
  e.setFocus();
  QTest::keyClick(&e, Qt::Key_End);
  QTest::keyClick(&e, Qt::Key_Backspace);
  QTest::keyClicks(&e, "12");
  EXPECT_EQ(log.count, before + 3);
  EXPECT_TRUE(log.emptyText[before]);
  EXPECT_FALSE(log.emptyText[before + 1]);
  EXPECT_EQ(e.Value(), 12);
  QTest::keyClick(&e, Qt::Key_Up);
  EXPECT_EQ(e.Value(), 13);
  EXPECT_EQ(log.count, before + 4);
}

TEST(AdvSpinEdit, TwoDecimalsStepsAndLimits) {
  DecimalSpinEdit e;
  e.setRange(0.1, 999999);
  ChangeLog log(e);
  e.setFloatValue(2.0);
  EXPECT_EQ(e.text(), "2.00");
  EXPECT_EQ(log.count, 1);
  e.setFloatValue(2.0);
  EXPECT_EQ(log.count, 1);
  e.stepBy(1);
  EXPECT_EQ(e.text(), "2.10");
  e.setFocus();
  QTest::keyClick(&e, Qt::Key_PageUp);
  EXPECT_EQ(e.text(), "3.10");
  QTest::keyClick(&e, Qt::Key_PageDown);
  QTest::keyClick(&e, Qt::Key_Down);
  EXPECT_EQ(e.text(), "2.00");
  EXPECT_EQ(log.count, 5);
  e.setFloatValue(0);
  EXPECT_DOUBLE_EQ(e.FloatValue(), 0.1);
  e.setFloatValue(5e6);
  EXPECT_EQ(e.text(), "999999.00");
  e.setFloatValue(1.2345);
  EXPECT_EQ(e.text(), "1.23");
  e.setText("");
  EXPECT_DOUBLE_EQ(e.FloatValue(), 0.0);  // an empty field reads as 0
  EXPECT_TRUE(log.emptyText.back());
  e.setText("2.5");
  EXPECT_DOUBLE_EQ(e.FloatValue(), 2.5);
  QTest::keyClicks(&e, "x");
  EXPECT_EQ(e.text(), "2.5");
}

TEST(AdvSpinEdit, TakesACommaOrAPointAndHoldsTwoDecimals) {
  const struct {
    const char* typed;
    const char* shown;
    double value;
  } cases[] = {
      {"2,5", "2,5", 2.5},
      {"2.5", "2.5", 2.5},
      {"2,555", "2,56", 2.56},  // rounded on the typed digits: as a double 2.555 lies below the half
      {"2,554", "2,55", 2.55},
      {"9,999", "10,00", 10.0},
      {"1234567", "999999.00", 999999},  // above the maximum
      {"2,5,1", "", 0},                  // a second separator refuses the entry, never 2,51
      {"-1", "", 0},
      {"0,05", "0,05", 0.05},  // below the minimum while typing: on the way to 0,5
  };
  for (const auto& c : cases) {
    DecimalSpinEdit e;
    e.setRange(0.1, 999999);
    TypeInto(e, c.typed);
    EXPECT_EQ(e.text().toStdString(), c.shown) << c.typed;
    EXPECT_DOUBLE_EQ(e.FloatValue(), c.value) << c.typed;
  }
  // Below the minimum when the field is left: limited then.
  DecimalSpinEdit e;
  e.setRange(0.1, 999999);
  TypeInto(e, "0,05");
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(&e, &out);
  EXPECT_EQ(e.text(), "0.10");
  EXPECT_DOUBLE_EQ(e.FloatValue(), 0.1);
}

// Pastes text over the whole field with Ctrl+V, as a user does.
template <class Field>
void PasteInto(Field& e, const QString& text) {
  e.setFocus();
  QTest::keyClick(&e, Qt::Key_A, Qt::ControlModifier);
  QGuiApplication::clipboard()->setText(text);
  QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
}

TEST(SpinEdit, PastedNumbersLoseTheirBlanksAndGroupSeparators) {
  const struct {
    QString pasted;
    const char* shown;  // nullptr: refused, the field keeps "5"
  } cases[] = {
      {"  7 ", "7"},
      {"1 440", "1440"},  // as the program's own pictures write it
      {"45\r\n", "45"},
      {"480\n", "480"},  // a spreadsheet cell
      {"\t12\t", "12"},
      {QString::fromUtf8("1\u00a0440"), "1440"},
      {QString::fromUtf8("9\u202f375"), "9375"},
      {"12 345 678", "9999999"},  // limited as typed
      {"1 44", nullptr},
      {"12a", nullptr},
      {"4,5", nullptr},
      {"+7", nullptr},
      {"1\n2", nullptr},
  };
  for (const auto& c : cases) {
    SpinEdit e;
    e.setRange(0, 9999999);
    e.setValue(5);
    QSignalSpy refused(&e, &SpinEditBase::refused);
    PasteInto(e, c.pasted);
    EXPECT_EQ(e.text().toStdString(), c.shown ? c.shown : "5") << c.pasted.toStdString();
    // a refusal is never silent: the hint is shown beside the field
    EXPECT_EQ(refused.count(), c.shown ? 0 : 1) << c.pasted.toStdString();
    if (!c.shown) {
      EXPECT_TRUE(QToolTip::isVisible());
      EXPECT_EQ(QToolTip::text(), "Wpisz liczbę całkowitą bez znaku, np. 480 lub 1 440");
    }
    QToolTip::hideText();
  }
  // a typed letter refuses the entry it ends
  SpinEdit e;
  e.setRange(0, 100);
  QSignalSpy refused(&e, &SpinEditBase::refused);
  TypeInto(e, "4x");
  EXPECT_EQ(e.text(), "");
  EXPECT_EQ(refused.count(), 1);

  DecimalSpinEdit d;
  d.setRange(0.1, 999999);
  PasteInto(d, QString::fromUtf8("1\u00a0440,5\r\n"));
  EXPECT_EQ(d.text(), "1440,5");
  EXPECT_DOUBLE_EQ(d.FloatValue(), 1440.5);
  QSignalSpy refusedDecimal(&d, &SpinEditBase::refused);
  PasteInto(d, "2,5 s");
  EXPECT_EQ(d.text(), "1440,5");
  EXPECT_EQ(refusedDecimal.count(), 1);
  QToolTip::hideText();
}

// A typed number the field cannot take is refused whole, as its paste is:
// the field goes back to what it showed before the entry and the value
// computed with never is another number (the "5" after "2," never makes 25).
TEST(SpinEdit, ATypedEntryWithARefusedCharacterIsRefusedWhole) {
  const struct {
    const char* typed;
    const char* refusedCharacter;
  } cases[] = {{"2,5", ","}, {"2.5", "."}, {"1e3", "e"}, {"0.04", "."}, {"7-1", "-"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    for (const char* before : {"35", ""}) {  // a value selected by Tab, or a field cleared first
      SpinEdit e;
      e.setRange(0, 9999999);
      e.setText(before);
      e.setFocus(Qt::TabFocusReason);
      e.selectAll();
      std::vector<int> values;
      QObject::connect(&e, &SpinEdit::changed, [&] { values.push_back(e.Value()); });
      QSignalSpy refused(&e, &SpinEditBase::refused);
      QTest::keyClicks(&e, c.typed);
      EXPECT_EQ(e.text().toStdString(), before);
      ASSERT_EQ(refused.count(), 1);
      const QString hint = refused.first().first().toString();
      EXPECT_TRUE(hint.contains(QString::fromUtf8("„%1”").arg(c.refusedCharacter))) << hint.toStdString();
      EXPECT_TRUE(hint.contains("liczbę całkowitą")) << hint.toStdString();
      EXPECT_EQ(QToolTip::text(), hint);
      // every value computed with on the way is the one typed before the
      // refused character or the one from before the entry
      const std::string typed = c.typed;
      const int beforeValue = std::string(before).empty() ? 0 : 35;
      const int prefixValue = std::stoi(typed.substr(0, typed.find(c.refusedCharacter)));
      ASSERT_FALSE(values.empty());
      for (int v : values) EXPECT_TRUE(v == beforeValue || v == prefixValue) << v;
      EXPECT_EQ(values.back(), beforeValue);
      QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
      QApplication::sendEvent(&e, &out);
      EXPECT_EQ(e.Value(), beforeValue);
      QToolTip::hideText();
    }
  }
  // After a refusal a key that types nothing ends the entry: typing goes on.
  SpinEdit e;
  e.setRange(0, 9999999);
  e.setText("35");
  e.setFocus();
  QTest::keyClick(&e, Qt::Key_End);
  QTest::keyClicks(&e, "0,5");
  EXPECT_EQ(e.text(), "35");
  QTest::keyClicks(&e, "7");  // still the refused entry
  EXPECT_EQ(e.text(), "35");
  QTest::keyClick(&e, Qt::Key_End);
  QTest::keyClicks(&e, "0");
  EXPECT_EQ(e.text(), "350");
  // the decimal field: "1e3" never becomes 13
  DecimalSpinEdit d;
  d.setRange(0.1, 999999);
  d.setText("2,5");
  d.setFocus();
  d.selectAll();
  QSignalSpy refused(&d, &SpinEditBase::refused);
  QTest::keyClicks(&d, "1e3");
  EXPECT_EQ(d.text(), "2,5");
  EXPECT_DOUBLE_EQ(d.FloatValue(), 2.5);
  ASSERT_EQ(refused.count(), 1);
  EXPECT_TRUE(refused.first().first().toString().contains(QString::fromUtf8("„e”")));
  QToolTip::hideText();
}

TEST(SpinEdit, AnEmptiedFieldShowsItsValueWhenLeft) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  SpinEdit e;
  e.setRange(1, 9999999);
  TypeInto(e, "");
  EXPECT_TRUE(e.text().isEmpty());
  QApplication::sendEvent(&e, &out);
  EXPECT_EQ(e.text(), "1");
  SpinEdit s;
  s.setRange(-10, 10);
  TypeInto(s, "-");
  QApplication::sendEvent(&s, &out);
  EXPECT_EQ(s.text(), "-10");
  DecimalSpinEdit d;
  d.setRange(0, 10);
  TypeInto(d, "");
  QApplication::sendEvent(&d, &out);
  EXPECT_EQ(d.text(), "0.00");
}

// What a screen reader reads through the value interface, and hears when
// the value changes, typed or written by the program.
TEST(SpinEdit, ScreenReadersReadTheValueRangeAndStepAndHearChanges) {
  AccessibilityListener reader;
  SpinEdit whole;
  whole.setRange(-5, 9999);
  whole.setIncrement(10);
  DecimalSpinEdit decimal;
  decimal.setRange(0.01, 999.99);
  whole.setValue(480);
  decimal.setFloatValue(2.5);
  const struct {
    QWidget* field;
    double value, minimum, maximum, step;
  } cases[] = {{&whole, 480, -5, 9999, 10}, {&decimal, 2.5, 0.01, 999.99, 0.1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field->metaObject()->className());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.field);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::SpinBox);
    QAccessibleValueInterface* v = a->valueInterface();
    ASSERT_NE(v, nullptr);
    EXPECT_DOUBLE_EQ(v->currentValue().toDouble(), c.value);
    EXPECT_DOUBLE_EQ(v->minimumValue().toDouble(), c.minimum);
    EXPECT_DOUBLE_EQ(v->maximumValue().toDouble(), c.maximum);
    EXPECT_DOUBLE_EQ(v->minimumStepSize().toDouble(), c.step);
  }
  // the value a text reads as: an emptied field reads as its minimum
  whole.setText("");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&whole)->valueInterface()->currentValue().toInt(), -5);
  // a reader that sets the value writes it limited, as the program does
  QAccessible::queryAccessibleInterface(&whole)->valueInterface()->setCurrentValue(12345);
  EXPECT_EQ(whole.text(), "9999");

  AccessibilityListener::events().clear();
  TypeInto(whole, "75");
  whole.setValue(75);  // no change, no event
  decimal.setFloatValue(3.25);
  std::vector<int> heard;
  for (const auto& e : AccessibilityListener::Of(&whole, QAccessible::ValueChanged)) heard.push_back(e.value.toInt());
  EXPECT_EQ(heard, (std::vector<int>{-5, 7, 75}));  // "", "7", "75"
  const auto decimalEvents = AccessibilityListener::Of(&decimal, QAccessible::ValueChanged);
  ASSERT_EQ(decimalEvents.size(), 1u);
  EXPECT_DOUBLE_EQ(decimalEvents[0].value.toDouble(), 3.25);
}

TEST(XiButton, EnterAndSpacePressAFocusedButton) {
  GradientButton b("OK");
  int clicks = 0;
  QObject::connect(&b, &QPushButton::clicked, [&] { ++clicks; });
  b.setFocus();
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) QTest::keyClick(&b, key);
  EXPECT_EQ(clicks, 3);
  b.setEnabled(false);
  QTest::keyClick(&b, Qt::Key_Return);
  EXPECT_EQ(clicks, 3);
}

TEST(XiButton, GradientRunsBetweenTheSchemeColours) {
  const struct {
    GradientButton::ColorScheme scheme;
    QColor top, bottom;
  } cases[] = {{GradientButton::ColorScheme::LightBlue, QColor(0xDD, 0xEE, 0xFF), QColor(0x6C, 0xB6, 0xFF)},
               {GradientButton::ColorScheme::Green, QColor(0xE8, 0xF9, 0xDD), QColor(0x8E, 0xDF, 0x5E)},
               {GradientButton::ColorScheme::Yellow, QColor(0xFF, 0xFF, 0xF0), QColor(0xF9, 0xD8, 0x20)}};
  for (const auto& c : cases) {
    GradientButton b;
    b.setColorScheme(c.scheme);
    b.resize(80, 40);
    QImage img(b.size(), QImage::Format_RGB32);
    b.render(&img);
    const QColor t = img.pixelColor(4, 1), m = img.pixelColor(4, 38);
    EXPECT_LE(std::abs(t.red() - c.top.red()) + std::abs(t.green() - c.top.green()) + std::abs(t.blue() - c.top.blue()),
              12);
    EXPECT_LE(std::abs(m.red() - c.bottom.red()) + std::abs(m.green() - c.bottom.green()) +
                  std::abs(m.blue() - c.bottom.blue()),
              12);
  }
  GradientButton face("OK");
  face.setFaceColor(QColor(0xB7, 0xEB, 0x98));
  EXPECT_EQ(face.GradientTop(), face.GradientBottom());
  face.Tag = 744;
  EXPECT_EQ(face.Tag, 744);
  EXPECT_FALSE(face.autoDefault());
}

}  // namespace
