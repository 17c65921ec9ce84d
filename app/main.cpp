// Program entry: the calculator window, or a command of the command line.
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QStringList>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/calc_cli.h"
#include "app/cli_pictures.h"
#include "app/command/cli_command.h"
#include "app/model/calc_language.h"
#include "app/table/batch_rows.h"
#include "app/window/Unit_calc.h"
#include "app/window/calc_language_switch.h"
#include "app/window/ucalc_info.h"
#include "lib/PlxTranslation.h"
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

// Whether a window system is there to show the window: a platform Qt is
// told to use (QT_QPA_PLATFORM, a list tried in order) that needs none, or
// the X or Wayland display it needs.
bool DisplayThere() {
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  const char* platforms = std::getenv("QT_QPA_PLATFORM");
  if (!platforms || !*platforms) return set("DISPLAY") || set("WAYLAND_DISPLAY");
  const QStringList names = QString::fromLocal8Bit(platforms).split(';', Qt::SkipEmptyParts);
  for (const QString& p : names) {
    const QString name = p.section(':', 0, 0);
    if (name == "xcb" ? set("DISPLAY") : name.startsWith("wayland") ? set("WAYLAND_DISPLAY") : true) return true;
  }
  return false;
}

void SayNoDisplay() {
  MessageLine(std::cerr)
      << Tr("brak ekranu: okno kalkulatora nie może się otworzyć; polecenia (oeecalc --help) działają bez ekranu")
      << std::endl;
}

// Qt's messages while the window's application starts are held back: when
// no window system can be reached Qt ends the program with a fatal message,
// which is said as the program's own line (exit status 1) in place of them
// all; otherwise they are said as Qt says them.
std::vector<std::pair<QtMsgType, QString>> heldMessages;
void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    SayNoDisplay();
    std::_Exit(1);
  }
  heldMessages.emplace_back(type, qFormatLogMessage(type, context, message));
}

// The command line's standard error has the program's own lines only: Qt's
// remarks on its set-up (a missing XDG_RUNTIME_DIR, fonts) are not said.
void QuietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) return;
  MessageLine(std::cerr) << message.toStdString() << std::endl;
  std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (!WithoutLeadingLanguage(args).empty()) {
      if (!CommandLinePaints(args)) return RunCommandLine(args, std::cout, std::cerr);
      // pictures are painted without a display
      if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
      qInstallMessageHandler(QuietQt);
      QApplication app(argc, argv);
      return RunCommandLine(args, std::cout, std::cerr, PictureCommands());
    }
    try {
      StartWindowLanguage(LanguageArgument(args));
    } catch (const LanguageError& e) {
      MessageLine(std::cerr) << ShownText(e.what()) << "\n";
      return 2;
    } catch (const UsageError& e) {
      MessageLine(std::cerr) << ShownText(e.what()) << "\n";
      return 2;
    }
    if (!DisplayThere()) {
      SayNoDisplay();
      return 1;
    }
    const QtMessageHandler qtSays = qInstallMessageHandler(HoldMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtSays);
    for (const auto& [type, text] : std::exchange(heldMessages, {}))
      if (type != QtDebugMsg) std::cerr << text.toStdString() << "\n";
    // the desktop matches the window to its menu entry and icon by this name
    // (Wayland) and by the window's class, the program's name (X11)
    QGuiApplication::setDesktopFileName(QStringLiteral(OEE_APP_ID));
    InstallQtTexts(QString::fromStdString(LanguageInUse()));  // Polish without Qt's file stays English
    QApplication::setWindowIcon(ProgramIcon());
    try {
      TForm1 form;
      // the hidden about box is made once the window shows: nothing of it is
      // painted in the first frame
      AfterFirstPaint makeAboutBox(CreateCalcInfo);
      form.installEventFilter(&makeAboutBox);
      // scrolls where the screen is smaller than the window, the result in view
      FitIntoScreen(&form, form.ResultFigureArea());
      // With OEECALC_QUIT_AFTER_FIRST_PAINT set, the program ends once the
      // window has painted its first frame: the start measured as a whole
      // process (bench/bench_process_start.cpp).
      AfterFirstPaint quit(&QCoreApplication::quit);
      if (qEnvironmentVariableIsSet("OEECALC_QUIT_AFTER_FIRST_PAINT")) form.installEventFilter(&quit);
      form.show();
      return app.exec();
    } catch (const std::exception& e) {
      QMessageBox::critical(nullptr, "Revuzoviro ZIR", QString::fromStdString(e.what()));
      MessageLine(std::cerr) << ShownText(e.what()) << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    MessageLine(std::cerr) << ShownText(e.what()) << "\n";
    return 1;
  }
}
