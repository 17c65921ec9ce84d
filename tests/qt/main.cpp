// Test entry for the Qt tests: a home of their own, one application object
// for the whole run, offscreen unless a platform is chosen.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/test_home.h"

int main(int argc, char** argv) {
  IsolatedHome home;
  UseOffscreenUnlessChosen();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
