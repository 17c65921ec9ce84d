// Rules of the spin fields: reading, limits on program writes, and exactly
// one change notification per change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include "platform/GradientButton.h"
#include "platform/SpinEdit.h"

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
      {1, 9999999, "-5", "5", 5},  // no sign without negative numbers in the range
      {1, 9999999, "4a2", "42", 42},
      {1, 9999999, "", "", 1},  // empty reads as the minimum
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
      {"1234567", "999999.00", 999999},    // above the maximum
      {"1234567,5", "999999.00", 999999},  // limited at the seventh digit, the rest refused
      {"2,5,1", "2,51", 2.51},             // a second separator is refused
      {"-1", "1", 1},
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
