// The command line of every command: one parser reads them all from the
// command table. The input is the arguments, one a line.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/cli/calc_cli.h"
#include "fuzz/fuzz_check.h"

namespace {

// One argument a line; a line end at the end of the text ends the last one.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> out;
  if (text.ends_with('\n')) text.remove_suffix(1);
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t nl = text.find('\n', pos);
    const size_t end = nl == std::string_view::npos ? text.size() : nl;
    out.emplace_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

// The arguments that say what was read: the command, each option with its
// value after "=", then the command's argument after "--".
std::vector<std::string> Arguments(const CliCommand& c, const CliArgs& a) {
  std::vector<std::string> out{c.name};
  for (const CliValue& v : a.values)
    out.push_back("--" + v.option->name + (v.option->kind == OptionKind::Flag ? "" : "=" + v.text));
  out.push_back("--");
  if (a.argument) out.push_back(a.argument->text);
  return out;
}

bool Same(const CliValue& a, const CliValue& b) {
  return a.option == b.option && a.text == b.text && a.number == b.number;
}

bool Same(const CliArgs& a, const CliArgs& b) {
  if (a.argument.has_value() != b.argument.has_value() || (a.argument && !Same(*a.argument, *b.argument))) return false;
  if (a.values.size() != b.values.size()) return false;
  for (size_t i = 0; i < a.values.size(); ++i)
    if (!Same(a.values[i], b.values[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> args = Lines(std::string_view(reinterpret_cast<const char*>(data), size));
  const CliParsed parsed = ParseCommandLine(args);
  if (!parsed.command) {
    FUZZ_CHECK(!parsed.error.empty() && IsUtf8(parsed.error));
    return 0;
  }
  FUZZ_CHECK(parsed.error.empty());
  const CliCommand& c = *parsed.command;
  FUZZ_CHECK(FindCommand(c.name) == &c);
  FUZZ_CHECK(!c.argumentRequired || parsed.args.argument);
  for (const CliValue& v : parsed.args.values) {
    const OptionKind k = v.option->kind;
    FUZZ_CHECK(std::isfinite(v.number));
    if (k == OptionKind::WholeNumber) FUZZ_CHECK(v.number == std::floor(v.number));
    if (k == OptionKind::SetName) FUZZ_CHECK(v.number == 0 || v.number == 1);
    if (k == OptionKind::Path) FUZZ_CHECK(!v.text.empty());
    if (k == OptionKind::Flag) FUZZ_CHECK(v.text.empty());
  }
  for (const CliOption& o : c.options)
    if (o.required) FUZZ_CHECK(parsed.args.Has(o.name));

  // what was read, written back as arguments, reads as the same
  const CliParsed again = ParseCommandLine(Arguments(c, parsed.args));
  FUZZ_CHECK(again.command == &c && Same(again.args, parsed.args));
  return 0;
}
