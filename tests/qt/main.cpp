// Test entry for the Qt tests: a home of their own, one application object
// for the whole run, offscreen unless a platform is chosen.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/model/calc_language.h"
#include "app/window/calc_language_switch.h"
#include "app/window/ucalc_info.h"

#include "tests/support/strict_svg.h"
#include "tests/support/test_files.h"
#include "tests/support/test_home.h"

// What one test leaves in the process does not reach the next: each starts
// in Polish with no about box, as a program does, whatever ran before it.
class FreshProcessState : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    DestroyCalcInfo();
    if (LanguageInUse() != "pl") ChooseLanguage("pl");
  }
};

int main(int argc, char** argv) {
  IsolatedHome home;
  g_leftInTempFolder = ExpectStrictSvgFiles;  // every SVG a test wrote
  UseOffscreenUnlessChosen();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessState);
  return RUN_ALL_TESTS();
}
