// The window decides its parameter file by the same rule as the command line.
#include <gtest/gtest.h>

#include "app/Unit_calc.h"
#include "app/calc_startup.h"

namespace {

TEST(CalcStartupWindow, TheWindowUsesTheDefaultSetsFileOfTheCommandLine) {
  TForm1 form;
  EXPECT_EQ(form.model->ini.FileName(), DefaultSetsFile());
}

}  // namespace
