// The commands of the command line as one table: each command is an entry
// with its name, its argument, the options it takes and their kinds, its
// one-line summary, its help and the function that runs it. One parser reads
// the arguments of every command from its entry, and the help texts and the
// synopsis of "oeecalc --help" are made from the same entries. The table is
// made once, in Polish: its texts for people (summaries, helps, the names of
// values and of arguments) are marked with TrNoop and translated where they
// are shown, so that the language may change while the table stays.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/PlxError.h"

class Tcalc_model;
struct PeriodReportData;
struct PeriodOutputs;

// A command line that is refused: nothing is computed or written, exit
// status 2. what() names the option or argument and says what is wrong.
class UsageError : public PlxError {
 public:
  using PlxError::PlxError;
  // hint: a line said after the message, of the program's own words (what a
  // mistyped name may have meant); the message may quote what was given.
  UsageError(const std::string& message, std::string hint) : PlxError(message), hint_(std::move(hint)) {}
  const std::string& hint() const { return hint_; }

 private:
  std::string hint_;
};

enum class OptionKind {
  Flag,         // takes no value
  Number,       // a number, "." as the decimal separator
  WholeNumber,  // a whole number
  SetName,      // A or B, in either letter case
  Path,         // a path, not empty, used byte for byte
  Choice,       // one of a list
  Text,         // a text, not empty, used byte for byte (a title, column names)
};

struct CliOption {
  std::string name{};  // without the dashes
  OptionKind kind = OptionKind::Flag;
  // Choice: the values taken. Path: the endings a file name must have (any
  // letter case); none: any name.
  std::vector<std::string> values{};
  std::string valueName{};  // the value in the synopsis; empty: made from kind and values (TrNoop)
  std::string help{};       // one line of the command's help (TrNoop)
  bool required = false;
  std::string alias{};      // another name taken for the option (without the dashes); may be empty
  bool emptyTaken = false;  // Text: an empty text is a value (an empty title)
};

// One option as given, with its value read by its kind.
struct CliValue {
  const CliOption* option = nullptr;
  std::string text;     // as given
  double number = 0;    // Number and WholeNumber; SetName: 0 for A, 1 for B
  std::string given{};  // the option's name as given ("scrap" for braki); empty for the argument
};

// The arguments of one command as read.
struct CliArgs {
  std::optional<CliValue> argument;  // the command's argument, when it takes one
  std::vector<CliValue> values;      // the options in the order given

  // The last value of an option; null when it was not given.
  const CliValue* Last(std::string_view name) const;
  bool Has(std::string_view name) const { return Last(name) != nullptr; }
  // --set as 0 (A) or 1 (B), when given.
  std::optional<int> Set() const;
};

enum class CliPicture { Main, Sets };

// The commands that paint; installed by the program entry, which owns the GUI
// application object. Each throws PlxError when the file is not written.
struct CliPainters {
  std::function<void(const Tcalc_model&, CliPicture, const std::string& out)> render;
  std::function<void(const std::string& setsFile, int set, const std::string& out)> screenshot;
  // The one-page PDF report of the computed case (title may be empty; with
  // sets also the comparison of the stored sets, which the caller computed).
  std::function<void(const Tcalc_model&, const std::string& title, bool withSets, const std::string& out)> pdf;
  // The period report of "batch" and its Pareto and trend pictures.
  std::function<void(const PeriodReportData&, const PeriodOutputs&)> period;
};

// What a command runs with.
struct CliContext {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  const CliPainters& painters;
  std::string setsFile;          // --sets-file, or the start-up's default file
  bool defaultSetsFile = false;  // no --sets-file was given
  bool outTerminal = false;      // out is a terminal a person reads
};

// A command line the help shows as an example, and what it does.
struct CliExample {
  std::string line;  // "oeecalc report --pnp 20", words split at blanks (TrNoop: its file names)
  std::string what;  // TrNoop
};

struct CliCommand {
  std::string name;
  // its kind and values; its name (TrNoop) is what a refusal of its value names
  std::optional<CliOption> argument;
  bool argumentRequired = false;
  // The inputs of a case (--tz … --occ) are taken, shown as "[dane]" in the
  // synopsis before the option of this index (-1: not taken).
  int inputsAt = -1;
  std::vector<CliOption> options;
  std::string summary;  // one line of "oeecalc --help" (TrNoop)
  std::string help;     // what it does, after its synopsis in "oeecalc COMMAND --help" (TrNoop)
  // Refusals that depend on more than one option (UsageError); may be empty.
  std::function<void(const CliArgs&)> check;
  // The command paints a picture: the program entry then makes the
  // application object painting needs. May be empty (never paints).
  std::function<bool(const CliArgs&)> paints;
  // Runs the command: the exit status (0 done, 1 failed), or a PlxError.
  std::function<int(const CliArgs&, CliContext&)> run;
  // The examples at the end of its help.
  std::vector<CliExample> examples{};
};

// The options every command takes.
const CliOption& SetsFileOption();
const CliOption& LanguageOption();
// The value of --lang among args (the last one given before "--"), read
// before the arguments are parsed: the language of every message after it.
// Throws UsageError when the last argument is --lang without its value.
std::optional<std::string> LanguageArgument(const std::vector<std::string>& args);
// args without a --lang that stands before the command ("oeecalc --lang en
// report …", "oeecalc --lang en" for the window).
std::vector<std::string> WithoutLeadingLanguage(const std::vector<std::string>& args);
// The inputs of a case as options, in the model's order.
const std::vector<CliOption>& InputOptions();

// Reads the arguments after the command's name; throws UsageError. table:
// every command, to say when an option belongs to another one.
CliArgs ParseArguments(const CliCommand& command, const std::vector<std::string>& args,
                       const std::vector<CliCommand>& table);

// What a mistyped name may have meant: the names among known closest to
// typed (letter case aside), by at most two letters changed, added, left out
// or swapped (one for a name of three letters or less); none when nothing is
// that close.
std::vector<std::string> CloseNames(const std::string& typed, const std::vector<std::string>& known);
// "czy chodziło o: report?" (each name shown after prefix, as "--json"), or
// an empty text when nothing is close.
std::string MeantText(const std::string& typed, const std::vector<std::string>& known, const std::string& prefix = "");

// "-h", "--help" or "-help" among the arguments (before a "--").
bool HelpAsked(const std::vector<std::string>& args);

// "oeecalc report [dane] [--set A|B] …": the command's synopsis.
std::string Synopsis(const CliCommand& command);
// The value of an option or argument as the synopsis names it: "N", "A|B",
// "ecp|count|occ", "PLIK.png|PLIK.svg"; empty for a flag.
std::string OptionValueName(const CliOption& o);
// The help of one command: synopsis, what it does, its options, its inputs
// with their meanings and English names, and its examples; every line at most
// kHelpWidth characters wide.
std::string CommandHelp(const CliCommand& command);

// The width of a terminal line that every help line fits in.
constexpr size_t kHelpWidth = 80;
// line broken at blanks (not inside [ ]) into lines of at most width
// characters; the lines after the first start with hang blanks. A word wider
// than a line stays whole.
std::vector<std::string> Wrapped(const std::string& line, size_t hang, size_t width = kHelpWidth);
// A text of lines, each wrapped to kHelpWidth: the lines after the first
// under the line's first word, or indented by two when it starts at the margin.
std::string WrappedText(const std::string& text);
// A synopsis as the help shows it: indented by two, the lines after the first
// under the first word after the command's name.
std::string WrappedSynopsis(const std::string& synopsis);

// The case as the window builds it at start: the counters, the framework
// start-up (of the command line: StartFramework, app/model/calc_startup.h) and the
// cycle time of 2.0 (the stored set is not loaded).
void PrepareCase(Tcalc_model& m);
