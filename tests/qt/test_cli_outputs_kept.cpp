// A command that cannot succeed leaves the files it would write as they were:
// every input is read and checked before an output file is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/painting_commands.h"
#include "tests/support/service_guards.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

class OutputsKept : public ::testing::Test {
 protected:
  // The outputs of every command below, each holding a text of its own (the
  // SVG one a well-formed picture, as every SVG a test leaves must be).
  static std::string Before(const std::string& name) {
    return name.ends_with(".svg") ? "<svg xmlns=\"http://www.w3.org/2000/svg\"><desc>before</desc></svg>"
                                  : "before: " + name;
  }
  OutputsKept() {
    for (const char* name : {"keep.png", "keep.svg", "keep.pdf", "keep.csv", "total.png", "period.pdf"})
      tmp.Write(name, Before(name));
  }
  void ExpectOutputsUnchanged(const std::string& what) {
    for (const char* name : {"keep.png", "keep.svg", "keep.pdf", "keep.csv", "total.png", "period.pdf"})
      EXPECT_EQ(ReadFile(tmp / name), Before(name)) << what << ": " << name;
  }

  WindowServicesGuard services;  // a screenshot makes the main window
  TempFolder tmp;
  std::ostringstream err;
};

// Each writing command with each input that makes it fail: exit status 1, a
// message naming the input, and no output file changed.
TEST_F(OutputsKept, NoOutputIsWrittenWhenAnInputFails) {
  const std::string folderSets = tmp.Mkdir("dirsets");
  const std::string bigSets = tmp.Write("big.ini", SetsTextOver16MB());
  const std::string goodSets = tmp.Write("sets.ini", "[b0]\ntz=500\n");
  const std::string csv = tmp.Write("shifts.csv", "tz;pp;ecp;count\n480;30;300;9000\n");
  const std::string noHeader = tmp.Write("empty.csv", "");
  const std::string png = tmp / "keep.png", svg = tmp / "keep.svg", pdf = tmp / "keep.pdf";
  const std::vector<std::string> batchOutputs{"--out",           tmp / "keep.csv", "--picture",
                                              tmp / "total.png", "--report",       tmp / "period.pdf"};
  struct Case {
    std::vector<std::string> args;
    std::string sets;
    std::string named;  // the input the message names
  };
  std::vector<Case> cases;
  for (const std::string& sets : {folderSets, bigSets}) {
    cases.push_back({{"render", "main", "--set", "A", "--out", png}, sets, sets});
    cases.push_back({{"render", "sets", "--out", svg}, sets, sets});
    cases.push_back({{"screenshot", "--out", png}, sets, sets});
    cases.push_back({{"screenshot", "--set", "B", "--out", png}, sets, sets});
    cases.push_back({{"report", "--set", "A", "--pdf", pdf}, sets, sets});
    cases.push_back({{"report", "--with-sets", "--pdf", pdf}, sets, sets});
    std::vector<std::string> batch{"batch", csv, "--set", "B"};
    batch.insert(batch.end(), batchOutputs.begin(), batchOutputs.end());
    cases.push_back({batch, sets, sets});
  }
  for (const std::string& table : {tmp / "missing.csv", tmp.Mkdir("table.csv"), noHeader}) {
    std::vector<std::string> batch{"batch", table};
    batch.insert(batch.end(), batchOutputs.begin(), batchOutputs.end());
    cases.push_back({batch, goodSets, table.back() == '/' ? table.substr(0, table.size() - 1) : table});
  }
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    EXPECT_EQ(RunPainting(c.args, c.sets, err), 1) << line << err.str();
    EXPECT_NE(err.str().find(c.named), std::string::npos) << line << err.str();
    ExpectOutputsUnchanged(line);
  }
  // store: the parameter file is input and output at once
  EXPECT_EQ(RunPainting({"store", "A", "--tz", "700"}, bigSets, err), 1);
  EXPECT_EQ(ReadFile(bigSets), SetsTextOver16MB());
}

}  // namespace
