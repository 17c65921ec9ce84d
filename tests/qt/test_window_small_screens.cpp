// The windows on a screen smaller than they are: they take the available
// area and scroll, every control stays reachable, and a control that takes
// the focus comes into view. Run on the screens of tests/qt/screens (ctest),
// and on the offscreen platform's own 800×600 screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/window/Unit_calc.h"
#include "app/window/calc_report_window.h"
#include "app/window/ucalc_info.h"
#include "core/uPLX_CORE.h"
#include "dialogs/uPLX_D_DBOX.h"
#include "dialogs/uPLX_D_UI.h"
#include "mes/uMES_OEE.h"
#include "platform/GradientButton.h"
#include "platform/PanelShape.h"
#include "platform/PlxSystemQt.h"
#include "platform/SpinEdit.h"
#include "tests/qt/modal_driver.h"
#include "tests/qt/window_fixture.h"

namespace {

class SmallScreen : public WindowTest {
 protected:
  // Checks the fitted window w of design size: inside the screen's area,
  // every control on the page, each focusable one scrolled into view when it
  // takes the focus.
  static void ExpectReachable(QWidget* w, QSize design) {
    const QRect area = w->screen()->availableGeometry();
    SCOPED_TRACE(QString("%1×%2").arg(area.width()).arg(area.height()).toStdString());
    if (design.width() <= area.width() - 16 && design.height() <= area.height() - 40) {
      // a screen that holds the window leaves it as it is
      EXPECT_EQ(w->size(), design);
      EXPECT_FALSE(w->findChild<QScrollArea*>());
      return;
    }
    EXPECT_LE(w->width(), area.width());
    EXPECT_LE(w->height(), area.height());
    auto* scroll = w->findChild<QScrollArea*>("pageArea");
    ASSERT_TRUE(scroll);
    QWidget* page = scroll->widget();
    ASSERT_EQ(page->objectName(), "page");
    EXPECT_EQ(page->size(), design);  // drawn at the design size, not squeezed
    // the scroll bars reach the whole page
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), std::max(0, design.width() - scroll->viewport()->width()));
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), std::max(0, design.height() - scroll->viewport()->height()));
    int focusable = 0;
    for (QWidget* c : page->findChildren<QWidget*>()) {
      // (a decorative band may run beyond the edges, as the design draws it)
      if (!c->isVisibleTo(w) || qobject_cast<RectangleShape*>(c)) continue;
      const QRect onPage(c->mapTo(page, QPoint(0, 0)), c->size());
      EXPECT_TRUE(page->rect().contains(onPage)) << c->objectName().toStdString();
    }
    for (QWidget* c : page->findChildren<QWidget*>()) {
      if (!c->isVisibleTo(w) || !(c->focusPolicy() & Qt::TabFocus) || c->focusProxy()) continue;
      ++focusable;
      c->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
      const QRect inView(c->mapTo(scroll->viewport(), QPoint(0, 0)), c->size());
      EXPECT_TRUE(scroll->viewport()->rect().intersects(inView)) << c->objectName().toStdString();
      if (c->width() <= scroll->viewport()->width() && c->height() <= scroll->viewport()->height()) {
        EXPECT_TRUE(scroll->viewport()->rect().contains(inView))
            << c->objectName().toStdString() << " " << inView.x() << "," << inView.y() << " " << inView.width() << "x"
            << inView.height() << " in " << scroll->viewport()->width() << "x" << scroll->viewport()->height()
            << " focus "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "-");
      }
    }
    EXPECT_GT(focusable, 0);
  }
};

TEST_F(SmallScreen, TheWindowScrollsAndBringsTheFocusedControlIntoView) {
  Open();
  const QSize design = form->size();
  EXPECT_EQ(design, QSize(1236, 682));
  const auto tabStops = [&] {
    std::vector<QWidget*> stops;
    for (QWidget* f = form->nextInFocusChain(); f != form.get(); f = f->nextInFocusChain())
      if (f->focusPolicy() & Qt::TabFocus) stops.push_back(f);
    return stops;
  };
  const std::vector<QWidget*> before = tabStops();
  const bool scrolls = FitIntoScreen(form.get(), form->ResultFigureArea());
  EXPECT_EQ(tabStops(), before);  // Tab still goes in reading order
  form->show();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // typing after the start goes into the ordered time, scrolled or not
  EXPECT_EQ(QApplication::focusWidget(), form->SpinEdit_tz);
  // the frame really drawn (none here) is the one the window is fitted for:
  // where the design fits the area with it, no scroll bar takes its room
  QApplication::processEvents();
  const QRect area = form->screen()->availableGeometry();
  const QSize frame = form->frameGeometry().size() - form->size();
  if (design.width() + frame.width() <= area.width() && design.height() + frame.height() <= area.height()) {
    EXPECT_EQ(form->size(), design);
    if (auto* scroll = form->findChild<QScrollArea*>("pageArea")) {
      EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
      EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
      EXPECT_EQ(scroll->viewport()->size(), design);
    }
  }
  EXPECT_TRUE(area.contains(form->frameGeometry())) << "the frame lies within the area";
  if (auto* scroll = form->findChild<QScrollArea*>("pageArea")) {
    // the OEE figure is seen at once, beside the ordered-time field, where
    // the view holds both (as on a 1366×768 laptop at 125 %)
    QTest::qWait(20);
    const QRect view = scroll->viewport()->rect();
    const auto inView = [&](QRect onWindow) {
      return QRect(form->Image1->parentWidget()->mapTo(scroll->viewport(), onWindow.topLeft()), onWindow.size());
    };
    const QRect result = inView(form->ResultFigureArea()), tz = inView(form->SpinEdit_tz->geometry());
    if (result.united(tz).width() <= view.width() && result.united(tz).height() <= view.height()) {
      EXPECT_TRUE(view.contains(result)) << result.x() << "," << result.y() << " in " << view.width() << "x"
                                         << view.height();
      EXPECT_TRUE(view.contains(tz));
    }
  }
  ExpectReachable(form.get(), design);
  if (!scrolls) return;
  // the OEE picture at the bottom right is reachable: scrolled to the end
  auto* scroll = form->findChild<QScrollArea*>("pageArea");
  scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  const QRect picture(form->Image1->mapTo(scroll->viewport(), QPoint(0, 0)), form->Image1->size());
  EXPECT_TRUE(scroll->viewport()->rect().intersects(picture));
  EXPECT_TRUE(scroll->viewport()->rect().contains(picture.bottomRight()));
}

TEST_F(SmallScreen, TheAboutBoxScrollsToItsButton) {
  Tcalc_info info;  // as the one the window shows, which every test shares
  const QSize design = info.size();
  const bool scrolls = FitIntoScreen(&info);
  info.show();
  ExpectReachable(&info, design);
  info.XiButton1->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  // OK is in view: in the box, or in the visible part of its page
  QWidget* view = scrolls ? info.findChild<QScrollArea*>("pageArea")->viewport() : static_cast<QWidget*>(&info);
  const QRect ok(info.XiButton1->mapTo(view, QPoint(0, 0)), info.XiButton1->size());
  EXPECT_TRUE(view->rect().contains(ok));
}

// The legend box and the PDF report's save dialog lie within the screen with
// their buttons: the box scrolls to its OK, the dialog is squeezed.
TEST_F(SmallScreen, TheLegendAndTheReportsSaveDialogKeepTheirButtonsOnTheScreen) {
  Open();
  const QRect area = form->screen()->availableGeometry();
  {
    ModalDriver<TPLX_D_DBOX> legend([&](TPLX_D_DBOX* box) {
      QTest::qWait(20);
      EXPECT_TRUE(area.contains(box->frameGeometry()))
          << box->frameGeometry().width() << "x" << box->frameGeometry().height();
      box->XiButton1->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
      auto* scroll = box->findChild<QScrollArea*>("pageArea");
      QWidget* view = scroll ? scroll->viewport() : static_cast<QWidget*>(box);
      EXPECT_TRUE(view->rect().contains(QRect(box->XiButton1->mapTo(view, QPoint(0, 0)), box->XiButton1->size())));
      box->reject();
    });
    // the legend as the window's "legenda" shows it, in the program's own box
    TPLX_DialogQtUI ui(plx_core().D);
    TDialogSet legendBox;
    legendBox.styl = 7;
    legendBox.tbody = "<br><br>" + TMesOEE::legenda(false) + "<br><br>";
    ui.RunDBox(legendBox, 0);
  }
  // the options first (accepted), then the save dialog (looked at, cancelled)
  bool sawSaveDialog = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* save = qobject_cast<QFileDialog*>(modal)) {
      QTest::qWait(20);
      sawSaveDialog = true;
      EXPECT_TRUE(area.contains(save->frameGeometry()))
          << save->frameGeometry().width() << "x" << save->frameGeometry().height();
      save->reject();
    } else if (auto* options = qobject_cast<QDialog*>(modal)) {
      options->accept();
    }
  });
  answer.start(10);
  SaveReportPdf(form.get(), *form->model);
  answer.stop();
  EXPECT_TRUE(sawSaveDialog);
}

}  // namespace
