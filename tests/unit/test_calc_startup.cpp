// Where the calculator keeps its parameter file: one rule for the window and
// the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "app/calc_cli.h"
#include "app/calc_startup.h"
#include "tests/support/test_files.h"

namespace {

TEST(CalcStartup, SetsFileBesideTheProgramOrInTheUsersDataFolder) {
  TempFolder root;
  const std::string writable = root.Mkdir("writable");
  const std::string installed = root.Mkdir("installed");
  ::chmod(installed.c_str(), 0555);
  EnvGuard env;
  env.Set("HOME", root.path() + "home");
  env.Set("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(SetsFileIn(writable), writable + "sets.ini");
  EXPECT_EQ(SetsFileIn(installed), root.path() + "home/.local/share/orvexsoft/zephan_mes_client_pro/sets.ini");
  env.Set("XDG_DATA_HOME", root.path() + "data");
  EXPECT_EQ(SetsFileIn(installed), root.path() + "data/orvexsoft/zephan_mes_client_pro/sets.ini");
  // without a home there is no data folder: beside the program after all
  env.Set("HOME", nullptr);
  env.Set("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(SetsFileIn(installed), installed + "sets.ini");
  // deciding creates nothing
  EXPECT_FALSE(IsDir(root.path() + "home"));
  EXPECT_FALSE(IsDir(root.path() + "data"));
}

TEST(CalcStartup, AFailedWriteOfStandardOutputFailsTheCommand) {
  std::ostream broken(nullptr);  // every write to it fails
  std::ostringstream err;
  EXPECT_EQ(RunCommandLine({"legend"}, broken, err), 1);
  EXPECT_EQ(err.str(), "oeecalc: legend: nie można zapisać wyniku na standardowe wyjście\n");
  std::ostringstream out, err2;
  EXPECT_EQ(RunCommandLine({"legend"}, out, err2), 0);
  EXPECT_EQ(err2.str(), "");
}

}  // namespace
