// The phrase store's lookups and "^L" texts: the number, the parameters, the
// switches of the store and the "^L" text come from the input.
#include <fuzzer/FuzzedDataProvider.h>

#include <charconv>
#include <cstdint>
#include <string>

#include "core/uPLX_Lang.h"
#include "fuzz/fuzz_check.h"
#include "mes/uMES_PLX.h"

namespace {

TPLX_LANG& Store() {
  static TPLX_LANG& lang = []() -> TPLX_LANG& {
    TPLX_LANG& l = plx_lang();  // the Polish rows: no "lang" folder beside the fuzzer
    LoadMesPhrases(l);
    LoadMesHelpTexts(l);
    return l;
  }();
  return lang;
}

// The number behind the first "^L" as the phrase texts mean it: blanks
// removed, an optional sign and decimal digits that fit 32 bits; else 0.
int32_t ExpectedNumber(std::string_view s) {
  const size_t p = s.find("^L");
  if (p == std::string_view::npos) return 0;
  std::string digits;
  for (char c : s.substr(p + 2))
    if (c != ' ') digits += c;
  std::string_view d = digits;
  bool negative = false;
  if (!d.empty() && (d.front() == '+' || d.front() == '-')) {
    negative = d.front() == '-';
    d.remove_prefix(1);
  }
  if (d.empty() || d.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  int64_t v = 0;
  const auto r = std::from_chars(d.data(), d.data() + d.size(), v);
  if (r.ec != std::errc()) return 0;
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return 0;
  return static_cast<int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TPLX_LANG& lang = Store();
  FuzzedDataProvider in(data, size);
  lang.add_label = in.ConsumeBool();
  lang.IDF = in.ConsumeIntegralInRange<int32_t>(-1, 3);  // rows 0 and 1 exist
  const int32_t nr = in.ConsumeBool() ? in.ConsumeIntegralInRange<int32_t>(-1, 1001) : in.ConsumeIntegral<int32_t>();
  const std::string p1 = in.ConsumeRandomLengthString(40);
  const std::string p2 = in.ConsumeRandomLengthString(40);
  const std::string p3 = in.ConsumeRandomLengthString(40);
  const std::string s = in.ConsumeRemainingBytesAsString();

  const std::string phrase = lang.fraza(nr);
  (void)lang.text(nr);
  const std::string withParams = lang.fraza3Param(nr, p1, p2, p3);
  // the store's texts are UTF-8: filling in UTF-8 parameters keeps them so
  if (IsUtf8(phrase) && IsUtf8(p1) && IsUtf8(p2) && IsUtf8(p3)) FUZZ_CHECK(IsUtf8(withParams));

  const int32_t n = TPLX_LANG::PhraseNumberOf(s);
  FUZZ_CHECK(n == ExpectedNumber(s));
  const std::string shown = lang.FrazaL(s);
  FUZZ_CHECK(shown == (s.find("^L") == std::string::npos ? s : lang.fraza(n)));

  TPLX_LANG_CORE core;
  const std::string first = core.frazaFCH(nr);
  const std::string& raw = lang.Raw(nr);
  FUZZ_CHECK(raw.compare(0, first.size(), first) == 0);
  if (IsUtf8(raw)) FUZZ_CHECK(IsUtf8(first) && first.empty() == raw.empty());
  TPLX_Variant v = int64_t{7};
  core.var_name(s, v);
  FUZZ_CHECK(s.find("^L") == std::string::npos ? std::holds_alternative<int64_t>(v)
                                               : std::get<std::string>(v) == shown);
  return 0;
}
