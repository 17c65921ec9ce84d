// String helpers of the utility unit. TmyStr::MyFormatFloat is defined with
// the number pictures in uPLXL_Numbers.cpp, the rest in uPLXL_Strings.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TmyStr {
 public:
  // aValue in the picture aFormat, leading blanks removed (defined in
  // uPLXL_Numbers.cpp).
  std::string MyFormatFloat(std::string_view aFormat, double aValue) const;
  // Every occurrence of old replaced by new, letter case ignored in the search
  // (ASCII and the Latin letters of U+00C0..U+017F, Polish ones among them).
  std::string MyStringReplace(std::string_view str, std::string_view oldPattern, std::string_view newPattern) const;
  // The part of S after the first SubStr; empty when SubStr does not occur.
  std::string StrAfter(std::string_view SubStr, std::string_view S) const;
  // The part of S before the first SubStr; S whole when it does not occur.
  std::string StrBefore(std::string_view SubStr, std::string_view S) const;
  std::string BezSpacji(std::string_view InputString) const;
  std::string BezSpacjiZLewej(std::string_view InputString) const;
  std::string BezSpacjiZPrawej(std::string_view InputString) const;

  // str_true when state, else str_false.
  std::string iff(bool state, std::string_view str_false, std::string_view str_true) const;
  // Every CR and LF becomes a blank.
  std::string DeleteLineBreaks(std::string_view S) const;
  // substring removed again and again (the first occurrence each time) until
  // it no longer occurs; linear time.
  std::string DeleteSubStringInString(std::string_view substring, std::string_view InputString) const;
  // The characters up to the first blank after the leading blanks.
  std::string FirstWord(std::string_view s) const;
  // Words separated by blanks or by ds.
  int32_t WordInString(std::string_view s, char ds) const;
  bool IsCharInString(char c, std::string_view S) const;
  int32_t CountCharInStr(char c, std::string_view S) const;
  // s without trailing blanks, and without its last character when that is
  // znak and at least two characters are left.
  std::string WywalOstatniZnak(std::string_view s, char znak) const;
  // S from character N (1-based) to the end; the first Count characters.
  // Characters are UTF-8 sequences; a byte that begins none is one character.
  std::string StrRestOf(std::string_view S, int32_t N) const;
  std::string StrLeft(std::string_view S, int32_t Count) const;
  // s repeated c times (nothing for c <= 0).
  std::string stringof(std::string_view s, int32_t c) const;
  // Digits "0"-"9" only (the name is historical).
  bool CharIsAlpha(char C) const;
  bool StrIsAlpha(std::string_view S) const;
  // Not empty, digits, "." and "," only.
  bool StrIsRealAlpha(std::string_view S) const;
  bool CharIsHex(char C) const;
  bool StrIsHex(std::string_view S) const;
  // sdest := the first min(acount, size) lines of ssource.
  void SL_copylines(const std::vector<std::string>& ssource, std::vector<std::string>& sdest, int32_t acount) const;
  // Sorted without regard to letter case, duplicates (in that sense) dropped;
  // the first of equal lines stays.
  void SL_Sort_RemoveDuplicate(std::vector<std::string>& sl) const;
};

// Upper case of UTF-8 text: ASCII, Latin-1 and Latin Extended-A letters (all
// of Polish); other characters and bytes stay as they are.
std::string Utf8UpperCase(std::string_view s);

// Equal without regard to the case of ASCII letters.
bool SameTextAscii(std::string_view a, std::string_view b);
// ASCII letters to lower case; every other byte as it is.
std::string AsciiLowerCase(std::string_view s);
// s ends with ending, ASCII letters of either case ("x.SVG" ends with ".svg").
bool EndsWithAscii(std::string_view s, std::string_view ending);
// The characters of UTF-8 text: the bytes that start one.
size_t Utf8Chars(std::string_view s);

// The length of the well-formed UTF-8 character at s[i] (1 for ASCII); 0 when
// the bytes there are not one (overlong forms, surrogates and code points
// above U+10FFFF are not).
size_t Utf8CharLength(std::string_view s, size_t i);

// Valid UTF-8 stays as it is; every invalid byte becomes U+FFFD, so that
// damaged or foreign bytes cannot break a text built from them.
std::string SanitizeUtf8(std::string_view s);
