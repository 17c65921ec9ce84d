// Several programs at one "sets.ini" at the same time, run as a user runs
// them: stores of different sets all survive, a load sees a whole set. Each
// run starts the whole program, so the rounds are few; test_calc_sets.cpp
// races 200 stores of each set in two processes of the test itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

ProgramRun Oeecalc(const std::vector<std::string>& args) {
  return RunProgram(OEECALC_PROGRAM, args, {{"QT_QPA_PLATFORM", "offscreen"}});
}

// The value of key in section, as the text of the file gives it ("" when
// the key or the section is missing).
std::string Value(const std::string& text, const std::string& section, const std::string& key) {
  const size_t header = text.find("[" + section + "]\n");
  if (header == std::string::npos) return "";
  const size_t end = text.find("\n[", header + 1);
  const std::string body = text.substr(header, end == std::string::npos ? std::string::npos : end - header);
  const size_t at = body.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  const size_t from = at + key.size() + 2;
  return body.substr(from, body.find('\n', from) - from);
}

TEST(SetsFromTwoPrograms, StoresOfBothSetsAtOnceBothSurvive) {
  TempFolder dir;
  const std::string sets = dir / "sets.ini";
  int lost = 0;
  for (int i = 1; i <= 25; ++i) {
    std::filesystem::remove(sets);
    const std::string a = std::to_string(i), b = std::to_string(1000 + i);
    ProgramRun storeA, storeB;
    std::thread first([&] { storeA = Oeecalc({"store", "A", "--tz", a, "--pp", a, "--sets-file", sets}); });
    std::thread second([&] { storeB = Oeecalc({"store", "B", "--tz", b, "--pp", b, "--sets-file", sets}); });
    first.join();
    second.join();
    ASSERT_EQ(storeA.status, 0) << storeA.err;
    ASSERT_EQ(storeB.status, 0) << storeB.err;
    const std::string text = ReadFile(sets);
    // each set whole: its first and its last key from the same store
    const bool whole = Value(text, "b0", "tz") == a && Value(text, "b0", "pp") == a &&
                       Value(text, "b0", "occ") == "2" && Value(text, "b1", "tz") == b &&
                       Value(text, "b1", "pp") == b && Value(text, "b1", "occ") == "2";
    if (!whole) {
      ++lost;
      ADD_FAILURE() << "round " << i << ":\n" << text;
    }
    if (lost > 3) break;
  }
  // no lock file nor temporary file stays behind
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"sets.ini"});
}

TEST(SetsFromTwoPrograms, ALoadWhileAnotherProgramStoresSeesAWholeSet) {
  TempFolder dir;
  const std::string sets = dir / "sets.ini";
  // two versions of set A that differ in every stored input
  const std::vector<std::string> one = {"--tz",    "600", "--pp",    "31", "--pnp", "11", "--aw",  "12",
                                        "--ecp",   "301", "--pz",    "21", "--pzv", "13", "--pzm", "0",
                                        "--count", "901", "--braki", "3",  "--kr",  "2",  "--occ", "2.5"};
  const std::vector<std::string> two = {"--tz",    "700", "--pp",    "41", "--pnp", "14", "--aw",  "15",
                                        "--ecp",   "401", "--pz",    "24", "--pzv", "16", "--pzm", "2",
                                        "--count", "902", "--braki", "4",  "--kr",  "3",  "--occ", "3.5"};
  const auto store = [&](const std::vector<std::string>& values) {
    std::vector<std::string> args = {"store", "A", "--sets-file", sets};
    args.insert(args.end(), values.begin(), values.end());
    return Oeecalc(args);
  };
  ASSERT_EQ(store(one).status, 0);
  const auto inputs = [](const ProgramRun& r) { return nlohmann::json::parse(r.out)["inputs"]; };
  const nlohmann::json inputsOne = inputs(Oeecalc({"report", "--json", "--set", "A", "--sets-file", sets}));
  ASSERT_EQ(store(two).status, 0);
  const nlohmann::json inputsTwo = inputs(Oeecalc({"report", "--json", "--set", "A", "--sets-file", sets}));
  ASSERT_NE(inputsOne, inputsTwo);

  std::atomic<bool> done{false};
  std::thread storer([&] {
    for (int i = 0; i < 20 && !done; ++i) EXPECT_EQ(store(i % 2 ? one : two).status, 0);
    done = true;
  });
  int loads = 0, mixed = 0;
  while (!done) {
    const ProgramRun r = Oeecalc({"report", "--json", "--set", "A", "--sets-file", sets});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json got = inputs(r);
    ++loads;
    if (got != inputsOne && got != inputsTwo) {
      ++mixed;
      ADD_FAILURE() << got.dump();
    }
    if (mixed > 3) done = true;
  }
  storer.join();
  EXPECT_GT(loads, 2);
}

}  // namespace
