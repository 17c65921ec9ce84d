// Test entry for the Qt tests: a home of their own, one application object
// for the whole run, offscreen unless a platform is chosen.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/strict_svg.h"
#include "tests/support/test_files.h"
#include "tests/support/test_home.h"

int main(int argc, char** argv) {
  IsolatedHome home;
  g_leftInTempFolder = ExpectStrictSvgFiles;  // every SVG a test wrote
  UseOffscreenUnlessChosen();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
