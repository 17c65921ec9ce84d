// The files of a translation read from memory: the input is the phrase file,
// the help-text file and a ".po" catalogue of the program's texts.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/uPLX_LangFiles.h"
#include "fuzz/fuzz_check.h"
#include "lib/PlxTranslation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  TextCatalogue catalogue;
  catalogue.AddPo(text);
  // a catalogue read twice holds the same entries (the first wins)
  const size_t entries = catalogue.size();
  catalogue.AddPo(text);
  FUZZ_CHECK(catalogue.size() == entries);
  FUZZ_CHECK(!catalogue.Find(""));

  static TPhraseRow row;
  ParsePhraseFile(text, row);
  FUZZ_CHECK(row[0].empty());
  for (const std::string& p : row) {
    FUZZ_CHECK(IsUtf8(p));
    // one line's value, trimmed
    FUZZ_CHECK(p.find('\n') == std::string::npos);
    FUZZ_CHECK(p.empty() ||
               (p.front() != ' ' && p.front() != '\t' && p.back() != ' ' && p.back() != '\t' && p.back() != '\r'));
  }

  static THelpTextRow help;
  help[100] = "100";
  ParseHelpTextFile(text, help);
  FUZZ_CHECK(help[100] == "100");
  for (size_t i = 0; i < 100; ++i) {
    const std::string_view t = help[i];
    FUZZ_CHECK(IsUtf8(t));
    // whole lines, each ended by CR LF, none of them a "#" line
    FUZZ_CHECK(t.empty() || t.ends_with("\r\n"));
    for (size_t pos = 0; pos < t.size();) {
      const size_t end = t.find("\r\n", pos);
      FUZZ_CHECK(end != std::string_view::npos);
      FUZZ_CHECK(t.substr(pos, end - pos).find('\n') == std::string_view::npos);
      FUZZ_CHECK(end == pos || t[pos] != '#');
      pos = end + 2;
    }
  }
  return 0;
}
