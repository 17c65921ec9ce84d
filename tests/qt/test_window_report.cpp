// The window's report commands: the main picture's menu and Ctrl+P.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "app/window/Unit_calc.h"
#include "app/window/picture_box.h"
#include "tests/qt/modal_driver.h"
#include "tests/qt/window_fixture.h"

namespace {

using WindowReport = WindowTest;

TEST_F(WindowReport, MainPictureMenuOffersTheReportAndCtrlPPrints) {
  Open();
  QMenu menu;
  ASSERT_TRUE(form->Image1->extendMenu);
  form->Image1->extendMenu(menu);
  QStringList texts;
  for (QAction* a : menu.actions())
    if (!a->isSeparator()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Raport PDF…", "Drukuj…"}));
  EXPECT_EQ(menu.actions().last()->shortcut(), QKeySequence(QKeySequence::Print));
  EXPECT_FALSE(form->Image2->extendMenu) << "the comparison picture has no report";

  // Ctrl+P asks for the title and the tick for the sets; cancelled, nothing prints
  form->show();
  QApplication::setActiveWindow(form.get());
  bool asked = false;
  ModalDriver<QDialog> driver([&](QDialog* d) {
    asked = d->windowTitle() == "Drukuj raport" && d->findChild<QLineEdit*>() && d->findChild<QCheckBox*>();
    d->reject();
  });
  QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(asked);
}

}  // namespace
