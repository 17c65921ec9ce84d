// The INI text in memory: parse it, write one key, write the text out and
// read it again. The section, key and value come from the end of the input,
// the text is the rest.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "fuzz/fuzz_check.h"
#include "lib/PlxIniFile.h"
#include "lib/uPLXL_Strings.h"

namespace {

// A name as the program writes them: letters, digits and a few marks.
std::string Name(FuzzedDataProvider& in) {
  std::string out;
  for (char c : in.ConsumeRandomLengthString(12))
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-') out += c;
  return out.empty() ? "k" : out;
}

std::string Lower(const std::string& s) { return AsciiLowerCase(s); }

using Values = std::map<std::pair<std::string, std::string>, std::string>;

// Every key of every section as Find reads it (names compared without case).
// A name is looked up once: a repeated section or key would make this cubic
// in the length of the text and slow the fuzzer down a hundredfold.
Values AllValues(const IniDocument& d) {
  Values out;
  std::set<std::string> seen;
  for (const std::string& s : d.Sections()) {
    if (!seen.insert(Lower(s)).second) continue;  // Keys() already joins sections of one name
    for (const std::string& k : d.Keys(s)) {
      const auto name = std::make_pair(Lower(s), Lower(k));
      if (out.count(name)) continue;  // the first of a name is the one read
      std::string v;
      FUZZ_CHECK(d.Find(s, k, v));
      out.emplace(name, v);
    }
  }
  return out;
}

std::string Expected(std::string v) {
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';
  const size_t b = v.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return v.substr(b, v.find_last_not_of(" \t") - b + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string section = Name(in);
  const std::string key = Name(in);
  const std::string value = in.ConsumeRandomLengthString(64);
  const std::string text = in.ConsumeRemainingBytesAsString();

  IniDocument doc;
  doc.Parse(text);
  FUZZ_CHECK(doc.Text() == text);  // what is not written stays byte for byte
  const Values before = AllValues(doc);

  doc.Set(section, key, value);
  const Values after = AllValues(doc);
  const auto it = after.find({Lower(section), Lower(key)});
  FUZZ_CHECK(it != after.end() && it->second == Expected(value));
  for (const auto& [name, v] : before)
    if (name != it->first) FUZZ_CHECK(after.count(name) && after.at(name) == v);
  FUZZ_CHECK(after.size() == before.size() + (before.count(it->first) ? 0 : 1));

  // the written text reads as the document it came from
  IniDocument again;
  again.Parse(doc.Text());
  FUZZ_CHECK(again.Text() == doc.Text());
  FUZZ_CHECK(AllValues(again) == after);
  return 0;
}
