// The Qt windows of the dialog service.
#pragma once

#include "core/uPLX_D.h"

class TPLX_DialogQtUI : public TPLX_DialogUI {
 public:
  // svc is the service whose master_form the message window follows.
  explicit TPLX_DialogQtUI(TPLX_Dialog& svc) : svc_(svc) {}
  int32_t RunTimeSec(const std::string& caption, int32_t startSec) override;
  TDialogResult RunDBox(const TDialogSet& dset, uint8_t useLayer) override;
  void ShowMessage(const std::string& msg, uint8_t styl, int32_t atime) override;

 private:
  TPLX_Dialog& svc_;
};

// Installs the Qt windows into the core's dialog service plx_core().D
// (needs the application object).
void InstallQtDialogUI();
