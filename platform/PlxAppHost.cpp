/*
 * Applies application-wide behaviour for the host: tool-tip colours and duration, restoring
 * minimised windows, a tray icon and quitting. The duration reaches widgets through one event
 * filter on qApp, made by the first SetHints and kept across hosts; later calls only change its
 * pause. The tray icon is made by the first ShowTrayIcon and deleted with the host.
 */
#include "platform/PlxAppHost.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

namespace {

// Gives a widget that is about to show its hint the hint pause as its
// tool-tip duration, unless it has one of its own.
class HintPause : public QObject {
 public:
  HintPause(QObject* parent, int ms) : QObject(parent), ms_(ms) {}
  void SetPause(int ms) { ms_ = ms; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::ToolTip && o->isWidgetType()) {
      auto* w = static_cast<QWidget*>(o);
      // A widget with a duration of its own keeps it; the property marks durations set here, so a
      // later pause replaces them instead of being taken for the widget's own.
      if (w->toolTipDuration() < 0 || w->property(kOurs).toBool()) {
        w->setToolTipDuration(ms_);
        w->setProperty(kOurs, true);
      }
    }
    // Returning false lets the tool-tip event go on to the widget.
    return false;
  }

 private:
  static constexpr const char* kOurs = "plxHintPause";
  int ms_;
};

// The one filter of the application: the hint pause is process-wide and
// outlives a host.
HintPause* HintPauseFilter(int ms) {
  // QPointer becomes null if the filter is deleted, so a new one is made on the next call; without
  // qApp none is made and null is returned.
  static QPointer<HintPause> filter;
  if (!filter && qApp) {
    filter = new HintPause(qApp, ms);
    qApp->installEventFilter(filter);
  }
  return filter;
}

}  // namespace

TPlxQtAppHost::~TPlxQtAppHost() { delete tray_; }

void TPlxQtAppHost::SetTitle(const std::string& title) { app_title = title; }

void TPlxQtAppHost::SetHints(uint32_t color, int32_t hidePauseMs) {
  // $00BBGGRR
  QPalette p = QToolTip::palette();
  p.setColor(QPalette::ToolTipBase, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  p.setColor(QPalette::ToolTipText, Qt::black);
  QToolTip::setPalette(p);
  hint_hide_pause = hidePauseMs;
  if (HintPause* filter = HintPauseFilter(hidePauseMs)) filter->SetPause(hidePauseMs);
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
  // Drops the previous handler so only the latest onDoubleClick runs.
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
