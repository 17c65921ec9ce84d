// The desktop services of the framework core (TPLX_AppHost) over Qt: the
// application's title, the hints (tool tips), restoring the windows and the
// tray icon.
#pragma once

#include <QObject>

#include "core/uPLX_CORE.h"

class QSystemTrayIcon;
class QWidget;

class TPlxQtAppHost : public TPLX_AppHost {
 public:
  // mainForm: the window App_Restore brings back (may be set later).
  explicit TPlxQtAppHost(QWidget* mainForm = nullptr) : main_(mainForm) {}
  ~TPlxQtAppHost() override;

  void SetMainForm(QWidget* f) { main_ = f; }

  // Kept in app_title only. On this desktop the task bar shows each
  // window's own caption; Qt's application display name is left alone, as
  // X11 would append it to every window title.
  void SetTitle(const std::string& title) override;
  // Hints of every widget get this background with black text, and stay
  // visible hidePauseMs (a widget's own tool-tip duration, when it sets one,
  // still wins). Both hold for the whole application, beyond this host.
  void SetHints(uint32_t color, int32_t hidePauseMs) override;
  void RestoreApplication() override;
  void ShowTrayIcon(std::function<void()> onDoubleClick) override;
  // There is no compiled HTML help on this platform: the topic is kept.
  void ShowHelpTopic(int32_t topic) override { last_topic = topic; }
  // The running instance cannot be reached by a broadcast window message
  // here; this instance ends without showing its window.
  void CallOtherInstanceAndQuit(const std::string& messageName, uint32_t messageId) override;

  int32_t last_topic = -1;
  int32_t hint_hide_pause = 0;
  std::string app_title;

 private:
  QWidget* main_;
  QSystemTrayIcon* tray_ = nullptr;
};
