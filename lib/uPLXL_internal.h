// Helpers shared by the source files of lib/; not part of its interface:
// nothing outside lib/*.cpp includes this.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace uplxl_internal {

// ASCII letters to lower case; every other byte unchanged.
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes of the UTF-8 character at s[i] (i < s.size()); a byte that begins
// no complete, well-formed sequence counts as one character of its own
// (uPLXL_Strings.cpp).
size_t Utf8Length(std::string_view s, size_t i);
// Bytes of the first chars characters of s (all of s when it has fewer).
size_t Utf8Offset(std::string_view s, size_t chars);

// Lower case of ASCII and of the Latin letters of U+00C0..U+017F
// (uPLXL_Strings.cpp).
std::string FoldCase(std::string_view s);

// The picture "00" (or "0000" with width 4) of an integer (uPLXL_Dates.cpp).
std::string Pad(int64_t v, int width);

}  // namespace uplxl_internal
