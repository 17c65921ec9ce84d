#include "app/cli_pictures.h"

#include <QApplication>

#include "app/Unit_calc.h"
#include "app/calc_export.h"
#include "app/ucalc_info.h"

CliPainters PictureCommands() {
  CliPainters p;
  p.render = [](const Tcalc_model& m, CliPicture what, const std::string& out) {
    ExportPicture(m, what == CliPicture::Main ? PictureKind::Main : PictureKind::Sets, out);
  };
  p.screenshot = [](const std::string& setsFile, int set, const std::string& out) {
    TForm1 form(setsFile);
    CreateCalcInfo();
    if (set != 0) form.model->LoadSet(static_cast<uint8_t>(set));
    form.show();
    QApplication::processEvents();
    SavePng(form.grab().toImage(), out);
  };
  return p;
}
