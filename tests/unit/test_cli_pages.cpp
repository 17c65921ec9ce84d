// The manual page and the shell completions made from the command table: every
// command and option of the table is in them, and each completion, run in a
// real bash, zsh or fish, offers what the table takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/cli/calc_cli.h"
#include "app/cli/cli_pages.h"
#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

// The page's text as man shows it: its escapes "\\-", "\\e", "\\&" and
// "\\[uXXXX]" read back.
std::string Plain(const std::string& page) {
  std::string s;
  for (size_t i = 0; i < page.size(); ++i) {
    if (page[i] != '\\' || i + 1 == page.size()) {
      s += page[i];
    } else if (page[i + 1] == '-' || page[i + 1] == 'e' || page[i + 1] == '&') {
      s += page[i + 1] == '-' ? "-" : page[i + 1] == 'e' ? "\\" : "";
      ++i;
    } else if (page.compare(i + 1, 3, "[u0") == 0 || page.compare(i + 1, 3, "[u2") == 0) {
      const size_t end = page.find(']', i);
      const unsigned code = std::stoul(page.substr(i + 3, end - i - 3), nullptr, 16);
      if (code < 0x800) {
        s += static_cast<char>(0xC0 | (code >> 6));
      } else {
        s += static_cast<char>(0xE0 | (code >> 12));
        s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      }
      s += static_cast<char>(0x80 | (code & 0x3F));
      i = end;
    } else {
      s += page[i];
    }
  }
  return s;
}

// The text of one ".SS" or ".SH" section, up to the next one.
std::string Section(const std::string& page, const std::string& head) {
  const size_t at = page.find("\n" + head + "\n");
  if (at == std::string::npos) return {};
  const size_t start = at + head.size() + 2;
  const size_t end = std::min(page.find("\n.SS ", start), page.find("\n.SH ", start));
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Every option the command takes: its own, the inputs where it takes them,
// and --sets-file.
std::vector<const CliOption*> OptionsOf(const CliCommand& c) {
  std::vector<const CliOption*> all;
  for (const CliOption& o : c.options) all.push_back(&o);
  if (c.inputsAt >= 0)
    for (const CliOption& o : InputOptions()) all.push_back(&o);
  all.push_back(&SetsFileOption());
  all.push_back(&LanguageOption());
  return all;
}

TEST(ManualPage, DocumentsEveryCommandOptionInputFileAndExitStatus) {
  const std::string troff = ManualPage();
  // troff escapes only: man shows the page alike under any encoding
  EXPECT_TRUE(std::all_of(troff.begin(), troff.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }));
  const std::string page = Plain(troff);
  ASSERT_EQ(page.find(".TH OEECALC 1 "), page.find('\n') + 1) << page.substr(0, 200);
  for (const std::string& line : CliSynopsis())
    EXPECT_NE(page.find(line.substr(0, line.find(" ["))), std::string::npos) << line;
  for (const CliCommand& c : CliCommands()) {
    const std::string section = Section(page, ".SS " + c.name);
    ASSERT_FALSE(section.empty()) << c.name;
    for (const CliOption& o : c.options) {
      const std::string value = OptionValueName(o);
      const std::string item = "\\fB--" + o.name + "\\fR" + (value.empty() ? "\n" : " \\fI" + value + "\\fR\n");
      EXPECT_NE(section.find(".TP\n" + item + o.help + "\n"), std::string::npos) << c.name << " --" << o.name;
    }
    EXPECT_NE(section.find("\\fB--" + SetsFileOption().name + "\\fR"), std::string::npos) << c.name;
    for (const CliExample& e : c.examples)
      EXPECT_NE(section.find(".TP\n\\fB" + e.line + "\\fR\n" + e.what), std::string::npos) << e.line;
    EXPECT_EQ(section.find("\\fIdane\\fR") != std::string::npos, c.inputsAt >= 0) << c.name;
    if (c.argument) {
      EXPECT_NE(section.find(".TP\n\\fI" + OptionValueName(*c.argument) + "\\fR\n"), std::string::npos) << c.name;
    }
  }
  const std::string inputs = Section(page, ".SH DANE");
  for (const CliOption& o : InputOptions())
    EXPECT_NE(inputs.find(".TP\n\\fB--" + o.name + "\\fR \\fI" + OptionValueName(o) + "\\fR\n"), std::string::npos)
        << o.name;
  EXPECT_NE(page.find(".SS --version\n"), std::string::npos);
  EXPECT_NE(Section(page, ".SH PLIKI").find("sets.ini"), std::string::npos);
  const std::string status = Section(page, ".SH KOD WYJŚCIA");
  for (const char* code : {".B 0\n", ".B 1\n", ".B 2\n"}) EXPECT_NE(status.find(code), std::string::npos) << code;
}

class Completion : public ::testing::Test {
 protected:
  void SetUp() override {
    script_ = files_.Write("oeecalc.bash", BashCompletion());
    files_.Mkdir("work");
    files_.Mkdir("work/sub");
    // only the names count; the SVG files are pictures all the same
    for (const char* f : {"work/a.png", "work/d.txt", "work/e.csv"}) files_.Write(f, "");
    for (const char* f : {"work/b.SVG", "work/c.svg"}) files_.Write(f, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  }
  // What Tab offers after these words (the last one is the word being
  // completed), sorted, as bash splits a command line ("--set=A" is "--set",
  // "=", "A").
  std::set<std::string> Offered(const std::vector<std::string>& words) {
    std::string array;
    for (const std::string& w : words) array += " '" + w + "'";
    const std::string program = "source '" + script_ + "' && cd '" + files_ / "work" + "' && COMP_WORDS=(oeecalc" +
                                array + ") && COMP_CWORD=" + std::to_string(words.size()) +
                                " && _oeecalc && printf '%s\\n' \"${COMPREPLY[@]}\"";
    const ProgramRun r = RunProgram("/bin/bash", {"--norc", "--noprofile", "-c", program}, {});
    EXPECT_EQ(r.status, 0) << r.err;
    std::set<std::string> offered;
    size_t start = 0;
    for (size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
      if (end > start) offered.insert(r.out.substr(start, end - start));
    return offered;
  }
  TempFolder files_;
  std::string script_;
};

TEST_F(Completion, OffersEveryCommandAndEachCommandsOptions) {
  std::set<std::string> commands{"--help", "--version"};
  for (const CliCommand& c : CliCommands()) commands.insert(c.name);
  commands.insert("--lang");
  EXPECT_EQ(Offered({""}), commands);
  EXPECT_EQ(Offered({"re"}), (std::set<std::string>{"report", "render"}));
  for (const CliCommand& c : CliCommands()) {
    std::set<std::string> options{"--help"};
    for (const CliOption* o : OptionsOf(c)) {
      options.insert("--" + o->name);
      if (!o->alias.empty()) options.insert("--" + o->alias);
    }
    EXPECT_EQ(Offered({c.name, "-"}), options) << c.name;
  }
  EXPECT_EQ(Offered({"report", "--con"}), (std::set<std::string>{"--convert"}));
  EXPECT_EQ(Offered({"store", "A", "--scr"}), (std::set<std::string>{"--scrap"}));
  EXPECT_EQ(Offered({"sets", "--lang", ""}), (std::set<std::string>{"pl", "en"}));
  EXPECT_TRUE(Offered({"nonsense", ""}).empty());
}

TEST_F(Completion, OffersTheValuesOfEveryOptionWithAList) {
  for (const CliCommand& c : CliCommands())
    for (const CliOption* o : OptionsOf(c)) {
      std::set<std::string> values;
      if (o->kind == OptionKind::SetName) values = {"A", "B"};
      if (o->kind == OptionKind::Choice) values = {o->values.begin(), o->values.end()};
      if (values.empty()) continue;
      EXPECT_EQ(Offered({c.name, "--" + o->name, ""}), values) << c.name << " --" << o->name;
      // "--set=" and "-set"
      EXPECT_EQ(Offered({c.name, "--" + o->name, "=", ""}), values) << c.name << " --" << o->name << "=";
      EXPECT_EQ(Offered({c.name, "-" + o->name, ""}), values) << c.name << " -" << o->name;
    }
  EXPECT_EQ(Offered({"report", "--tz", "5", "--convert", "c"}), (std::set<std::string>{"count"}));
  EXPECT_EQ(Offered({"batch", "--format", "j"}), (std::set<std::string>{"jsonl"}));
  // a number is not guessed
  EXPECT_TRUE(Offered({"report", "--tz", ""}).empty());
}

TEST_F(Completion, OffersTheArgumentUntilItIsGivenAndFileNamesByTheirEndings) {
  EXPECT_EQ(Offered({"store", ""}), (std::set<std::string>{"A", "B"}));
  EXPECT_EQ(Offered({"store", "--set", "B", "--tz", "5", ""}), (std::set<std::string>{"A", "B"}));
  EXPECT_EQ(Offered({"render", ""}), (std::set<std::string>{"main", "sets"}));
  const std::set<std::string> afterArgument = Offered({"render", "main", "--out", "=", "x.png", ""});
  EXPECT_TRUE(afterArgument.count("--set") && afterArgument.count("--tz") && !afterArgument.count("main"));

  // pictures: folders and the files with a picture's ending, in any case
  EXPECT_EQ(Offered({"render", "main", "--out", ""}), (std::set<std::string>{"a.png", "b.SVG", "c.svg", "sub"}));
  EXPECT_EQ(Offered({"screenshot", "--out", ""}), (std::set<std::string>{"a.png", "sub"}));
  EXPECT_EQ(Offered({"batch", "--picture", "c"}), (std::set<std::string>{"c.svg"}));
  // the batch's table: any file, or "-" for standard input
  EXPECT_EQ(Offered({"batch", ""}), (std::set<std::string>{"a.png", "b.SVG", "c.svg", "d.txt", "e.csv", "sub", "-"}));
  EXPECT_EQ(Offered({"batch", "e.csv", "--format", "csv", "--out", "d"}), (std::set<std::string>{"d.txt"}));
  EXPECT_EQ(Offered({"sets", "--sets-file", "e"}), (std::set<std::string>{"e.csv"}));
}

// Lines of a program's output as a set.
std::set<std::string> Lines(const std::string& out) {
  std::set<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
    if (end > start) lines.insert(out.substr(start, end - start));
  return lines;
}

// What zsh's completion function offers after these words. compadd is a stand-in that
// prints the words it is given which start as the current word does, and _files prints
// its pattern: the function's logic, without an interactive shell.
std::set<std::string> OfferedByZsh(const std::string& script, const std::vector<std::string>& words) {
  std::string array;
  for (const std::string& w : words) array += " '" + w + "'";
  const std::string program =
      "compadd() { local w on=; for w in \"$@\"; do if [[ -n $on ]]; then [[ $w == $PREFIX* ]] && print -r -- \"$w\";"
      " elif [[ $w == -- ]]; then on=1; fi; done; }\n"
      "_files() { print -r -- \"_files $*\"; }\n"
      "compset() { PREFIX=${PREFIX#*=}; }\n"
      "source '" +
      script +
      "'\n"
      "words=(oeecalc" +
      array + ") CURRENT=" + std::to_string(words.size() + 1) +
      " PREFIX=${words[-1]}\n"
      "_oeecalc\n";
  // (its status is compadd's last, which fails for a word that does not match)
  const ProgramRun r = RunProgram("/usr/bin/zsh", {"-f", "-c", program}, {});
  EXPECT_EQ(r.err, "");
  return Lines(r.out);
}

// What fish offers after these words (the last one is being completed), without
// the descriptions.
std::set<std::string> OfferedByFish(const std::string& script, const std::vector<std::string>& words) {
  std::string line = "oeecalc";
  for (const std::string& w : words) line += " " + w;
  const ProgramRun r =
      RunProgram("/usr/bin/fish", {"--no-config", "-c", "source '" + script + "'; complete -C'" + line + "'"}, {});
  EXPECT_EQ(r.status, 0) << r.err;
  std::set<std::string> offered;
  for (const std::string& l : Lines(r.out)) offered.insert(l.substr(0, l.find('\t')));
  return offered;
}

// The cases every shell answers alike: commands after --lang, options, values, the
// command's argument until it is given.
TEST_F(Completion, BashZshAndFishOfferTheSame) {
  files_.Write("_oeecalc", ZshCompletion());
  files_.Write("oeecalc.fish", FishCompletion());
  const std::vector<std::pair<std::vector<std::string>, std::set<std::string>>> cases = {
      {{"re"}, {"report", "render"}},
      {{"--lang", "en", "re"}, {"report", "render"}},
      {{"--lang", ""}, {"pl", "en"}},
      {{"report", "--con"}, {"--convert"}},
      {{"--lang", "en", "report", "--con"}, {"--convert"}},
      {{"--lang", "en", "sets", "--sets-f"}, {"--sets-file"}},
      {{"store", ""}, {"A", "B"}},
      {{"store", "--set", "B", "--tz", "5", ""}, {"A", "B"}},
      {{"store", "--scrap", "3", ""}, {"A", "B"}},
      {{"store", "A", "--scr"}, {"--scrap"}},
      {{"render", ""}, {"main", "sets"}},
      {{"report", "--set", ""}, {"A", "B"}},
      {{"batch", "--format", "j"}, {"jsonl"}},
      {{"report", "--tz", "5", "--convert", "c"}, {"count"}},
  };
  for (const auto& [words, expected] : cases) {
    std::string line;
    for (const std::string& w : words) line += " [" + w + "]";
    EXPECT_EQ(Offered(words), expected) << "bash:" << line;
    EXPECT_EQ(OfferedByZsh(files_ / "_oeecalc", words), expected) << "zsh:" << line;
    EXPECT_EQ(OfferedByFish(files_ / "oeecalc.fish", words), expected) << "fish:" << line;
  }
  // "--set=" in one word, and paths by their endings in any letter case
  EXPECT_EQ(OfferedByZsh(files_ / "_oeecalc", {"report", "--set=B"}), (std::set<std::string>{"B"}));
  EXPECT_EQ(OfferedByZsh(files_ / "_oeecalc", {"render", "main", "--out", ""}),
            (std::set<std::string>{"_files -g *.(#i)(png|svg)"}));
  EXPECT_EQ(OfferedByFish(files_ / "oeecalc.fish", {"report", "--set="}),
            (std::set<std::string>{"--set=A", "--set=B"}));
}

}  // namespace
