// The duration dialog through the dialog service with the Qt windows.
#include <gtest/gtest.h>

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
    ModalDriver<TPLX_D_TimeSec> drive([&](TPLX_D_TimeSec* f) {
      if (shown) *shown = Shown(f);
      action(f);
    });
    const int32_t r = plx_core().D.DGMToSec(caption, startSec);
    EXPECT_EQ(PLX_D_TimeSec, nullptr) << "the form outlives the call";
    return r;
  }
};

void ClickOk(TPLX_D_TimeSec* f) { QTest::mouseClick(f->XiButton1, Qt::LeftButton); }
void ClickCancel(TPLX_D_TimeSec* f) { QTest::mouseClick(f->XiButton2, Qt::LeftButton); }
void ClickX(TPLX_D_TimeSec* f) { QTest::mouseClick(f->XiButton_close, Qt::LeftButton); }

struct SplitCase {
  int32_t start;
  Fields shown;
  int32_t okResult;
};

TEST_F(DurationDialog, SplitsTheStartValueAndOkReturnsTheFieldsCancelAndXTheStartValue) {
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
    EXPECT_EQ(Run(c.start, ClickCancel), c.start);
    EXPECT_EQ(Run(c.start, ClickX), c.start);
  }
}

TEST_F(DurationDialog, ResetClearsTheFieldsAndKeepsTheDialogOpen) {
  EXPECT_EQ(Run(90061,
                [](TPLX_D_TimeSec* f) {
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

TEST_F(DurationDialog, OkStaysOnTopWhereResetReachesOverIt) {
  // "wyzeruj" keeps its place over the top edge of OK; a click there is OK's.
  EXPECT_EQ(Run(3600,
                [](TPLX_D_TimeSec* f) {
                  EXPECT_EQ(f->XiButton4->geometry(), QRect(17, 105, 65, 17));
                  const QPoint overlap(40, 118);
                  ASSERT_TRUE(f->XiButton4->geometry().contains(overlap));
                  EXPECT_EQ(f->childAt(40, 110), f->XiButton4);  // above OK it shows
                  QWidget* hit = f->childAt(overlap);
                  ASSERT_EQ(hit, f->XiButton1);
                  f->SpinEdit3->setValue(5);
                  QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(f, overlap));
                }),
            3900);
}

TEST_F(DurationDialog, FieldsAreNotNormalisedAndTotalsStayWithin32Bits) {
  EXPECT_EQ(Run(0,
                [](TPLX_D_TimeSec* f) {
                  f->SpinEdit2->setValue(30);
                  f->SpinEdit3->setValue(90);
                  ClickOk(f);
                }),
            113400);
  // 99999 days do not fit into 32-bit seconds: the total is limited.
  EXPECT_EQ(Run(0,
                [](TPLX_D_TimeSec* f) {
                  f->SpinEdit1->setValue(99999);
                  f->SpinEdit2->setValue(9999);
                  ClickOk(f);
                }),
            2147483647);
  // Typed digits count too.
  EXPECT_EQ(Run(0,
                [](TPLX_D_TimeSec* f) {
                  f->SpinEdit3->setText("");
                  QTest::keyClicks(f->SpinEdit3, "45");
                  ClickOk(f);
                }),
            2700);
}

TEST_F(DurationDialog, LayoutTextsAndPlacementAtTheCursor) {
  QCursor::setPos(120, 90);
  Run(0, [](TPLX_D_TimeSec* f) {
    EXPECT_EQ(f->size(), QSize(281, 163));
    EXPECT_EQ(f->XiButton_close->geometry(), QRect(247, 0, 24, 23));
    EXPECT_EQ(f->pos(), QPoint(120, 90));
    EXPECT_TRUE(f->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f->XiButton1->text(), "OK");
    EXPECT_EQ(f->XiButton2->text(), "Anuluj");
    EXPECT_EQ(f->Label1->text(), "dni");
    EXPECT_EQ(f->Label2->text(), "godzin");
    EXPECT_EQ(f->Label3->text(), "minut");
    EXPECT_EQ(f->SpinEdit1->maxValue(), 99999);
    EXPECT_EQ(f->SpinEdit2->maxValue(), 9999);
    EXPECT_EQ(f->SpinEdit3->maxValue(), 9999);
    EXPECT_EQ(f->SpinEdit1->geometry(), QRect(17, 56, 65, 28));
    EXPECT_EQ(f->Panel1->geometry(), QRect(2, 108, 277, 53));
    // Keys do not close the form.
    QTest::keyClick(f, Qt::Key_Escape);
    QTest::keyClick(f, Qt::Key_Return);
    EXPECT_TRUE(f->isVisible());
    ClickCancel(f);
  });
}

TEST_F(DurationDialog, CaptionGoesIntoTheHtmlLabel) {
  Run(
      0,
      [](TPLX_D_TimeSec* f) {
        EXPECT_EQ(f->HTMLabel1->htmlText(), "<b>Czas</b>");
        EXPECT_GT(f->HTMLabel1->width(), 0);
        ClickCancel(f);
      },
      nullptr, "<b>Czas</b>");
}

}  // namespace
