// Stands in for the dialog windows of the core's dialog service: records
// every call and gives the answers a test sets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/uPLX_D.h"

class RecordingDialogs : public TPLX_DialogUI {
 public:
  struct Msg {
    std::string msg;
    uint8_t styl;
    int32_t atime;
  };

  // The duration dialog: timeAnswer, or the start value as when cancelled.
  int32_t RunTimeSec(const std::string& caption, int32_t startSec) override {
    captions.push_back(caption);
    asked.push_back(startSec);
    return timeAnswer.value_or(startSec);
  }
  TDialogResult RunDBox(const TDialogSet& dset, uint8_t useLayer) override {
    boxes.push_back(dset);
    layers.push_back(useLayer);
    if (owner) touchDuringCall = owner->dialog_touch;
    return boxAnswer;
  }
  void ShowMessage(const std::string& msg, uint8_t styl, int32_t atime) override {
    messages.push_back({msg, styl, atime});
  }

  const TPLX_Dialog* owner = nullptr;  // when set, its touch mode is seen during a box
  std::optional<int32_t> timeAnswer;
  TDialogResult boxAnswer{1, "OK"};

  std::vector<std::string> captions;
  std::vector<int32_t> asked;
  std::vector<TDialogSet> boxes;
  std::vector<uint8_t> layers;
  std::vector<Msg> messages;
  bool touchDuringCall = false;
};
