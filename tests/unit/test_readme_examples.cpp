// The README's examples cannot drift from the program: a block after
// "<!-- example-file: PATH -->" is the file PATH of the repository, and a
// block after "<!-- example: ARGS -->" is what "oeecalc ARGS" writes on
// standard output, run from the repository's folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/calc_cli.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The words of ARGS, a double-quoted text as one.
std::vector<std::string> Words(const std::string& args) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (const char c : args) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

struct Example {
  std::string kind, what;  // "example-file" or "example", and its path or arguments
  std::string block;       // the lines of the code block after it
  int line = 0;
};

std::vector<Example> Examples(const std::string& readme) {
  std::vector<Example> found;
  std::istringstream lines(readme);
  std::string l;
  int number = 0;
  Example* open = nullptr;
  bool inside = false;
  while (std::getline(lines, l)) {
    ++number;
    if (l.rfind("<!-- example", 0) == 0 && l.size() > 8 && l.compare(l.size() - 4, 4, " -->") == 0) {
      const size_t colon = l.find(": ");
      found.push_back({l.substr(5, colon - 5), l.substr(colon + 2, l.size() - 4 - colon - 2), "", number});
      open = &found.back();
    } else if (open && !inside && l.rfind("```", 0) == 0) {
      inside = true;
    } else if (open && inside && l == "```") {
      inside = false;
      open = nullptr;
    } else if (open && inside) {
      open->block += l + "\n";
    }
  }
  return found;
}

TEST(Readme, ExamplesShowTheFilesAndOutputsTheyName) {
  const std::string root = OEE_SOURCE_DIR;
  const std::vector<Example> examples = Examples(ReadText(root + "/README.md"));
  ASSERT_GE(examples.size(), 5u);
  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(::chdir(root.c_str()), 0);
  for (const Example& e : examples) {
    if (e.kind == "example-file") {
      EXPECT_EQ(e.block, ReadText(root + "/" + e.what)) << "README.md:" << e.line;
    } else {
      EXPECT_EQ(e.kind, "example") << "README.md:" << e.line;
      std::ostringstream out, err;
      RunCommandLine(Words(e.what), out, err);
      EXPECT_EQ(e.block, out.str()) << "README.md:" << e.line << ": oeecalc " << e.what << "\n" << err.str();
    }
  }
  EXPECT_EQ(::chdir(here), 0);
}

}  // namespace
