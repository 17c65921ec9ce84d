// INI documents: reading values, editing one key in place, number texts.
#include <gtest/gtest.h>

#include "lib/PlxIniFile.h"

namespace {

TEST(IniText, Integers) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  const Case cases[] = {
      {"12", true, 12},
      {" -7 ", true, -7},
      {"0x1F", true, 31},
      {"0XfF", true, 255},
      {"0xFFFFFFFF", true, -1},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"0x123456789", false, 0},
      {"12a", false, 0},
      {"", false, 0},
      {"1.5", false, 0},
      {"$10", false, 0},
      {"0x", false, 0},
  };
  for (const Case& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(ini_text::ParseInt32(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(IniText, Decimals) {
  double v = 0;
  EXPECT_TRUE(ini_text::ParseDouble("2.35", v));
  EXPECT_EQ(v, 2.35);
  EXPECT_TRUE(ini_text::ParseDouble(" 1e3 ", v));
  EXPECT_EQ(v, 1000.0);
  EXPECT_FALSE(ini_text::ParseDouble("2,5", v));
  EXPECT_FALSE(ini_text::ParseDouble("nan", v));
  EXPECT_FALSE(ini_text::ParseDouble("inf", v));
  EXPECT_FALSE(ini_text::ParseDouble("", v));
  EXPECT_EQ(ini_text::FloatToStr(2.0), "2");
  EXPECT_EQ(ini_text::FloatToStr(2.35), "2.35");
  EXPECT_EQ(ini_text::FloatToStr(0.1), "0.1");
  EXPECT_EQ(ini_text::FloatToStr(999999), "999999");
  EXPECT_EQ(ini_text::FloatToStr(1.0 / 3.0), "0.333333333333333");
}

TEST(IniDocument, FindAndSet) {
  IniDocument doc;
  doc.Parse("[A]\nk=1\n; k=9\n[b]\nK = two words \n[a]\nk=3\n");
  std::string v;
  ASSERT_TRUE(doc.Find("a", "K", v));
  EXPECT_EQ(v, "1");  // the first section of that name
  ASSERT_TRUE(doc.Find("B", "k", v));
  EXPECT_EQ(v, "two words");
  EXPECT_FALSE(doc.Find("c", "k", v));
  EXPECT_TRUE(doc.SectionExists("B"));

  doc.Set("b", "k", "x");
  doc.Set("b", "new", "y");
  doc.Set("c", "z", "1");
  EXPECT_EQ(doc.Text(), "[A]\nk=1\n; k=9\n[b]\nK=x\nnew=y\n[a]\nk=3\n[c]\nz=1\n");
}

TEST(IniDocument, InsertsAfterTheLastLineOfTheSection) {
  IniDocument doc;
  doc.Parse("[s]\na=1\n\n[t]\nb=2");
  doc.Set("s", "c", "3");
  EXPECT_EQ(doc.Text(), "[s]\na=1\nc=3\n\n[t]\nb=2");
}

TEST(IniDocument, TextComesBackByteForByteWithOnlyTheChangedLines) {
  struct Case {
    const char* text;
    const char* afterSet;  // after Set("b0", "tz", "9") and Set("b0", "new", "1")
  };
  const Case cases[] = {
      // a byte-order mark, Windows line ends and comments of a hand-edited file
      {"\xEF\xBB\xBF; zestawy\r\n[b0]\r\ntz=480\r\n# uwaga\r\n\r\n",
       "\xEF\xBB\xBF; zestawy\r\n[b0]\r\ntz=9\r\n# uwaga\r\nnew=1\r\n\r\n"},
      // mixed line ends: each line keeps its own, new lines take the first line's
      {"[b0]\ntz=480\r\nx=1\n", "[b0]\ntz=9\r\nx=1\nnew=1\n"},
      {"[b0]\r\ntz=480\nx=1", "[b0]\r\ntz=9\nx=1\r\nnew=1"},
      // no final line end: the file still has none afterwards
      {"[b0]\ntz=480", "[b0]\ntz=9\nnew=1"},
      {"[x]\r\nk=v", "[x]\r\nk=v\r\n[b0]\r\ntz=9\r\nnew=1\r\n"},
      {"", "[b0]\ntz=9\nnew=1\n"},
      {"\xEF\xBB\xBF", "\xEF\xBB\xBF[b0]\ntz=9\nnew=1\n"},
      // lines that are neither sections nor keys stay as they are
      {"junk line\n[b0]\n  tz = 480  \n=x\n[", "junk line\n[b0]\ntz=9\n=x\n[\nnew=1"},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    IniDocument doc;
    doc.Parse(text);
    EXPECT_EQ(doc.Text(), text);
    doc.Set("b0", "tz", "9");
    doc.Set("b0", "new", "1");
    EXPECT_EQ(doc.Text(), c.afterSet) << c.text;
  }
}

TEST(IniDocument, LineBreaksInAValueCannotAddLines) {
  IniDocument doc;
  doc.Parse("[b0]\ntz=1\n[b1]\ntz=2\n");
  doc.Set("b0", "tz", "3\n[b1]\ntz=666");
  IniDocument reread;  // as the file reads back
  reread.Parse(doc.Text());
  std::string v;
  ASSERT_TRUE(reread.Find("b1", "tz", v));
  EXPECT_EQ(v, "2");
  EXPECT_EQ(reread.Sections().size(), 2u);
}

}  // namespace
