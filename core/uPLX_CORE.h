// The framework core object: its services, its configuration and the
// start-up that fixes the process-wide formats. Standard library only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../dialogs/uPLX_D.h"
#include "uPLX_Lang.h"

class TPLXCore {
 public:
  TPLXCore();

  TPLX_Dialog D;
  TPLX_LANG_CORE LANG;
  std::vector<std::string> config_info;
  std::vector<std::string> start_info;

  // The start-up sequence; forces the process-wide number and date formats.
  void Start(bool full);
};

// The shared core object, created on first use, kept until the process ends.
TPLXCore& plx_core();
