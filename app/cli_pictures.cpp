#include "app/cli_pictures.h"

#include <QApplication>

#include "app/reports/calc_export.h"
#include "app/reports/calc_pdf.h"
#include "app/reports/period_report.h"
#include "app/window/Unit_calc.h"
#include "app/window/ucalc_info.h"
#include "core/uPLX_CORE.h"
#include "lib/PlxError.h"

namespace {

// The dialog service of a command: nobody is there to answer a box, so what
// the window would say in one is kept, and the command fails with it.
class NoBoxes : public TPLX_DialogUI {
 public:
  int32_t RunTimeSec(const std::string&, int32_t startSec) override { return startSec; }
  TDialogResult RunDBox(const TDialogSet& dset, uint8_t) override {
    if (said.empty()) said = dset.tbody;
    return {};
  }
  void ShowMessage(const std::string&, uint8_t, int32_t) override {}
  std::string said;
};

}  // namespace

CliPainters PictureCommands() {
  CliPainters p;
  p.render = [](const Tcalc_model& m, CliPicture what, const std::string& out) {
    ExportPicture(m, what == CliPicture::Main ? PictureKind::Main : PictureKind::Sets, out);
  };
  p.screenshot = [](const std::string& setsFile, int set, const std::string& out) {
    TForm1 form(setsFile);
    const auto boxes = std::make_shared<NoBoxes>();
    plx_core().D.SetUI(boxes);
    CreateCalcInfo();
    if (set != 0) form.model->LoadSet(static_cast<uint8_t>(set));
    // a picture of the defaults is no picture of the stored sets: the command
    // fails as the reading commands do (before the window could show its box)
    form.model->ThrowIfSetsUnreadable();
    form.show();
    QApplication::processEvents();
    if (!boxes->said.empty()) throw PlxError(boxes->said);
    SavePng(form.grab().toImage(), out);
  };
  p.pdf = [](const Tcalc_model& m, const std::string& title, bool withSets, const std::string& out) {
    ReportOptions o;
    o.title = title;
    o.withSets = withSets;
    WriteReportPdf(m, o, out);
  };
  p.period = [](const PeriodReportData& data, const PeriodOutputs& out) { WritePeriodOutputs(data, out); };
  return p;
}
