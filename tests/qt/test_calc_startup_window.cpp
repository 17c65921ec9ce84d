// The window's side of the stored sets: the same parameter file as the
// command line, and a file it must not replace stays as it is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTest>
#include <memory>

#include "app/model/calc_startup.h"
#include "app/window/Unit_calc.h"
#include "core/uPLX_CORE.h"
#include "platform/GradientButton.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/service_guards.h"
#include "tests/support/test_files.h"

namespace {

TEST(CalcStartupWindow, TheWindowUsesTheDefaultSetsFileOfTheCommandLine) {
  WindowServicesGuard services;
  TForm1 form;
  EXPECT_EQ(form.model->ini.FileName(), DefaultSetsFile());
}

TEST(CalcStartupWindow, StoringIntoAFileThatMustNotBeReplacedShowsTheStopBox) {
  TempFolder tmp;
  const std::string fifo = tmp / "fifo.ini";
  ::mkfifo(fifo.c_str(), 0644);
  const std::string readOnly = tmp.Write("ro.ini", "[b0]\ntz=600\n");
  ::chmod(readOnly.c_str(), 0444);
  for (const std::string& sets : {fifo, readOnly}) {
    WindowServicesGuard services;
    auto form = std::make_unique<TForm1>(sets);  // loading a FIFO does not block
    auto dialogs = std::make_shared<RecordingDialogs>();
    services.dialogs.Install(dialogs);
    // a FIFO cannot be read: the window, once up, says so in its stop box
    QCoreApplication::processEvents();
    const size_t read = sets == fifo ? 1 : 0;
    ASSERT_EQ(dialogs->boxes.size(), read) << sets;
    if (read) {
      EXPECT_EQ(dialogs->boxes[0].tbody, "nie można odczytać pliku \"" + sets + "\": to nie jest zwykły plik");
    }
    QTest::mouseClick(form->XiButton13, Qt::LeftButton);  // "Zapamitaj" B
    ASSERT_EQ(dialogs->boxes.size(), read + 1) << sets;
    EXPECT_EQ(dialogs->boxes[read].tbody,
              "Unable to write to " + sets + (sets == fifo ? ": to nie jest zwykły plik" : ": brak uprawnień"));
    for (const auto& box : dialogs->boxes) EXPECT_EQ(box.styl, 4);
    form.reset();
  }
  EXPECT_EQ(ReadFile(readOnly), "[b0]\ntz=600\n");
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
