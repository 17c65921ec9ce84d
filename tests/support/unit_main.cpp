// Test entry for the tests without a display, in a home of their own.
#include <gtest/gtest.h>

#include "tests/support/strict_svg.h"
#include "tests/support/test_files.h"
#include "tests/support/test_home.h"

int main(int argc, char** argv) {
  IsolatedHome home;
  g_leftInTempFolder = ExpectStrictSvgFiles;  // every SVG a test wrote
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
