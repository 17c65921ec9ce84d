/*
 * Implements the dialog service: each box call records its settings in last_box and hands them to
 * the installed backend, and each message goes to ShowMessage. Without a backend, boxes return a
 * default TDialogResult (tag 0, "ANULUJ"), the duration dialog returns StartSec unchanged and
 * messages show nothing.
 */
#include "core/uPLX_D.h"

TPLX_Dialog::TPLX_Dialog() { RegisterDialogForComponents(); }

TPLX_Dialog::~TPLX_Dialog() = default;

void TPLX_Dialog::RegisterDialogForComponents() {
  // The calculator has no multi-type edit component; registering only marks
  // the service as the one that answers their picker requests.
  components_registered = true;
}

int32_t TPLX_Dialog::DGMToSec(const std::string& aCaption, int32_t StartSec) {
  if (!ui_) return StartSec;
  return ui_->RunTimeSec(aCaption, StartSec);
}

TDialogResult TPLX_Dialog::ShowDBox(uint8_t style, const std::string& text) {
  // last_box is reset and filled before the backend check, so callers and tests without a UI still
  // see what was asked.
  last_box = TDialogSet{};
  last_box.styl = style;
  last_box.big_size = dialog_touch;
  last_box.tbody = text;
  if (!ui_) return TDialogResult{};
  return ui_->RunDBox(last_box, use_Layer);
}

void TPLX_Dialog::OK_Info(const std::string& I) { ShowDBox(1, I); }
void TPLX_Dialog::OK_Note(const std::string& I) { ShowDBox(2, I); }
void TPLX_Dialog::OK_Warning(const std::string& I) { ShowDBox(3, I); }
void TPLX_Dialog::OK_Stop(const std::string& I) { ShowDBox(4, I); }

// Style 6 when Red, else 5; only a positive tag counts as yes, so a default result (tag 0) reads
// as no.
bool TPLX_Dialog::YesNo(const std::string& Q, bool Red) { return ShowDBox(Red ? 6 : 5, Q).tag > 0; }

bool TPLX_Dialog::YesNoB(const std::string& Q, bool Red) {
  // Forces the big box for this one question, then restores the caller's setting.
  const bool saved = dialog_touch;
  dialog_touch = true;
  const bool answer = YesNo(Q, Red);
  dialog_touch = saved;
  return answer;
}

std::string TPLX_Dialog::InfoBox(const std::string& I) {
  return_anchor = ShowDBox(7, I).resultStr;
  return {};
}

void TPLX_Dialog::MSG_Info(const std::string& msg, int32_t atime) { MSG_Show(msg, 0, atime); }
void TPLX_Dialog::MSG_Note(const std::string& msg, int32_t atime) { MSG_Show(msg, 1, atime); }
void TPLX_Dialog::MSG_Warning(const std::string& msg, int32_t atime) { MSG_Show(msg, 2, atime); }

void TPLX_Dialog::MSG_Show(const std::string& msg, uint8_t styl, int32_t atime) {
  if (ui_) ui_->ShowMessage(msg, styl, atime);
}
