// Where the calculator keeps its parameter file: one rule for the window and
// the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "app/cli/calc_cli.h"
#include "app/model/calc_startup.h"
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

// A program installed under a prefix never keeps its sets beside itself,
// even where it could write; one where it was built or unpacked does.
TEST(CalcStartup, AnInstalledProgramNeverWritesBesideItself) {
  TempFolder root;
  EnvGuard env;
  env.Set("HOME", root.path() + "home");
  env.Set("XDG_DATA_HOME", nullptr);
  const std::string data = root.path() + "home/.local/share/orvexsoft/zephan_mes_client_pro/sets.ini";
  const std::string prefixBin = root.Mkdir("prefix/bin");
  root.Mkdir("prefix/share/oeecalc/lang");
  const std::string userBin = root.Mkdir("home/.local/bin");  // the user's programs, whatever is beside
  const std::string build = root.Mkdir("build/bin");          // lang/ beside the program, as a build has it
  root.Mkdir("build/bin/lang");
  const std::string unpacked = root.Mkdir("oeecalc-1.0");
  EXPECT_TRUE(InstalledIn(prefixBin));
  EXPECT_TRUE(InstalledIn(userBin));
  EXPECT_TRUE(InstalledIn("/usr/bin/"));
  EXPECT_FALSE(InstalledIn(build));
  EXPECT_FALSE(InstalledIn(unpacked));
  EXPECT_EQ(SetsFileIn(prefixBin), data);
  EXPECT_EQ(SetsFileIn(userBin), data);
  EXPECT_EQ(SetsFileIn("/usr/bin/"), data);
  EXPECT_EQ(SetsFileIn(build), build + "sets.ini");
  EXPECT_EQ(SetsFileIn(unpacked), unpacked + "sets.ini");
  // without a home in the environment: the account's home, never the program's folder
  env.Set("HOME", nullptr);
  const std::string sets = SetsFileIn(prefixBin);
  EXPECT_EQ(sets.rfind(prefixBin, 0), std::string::npos) << sets;
  EXPECT_TRUE(sets.ends_with("/.local/share/orvexsoft/zephan_mes_client_pro/sets.ini")) << sets;
  EXPECT_FALSE(IsDir(root.path() + "home/.local/share"));  // deciding creates nothing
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
