// Message and question boxes through the dialog service, and the placement
// helpers they use.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include "core/uPLX_CORE.h"
#include "dialogs/uPLX_D_DBOX.h"
#include "dialogs/uPLX_D_Tools.h"
#include "dialogs/uPLX_D_UI.h"
#include "lib/uPLXL.h"
#include "platform/GradientButton.h"
#include "platform/HtmlLabel.h"
#include "platform/PanelShape.h"
#include "tests/qt/modal_driver.h"
#include "tests/support/service_guards.h"

namespace {

// Tests open message and question boxes through the dialog service and check each box's answer,
// return anchor, size, placement, look, accessible names and cover layer, and they also test the
// dialog tool's label, picture and placement helpers on their own. The Boxes fixture keeps a Qt
// dialog UI over the core dialog object for each test and resets touch mode and layer use before
// it runs. Box tests build a ModalDriver before the service call; its callback gets the shown box,
// checks it and closes it with one of the BoxAction helpers. The test then checks what the call
// returned. Screen and Centred give the primary screen's geometry that the placement checks
// compare against.
QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }

// Top-left corner that centres a size on the primary screen; for example, 300x150 on a 1024x768
// screen at the origin gives (362, 309).
QPoint Centred(const QSize& s) {
  const QRect r = Screen();
  return {r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2};
}

class Boxes : public ::testing::Test {
 protected:
  // The core dialog settings outlive a single test, so touch mode or a layer left on by one test
  // would change the size or cover of the next test's boxes.
  void SetUp() override {
    D().dialog_touch = false;
    D().use_Layer = 0;
  }
  static TPLX_Dialog& D() { return plx_core().D; }
  // The guard holds the Qt dialog UI, built over the same core dialog object, for as long as the
  // fixture lives.
  DialogServiceGuard dialogs{std::make_shared<TPLX_DialogQtUI>(plx_core().D)};
};

using BoxAction = std::function<void(TPLX_D_DBOX*)>;

void Enter(TPLX_D_DBOX* b) { QTest::keyClick(b, Qt::Key_Return); }
// The box sees the key first, even when the second button has the focus.
void EnterOnSecond(TPLX_D_DBOX* b) {
  b->XiButton2->setFocus();
  QTest::keyClick(b->XiButton2, Qt::Key_Return);
}
void Escape(TPLX_D_DBOX* b) { QTest::keyClick(b, Qt::Key_Escape); }
void First(TPLX_D_DBOX* b) { QTest::mouseClick(b->XiButton1, Qt::LeftButton); }
void Second(TPLX_D_DBOX* b) { QTest::mouseClick(b->XiButton2, Qt::LeftButton); }
void CloseX(TPLX_D_DBOX* b) { QTest::mouseClick(b->XiButton_close, Qt::LeftButton); }
// If the anchor has no rectangle, the assertion returns early, so no click lands at the centre of
// an empty rectangle.
void Link(TPLX_D_DBOX* b) {
  const QRect r = b->HTMLabel1->AnchorRect("hlp1");
  ASSERT_FALSE(r.isEmpty());
  QTest::mouseClick(b->HTMLabel1, Qt::LeftButton, {}, r.center());
}

// The question carries a link with the anchor hlp1 so that the Link action has something to click;
// the table expects following it to answer yes.
const char* kWithLink = "Czy kontynuować? <a href=\"hlp1\">pomoc</a>";

TEST_F(Boxes, YesNoAnswersByHowTheBoxWasClosed) {
  // Enter, the first button, the link, and Enter on the second button answer yes; Escape, the
  // second button and the X answer no.
  const struct {
    const char* name;
    BoxAction act;
    bool answer;
  } cases[] = {{"Enter", Enter, true},
               {"first button", First, true},
               {"link", Link, true},
               {"Escape", Escape, false},
               {"second button", Second, false},
               {"X", CloseX, false},
               {"Enter on the second button", EnterOnSecond, true}};
  // The red flag only moves the box from style 5 to style 6, as the styl check shows; the button
  // texts and answers stay the same.
  for (bool red : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (red ? " red" : ""));
      ModalDriver<TPLX_D_DBOX> drive([&](TPLX_D_DBOX* b) {
        EXPECT_EQ(b->dset.styl, red ? 6 : 5);
        EXPECT_EQ(b->XiButton1->text(), "Tak");
        EXPECT_EQ(b->XiButton2->text(), "NIE");
        EXPECT_TRUE(b->XiButton2->isVisible());
        c.act(b);
      });
      EXPECT_EQ(D().YesNo(kWithLink, red), c.answer);
    }
  }
}

TEST_F(Boxes, InfoBoxLeavesHowItWasClosedInReturnAnchor) {
  // InfoBox itself returns an empty string, so the way the box was closed is read from
  // return_anchor: the link gives its anchor upper-cased, Escape and X give ANULUJ, and OK and
  // Enter give OK.
  const struct {
    const char* name;
    BoxAction act;
    const char* anchor;
  } cases[] = {{"link", Link, "HLP1"},
               {"Escape", Escape, "ANULUJ"},
               {"OK", First, "OK"},
               {"Enter", Enter, "OK"},
               {"X", CloseX, "ANULUJ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeding a stale value shows that every way of closing the box writes the anchor.
    D().return_anchor = "stale";
    ModalDriver<TPLX_D_DBOX> drive([&](TPLX_D_DBOX* b) {
      // An info box shows no picture, so the label starts at x 10 and only one button is visible.
      EXPECT_FALSE(b->Image1->isVisible());
      EXPECT_EQ(b->HTMLabel1->x(), 10);
      EXPECT_FALSE(b->XiButton2->isVisible());
      c.act(b);
    });
    EXPECT_EQ(D().InfoBox(std::string("Legenda <a href=\"hlp1\">więcej</a><br>druga linia")), "");
    EXPECT_EQ(D().return_anchor, c.anchor);
  }
}

// A short OK_Info note gets style 1 at 300x150. The picture is at 8,28 and 48 pixels square, so
// the label starts at 8+48+7 = 63. The panel is inset 2 pixels on each side: 150-2-40 = 108 down
// and 296 wide. The close button sits at 300-24-10 = 266.
TEST_F(Boxes, ShortOkInfoGetsTheMinimumSizeCentred) {
  ModalDriver<TPLX_D_DBOX> drive([](TPLX_D_DBOX* b) {
    EXPECT_LE(b->HTMLabel1->width(), 200);
    EXPECT_LE(b->HTMLabel1->height(), 80);
    EXPECT_EQ(b->size(), QSize(300, 150));
    EXPECT_EQ(b->pos(), Centred(b->size()));
    EXPECT_TRUE(b->Image1->isVisible());
    EXPECT_EQ(b->Image1->geometry(), QRect(8, 28, 48, 48));
    EXPECT_EQ(b->HTMLabel1->pos(), QPoint(63, 28));
    EXPECT_EQ(b->Panel1->geometry(), QRect(2, 150 - 2 - 40, 296, 40));
    EXPECT_EQ(b->XiButton1->text(), "OK");
    EXPECT_FALSE(b->XiButton2->isVisible());
    EXPECT_EQ(b->XiButton_close->x(), 300 - 24 - 10);
    // The look of style 1: light yellow shape, panel 20 % darker.
    EXPECT_EQ(b->Shape1->brushColor(), ColorOfTColor(0xB3FFFF));
    EXPECT_EQ(b->Panel1->color(), ColorOfTColor(mygraph.Darker(0xB3FFFF, 20)));
    Enter(b);
  });
  D().OK_Info("Zapisano.");
  EXPECT_EQ(D().last_box.styl, 1);
}

TEST_F(Boxes, StopBoxShowsWhiteTextOnRed) {
  ModalDriver<TPLX_D_DBOX> drive([](TPLX_D_DBOX* b) {
    EXPECT_EQ(b->HTMLabel1->fontColor(), QColor(Qt::white));
    EXPECT_EQ(b->Shape1->brushColor(), ColorOfTColor(0x2424FF));
    Enter(b);
  });
  D().OK_Stop("Błąd");
}

TEST_F(Boxes, WidthAndHeightFollowTheLabel) {
  // A label 400 pixels wide: an indent to 400 with nothing after it.
  const QString wide = "<ind x=\"400\">";
  // A label 400 pixels wide gives a width of 500 for style 1 and for big style 5, 420 for style 7
  // and 450 for big style 7; the height stays at the minimum of 150, or 260 when big.
  for (const auto& [styl, big, width] : {std::tuple{1, false, 500}, {7, false, 420}, {5, true, 500}, {7, true, 450}}) {
    SCOPED_TRACE(styl);
    TPLX_D_DBOX b;
    b.dset.styl = static_cast<uint8_t>(styl);
    b.dset.big_size = big;
    b.dset.tbody = wide.toStdString();
    b.Build();
    EXPECT_EQ(DialogTool().HLabelW, 400);
    EXPECT_EQ(b.width(), width);
    EXPECT_EQ(b.height(), big ? 260 : 150);
  }
  // Twenty lines: height = label + bar + 30.
  QString tall;
  for (int i = 0; i < 20; ++i) tall += "linia<br>";
  for (bool big : {false, true}) {
    TPLX_D_DBOX b;
    b.dset.styl = 1;
    b.dset.big_size = big;
    b.dset.tbody = tall.toStdString();
    b.Build();
    EXPECT_GT(DialogTool().HlabelH, 260);
    // With twenty lines, the label outgrows the minimum, so the height becomes label + bar + 30.
    // The bar is 40 pixels, or 90 when big, and the panel's bottom sits 3 pixels above the box's
    // bottom.
    EXPECT_EQ(b.height(), DialogTool().HlabelH + (big ? 90 : 40) + 30);
    EXPECT_EQ(b.barHeight(), big ? 90 : 40);
    EXPECT_EQ(b.Panel1->geometry().bottom(), b.height() - 3);
  }
}

// With the pointer parked at 5,5, a centred box cannot be mistaken for one placed at the cursor;
// YesNoB must give touch mode back as it found it.
TEST_F(Boxes, YesNoBOpensLargeAndCentredAndRestoresTouchMode) {
  for (bool touch : {false, true}) {
    D().dialog_touch = touch;
    QCursor::setPos(5, 5);
    ModalDriver<TPLX_D_DBOX> drive([](TPLX_D_DBOX* b) {
      EXPECT_TRUE(b->dset.big_size);
      EXPECT_GE(b->width(), 450);
      EXPECT_GE(b->height(), 260);
      EXPECT_EQ(b->pos(), Centred(b->size()));
      EXPECT_EQ(b->barHeight(), 90);
      EXPECT_EQ(b->XiButton1->font().pixelSize(), 19);  // 14 pt
      First(b);
    });
    EXPECT_TRUE(D().YesNoB("Usunąć?", false));
    EXPECT_EQ(D().dialog_touch, touch);
  }
}

// A plain YesNo puts the box's top-left corner exactly on the pointer, and Escape answers no.
TEST_F(Boxes, NormalYesNoOpensAtTheCursor) {
  QCursor::setPos(40, 60);
  ModalDriver<TPLX_D_DBOX> drive([](TPLX_D_DBOX* b) {
    EXPECT_EQ(b->pos(), QPoint(40, 60));
    Escape(b);
  });
  EXPECT_FALSE(D().YesNo("Usunąć?", false));
}

TEST_F(Boxes, ActivationMovesThePointerIntoTheBoxAndFocusesTheMessageForAReader) {
  ModalDriver<TPLX_D_DBOX> drive([](TPLX_D_DBOX* b) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(b));
    // Activating the box moves the pointer to 10,10 inside it, and the focus goes to the message
    // label so a screen reader reads it.
    EXPECT_EQ(QCursor::pos(), b->pos() + QPoint(10, 10));
    EXPECT_TRUE(b->HTMLabel1->hasFocus());
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(b);
    EXPECT_EQ(box->text(QAccessible::Name), "Uwaga");
    QAccessibleInterface* message = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    EXPECT_EQ(message->text(QAccessible::Name), "Plik został zapisany.");
    EXPECT_FALSE(message->rect().isEmpty());
    // Enter on the focused message still closes the box.
    QTest::keyClick(b->HTMLabel1, Qt::Key_Return);
  });
  D().OK_Note("Plik został zapisany.");
}

TEST_F(Boxes, EachStyleNamesItsBox) {
  // Styles 5 and 6 share the name Pytanie, and styles 1 and 7 share Informacja.
  const std::pair<int, const char*> names[] = {{1, "Informacja"}, {2, "Uwaga"},   {3, "Ostrzeżenie"}, {4, "Błąd"},
                                               {5, "Pytanie"},    {6, "Pytanie"}, {7, "Informacja"}};
  for (const auto& [styl, name] : names) {
    TPLX_D_DBOX b;
    b.dset.styl = static_cast<uint8_t>(styl);
    b.dset.tbody = "x";
    b.Build();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&b)->text(QAccessible::Name), name) << styl;
  }
}

// The legend: each symbol read apart from its description, the longest line
// kept from the frame, a link reached by Tab and opened by Enter.
TEST_F(Boxes, TheLegendReadsSymbolsApartKeepsAMarginAndItsLinkTakesTheKeyboard) {
  ModalDriver<TPLX_D_DBOX> drive([](TPLX_D_DBOX* b) {
    const QString read = QAccessible::queryAccessibleInterface(b->HTMLabel1)->text(QAccessible::Name);
    // The label's accessible name reads each bold symbol, then a colon and its description, with a
    // line break between legend lines.
    EXPECT_TRUE(read.contains("Tz: czas zamówiony\nTpp: czas postojów planowanych - nie jest stratą"))
        << read.toStdString();
    const int right = b->HTMLabel1->x() + b->HTMLabel1->width();
    // The label's right edge keeps at least 5 pixels from the shape's edge and at least as much
    // room on the right as the label's x offset on the left.
    EXPECT_GE(b->Shape1->geometry().right() - right, 5);
    EXPECT_GE(b->width() - right, b->HTMLabel1->x());
    ASSERT_TRUE(QTest::qWaitForWindowActive(b));
    b->XiButton1->setFocus();
    // Shift+Tab from the first button lands on the label, and its only link takes the focus.
    QTest::keyClick(b->XiButton1, Qt::Key_Tab, Qt::ShiftModifier);  // back to the message
    EXPECT_EQ(b->HTMLabel1->focusedLink(), "hlp1");
    QTest::keyClick(b->HTMLabel1, Qt::Key_Return);
  });
  D().InfoBox(
      "<b>Tz</b><ind = \"50\">czas zamówiony<br><b>Tpp</b><ind = \"50\">czas postojów planowanych - nie jest "
      "stratą <a href=\"hlp1\">więcej</a><br>");
  EXPECT_EQ(D().return_anchor, "HLP1");
}

TEST_F(Boxes, TopStripTurnsRedWhileAnotherWindowIsActive) {
  TPLX_D_DBOX b;
  b.dset.styl = 1;
  b.dset.tbody = "x";
  b.Build();
  b.show();
  QApplication::setActiveWindow(&b);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&b));
  // The window colour of the box's palette marks the top strip: black while the box is active, red
  // once another window takes activation.
  EXPECT_EQ(b.palette().color(QPalette::Window), QColor(Qt::black));
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_EQ(b.palette().color(QPalette::Window), QColor(Qt::red));
  b.hide();
}

// The layer covers the active window's global rectangle at an opacity of 128/255, grey for layer 1
// and red for layer 2, and it is gone once the box closes.
TEST_F(Boxes, LayerCoversTheActiveWindowWhileTheBoxIsShown) {
  QWidget main;
  main.setGeometry(50, 60, 400, 300);
  main.show();
  for (uint8_t layer : {1, 2}) {
    SCOPED_TRACE(int(layer));
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    D().use_Layer = layer;
    ModalDriver<TPLX_D_DBOX> drive([&](TPLX_D_DBOX* b) {
      QWidget* l = DialogTool().layer;
      ASSERT_NE(l, nullptr);
      EXPECT_TRUE(l->isVisible());
      EXPECT_EQ(l->geometry(), QRect(main.mapToGlobal(QPoint(0, 0)), main.size()));
      EXPECT_NEAR(l->windowOpacity(), 128.0 / 255.0, 0.01);
      EXPECT_EQ(l->palette().color(QPalette::Window), layer == 1 ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::red));
      Enter(b);
    });
    D().OK_Info("warstwa");
    EXPECT_EQ(DialogTool().layer, nullptr);
  }
  D().use_Layer = 0;
}

// With no active window, the layer falls back to the whole primary screen.
TEST_F(Boxes, WithoutAnActiveWindowTheLayerCoversTheScreen) {
  QApplication::setActiveWindow(nullptr);
  D().use_Layer = 1;
  ModalDriver<TPLX_D_DBOX> drive([](TPLX_D_DBOX* b) {
    ASSERT_NE(DialogTool().layer, nullptr);
    EXPECT_EQ(DialogTool().layer->geometry(), Screen());
    Escape(b);
  });
  D().OK_Info("bez okna");
  D().use_Layer = 0;
}

TEST(DialogTool, SetHlabelReplacesImgxInAnyCaseAndMeasuresTheLabel) {
  HtmlLabel hl;
  tdialog_tool& t = DialogTool();
  // Each imgx followed by digits, in any letter case, becomes an idx image tag with that number;
  // passing 9 leaves the label with ten images, and HLabelW and HlabelH take the measured size.
  t.SetHlabel(&hl, "a imgx3 b IMGX3 c ImGx9", 9);
  EXPECT_EQ(hl.htmlText(), "a <img \"idx:3\"> b <img \"idx:3\"> c <img \"idx:9\">");
  std::vector<int> images;
  for (const auto& p : hl.pieces())
    if (p.image >= 0) images.push_back(p.image);
  EXPECT_EQ(images, (std::vector<int>{3, 3, 9}));
  EXPECT_EQ(hl.font().pixelSize(), 12);
  EXPECT_EQ(t.HLabelW, hl.width());
  EXPECT_EQ(t.HlabelH, hl.height());
  EXPECT_EQ(hl.images().size(), 10);
}

TEST(DialogTool, BoxPicturesAreDrawnForOneToSevenOnly) {
  tdialog_tool& t = DialogTool();
  // Pictures 1 to 7 are 48x48 with over 200 non-transparent pixels; 0 and 8 give a null pixmap.
  for (int nr = 0; nr <= 8; ++nr) {
    const QPixmap pm = t.GetGraphic(static_cast<uint8_t>(nr));
    if (nr >= 1 && nr <= 7) {
      ASSERT_EQ(pm.size(), QSize(48, 48)) << nr;
      const QImage img = pm.toImage();
      int painted = 0;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) painted += qAlpha(img.pixel(x, y)) > 0;
      EXPECT_GT(painted, 200) << nr;
    } else {
      EXPECT_TRUE(pm.isNull()) << nr;
    }
  }
  EXPECT_EQ(t.DL[4].tcolor, 0xFFFFFFu);
  EXPECT_EQ(t.DL[7].color, 0xFFFFFFu);
  EXPECT_EQ(t.DL[7].nr, 0u);
  EXPECT_EQ(t.DL[0].color, 0u);
}

TEST(DialogTool, FormAtCursorKeepsTheFormOnTheScreen) {
  tdialog_tool& t = DialogTool();
  const QRect s = Screen();
  // With no task bar, the bottom-right limit is the screen edge itself.
  ASSERT_EQ(t.GetTaskBarHeight(), 0);  // the test screen has no task bar
  QWidget f;
  f.resize(300, 150);
  QCursor::setPos(s.width() - 10, s.height() - 10);
  t.FormAtCursor(&f);
  // Near the bottom-right corner, the form is moved so that its bottom-right corner meets the
  // pointer: (width-10-300, height-10-150).
  EXPECT_EQ(f.pos(), QPoint(s.width() - 10 - 300, s.height() - 10 - 150));
  QCursor::setPos(20, 30);
  t.FormAtCursor(&f);
  EXPECT_EQ(f.pos(), QPoint(20, 30));
  // Taller than the space above the pointer: never above the screen's top.
  f.resize(300, s.height() + 50);
  QCursor::setPos(s.width() - 10, s.height() - 10);
  t.FormAtCursor(&f);
  // A form taller than the screen is pinned at y 0 rather than going above the top.
  EXPECT_EQ(f.pos(), QPoint(s.width() - 10 - 300, 0));
}

TEST(DialogTool, PlacementHelpers) {
  tdialog_tool& t = DialogTool();
  QWidget f;
  f.resize(200, 100);
  // Position 0 centres the form, and position 2 leaves it where it is.
  t.FormPosition(0, &f);
  EXPECT_EQ(f.pos(), Centred(f.size()));
  f.move(7, 8);
  t.FormPosition(2, &f);
  EXPECT_EQ(f.pos(), QPoint(7, 8));
  // mouse_goto moves the pointer to the form's position plus the offset: (7+10, 8+10) = (17, 18).
  t.mouse_goto(&f, 10, 10);
  EXPECT_EQ(QCursor::pos(), QPoint(17, 18));
  f.show();
  EXPECT_TRUE(t.MouseInForm(&f));
  QCursor::setPos(300, 300);
  EXPECT_FALSE(t.MouseInForm(&f));
  // SetMaxHeight puts the form at y 1 with the screen height less 10; VFullScreen puts it at y 5
  // with the screen height less 40.
  t.SetMaxHeight(&f);
  EXPECT_EQ(f.y(), 1);
  EXPECT_EQ(f.height(), Screen().height() - 10);
  t.VFullScreen(&f);
  EXPECT_EQ(f.y(), 5);
  EXPECT_EQ(f.height(), Screen().height() - 40);
  EXPECT_EQ(t.glang(4), "Anuluj");

  // PopupPos: just below the control's bottom left, pointer 20 right of it.
  QWidget host;
  host.setGeometry(50, 40, 300, 200);
  QWidget c(&host);
  c.setGeometry(10, 20, 80, 24);
  host.show();
  QWidget popup;
  popup.resize(100, 50);
  t.PopupPos(&popup, &c, true);
  // The control's bottom-left corner in host coordinates is (10, 20+24) = (10, 44). The pointer
  // goes to the control's right edge (10+80 = 90) plus 20, and 20 below the popup's top.
  const QPoint below = host.mapToGlobal(QPoint(10, 44));
  EXPECT_EQ(popup.pos(), below);
  EXPECT_EQ(QCursor::pos(), QPoint(host.mapToGlobal(QPoint(90, 0)).x() + 20, below.y() + 20));

  GradientButton yes, no;
  // False gives the Tak/NIE pair, and true gives OK/Anuluj.
  t.SetYesNoButton(&yes, &no, false);
  EXPECT_EQ(yes.text() + "/" + no.text(), "Tak/NIE");
  t.SetYesNoButton(&yes, &no, true);
  EXPECT_EQ(yes.text() + "/" + no.text(), "OK/Anuluj");
}

TEST(DialogTool, DragMovesTheFramelessFormByItsBackground) {
  QWidget f(nullptr, Qt::FramelessWindowHint);
  f.setGeometry(100, 100, 200, 120);
  DialogTool().SetMouseDrag(&f);
  EXPECT_EQ(DialogTool().fx, &f);
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  QTest::mousePress(&f, Qt::LeftButton, {}, QPoint(10, 10));
  // The move event is built by hand so that it carries the left button as held, which the drag
  // needs.
  QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), f.mapToGlobal(QPointF(40, 30)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&f, &move);
  QTest::mouseRelease(&f, Qt::LeftButton, {}, QPoint(40, 30));
  // Pressing at 10,10 and moving to 40,30 drags by (30, 20), so the form goes from 100,100 to
  // 130,120.
  EXPECT_EQ(f.pos(), QPoint(130, 120));
}

}  // namespace
