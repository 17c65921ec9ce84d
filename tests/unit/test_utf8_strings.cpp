// String helpers on Polish (UTF-8) text and on large input.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "lib/uPLXL.h"

namespace {

TEST(Utf8Strings, CutsCountCharactersNotBytes) {
  struct Case {
    const char* s;
    int32_t n;
    const char* left;  // StrLeft(s, n)
    const char* rest;  // StrRestOf(s, n)
  };
  const Case cases[] = {
      {"żółw", 1, "ż", "żółw"},
      {"żółw", 2, "żó", "ółw"},
      {"żółw", 4, "żółw", "w"},
      {"żółw", 5, "żółw", ""},
      {"aęb", 2, "aę", "ęb"},
      {"zażółć gęślą jaźń", 6, "zażółć", "ć gęślą jaźń"},
      {"abc", 2, "ab", "bc"},
      {"", 1, "", ""},
      // a byte that begins no valid sequence is one character of its own
      {"\xFF"
       "ab",
       2,
       "\xFF"
       "a",
       "ab"},
      // a sequence cut short at the end of the text stays whole
      {"a\xC5", 2, "a\xC5", "\xC5"},
      {"a\xC5", 1, "a", "a\xC5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mystr.StrLeft(c.s, c.n), c.left) << c.s << " " << c.n;
    EXPECT_EQ(mystr.StrRestOf(c.s, c.n), c.rest) << c.s << " " << c.n;
  }
  EXPECT_EQ(mystr.StrLeft("żółw", 0), "");
  EXPECT_EQ(mystr.StrLeft("żółw", -3), "");
  EXPECT_EQ(mystr.StrRestOf("żółw", 0), "żółw");
  EXPECT_EQ(mystr.StrRestOf("żółw", -3), "żółw");
}

TEST(Utf8Strings, ReplaceIgnoresTheCaseOfPolishLetters) {
  struct Case {
    const char* s;
    const char* old;
    const char* out;
  };
  const Case cases[] = {
      {"ŻÓŁW i żółw", "żółw", "# i #"},
      {"ĄĆĘŁŃÓŚŹŻ", "ąćęłńóśźż", "#"},
      {"ąćęłńóśźż", "ĄĆĘŁŃÓŚŹŻ", "#"},
      {"Dla dla DLA", "dla", "# # #"},
      {"zażółć GĘŚLĄ jaźń", "gęślą", "zażółć # jaźń"},
      // different letters stay different: "ł" is not "l", "ż" is not "ź"
      {"łza lza", "lza", "łza #"},
      {"żaba źaba", "ŹABA", "żaba #"},
  };
  for (const Case& c : cases) EXPECT_EQ(mystr.MyStringReplace(c.s, c.old, "#"), c.out) << c.s << " / " << c.old;
}

// The removal as the helper promises it: the first occurrence, again and
// again, until none is left.
std::string DeleteByRepeatedSearch(const std::string& sub, std::string s) {
  if (sub.empty()) return s;
  for (size_t p = s.find(sub); p != std::string::npos; p = s.find(sub)) s.erase(p, sub.size());
  return s;
}

TEST(Utf8Strings, DeleteSubStringRemovesUntilNoneIsLeft) {
  struct Case {
    const char* sub;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"ab", "aabbx", "x"},     {"aa", "aaaaa", "a"},     {"", "abc", "abc"},     {"aba", "ababa", "ba"},
      {"abc", "aabcbc", ""},    {"xyz", "abc", "abc"},    {"ab", "", ""},         {"ą", "ąąbą", "b"},
      {"abab", "abababab", ""}, {"aab", "aaabbb", "abb"}, {"aab", "aaabb", "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(mystr.DeleteSubStringInString(c.sub, c.in), c.out) << c.sub << " " << c.in;

  // agrees with the repeated search on texts full of overlapping matches
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::string sub, in;
    const int subLen = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < subLen; ++i) sub.push_back(static_cast<char>('a' + rng() % 2));
    const int inLen = static_cast<int>(rng() % 24);
    for (int i = 0; i < inLen; ++i) in.push_back(static_cast<char>('a' + rng() % 2));
    ASSERT_EQ(mystr.DeleteSubStringInString(sub, in), DeleteByRepeatedSearch(sub, in)) << sub << " " << in;
  }
}

}  // namespace
