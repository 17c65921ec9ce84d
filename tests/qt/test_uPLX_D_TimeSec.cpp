// The duration dialog through the dialog service with the Qt windows.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "core/uPLX_CORE.h"
#include "dialogs/uPLX_D_TimeSec.h"
#include "dialogs/uPLX_D_UI.h"
#include "platform/GradientButton.h"
#include "platform/HtmlLabel.h"
#include "platform/PanelShape.h"
#include "platform/SpinEdit.h"
#include "tests/qt/modal_driver.h"
#include "tests/support/service_guards.h"

namespace {

// Days, hours and minutes as the three spin edits show them.
struct Fields {
  int d, h, m;
};

Fields Shown(TPLX_D_TimeSec* f) { return {f->SpinEdit1->Value(), f->SpinEdit2->Value(), f->SpinEdit3->Value()}; }

class DurationDialog : public ::testing::Test {
 protected:
  DialogServiceGuard dialogs{std::make_shared<TPLX_DialogQtUI>(plx_core().D)};
  // Opens the dialog on startSec, records the fields it shows and closes it with action.
  int32_t Run(int32_t startSec, std::function<void(TPLX_D_TimeSec*)> action, Fields* shown = nullptr,
              const std::string& caption = "") {
    // The driver hands the open dialog to this callback while DGMToSec waits on it; action is what
    // closes it.
    ModalDriver<TPLX_D_TimeSec> drive([&](TPLX_D_TimeSec* f) {
      if (shown) *shown = Shown(f);
      action(f);
    });
    // Seconds come back as a 32-bit total; caption goes into the dialog's HTML label.
    const int32_t r = plx_core().D.DGMToSec(caption, startSec);
    // Each call must clear PLX_D_TimeSec before it returns, so every run starts with a fresh form.
    EXPECT_EQ(PLX_D_TimeSec, nullptr) << "the form outlives the call";
    return r;
  }
};

// XiButton1 is OK, XiButton2 is Anuluj and XiButton_close is the X of the frameless form.
void ClickOk(TPLX_D_TimeSec* f) { QTest::mouseClick(f->XiButton1, Qt::LeftButton); }
void ClickCancel(TPLX_D_TimeSec* f) { QTest::mouseClick(f->XiButton2, Qt::LeftButton); }
void ClickX(TPLX_D_TimeSec* f) { QTest::mouseClick(f->XiButton_close, Qt::LeftButton); }

struct SplitCase {
  int32_t start;
  Fields shown;
  int32_t okResult;
};

TEST_F(DurationDialog, SplitsTheStartValueAndOkReturnsTheFieldsCancelAndXTheStartValue) {
  // 90061 = 86400 + 3600 + 60 + 1 shows 1 d 1 h 1 min, and OK returns 90060; 86399 loses its 39 s
  // (86340); -60 shows zeros; 7500 s shows 2 h 5 min.
  const SplitCase cases[] = {
      {90061, {1, 1, 1}, 90060},  // the second is dropped
      {0, {0, 0, 0}, 0},           {-60, {0, 0, 0}, 0},         {86399, {0, 23, 59}, 86340},
      {172800, {2, 0, 0}, 172800}, {125 * 60, {0, 2, 5}, 7500},  // the calculator's 125 minutes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    Fields shown{};
    EXPECT_EQ(Run(c.start, ClickOk, &shown), c.okResult);
    EXPECT_EQ(shown.d, c.shown.d);
    EXPECT_EQ(shown.h, c.shown.h);
    EXPECT_EQ(shown.m, c.shown.m);
    // Cancel and X return the start value untouched, even when it is negative or has seconds.
    EXPECT_EQ(Run(c.start, ClickCancel), c.start);
    EXPECT_EQ(Run(c.start, ClickX), c.start);
  }
}

TEST_F(DurationDialog, ResetClearsTheFieldsAndKeepsTheDialogOpen) {
  EXPECT_EQ(Run(90061,
                [](TPLX_D_TimeSec* f) {
                  // Reset (XiButton4) zeroes the fields without closing the dialog; OK then
                  // returns 0, while Cancel after a reset still returns 90061.
                  QTest::mouseClick(f->XiButton4, Qt::LeftButton);
                  EXPECT_TRUE(f->isVisible());
                  const Fields s = Shown(f);
                  EXPECT_EQ(s.d + s.h + s.m, 0);
                  ClickOk(f);
                }),
            0);
  EXPECT_EQ(Run(90061,
                [](TPLX_D_TimeSec* f) {
                  QTest::mouseClick(f->XiButton4, Qt::LeftButton);
                  ClickCancel(f);
                }),
            90061);
}

TEST_F(DurationDialog, EveryControlIsWhollyVisibleAndTheButtonsTakeTheirClicks) {
  EXPECT_EQ(Run(3600,
                [](TPLX_D_TimeSec* f) {
                  const std::vector<QWidget*> controls = {f->SpinEdit1, f->SpinEdit2,     f->SpinEdit3, f->Label1,
                                                          f->Label2,    f->Label3,        f->XiButton1, f->XiButton2,
                                                          f->XiButton4, f->XiButton_close};
                  // Gives a control's rectangle in form coordinates, so nested controls compare
                  // with one another and with f->rect().
                  auto inForm = [f](QWidget* w) { return QRect(w->mapTo(f, QPoint(0, 0)), w->size()); };
                  for (QWidget* w : controls) {
                    SCOPED_TRACE(w->objectName().toStdString() + " " + w->property("text").toString().toStdString());
                    EXPECT_TRUE(f->rect().contains(inForm(w)));
                    // An empty mask means no part of the control is cut away.
                    EXPECT_TRUE(w->mask().isEmpty());
                    for (QWidget* other : controls) {
                      if (other != w) {
                        EXPECT_FALSE(inForm(w).intersects(inForm(other)));
                      }
                    }
                    if (auto* b = qobject_cast<GradientButton*>(w)) {
                      // The caption fits with 2 px to spare on each side, and childAt at the
                      // centre finding the button itself means nothing covers it.
                      EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width() - 4);
                      EXPECT_EQ(f->childAt(inForm(w).center()), w);
                    }
                  }
                  // "wyzeruj" lies on the form, not over the button bar
                  EXPECT_FALSE(inForm(f->XiButton4).intersects(f->Panel1->geometry()));
                  f->SpinEdit3->setValue(5);
                  // Clicking a corner rather than the centre checks that the whole button takes
                  // the click; the second click confirms 5 min = 300 s.
                  QTest::mouseClick(f->XiButton4, Qt::LeftButton, {}, QPoint(3, 3));  // its corner
                  EXPECT_EQ(Shown(f).d + Shown(f).h + Shown(f).m, 0);
                  f->SpinEdit3->setValue(5);
                  QTest::mouseClick(f->XiButton1, Qt::LeftButton, {}, QPoint(3, 3));
                }),
            300);
}

TEST_F(DurationDialog, EnterConfirmsAndEscapeCancelsFromAField) {
  const struct {
    Qt::Key key;
    int32_t result;
  } cases[] = {{Qt::Key_Return, 7200 + 15 * 60}, {Qt::Key_Enter, 7200 + 15 * 60}, {Qt::Key_Escape, 3600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Run(3600,
                  [&](TPLX_D_TimeSec* f) {
                    f->SpinEdit2->setFocus();
                    // Emptying the text first makes the typed digits replace the value rather than
                    // join it: 2 h 15 min gives 7200 + 900 = 8100.
                    f->SpinEdit2->setText("");
                    QTest::keyClicks(f->SpinEdit2, "2");
                    f->SpinEdit3->setFocus();
                    f->SpinEdit3->setText("");
                    QTest::keyClicks(f->SpinEdit3, "15");
                    // Return and Enter confirm from a field, and Escape cancels back to the start
                    // value 3600; either way the dialog is hidden at once.
                    QTest::keyClick(f->SpinEdit3, c.key);
                    EXPECT_FALSE(f->isVisible());
                  }),
              c.result);
  }
  // a focused button answers Enter itself
  EXPECT_EQ(Run(3600,
                [](TPLX_D_TimeSec* f) {
                  f->SpinEdit3->setValue(30);
                  f->XiButton2->setFocus();
                  // Return on the focused Anuluj presses it, so the 30 minutes are dropped and
                  // 3600 comes back.
                  QTest::keyClick(f->XiButton2, Qt::Key_Return);
                }),
            3600);
}

TEST_F(DurationDialog, ScreenReadersHearTheDialogAndItsFieldsByName) {
  auto name = [](QObject* o) { return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name); };
  Run(90061, [&](TPLX_D_TimeSec* f) {
    EXPECT_EQ(name(f), "Czas w dniach, godzinach i minutach");
    EXPECT_EQ(name(f->SpinEdit1), "dni");
    EXPECT_EQ(name(f->SpinEdit2), "godzin");
    EXPECT_EQ(name(f->SpinEdit3), "minut");
    // 90061 s is one whole day, so the days field reports 1 to a reader.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(f->SpinEdit1)->valueInterface()->currentValue().toInt(), 1);
    ClickCancel(f);
  });
  QWidget window;
  auto* field = new SpinEdit(&window);
  field->setAccessibleName("Postoje planowane [Tpp]");
  // While forField ties the dialog to this field, the dialog's name gets ': ' and the field's
  // accessible name appended.
  const DurationDialogField forField(field, nullptr);
  Run(0, [&](TPLX_D_TimeSec* f) {
    EXPECT_EQ(name(f), "Czas w dniach, godzinach i minutach: Postoje planowane [Tpp]");
    ClickCancel(f);
  });
}

// Opened from the keyboard the dialog shows beside its field, above it
// where the screen ends below; from the mouse at the pointer. It never
// moves the pointer.
TEST_F(DurationDialog, FromTheKeyboardBesideItsFieldFromTheMouseAtThePointer) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget window;
  window.setGeometry(area);
  auto* field = new SpinEdit(&window);
  auto* opener = new GradientButton("...", &window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The opener is the field's '...' button; whether the pointer lies on it decides between placing
  // the dialog at the field and at the pointer.
  const DurationDialogField forField(field, opener);
  const struct {
    QPoint fieldAt;
    bool pointerOnOpener;
    bool above;
  } cases[] = {{{100, 100}, false, false}, {{100, area.height() - 40}, false, true}, {{100, 100}, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fieldAt.y());
    field->setGeometry(QRect(c.fieldAt, QSize(77, 24)));
    opener->setGeometry(c.fieldAt.x() + 80, c.fieldAt.y(), 30, 24);
    // When not on the opener, the pointer sits 5 px in from the area's top-right corner, away from
    // the field.
    const QPoint pointer = c.pointerOnOpener ? opener->mapToGlobal(QPoint(5, 5)) : QPoint(area.right() - 5, 5);
    QCursor::setPos(pointer);
    const QRect f(field->mapToGlobal(QPoint(0, 0)), field->size());
    Run(0, [&](TPLX_D_TimeSec* d) {
      // At the pointer, the top-left is the pointer itself; above, the frame ends one pixel over
      // the field; below, it starts one pixel under it.
      if (c.pointerOnOpener)
        EXPECT_EQ(d->pos(), pointer);
      else if (c.above)
        EXPECT_EQ(d->frameGeometry().bottomLeft(), f.topLeft() - QPoint(0, 1));
      else
        EXPECT_EQ(d->pos(), f.bottomLeft() + QPoint(0, 1));
      EXPECT_TRUE(area.contains(d->frameGeometry()));
      // Waiting for activation and then 20 ms more gives any pointer move time to happen before
      // the pointer is checked.
      EXPECT_TRUE(QTest::qWaitForWindowActive(d));
      QTest::qWait(20);
      EXPECT_EQ(QCursor::pos(), pointer);
      ClickCancel(d);
    });
  }
}

TEST_F(DurationDialog, FieldsAreNotNormalisedAndTotalsStayWithin32Bits) {
  EXPECT_EQ(Run(0,
                [](TPLX_D_TimeSec* f) {
                  f->SpinEdit2->setValue(30);
                  // 30 h 90 min is taken as entered: 108000 + 5400 = 113400 s.
                  f->SpinEdit3->setValue(90);
                  ClickOk(f);
                }),
            113400);
  // 99999 days do not fit into 32-bit seconds: the total is limited.
  EXPECT_EQ(Run(0,
                [](TPLX_D_TimeSec* f) {
                  // 99999 d alone is 8,639,913,600 s, past 2^31 - 1, so the total is capped at
                  // 2147483647.
                  f->SpinEdit1->setValue(99999);
                  f->SpinEdit2->setValue(9999);
                  ClickOk(f);
                }),
            2147483647);
  // Typed digits count too.
  EXPECT_EQ(Run(0,
                [](TPLX_D_TimeSec* f) {
                  f->SpinEdit3->setText("");
                  // Typed 45 min gives 2700 s.
                  QTest::keyClicks(f->SpinEdit3, "45");
                  ClickOk(f);
                }),
            2700);
}

TEST_F(DurationDialog, LayoutTextsAndPlacementAtTheCursor) {
  QCursor::setPos(120, 90);
  Run(0, [](TPLX_D_TimeSec* f) {
    // The size is fixed; the close button sits at x 247, 24 px wide, near the right edge of the
    // 281 px form.
    EXPECT_EQ(f->size(), QSize(281, 163));
    EXPECT_EQ(f->XiButton_close->geometry(), QRect(247, 0, 24, 23));
    // With no field given, the dialog opens at the pointer, which was set to (120,90) above.
    EXPECT_EQ(f->pos(), QPoint(120, 90));
    EXPECT_TRUE(f->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f->XiButton1->text(), "OK");
    EXPECT_EQ(f->XiButton2->text(), "Anuluj");
    EXPECT_EQ(f->Label1->text(), "dni");
    EXPECT_EQ(f->Label2->text(), "godzin");
    EXPECT_EQ(f->Label3->text(), "minut");
    // The limits are 99999 days, 9999 hours and 9999 minutes.
    EXPECT_EQ(f->SpinEdit1->maxValue(), 99999);
    EXPECT_EQ(f->SpinEdit2->maxValue(), 9999);
    EXPECT_EQ(f->SpinEdit3->maxValue(), 9999);
    EXPECT_EQ(f->SpinEdit1->geometry(), QRect(17, 56, 65, 28));
    EXPECT_EQ(f->Panel1->geometry(), QRect(2, 108, 277, 53));
    ClickCancel(f);
  });
}

TEST_F(DurationDialog, CaptionGoesIntoTheHtmlLabel) {
  Run(
      0,
      [](TPLX_D_TimeSec* f) {
        // The caption is set as HTML, and the label gets a width so that it shows.
        EXPECT_EQ(f->HTMLabel1->htmlText(), "<b>Czas</b>");
        EXPECT_GT(f->HTMLabel1->width(), 0);
        ClickCancel(f);
      },
      nullptr, "<b>Czas</b>");
}

}  // namespace
