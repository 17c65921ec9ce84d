/*
 * Provides the TmyStr string helpers and free UTF-8 utilities, all working on bytes of std::string
 * and std::string_view. StrLeft and StrRestOf count characters through Utf8Offset and Utf8Length,
 * which treat any malformed byte as a one-byte character. MyStringReplace and
 * SL_Sort_RemoveDuplicate compare through FoldCase, while Utf8CharLength validates strictly for
 * SanitizeUtf8. The TmyStr methods shown keep no state and return new strings.
 */
#include "lib/uPLXL_Strings.h"

#include "lib/uPLXL_internal.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

using uplxl_internal::FoldCase;
using uplxl_internal::LowerAscii;
using uplxl_internal::Utf8Offset;

// ---------------------------------------------------------------------------
// TmyStr

namespace uplxl_internal {
// Sequence length from the lead byte; a continuation byte, an unknown lead, a truncated sequence
// or a bad continuation byte yields 1, so every walker advances. Requires i < s.size().
size_t Utf8Length(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
  if (len > s.size() - i) return 1;
  for (size_t k = 1; k < len; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return len;
}

// Byte offset after chars characters, stopping at the end: for "ab" and 5 it returns 2.
size_t Utf8Offset(std::string_view s, size_t chars) {
  size_t i = 0;
  for (; chars > 0 && i < s.size(); --chars) i += Utf8Length(s, i);
  return i;
}

}  // namespace uplxl_internal

// Case-insensitive replacement of every non-overlapping match, left to right; an empty pattern or
// one longer than str returns str unchanged.
std::string TmyStr::MyStringReplace(std::string_view str, std::string_view oldPattern,
                                    std::string_view newPattern) const {
  if (oldPattern.empty() || oldPattern.size() > str.size()) return std::string(str);
  // folding keeps the length of every letter, so a match in the folded text
  // lies at the same bytes of str
  const std::string text = FoldCase(str);
  const std::string pattern = FoldCase(oldPattern);
  std::string out;
  out.reserve(str.size());
  size_t pos = 0;
  // The search resumes after the match: "aaa" with "aa" replaces at 0 only and keeps the last "a".
  for (size_t hit = text.find(pattern); hit != std::string::npos; hit = text.find(pattern, pos)) {
    out.append(str.substr(pos, hit - pos));
    out.append(newPattern);
    pos = hit + pattern.size();
  }
  out.append(str.substr(pos));
  return out;
}

std::string TmyStr::StrAfter(std::string_view SubStr, std::string_view S) const {
  size_t p = S.find(SubStr);
  // An empty SubStr or no match gives an empty result.
  if (SubStr.empty() || p == std::string_view::npos) return {};
  return std::string(S.substr(p + SubStr.size()));
}

std::string TmyStr::StrBefore(std::string_view SubStr, std::string_view S) const {
  size_t p = S.find(SubStr);
  // Without a match the whole of S is returned, unlike StrAfter.
  if (SubStr.empty() || p == std::string_view::npos) return std::string(S);
  return std::string(S.substr(0, p));
}

std::string TmyStr::BezSpacji(std::string_view InputString) const {
  std::string out;
  out.reserve(InputString.size());
  // Only the space character is removed; tabs and line breaks stay.
  for (char c : InputString)
    if (c != ' ') out.push_back(c);
  return out;
}

std::string TmyStr::BezSpacjiZLewej(std::string_view InputString) const {
  size_t i = InputString.find_first_not_of(' ');
  // A text of spaces only gives an empty string.
  if (i == std::string_view::npos) return {};
  return std::string(InputString.substr(i));
}

std::string TmyStr::BezSpacjiZPrawej(std::string_view InputString) const {
  size_t i = InputString.find_last_not_of(' ');
  if (i == std::string_view::npos) return {};
  return std::string(InputString.substr(0, i + 1));
}

// ---------------------------------------------------------------------------
// TmyStr: the rest

std::string TmyStr::iff(bool state, std::string_view str_false, std::string_view str_true) const {
  // The false text is the second parameter, the true text the third.
  return std::string(state ? str_true : str_false);
}

std::string TmyStr::DeleteLineBreaks(std::string_view S) const {
  std::string out(S);
  // Each break becomes one space, so "\r\n" becomes two and the length never changes.
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

std::string TmyStr::DeleteSubStringInString(std::string_view substring, std::string_view InputString) const {
  if (substring.empty()) return std::string(InputString);
  // One pass with the matcher of Knuth, Morris and Pratt: every character is
  // appended to the result, and as soon as the result ends with substring it
  // is taken off again. That is the leftmost occurrence of the text as it is
  // then, so the result is that of removing the first occurrence again and
  // again, in linear time. state[i] is the matched length after i characters
  // of the result, so a removal resumes the matcher where it was.
  const size_t m = substring.size();
  // fail[i] is the length of the longest proper prefix of substring that also ends
  // substring[0..i]; for "abab" it is 0,0,1,2.
  std::vector<size_t> fail(m, 0);
  for (size_t i = 1, k = 0; i < m; ++i) {
    while (k > 0 && substring[i] != substring[k]) k = fail[k - 1];
    if (substring[i] == substring[k]) ++k;
    fail[i] = k;
  }
  std::string out;
  out.reserve(InputString.size());
  std::vector<size_t> state;
  state.reserve(InputString.size() + 1);
  state.push_back(0);
  for (char c : InputString) {
    size_t k = state.back();  // below m: a whole match never stays
    while (k > 0 && c != substring[k]) k = fail[k - 1];
    if (c == substring[k]) ++k;
    out.push_back(c);
    state.push_back(k);
    // Dropping m characters and m states returns the matcher to where it stood before the match.
    // For "aabb" without "ab": "aab" shrinks to "a" with state 1, then "b" completes another match
    // and the result is empty.
    if (k == m) {
      out.resize(out.size() - m);
      state.resize(state.size() - m);
    }
  }
  return out;
}

std::string TmyStr::FirstWord(std::string_view s) const {
  // Only spaces separate words; the word runs to the next space or the end.
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  s.remove_prefix(b);
  return std::string(s.substr(0, s.find(' ')));
}

// Counts runs of characters that are neither a space nor ds: "a,,b c" with ',' gives 3.
int32_t TmyStr::WordInString(std::string_view s, char ds) const {
  int32_t count = 0;
  bool inWord = false;
  for (char c : s) {
    const bool sep = c == ' ' || c == ds;
    if (!sep && !inWord) ++count;
    inWord = !sep;
  }
  return count;
}

bool TmyStr::IsCharInString(char c, std::string_view S) const { return S.find(c) != std::string_view::npos; }

int32_t TmyStr::CountCharInStr(char c, std::string_view S) const {
  return static_cast<int32_t>(std::count(S.begin(), S.end(), c));
}

std::string TmyStr::WywalOstatniZnak(std::string_view s, char znak) const {
  // Trailing spaces go first; one znak is then dropped only when at least two characters remain,
  // so "x; " gives "x" but ";" stays.
  std::string out = BezSpacjiZPrawej(s);
  if (out.size() >= 2 && out.back() == znak) out.pop_back();
  return out;
}

std::string TmyStr::StrRestOf(std::string_view S, int32_t N) const {
  // N is a 1-based character position, values below 1 act as 1, and a position beyond the end
  // gives an empty string: "abc" with 2 gives "bc".
  if (N < 1) N = 1;
  return std::string(S.substr(Utf8Offset(S, static_cast<size_t>(N) - 1)));
}

std::string TmyStr::StrLeft(std::string_view S, int32_t Count) const {
  if (Count <= 0) return {};
  // Counted in characters, so a well-formed multi-byte letter is never split.
  return std::string(S.substr(0, Utf8Offset(S, static_cast<size_t>(Count))));
}

std::string TmyStr::stringof(std::string_view s, int32_t c) const {
  std::string out;
  // Zero or negative counts and an empty s give an empty string.
  if (c <= 0 || s.empty()) return out;
  out.reserve(s.size() * static_cast<size_t>(c));
  for (int32_t i = 0; i < c; ++i) out.append(s);
  return out;
}

// True only for the digits '0' to '9'.
bool TmyStr::CharIsAlpha(char C) const { return C >= '0' && C <= '9'; }

bool TmyStr::StrIsAlpha(std::string_view S) const {
  return !S.empty() && std::all_of(S.begin(), S.end(), [this](char c) { return CharIsAlpha(c); });
}

bool TmyStr::StrIsRealAlpha(std::string_view S) const {
  // Digits, '.' and ',' in any order and number; an empty string is false.
  return !S.empty() &&
         std::all_of(S.begin(), S.end(), [this](char c) { return CharIsAlpha(c) || c == '.' || c == ','; });
}

bool TmyStr::CharIsHex(char C) const {
  return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f');
}

bool TmyStr::StrIsHex(std::string_view S) const {
  return !S.empty() && std::all_of(S.begin(), S.end(), [this](char c) { return CharIsHex(c); });
}

void TmyStr::SL_copylines(const std::vector<std::string>& ssource, std::vector<std::string>& sdest,
                          int32_t acount) const {
  // Handled apart because clearing sdest first would also empty the source.
  if (&ssource == &sdest) {  // copying a list onto itself keeps its first lines
    if (acount < static_cast<int32_t>(sdest.size())) sdest.resize(static_cast<size_t>(std::max(acount, 0)));
    return;
  }
  sdest.clear();
  // A count of zero or below leaves sdest empty; a count beyond the source copies all lines.
  const size_t n = acount <= 0 ? 0 : std::min(ssource.size(), static_cast<size_t>(acount));
  sdest.assign(ssource.begin(), ssource.begin() + static_cast<std::ptrdiff_t>(n));
}

namespace uplxl_internal {
// Lower case of ASCII and of the Latin letters of U+00C0..U+017F (Polish
// letters among them), for comparisons without regard to case.
std::string FoldCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(LowerAscii(static_cast<char>(b)));
      continue;
    }
    if ((b & 0xE0) == 0xC0 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
      unsigned cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      // Latin-1 capitals move up by 0x20; every result stays below 0x800, so it is written back in
      // two bytes and the folded text keeps the byte length of the input.
      if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) {
        cp += 0x20;
      } else if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177)) {
        // In these ranges capitals and small letters alternate in pairs.
        cp |= 1u;  // even code points are the capitals here
      } else if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) {
        if (cp & 1u) ++cp;  // odd code points are the capitals here
      }
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
      ++i;
      continue;
    }
    // Lone continuation bytes and longer sequences are copied byte for byte, which keeps the
    // length equal.
    out.push_back(static_cast<char>(b));
  }
  return out;
}
}  // namespace uplxl_internal

void TmyStr::SL_Sort_RemoveDuplicate(std::vector<std::string>& sl) const {
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(sl.size());
  for (size_t i = 0; i < sl.size(); ++i) keys.emplace_back(FoldCase(sl[i]), i);
  // The stable sort keeps entries with equal folded keys in their input order, so of "Abc" and
  // "abc" the one that came first survives; order is bytewise on the folded text.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  out.reserve(sl.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0 && keys[i].first == keys[i - 1].first) continue;
    out.push_back(std::move(sl[keys[i].second]));
  }
  sl = std::move(out);
}

std::string Utf8UpperCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 32);
      continue;
    }
    // Only leads 0xC3 to 0xC5 with a continuation byte are decoded; all other bytes are copied as
    // they are.
    const bool twoBytes = (c == 0xC3 || c == 0xC4 || c == 0xC5) && i + 1 < s.size() &&
                          (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80;
    if (!twoBytes) {
      out += static_cast<char>(c);
      continue;
    }
    // With these leads cp lies in 0xC0..0x17F, the ranges the cases below cover.
    uint32_t cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[++i]) & 0x3Fu);
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) {
      cp -= 0x20;  // Latin-1: à..þ except ÷
    } else if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177)) {
      cp &= ~1u;  // pairs with the capital letter even
    } else if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) {
      if (cp % 2 == 0) --cp;  // pairs with the capital letter odd
    }
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// Texts of different lengths are never equal.
bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (uplxl_internal::LowerAscii(a[i]) != uplxl_internal::LowerAscii(b[i])) return false;
  return true;
}

size_t Utf8CharLength(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  size_t n;
  uint32_t cp;
  // Leads 0x80..0xC1 and from 0xF5 up are rejected with 0, as are truncated sequences and bad
  // continuation bytes.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1Fu;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0Fu;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07u;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const auto d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3Fu);
  }
  // The minimum per length rejects overlong forms: three bytes decoding to 0 fall below 0x800;
  // surrogates and values above 0x10FFFF are rejected too.
  const uint32_t least = n == 3 ? 0x800 : n == 4 ? 0x10000 : 0x80;
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

std::string SanitizeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    // Each rejected byte is replaced on its own by the three-byte sequence and scanning resumes at
    // the next byte, so one bad four-byte sequence can give several replacements.
    if (const size_t n = Utf8CharLength(s, i)) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

std::string AsciiLowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = uplxl_internal::LowerAscii(c);
  return out;
}

bool EndsWithAscii(std::string_view s, std::string_view ending) {
  // An empty ending always matches; comparison ignores ASCII case only.
  return s.size() >= ending.size() && SameTextAscii(s.substr(s.size() - ending.size()), ending);
}

size_t Utf8Chars(std::string_view s) {
  size_t n = 0;
  // Counts every byte that is not a continuation byte, so stray lead bytes count as characters.
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}
