// The batch tests' fixture: the command run in-process on a table, its
// output as lines, and what a row must hold computed the independent way, by
// one "report --json" on the same inputs.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/calc_cli.h"
#include "tests/support/test_files.h"

// The inputs as used and the eight result texts of "report --json" for the
// options (with the parameter file sets), joined by sep, as a batch row
// gives them after its carried cells. A batch row starts from nothing, so
// the inputs the options leave out are given as zero (pzm 2, kr 1); report
// holds at least one failure and a cycle time of 0.1 s, so where the row
// has no failure its MTTR and MTBF are empty, and without a cycle time it is 0.
// With a stored set (--set) the row starts from the set, as report does.
inline std::string ReportRowTexts(std::vector<std::string> args, const std::string& sets, char sep) {
  bool law = false, occ = false, fromZero = true;
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--law") law = args[i + 1] != "0";
    if (args[i] == "--occ") occ = true;
    if (args[i] == "--set") fromZero = false;
  }
  if (fromZero) {
    std::vector<std::string> zero = {"--tz",    "0", "--pp",    "0", "--pz", "0", "--pzm", "2",
                                     "--pzv",   "0", "--pnp",   "0", "--aw", "0", "--ecp", "0",
                                     "--count", "0", "--braki", "0", "--kr", "1"};
    args.insert(args.begin(), zero.begin(), zero.end());
  }
  args.insert(args.begin(), "report");
  args.insert(args.end(), {"--json", "--sets-file", sets});
  std::ostringstream out, err;
  EXPECT_EQ(RunCommandLine(args, out, err), 0) << err.str();
  const auto j = nlohmann::ordered_json::parse(out.str());
  std::string s;
  for (const auto& [name, value] : j["inputs"].items()) {
    if (fromZero && name == "law" && !law)
      s += "0";
    else if (fromZero && name == "occ" && !occ)
      s += "0.0";
    else
      s += value.dump();
    s += sep;
  }
  const std::string percents[] = {j["COP"]["ProcentTXT"], j["D"]["ProcentTXT"], j["W"]["ProcentTXT"],
                                  j["J"]["ProcentTXT"],   j["OEE"]["AsString"], j["OEE"]["TotalAsString"]};
  for (const std::string& p : percents) s += p.substr(0, p.size() - 1) + sep;
  if (!fromZero || law)
    s += std::string(j["UR"]["MTTRStr"]) + sep + std::string(j["UR"]["MTBFStr"]);
  else
    s += sep;
  return s;
}

struct BatchRun {
  int status;
  std::string out, err;
};

inline std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) parts.push_back(part);
  if (!s.empty() && s.back() == sep) parts.emplace_back();
  return parts;
}

inline std::vector<std::string> Lines(const std::string& s) {
  auto lines = Split(s, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Standard error without the line that names the inputs a table has no
// column for.
inline std::string ErrBesidesMissing(const std::string& err) {
  std::string rest;
  for (const std::string& line : Lines(err))
    if (line.find("tabela nie ma kolumn") == std::string::npos) rest += line + "\n";
  return rest;
}

class BatchFixture : public ::testing::Test {
 protected:
  // "oeecalc batch" on the table with the arguments, its parameter file the
  // fixture's own.
  BatchRun Run(const std::string& input, std::vector<std::string> args = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    args.insert(args.begin(), {"batch", "--sets-file", sets});
    const int status = RunCommandLine(args, in, out, err);
    return {status, out.str(), err.str()};
  }
  std::string Report(std::vector<std::string> args, char sep = ',') {
    return ReportRowTexts(std::move(args), sets, sep);
  }

  TempFolder tmp;
  const std::string sets = tmp / "sets.ini";
};
