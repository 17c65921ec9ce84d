// The help of the command line: lines that fit a terminal in every language,
// the inputs with what they are and their English names, examples that the
// command line takes, and the English names taken as the short ones.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "app/cli/calc_cli.h"
#include "tests/support/language_guard.h"
#include "tests/support/test_files.h"

namespace {

struct CliRun {
  int status;
  std::string out, err;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

class CliHelp : public ::testing::Test {
 protected:
  CliRun Call(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunCommandLine(args, out, err);
    return {status, out.str(), err.str()};
  }
  // "oeecalc --lang CODE COMMAND --help", or the program's help for no command
  std::string Help(const std::string& lang, const std::string& command) {
    std::vector<std::string> args{"--lang", lang};
    if (!command.empty()) args.push_back(command);
    args.push_back("--help");
    const CliRun r = Call(args);
    EXPECT_EQ(r.status, 0) << lang << " " << command << ": " << r.err;
    EXPECT_EQ(r.err, "");
    return r.out;
  }
  // the JSON report of args, the test's own sets file
  std::string Report(std::vector<std::string> args) {
    args.insert(args.begin(), "report");
    args.insert(args.end(), {"--json", "--sets-file", sets});
    const CliRun r = Call(args);
    EXPECT_EQ(r.status, 0) << args[1] << ": " << r.err;
    return r.out;
  }

  LanguageGuard polish{"pl"};  // Polish again after a test that chose English
  TempFolder tmp;
  const std::string sets = tmp.Write("sets.ini", "[b0]\ntz=500\npp=40\n[b1]\ntz=450\naw=60\n");
};

TEST(WrappedLines, BreakAtBlanksOutsideBracketsWithinTheWidth) {
  struct Case {
    std::string line;
    size_t hang, width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"short", 2, 80, {"short"}},
      {"aa bb cc", 0, 5, {"aa bb", "cc"}},
      // an option's value in [ ] is never split; the rest under the hang
      {"aa [b c] dd", 2, 6, {"aa", "  [b c]", "  dd"}},
      // the indent is no break, and a word wider than the line stays whole
      {"  abcdefghij k", 4, 8, {"  abcdefghij", "    k"}},
      // characters, not bytes
      {"zażółć gęślą jaźń", 0, 12, {"zażółć gęślą", "jaźń"}},
      // blanks at a break are dropped
      {"ab   cd", 1, 3, {"ab", " cd"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrapped(c.line, c.hang, c.width), c.lines) << c.line;
}

TEST_F(CliHelp, EveryLineOfEveryHelpFitsEightyColumnsInEveryLanguage) {
  std::vector<std::string> commands{""};
  for (const CliCommand& c : CliCommands()) commands.push_back(c.name);
  for (const char* lang : {"pl", "en"})
    for (const std::string& command : commands) {
      const std::vector<std::string> lines = Lines(Help(lang, command));
      EXPECT_GT(lines.size(), 3u) << lang << " " << command;
      for (const std::string& line : lines)
        EXPECT_LE(QString::fromStdString(line).size(), 80) << lang << " " << command << ":\n" << line;
    }
}

// Each input under both its names with what it is, in the language chosen.
TEST_F(CliHelp, ListsTheInputsWithWhatTheyAreAndTheirEnglishNames) {
  struct Case {
    const char* lang;
    const char* command;
    const char* line;  // a regular expression of a whole line
  };
  const Case cases[] = {
      {"en", "report", "  --pnp, --unplanned-stops N +unplanned stops \\(minutes\\)"},
      {"en", "report", "  --braki, --scrap N +scrap among the parts"},
      {"en", "store", "  --aw, --breakdowns N +breakdowns \\(minutes\\)"},
      {"pl", "render", "  --braki, --scrap N +braki wśród wyrobów \\(sztuki\\)"},
      {"pl", "report", "  --occ, --cycle-time X +czas cyklu w sekundach \\(kropka dziesiętna\\)"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = Lines(Help(c.lang, c.command));
    const std::regex line(c.line);
    EXPECT_TRUE(
        std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return std::regex_match(l, line); }))
        << c.lang << " " << c.command << ": " << c.line;
  }
  // every input of every command that takes them, by both names
  for (const CliCommand& c : CliCommands()) {
    const std::string help = Help("en", c.name);
    for (const CliOption& o : InputOptions()) {
      ASSERT_FALSE(o.alias.empty()) << o.name;
      const bool listed = help.find("\n  --" + o.name + ", --" + o.alias + " ") != std::string::npos;
      EXPECT_EQ(listed, c.inputsAt >= 0) << c.name << " --" << o.name;
    }
  }
}

// The help ends with two or three examples, each a command line the command
// takes as it is shown, in both languages.
TEST_F(CliHelp, EndsWithExamplesTheCommandTakes) {
  for (const auto& [lang, heading] : {std::pair{"pl", "Przykłady:"}, std::pair{"en", "Examples:"}})
    for (const CliCommand& c : CliCommands()) {
      const std::string help = Help(lang, c.name);
      const size_t at = help.find("\n" + std::string(heading) + "\n");
      ASSERT_NE(at, std::string::npos) << lang << " " << c.name << "\n" << help;
      // after the heading: an example's line, then what it does, indented deeper
      const std::vector<std::string> lines = Lines(help.substr(at + std::string(heading).size() + 2));
      size_t examples = 0;
      for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("  oeecalc ", 0) == 0) {
          ++examples;
          std::vector<std::string> words = Words(lines[i]);
          words.erase(words.begin());
          const CliParsed p = ParseCommandLine(words);
          EXPECT_EQ(p.command, &c) << lang << " " << lines[i] << ": " << p.error;
          ASSERT_LT(i + 1, lines.size()) << lines[i];
          EXPECT_EQ(lines[i + 1].rfind("      ", 0), 0u) << lang << " " << c.name << ": " << lines[i + 1];
        } else {
          EXPECT_EQ(lines[i].rfind("      ", 0), 0u) << lang << " " << c.name << ": " << lines[i];
        }
      }
      EXPECT_GE(examples, 2u) << lang << " " << c.name;
      EXPECT_LE(examples, 3u) << lang << " " << c.name;
    }
}

TEST_F(CliHelp, EachEnglishNameGivesWhatItsShortNameGives) {
  const std::string designValues = Report({});
  for (const CliOption& o : InputOptions()) {
    // a value in range that differs from the design value
    const std::string v = o.name == "pzm" ? "0" : "7";
    const std::string byShortName = Report({"--" + o.name, v});
    EXPECT_NE(byShortName, designValues) << o.name;
    EXPECT_EQ(Report({"--" + o.alias, v}), byShortName) << o.alias;
    EXPECT_EQ(Report({"-" + o.alias + "=" + v}), byShortName) << o.alias;
  }
  // stored by its English name, read back by its short one
  ASSERT_EQ(Call({"store", "B", "--scrap", "3", "--sets-file", sets}).status, 0);
  const auto inputs = [&](const std::vector<std::string>& args) {
    return nlohmann::json::parse(Report(args))["inputs"];
  };
  EXPECT_EQ(inputs({"--set", "B"}), inputs({"--braki", "3"}));
  EXPECT_EQ(inputs({"--set", "B"})["braki"], 3);
  // a refusal names the option as it was given
  const CliRun notNumber = Call({"report", "--scrap", "x"});
  EXPECT_EQ(notNumber.status, 2);
  EXPECT_EQ(notNumber.err.rfind("oeecalc: report: --scrap: 'x' nie jest liczbą\n", 0), 0u) << notNumber.err;
  const CliRun notTaken = Call({"render", "sets", "--out", tmp.path() + "s.png", "--scrap", "1"});
  EXPECT_EQ(notTaken.status, 2);
  EXPECT_EQ(notTaken.err.rfind("oeecalc: render: opcja --scrap nie dotyczy obrazu sets\n", 0), 0u) << notTaken.err;
}

}  // namespace
