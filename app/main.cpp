// Program entry: the calculator window, or a command of the command line.
#include <QApplication>
#include <QMessageBox>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "Unit_calc.h"
#include "calc_cli.h"
#include "calc_export.h"
#include "ucalc_info.h"

namespace {

int Render(const Tcalc_model& m, CliPicture what, const std::string& out, std::ostream& err) {
  std::string error;
  if (!ExportPicture(m, what == CliPicture::Main ? PictureKind::Main : PictureKind::Sets, out, error)) {
    err << "oeecalc: " << error << "\n";
    return 1;
  }
  return 0;
}

int Screenshot(const std::string& setsFile, int set, const std::string& out, std::ostream& err) {
  TForm1 form(setsFile);
  CreateCalcInfo();
  if (set != 0) form.model->LoadSet(static_cast<uint8_t>(set));
  form.show();
  QApplication::processEvents();
  const QImage shot = form.grab().toImage();
  if (!shot.save(QString::fromStdString(out), "PNG")) {
    err << "oeecalc: nie można zapisać pliku " << out << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (!args.empty()) {
      const bool paints = args[0] == "render" || args[0] == "screenshot";
      if (!paints) return RunCommandLine(args, std::cout, std::cerr);
      // pictures are painted without a display
      if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
      QApplication app(argc, argv);
      return RunCommandLine(args, std::cout, std::cerr, CliPainters{Render, Screenshot});
    }
    QApplication app(argc, argv);
    try {
      TForm1 form;
      CreateCalcInfo();
      form.show();
      return app.exec();
    } catch (const std::exception& e) {
      QMessageBox::critical(nullptr, "Revuzoviro ZIR", QString::fromStdString(e.what()));
      std::cerr << "oeecalc: " << e.what() << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "oeecalc: " << e.what() << "\n";
    return 1;
  }
}
