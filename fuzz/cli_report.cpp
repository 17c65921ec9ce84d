// The command line of "report" (and of the other commands: one parser reads
// them all). The input is the arguments, one a line.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/calc_cli.h"
#include "app/calc_model.h"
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

std::string Number(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The arguments that say what r says, options first.
std::vector<std::string> Arguments(const CliRequest& r) {
  std::vector<std::string> a;
  for (const auto& [input, value] : r.inputs)
    a.push_back("--" + std::string(InputSpec(input).name) + "=" + Number(value));
  if (r.set) a.push_back(*r.set == 0 ? "--set=A" : "--set=B");
  if (!r.convert.empty()) a.push_back("--convert=" + r.convert);
  if (r.json) a.push_back("--json");
  if (!r.setsFile.empty()) a.push_back("--sets-file=" + r.setsFile);
  if (!r.out.empty()) a.push_back("--out=" + r.out);
  a.push_back("--");
  a.push_back(r.command);
  a.insert(a.end(), r.positional.begin(), r.positional.end());
  return a;
}

bool Same(const CliRequest& a, const CliRequest& b) {
  return a.command == b.command && a.positional == b.positional && a.inputs == b.inputs && a.set == b.set &&
         a.convert == b.convert && a.json == b.json && a.setsFile == b.setsFile && a.out == b.out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> args = Lines(std::string_view(reinterpret_cast<const char*>(data), size));
  const CliParsed parsed = ParseCommandLine(args);
  if (!parsed.request) {
    FUZZ_CHECK(!parsed.error.empty() && IsUtf8(parsed.error));
    return 0;
  }
  FUZZ_CHECK(parsed.error.empty());
  const CliRequest& r = *parsed.request;
  FUZZ_CHECK(r.command == "report" || r.command == "sets" || r.command == "store" || r.command == "legend" ||
             r.command == "render" || r.command == "screenshot");
  FUZZ_CHECK(r.positional.size() == (r.command == "store" || r.command == "render" ? 1u : 0u));
  FUZZ_CHECK(!r.set || *r.set == 0 || *r.set == 1);
  FUZZ_CHECK(r.convert.empty() || r.convert == "ecp" || r.convert == "count" || r.convert == "occ");
  for (const auto& [input, value] : r.inputs) {
    FUZZ_CHECK(std::isfinite(value));
    FUZZ_CHECK(input == CalcInput::occ || value == std::floor(value));
  }
  if (r.command == "report") FUZZ_CHECK(r.out.empty());

  // the request written back as arguments reads as the same request
  const CliParsed again = ParseCommandLine(Arguments(r));
  FUZZ_CHECK(again.request && Same(*again.request, r));
  return 0;
}
