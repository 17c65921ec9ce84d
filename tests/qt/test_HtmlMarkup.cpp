// The HTML label's mark-up read into runs.
#include <gtest/gtest.h>

#include "platform/HtmlMarkup.h"

namespace {

using Kind = HtmlRun::Kind;

std::vector<HtmlRun> Parse(const QString& html) {
  HtmlBaseStyle base;
  base.family = "Arial";
  base.pixels = 12;
  base.color = Qt::black;
  base.urlColor = Qt::blue;
  return ParseHtmlMarkup(html, base);
}

// The runs in short: text as itself, "|" a line end, ">N" an indent, "[N]" a picture.
std::string Outline(const std::vector<HtmlRun>& runs) {
  QString o;
  for (const HtmlRun& r : runs) {
    switch (r.kind) {
      case Kind::Text: o += r.text; break;
      case Kind::LineEnd: o += "|"; break;
      case Kind::Indent: o += ">" + QString::number(r.indent); break;
      case Kind::Image: o += "[" + QString::number(r.image) + "]"; break;
    }
  }
  return o.toStdString();
}

TEST(HtmlMarkup, StylesColoursLinksIndentsAndLines) {
  const auto runs = Parse(
      "<b>Tpp</b><ind x=\"50\">opis<br><FONT color=\"#FF0000\" size=\"12\" face=\"Tahoma\">x</FONT>"
      "<a href=\"hlp\">y<img \"idx:2\"></a>z");
  ASSERT_EQ(Outline(runs), "Tpp>50opis|xy[2]z|");  // a run ends at every tag
  EXPECT_TRUE(runs[0].font.bold);
  EXPECT_FALSE(runs[2].font.bold);
  const HtmlRun& x = runs[4];
  EXPECT_EQ(x.color, QColor(255, 0, 0));
  EXPECT_EQ(x.font.pixels, 16);  // 12 pt at 96 dpi
  EXPECT_EQ(x.font.family, "Tahoma");
  const HtmlRun& y = runs[5];
  EXPECT_EQ(y.href, "hlp");
  EXPECT_EQ(y.color, QColor(Qt::blue));
  EXPECT_TRUE(y.font.underline);
  EXPECT_EQ(y.font.pixels, 12);
  EXPECT_EQ(runs[6].href, "hlp");  // the picture belongs to the link
  EXPECT_EQ(runs[7].href, "");
  EXPECT_FALSE(runs[7].font.underline);
}

TEST(HtmlMarkup, NumbersBeyondWhatCanBeShownAreCut) {
  struct Case {
    const char* html;
    const char* outline;
  };
  const Case cases[] = {
      {"a<ind x=\"2147483647\">b", "a>16777215b|"},
      {"<ind x=\"99999999999\">b", ">16777215b|"},
      {"<ind x=\"-5\">b<ind=\"-99999999999\">", ">0b>0|"},
      {"<img \"idx:99999999999\">b<img \"idx:2147483647\">", "b[2147483647]|"},
  };
  for (const Case& c : cases) EXPECT_EQ(Outline(Parse(c.html)), c.outline) << c.html;
  static_assert(kHtmlMaxIndent == 16777215);

  const auto fonts = Parse("<font size=\"2147483647\">a</font><font size=\"3072\">b<br></font><font size=0>c");
  EXPECT_EQ(fonts[0].font.pixels, kHtmlMaxFontPixels);
  EXPECT_EQ(fonts[1].font.pixels, kHtmlMaxFontPixels);
  EXPECT_EQ(fonts[2].font.pixels, kHtmlMaxFontPixels);  // the line end keeps the font of its line
  EXPECT_EQ(fonts[3].font.pixels, 12);                  // size 0 is no size
}

// How tags and their attributes may be spelt: blanks around the slash, "="
// and the value, any letter case (also the long s of "ſize"), values quoted
// either way or bare, an unclosed quote taken with the value, an attribute
// only after a blank, the first one with a value.
TEST(HtmlMarkup, SpellingsOfTagsAndAttributes) {
  struct Case {
    const char* html;
    int pixels;  // of "x"
    QColor color;
    const char* family;
  };
  const Case cases[] = {
      {"<FONT SIZE = '18' CoLoR=#00FF00>x", 24, QColor(0, 255, 0), "Arial"},
      {"<font\tsize=\n\"9\" face='Liberation Sans'>x", 12, Qt::black, "Liberation Sans"},
      {"<font \xC5\xBFize=16>x", 21, Qt::black, "Arial"},
      {"<font fontsize=16 xcolor=#FF0000>x", 12, Qt::black, "Arial"},
      {"<font size= color=#FF0000>x", 12, QColor(255, 0, 0), "Arial"},  // size "color=#FF0000", no number
      {"<font size color=#0000FF size=8>x", 11, QColor(0, 0, 255), "Arial"},
      {"<font face=\"Tahoma>x", 12, Qt::black, "\"Tahoma"},
      {"< / font>x", 12, Qt::black, "Arial"},
  };
  for (const Case& c : cases) {
    const auto runs = Parse(QString::fromUtf8(c.html));
    ASSERT_FALSE(runs.empty()) << c.html;
    EXPECT_EQ(runs[0].text, "x") << c.html;
    EXPECT_EQ(runs[0].font.pixels, c.pixels) << c.html;
    EXPECT_EQ(runs[0].color, c.color) << c.html;
    EXPECT_EQ(runs[0].font.family, c.family) << c.html;
  }
  EXPECT_EQ(Outline(Parse("<IND = \"-x 25\">a<img IDX : 3><img idx:><img xidx:4><ind>b</ b>< /i>")), ">25a[3][4]b|");
}

TEST(HtmlMarkup, LineBreakEndsTheLineAlsoInsideAStrayBracket) {
  EXPECT_EQ(Outline(Parse("a < b\r\nc")), "a < b|c|");
  EXPECT_EQ(Outline(Parse("a <-x\ny> z")), "a <-x|y> z|");
  EXPECT_EQ(Outline(Parse("&lt;b&gt; &amp;amp;<xyz>\n")), "<b> &amp;||");
  EXPECT_EQ(Outline(Parse("")), "|");
}

}  // namespace
