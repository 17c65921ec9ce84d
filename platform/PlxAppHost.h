// The desktop services of the framework core (TPLX_AppHost) over Qt: the
// application's display name, tool-tip colour, restoring the windows and
// the tray icon.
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

  void SetTitle(const std::string& title) override;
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

 private:
  QWidget* main_;
  QSystemTrayIcon* tray_ = nullptr;
};
