#include "uPLX_CORE.h"

#include "../lib/uPLXL.h"

TPLXCore& plx_core() {
  static TPLXCore* core = new TPLXCore();
  return *core;
}

TPLXCore::TPLXCore() = default;

void TPLXCore::Start(bool full) {
  TFormatSettings& fs = FormatSettings();
  fs.DecimalSeparator = '.';
  fs.ShortDateFormat = "yyyy-mm-dd";
  fs.DateSeparator = '-';
  fs.TimeSeparator = ':';
  fs.ShortTimeFormat = "hh:nn:ss";
  if (full) D.RegisterDialogForComponents();
}
