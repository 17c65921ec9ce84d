// The self-hiding message window, driven tick by tick.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "core/uPLX_CORE.h"
#include "dialogs/uPLX_D_MSG.h"
#include "dialogs/uPLX_D_Tools.h"
#include "dialogs/uPLX_D_UI.h"
#include "platform/GradientButton.h"
#include "platform/HtmlLabel.h"
#include "platform/PanelShape.h"
#include "tests/support/service_guards.h"

namespace {

class MessageWindow : public ::testing::Test {
 protected:
  // The window is centred on the primary screen unless a test sets a master form, as
  // AppearsNextToTheMasterFormOrCentred does.
  void SetUp() override { plx_core().D.master_form = nullptr; }
  void TearDown() override {
    // The window outlives a single test, so it is closed here through its close handler, which
    // hides it and stops its timer.
    if (auto* w = PLX_D_MSG_Existing()) w->XiButton_closeClick();
  }
  DialogServiceGuard dialogs{std::make_shared<TPLX_DialogQtUI>(plx_core().D)};
  // Ticks until the window hides; the number of ticks it took.
  static int TicksUntilHidden(TPLX_D_MSG* w, int limit = 100) {
    // Calls the tick handler directly instead of waiting on Timer1, so no real time passes; a
    // window that never hides stops the loop at limit and returns it.
    int n = 0;
    while (w->isVisible() && n < limit) {
      EXPECT_TRUE(w->Timer1->isActive());
      w->Timer1Timer();
      ++n;
    }
    return n;
  }
};

TEST_F(MessageWindow, HidesAfterAtimeHalfSeconds) {
  // atime counts 500 ms ticks: 6 hides on the sixth tick, while 1, 0 and -3 all hide on the first.
  for (const auto& [atime, ticks] : {std::pair{6, 6}, {1, 1}, {0, 1}, {-3, 1}}) {
    SCOPED_TRACE(atime);
    plx_core().D.MSG_Info("Zapisano", atime);
    TPLX_D_MSG* w = PLX_D_MSG_Existing();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Timer1->interval(), 500);
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(TicksUntilHidden(w), ticks);
    EXPECT_FALSE(w->Timer1->isActive());
  }
}

TEST_F(MessageWindow, IsCreatedOnceAndANewMessageRestartsTheCount) {
  plx_core().D.MSG_Note("pierwszy", 4);
  TPLX_D_MSG* w = PLX_D_MSG_Existing();
  w->Timer1Timer();
  w->Timer1Timer();
  // After two of four ticks, a new and longer message reuses the window and keeps its fixed 457x80
  // size, and the count starts again: four more ticks, not two.
  plx_core().D.MSG_Note("<b>drugi</b> komunikat o wiele dłuższy niż okno, które ma stały rozmiar i go nie zmienia", 4);
  EXPECT_EQ(PLX_D_MSG_Existing(), w);
  EXPECT_EQ(w->HTMLabel1->htmlText().left(12), "<b>drugi</b>");
  EXPECT_EQ(w->size(), QSize(457, 80));
  EXPECT_EQ(TicksUntilHidden(w), 4);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST_F(MessageWindow, StylesChooseTheLookAndOthersKeepThePreviousOne) {
  auto sameImage = [](const QPixmap& a, const QPixmap& b) { return a.toImage() == b.toImage(); };
  const struct {
    uint8_t styl;
    int picture;
    uint32_t fill;
  } looks[] = {{0, 1, 0xB3FFFF}, {1, 2, 0xF3F3F3}, {2, 3, 0xCECEFF}, {3, 7, 0x2FFF2F}};
  for (const auto& l : looks) {
    plx_core().D.MSG_Show("x", l.styl, 2);
    TPLX_D_MSG* w = PLX_D_MSG_Existing();
    EXPECT_EQ(w->Shape1->brushColor(), ColorOfTColor(l.fill)) << int(l.styl);
    EXPECT_TRUE(sameImage(w->Image1->pixmap(), DialogTool().GetGraphic(l.picture))) << int(l.styl);
  }
  // A warning shows the style 2 look; style 5 matches none of styles 0 to 3, so it changes only
  // the text and keeps that look.
  plx_core().D.MSG_Warning("ostrzeżenie", 2);
  plx_core().D.MSG_Show("styl 5", 5, 2);
  TPLX_D_MSG* w = PLX_D_MSG_Existing();
  EXPECT_EQ(w->Shape1->brushColor(), ColorOfTColor(0xCECEFF));
  EXPECT_TRUE(sameImage(w->Image1->pixmap(), DialogTool().GetGraphic(3)));
  EXPECT_EQ(w->HTMLabel1->htmlText(), "styl 5");
}

TEST_F(MessageWindow, AppearsNextToTheMasterFormOrCentred) {
  QWidget master;
  master.setGeometry(100, 120, 300, 200);
  plx_core().D.master_form = &master;
  plx_core().D.MSG_Info("obok", 2);
  TPLX_D_MSG* w = PLX_D_MSG_Existing();
  // A master at (100,120) puts the window at (130,170); without one the window is centred by its
  // fixed size, e.g. (731,500) on a 1920x1080 screen.
  EXPECT_EQ(w->pos(), master.pos() + QPoint(30, 50));
  plx_core().D.master_form = nullptr;
  plx_core().D.MSG_Info("środek", 2);
  const QRect s = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(w->pos(), QPoint((s.width() - 457) / 2, (s.height() - 80) / 2));
}

TEST_F(MessageWindow, CloseButtonHidesAtOnceAndStopsTheTimer) {
  plx_core().D.MSG_Info("zamknij", 10);
  TPLX_D_MSG* w = PLX_D_MSG_Existing();
  w->XiButton_close->click();
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(w->Timer1->isActive());
}

}  // namespace
