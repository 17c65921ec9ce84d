#include "platform/PlxAppHost.h"

#include <QApplication>
#include <QPalette>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

TPlxQtAppHost::~TPlxQtAppHost() { delete tray_; }

void TPlxQtAppHost::SetTitle(const std::string& title) {
  QGuiApplication::setApplicationDisplayName(QString::fromStdString(title));
}

void TPlxQtAppHost::SetHints(uint32_t color, int32_t hidePauseMs) {
  // $00BBGGRR
  QPalette p = QToolTip::palette();
  p.setColor(QPalette::ToolTipBase, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  QToolTip::setPalette(p);
  hint_hide_pause = hidePauseMs;
}

void TPlxQtAppHost::RestoreApplication() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isMinimized()) w->showNormal();
  if (main_) {
    main_->showNormal();
    main_->raise();
    main_->activateWindow();
  }
}

void TPlxQtAppHost::ShowTrayIcon(std::function<void()> onDoubleClick) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  if (!tray_) tray_ = new QSystemTrayIcon(QApplication::windowIcon());
  QObject::disconnect(tray_, nullptr, nullptr, nullptr);
  QObject::connect(tray_, &QSystemTrayIcon::activated, [f = std::move(onDoubleClick)](auto reason) {
    if (reason == QSystemTrayIcon::DoubleClick && f) f();
  });
  tray_->show();
}

void TPlxQtAppHost::CallOtherInstanceAndQuit(const std::string&, uint32_t) {
  if (main_) main_->hide();
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}
