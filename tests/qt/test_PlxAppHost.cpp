// The core's desktop services over Qt.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QToolTip>
#include <QWidget>

#include "platform/PlxAppHost.h"

TEST(PlxAppHost, StartSetsTitleAndHintsAndRestoreShowsTheMainForm) {
  QTemporaryDir exe;
  ASSERT_TRUE(exe.isValid());
  const QString displayName = QGuiApplication::applicationDisplayName();
  const QPalette tips = QToolTip::palette();
  QWidget mainForm;
  QWidget other;
  other.showMinimized();
  auto host = std::make_shared<TPlxQtAppHost>(&mainForm);
  TPLXCore core;
  core.SetHost(host);
  core.CFG.V.SetVer("Kalkulator OEE", 1, 2, 3);
  core.CFG.S.set_serwer_path = "-";  // no server INI
  core.Start(false, exe.path().toStdString() + "/", "calc");
  EXPECT_EQ(QGuiApplication::applicationDisplayName().toStdString(), "Kalkulator OEE");
  EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0, 255, 0));
  EXPECT_EQ(host->hint_hide_pause, 60000);

  EXPECT_FALSE(mainForm.isVisible());
  core.App_Restore();
  EXPECT_TRUE(mainForm.isVisible());
  EXPECT_FALSE(other.isMinimized());

  core.CFG.S.help_mode = 2;
  core.executeHelp(12);
  EXPECT_EQ(host->last_topic, 12);
  EXPECT_NO_FATAL_FAILURE(core.SetSimplyTrayIcon());  // no tray offscreen: nothing shown
  EXPECT_TRUE(core.PLX_TrayIcon.visible);
  // the other tests see the application as it was
  QGuiApplication::setApplicationDisplayName(displayName);
  QToolTip::setPalette(tips);
}
