// Program entry: the calculator window, or a command of the command line.
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app/Unit_calc.h"
#include "app/batch_rows.h"
#include "app/calc_cli.h"
#include "app/calc_language.h"
#include "app/calc_language_switch.h"
#include "app/cli_command.h"
#include "app/cli_pictures.h"
#include "app/ucalc_info.h"
#include "platform/PlxSystemQt.h"
#include "platform/QtTranslation.h"

namespace {

// Runs its task once the window it watches has painted its first frame,
// after that painting.
class AfterFirstPaint : public QObject {
 public:
  explicit AfterFirstPaint(std::function<void()> task) : task_(std::move(task)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint && task_)
      QMetaObject::invokeMethod(qApp, std::exchange(task_, {}), Qt::QueuedConnection);
    return QObject::eventFilter(watched, e);
  }

 private:
  std::function<void()> task_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (!WithoutLeadingLanguage(args).empty()) {
      if (!CommandLinePaints(args)) return RunCommandLine(args, std::cout, std::cerr);
      // pictures are painted without a display
      if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
      QApplication app(argc, argv);
      return RunCommandLine(args, std::cout, std::cerr, PictureCommands());
    }
    try {
      StartWindowLanguage(LanguageArgument(args));
    } catch (const LanguageError& e) {
      std::cerr << "oeecalc: " << ShownText(e.what()) << "\n";
      return 2;
    } catch (const UsageError& e) {
      std::cerr << "oeecalc: " << ShownText(e.what()) << "\n";
      return 2;
    }
    QApplication app(argc, argv);
    InstallQtTexts(QString::fromStdString(LanguageInUse()));  // Polish without Qt's file stays English
    QApplication::setWindowIcon(ProgramIcon());
    try {
      TForm1 form;
      // the hidden about box is made once the window shows: nothing of it is
      // painted in the first frame
      AfterFirstPaint makeAboutBox(CreateCalcInfo);
      form.installEventFilter(&makeAboutBox);
      FitIntoScreen(&form);  // scrolls where the screen is smaller than the window
      // With OEECALC_QUIT_AFTER_FIRST_PAINT set, the program ends once the
      // window has painted its first frame: the start measured as a whole
      // process (bench/bench_process_start.cpp).
      AfterFirstPaint quit(&QCoreApplication::quit);
      if (qEnvironmentVariableIsSet("OEECALC_QUIT_AFTER_FIRST_PAINT")) form.installEventFilter(&quit);
      form.show();
      return app.exec();
    } catch (const std::exception& e) {
      QMessageBox::critical(nullptr, "Revuzoviro ZIR", QString::fromStdString(e.what()));
      std::cerr << "oeecalc: " << ShownText(e.what()) << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "oeecalc: " << ShownText(e.what()) << "\n";
    return 1;
  }
}
