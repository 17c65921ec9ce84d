// What a batch row must hold, computed the independent way: one "report
// --json" on the same inputs.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/calc_cli.h"

// The inputs as used and the eight result texts of "report --json" for the
// options (with the parameter file sets), joined by sep, as a batch row
// gives them after its carried cells.
inline std::string ReportRowTexts(std::vector<std::string> args, const std::string& sets, char sep) {
  args.insert(args.begin(), "report");
  args.insert(args.end(), {"--json", "--sets-file", sets});
  std::ostringstream out, err;
  EXPECT_EQ(RunCommandLine(args, out, err), 0) << err.str();
  const auto j = nlohmann::ordered_json::parse(out.str());
  std::string s;
  for (const auto& [name, value] : j["inputs"].items()) s += value.dump() + sep;
  const std::string percents[] = {j["COP"]["ProcentTXT"], j["D"]["ProcentTXT"], j["W"]["ProcentTXT"],
                                  j["J"]["ProcentTXT"],   j["OEE"]["AsString"], j["OEE"]["TotalAsString"]};
  for (const std::string& p : percents) s += p.substr(0, p.size() - 1) + sep;
  s += std::string(j["UR"]["MTTRStr"]) + sep + std::string(j["UR"]["MTBFStr"]);
  return s;
}
