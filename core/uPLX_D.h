// The framework's dialog service. The service itself holds the state and
// the rules of each dialog; the windows are supplied by a user-interface
// backend, so that code without a display (the engine, the command line,
// tests) can call the service. Without a backend nothing is shown and each
// dialog answers as if it had been cancelled. Standard library only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Settings of one message or information box.
struct TDialogSet {
  std::string caption;
  std::string tbody;
  uint8_t styl = 0;
  bool big_size = false;
  uint8_t position_mode = 0;
  bool asGetPass = false;
};

// How a modal box was closed: its tag and its result text ("OK", "ANULUJ"
// or the upper-cased name of a clicked link).
struct TDialogResult {
  int32_t tag = 0;
  std::string resultStr = "ANULUJ";
};

// The windows of the service. Implemented with Qt in dialogs/.
class TPLX_DialogUI {
 public:
  virtual ~TPLX_DialogUI() = default;
  // The modal days/hours/minutes dialog; returns the seconds (startSec when
  // not confirmed).
  virtual int32_t RunTimeSec(const std::string& caption, int32_t startSec) = 0;
  // A modal box built from dset; use_Layer selects the layer behind it.
  virtual TDialogResult RunDBox(const TDialogSet& dset, uint8_t useLayer) = 0;
  // The self-hiding message window (atime in half-seconds).
  virtual void ShowMessage(const std::string& msg, uint8_t styl, int32_t atime) = 0;
};

struct TD_DTReturn {
  double startdt = 0;
  double stopdt = 0;
  bool abort = false;
  bool d_zero = false;
};

struct Tcheck_list_set {
  int32_t count = 0;
  std::string windowname;
  std::string htmltxt;
  std::vector<std::string> names = std::vector<std::string>(1501);
  std::vector<bool> ch = std::vector<bool>(1501);
  std::vector<int32_t> tags = std::vector<int32_t>(1501);
  bool accept = false;
};

class TPLX_Dialog {
 public:
  TPLX_Dialog();
  ~TPLX_Dialog();

  TD_DTReturn DT_Return;
  Tcheck_list_set check_list_set;
  bool dialog_touch = false;
  uint8_t use_Layer = 0;
  std::string return_anchor;
  bool touch_key_pass = false;
  void* master_form = nullptr;  // window next to which message windows appear
  std::vector<std::string> splash_memo;

  // Installs the user-interface backend (the window does it at start).
  void SetUI(std::shared_ptr<TPLX_DialogUI> ui) { ui_ = std::move(ui); }
  TPLX_DialogUI* UI() const { return ui_.get(); }

  // Hooks for the multi-type edit component's pickers.
  void RegisterDialogForComponents();
  bool components_registered = false;

  // Duration dialog: days, hours and minutes; returns seconds.
  int32_t DGMToSec(const std::string& aCaption, int32_t StartSec);

  void OK_Info(const std::string& I);
  void OK_Note(const std::string& I);
  void OK_Warning(const std::string& I);
  void OK_Stop(const std::string& I);
  bool YesNo(const std::string& Q, bool Red);
  bool YesNoB(const std::string& Q, bool Red);
  // Information box (style 7); return_anchor holds how it was closed. The
  // returned text is empty.
  std::string InfoBox(const std::string& I);

  void MSG_Info(const std::string& msg, int32_t atime);
  void MSG_Note(const std::string& msg, int32_t atime);
  void MSG_Warning(const std::string& msg, int32_t atime);
  void MSG_Show(const std::string& msg, uint8_t styl, int32_t atime);

  // The last box shown (for callers and tests that look at what was asked).
  TDialogSet last_box;

 private:
  TDialogResult ShowDBox(uint8_t style, const std::string& text);
  std::shared_ptr<TPLX_DialogUI> ui_;
};
