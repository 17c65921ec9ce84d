// The core's desktop services over Qt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QToolTip>
#include <QWidget>

#include "platform/PlxAppHost.h"
#include "tests/support/qt_service_guards.h"
#include "tests/support/service_guards.h"

TEST(PlxAppHost, StartSetsTitleAndHintsAndRestoreShowsTheMainForm) {
  QTemporaryDir exe;
  ASSERT_TRUE(exe.isValid());
  const QString displayName = QGuiApplication::applicationDisplayName();
  HintPaletteGuard hints;       // the start colours the hints
  FormatSettingsGuard formats;  // and sets the number formats
  QWidget mainForm;
  QWidget other;
  other.showMinimized();
  auto host = std::make_shared<TPlxQtAppHost>(&mainForm);
  TPLXCore core;
  core.SetHost(host);
  core.CFG.V.SetVer("Kalkulator OEE", 1, 2, 3);
  core.CFG.S.set_serwer_path = "-";  // no server INI
  core.Start(false, exe.path().toStdString() + "/", "calc");
  // The task-bar text is kept; Qt would append its display name to every
  // window title on X11.
  EXPECT_EQ(host->app_title, "Kalkulator OEE");
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), displayName);
  EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0, 255, 0));
  EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), QColor(Qt::black));
  EXPECT_EQ(host->hint_hide_pause, 60000);
  // A hint shown stays the hint pause; a widget's own duration wins.
  QWidget field, own;
  field.setToolTip("08:00:00");
  own.setToolTip("x");
  own.setToolTipDuration(1500);
  for (QWidget* w : {&field, &own}) {
    QHelpEvent show(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(w, &show);
  }
  EXPECT_EQ(field.toolTipDuration(), 60000);
  EXPECT_EQ(own.toolTipDuration(), 1500);

  EXPECT_FALSE(mainForm.isVisible());
  core.App_Restore();
  EXPECT_TRUE(mainForm.isVisible());
  EXPECT_FALSE(other.isMinimized());

  core.CFG.S.help_mode = 2;
  core.executeHelp(12);
  EXPECT_EQ(host->last_topic, 12);
  EXPECT_NO_FATAL_FAILURE(core.SetSimplyTrayIcon());  // no tray offscreen: nothing shown
  EXPECT_TRUE(core.PLX_TrayIcon.visible);
}
