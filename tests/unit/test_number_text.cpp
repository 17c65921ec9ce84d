// Numbers as pasted and exported: blanks around them and digit groups.
#include <gtest/gtest.h>

#include "lib/number_text.h"

namespace {

TEST(NumberText, BlanksAroundAndDigitGroupsGo) {
  const std::pair<const char*, const char*> cases[] = {
      {"  7 ", "7"},
      {"480\n", "480"},
      {"45\r\n", "45"},
      {"\t12\t", "12"},
      {"1 440", "1440"},
      {"11 469", "11469"},
      {"1 234 567", "1234567"},
      {"-1 440", "-1440"},
      {"1\xC2\xA0"
       "440",
       "1440"},  // no-break space
      {"1\xE2\x80\xAF"
       "440,5",
       "1440,5"},  // narrow no-break space, decimal comma
      {"12 345.75", "12345.75"},
      {"\xC2\xA0"
       "9 375\xE2\x80\xAF",
       "9375"},
      // not groups of three: left for the number parser to refuse
      {"1 44", "1 44"},
      {"1 4400", "1 4400"},
      {"1234 567", "1234 567"},
      {"1 440 5", "1 440 5"},
      {"1  440", "1  440"},
      {"abc", "abc"},
      {"", ""},
      {" ", ""},
      {"2,5", "2,5"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(UngroupedNumber(in), out) << '"' << in << '"';
}

}  // namespace
