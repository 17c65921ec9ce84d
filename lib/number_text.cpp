#include "lib/number_text.h"

namespace {

// The length of a group separator at the start of s (a space, U+00A0 or
// U+202F in UTF-8), 0 when there is none.
size_t SeparatorAt(std::string_view s) {
  if (s.starts_with(' ')) return 1;
  if (s.starts_with("\xC2\xA0")) return 2;
  if (s.starts_with("\xE2\x80\xAF")) return 3;
  return 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A blank around a number: the separators above, a tab or a line end.
size_t BlankAt(std::string_view s) {
  if (!s.empty() && (s[0] == '\t' || s[0] == '\r' || s[0] == '\n')) return 1;
  return SeparatorAt(s);
}

size_t BlankEndingAt(std::string_view s) {
  if (s.empty()) return 0;
  const char c = s.back();
  if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return 1;
  if (s.ends_with("\xC2\xA0")) return 2;
  if (s.ends_with("\xE2\x80\xAF")) return 3;
  return 0;
}

}  // namespace

std::string UngroupedNumber(std::string_view text) {
  while (size_t n = BlankAt(text)) text.remove_prefix(n);
  while (size_t n = BlankEndingAt(text)) text.remove_suffix(n);

  // sign, a first group of one to three digits, then groups of exactly three
  // after a separator, then whatever follows (a decimal part) unchanged
  size_t i = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
  std::string out(text.substr(0, i));
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) out += text[i++], ++digits;
  if (digits == 0 || digits > 3) return std::string(text);
  bool grouped = false;
  while (size_t sep = SeparatorAt(text.substr(i))) {
    const std::string_view group = text.substr(i + sep, 3);
    if (group.size() != 3 || !IsDigit(group[0]) || !IsDigit(group[1]) || !IsDigit(group[2])) return std::string(text);
    if (i + sep + 3 < text.size() && IsDigit(text[i + sep + 3])) return std::string(text);
    out += group;
    i += sep + 3;
    grouped = true;
  }
  if (!grouped) return std::string(text);
  out += text.substr(i);
  return out;
}
