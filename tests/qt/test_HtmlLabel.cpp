// Layout, painting and links of the HTML label.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "platform/HtmlLabel.h"

namespace {

const HtmlLabel::Piece* PieceWith(const HtmlLabel& l, const QString& text) {
  for (const auto& p : l.pieces())
    if (p.text == text) return &p;
  return nullptr;
}

// Checks that the label takes exactly textWidth() by textHeight() as its size. Height grows by one
// line height for each "<br>", "<BR>" or "\n", while width follows the widest line: three lines of
// "abc" keep the one-line width and triple the height.
TEST(HtmlLabel, SizesItselfToItsText) {
  HtmlLabel l;
  l.setHtmlText("abc");
  const QSize one = l.size();
  EXPECT_GT(one.width(), 0);
  EXPECT_EQ(one, QSize(l.textWidth(), l.textHeight()));
  l.setHtmlText("abcabc");
  EXPECT_GT(l.width(), one.width());
  EXPECT_EQ(l.height(), one.height());
  l.setHtmlText("abc<br>abc<BR>abc");
  EXPECT_EQ(l.width(), one.width());
  EXPECT_EQ(l.height(), 3 * one.height());
  l.setHtmlText("abc\nabc");  // a line break in the text starts a line too
  EXPECT_EQ(l.height(), 2 * one.height());
  // Points become pixels at 96 dpi: 15 × 96 / 72 = 20.
  l.setFontPoints(15);
  EXPECT_EQ(l.font().pixelSize(), 20);
  EXPECT_GT(l.height(), 2 * one.height());
}

TEST(HtmlLabel, IndentTagPlacesTheTextAtX) {
  // Four spellings of the indent tag must give the same layout: with "x=", without it, with blanks
  // around "=", and in upper case.
  for (const QString& tag :
       {QString("<ind x=\"50\">"), QString("<ind=\"50\">"), QString("<ind = \"50\">"), QString("<IND x=\"50\">")}) {
    SCOPED_TRACE(tag.toStdString());
    HtmlLabel l;
    // Each indent starts its piece at x = 50 on its own line, so the width is 50 plus the wider of
    // the two pieces.
    l.setHtmlText("<b>Tpp</b>" + tag + "opis<br>X" + tag + "drugi");
    const auto* a = PieceWith(l, "opis");
    const auto* b = PieceWith(l, "drugi");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->rect.x(), 50);
    EXPECT_EQ(b->rect.x(), 50);
    EXPECT_GT(b->rect.y(), a->rect.y());
    EXPECT_EQ(l.width(), 50 + std::max(a->rect.width(), b->rect.width()));
  }
  HtmlLabel l;
  // The indent is an absolute x, not an offset from the text before it, and the blank after the
  // tag stays in the piece " B".
  l.setHtmlText("A<ind=\"200\"> B");
  EXPECT_EQ(PieceWith(l, " B")->rect.x(), 200);
}

TEST(HtmlLabel, FontTagSetsColourAndSizeAndKeepsBlanks) {
  HtmlLabel l;
  l.setFontPixels(12);
  l.setHtmlText("<FONT color=\"#FF0000\" size=\"12\"><B>Niespójne dane</B></FONT>  suma <i>x</i><u>y</u>");
  const auto* warn = PieceWith(l, "Niespójne dane");
  const auto* rest = PieceWith(l, "  suma ");
  ASSERT_TRUE(warn && rest);
  EXPECT_EQ(warn->color, QColor(255, 0, 0));
  EXPECT_EQ(warn->font.pixelSize(), 16);  // 12 pt at 96 dpi
  EXPECT_TRUE(warn->font.bold());
  EXPECT_EQ(rest->color, QColor(Qt::black));
  EXPECT_EQ(rest->font.pixelSize(), 12);
  EXPECT_FALSE(rest->font.bold());
  // QRect::right() is x + width − 1, so this checks that the next piece starts on the very next
  // pixel, with no gap.
  EXPECT_EQ(rest->rect.x(), warn->rect.right() + 1);
  EXPECT_TRUE(PieceWith(l, "x")->font.italic());
  EXPECT_TRUE(PieceWith(l, "y")->font.underline());
  // Both pieces stand on one baseline.
  EXPECT_EQ(warn->baseline, rest->baseline);

  // Painted: red pixels inside the warning, none outside the text, and the
  // background stays as it was (the label paints none).
  QImage img(l.size(), QImage::Format_RGB32);
  // The fill is green so that unpainted pixels can be told apart from both black text and the red
  // warning.
  img.fill(QColor(0, 200, 0));
  l.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  int red = 0, redOutside = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      // The loose thresholds still count antialiased edge pixels as red.
      const bool isRed = c.red() > 200 && c.green() < 80 && c.blue() < 80;
      if (isRed) (warn->rect.contains(x, y) ? red : redOutside)++;
    }
  EXPECT_GT(red, 20);
  EXPECT_EQ(redOutside, 0);
  EXPECT_EQ(img.pixelColor(img.width() - 1, 0), QColor(0, 200, 0));
  // Unquoted size and a base colour.
  l.setFontColor(Qt::white);
  // The unquoted size 8 pt is 8 × 96 / 72 ≈ 10.67 px, shown as 11. The base colour from
  // setFontColor applies to text outside any font tag.
  l.setHtmlText("<font size=8>m</font>n");
  EXPECT_EQ(PieceWith(l, "m")->font.pixelSize(), 11);
  EXPECT_EQ(PieceWith(l, "n")->color, QColor(Qt::white));
}

TEST(HtmlLabel, LinksReportTheirNames) {
  HtmlLabel l;
  l.setHtmlText("Zobacz <a href=\"hlp1\">pomoc</a> lub <A HREF=\"http://x.y/z\">stronę</A>.");
  QSignalSpy spy(&l, &HtmlLabel::anchorClicked);
  const auto* link = PieceWith(l, "pomoc");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->href, "hlp1");
  EXPECT_EQ(link->color, l.urlColor());
  EXPECT_TRUE(link->font.underline());
  // The "." after the closing tag has no href, so "</A>" ends the link.
  EXPECT_EQ(PieceWith(l, ".")->href, "");
  QTest::mouseClick(&l, Qt::LeftButton, {}, link->rect.center());
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toString(), "hlp1");
  // AnchorRect looks a link up by its href, which is kept exactly as written, scheme included.
  QTest::mouseClick(&l, Qt::LeftButton, {}, l.AnchorRect("http://x.y/z").center());
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(1).at(0).toString(), "http://x.y/z");
  // Text outside links does nothing.
  QTest::mouseClick(&l, Qt::LeftButton, {}, PieceWith(l, "Zobacz ")->rect.center());
  EXPECT_EQ(spy.count(), 2);
  // AnchorAt returns an empty string for a point over plain text.
  EXPECT_EQ(l.AnchorAt(PieceWith(l, " lub ")->rect.center()), "");
}

TEST(HtmlLabel, PicturesComeFromTheImageList) {
  QPixmap a(16, 16), b(20, 30);
  a.fill(Qt::red);
  b.fill(Qt::blue);
  HtmlLabel l;
  l.setImages({a, b});
  // An image tag is read with or without "src=". Index 7 lies outside the two pixmaps, so it
  // yields no piece at all.
  l.setHtmlText("<img \"idx:1\">x<IMG src=\"idx:0\"><img \"idx:7\">");
  std::vector<std::pair<int, QRect>> pics;
  for (const auto& p : l.pieces())
    if (p.image >= 0) pics.emplace_back(p.image, p.rect);
  ASSERT_EQ(pics.size(), 2u);  // index 7 is not in the list
  EXPECT_EQ(pics[0].first, 1);
  // The first picture sits at the origin with pixmap b's 20×30 size, and it alone makes the line
  // at least 30 high.
  EXPECT_EQ(pics[0].second, QRect(0, 0, 20, 30));
  EXPECT_EQ(pics[1].first, 0);
  EXPECT_GE(l.height(), 30);
  QImage img(l.size(), QImage::Format_RGB32);
  img.fill(Qt::white);
  l.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::blue));
  EXPECT_EQ(img.pixelColor(pics[1].second.center()), QColor(Qt::red));
}

TEST(HtmlLabel, UnknownTagsAreSkippedAndStrayBracketsKept) {
  HtmlLabel l;
  // The unknown tag is dropped and "&amp;" is decoded, while a "<" followed by a blank stays as
  // text.
  l.setHtmlText("a<xyz>b &amp; c < d");
  QString all;
  for (const auto& p : l.pieces()) all += p.text;
  EXPECT_EQ(all, "ab & c < d");
}

}  // namespace

namespace {

// An indent of INT_MAX is cut to kHtmlMaxIndent, so adding the piece width to it cannot overflow
// the text width.
TEST(HtmlLabel, IndentBeyondAnyWidgetIsCutNotOverflowed) {
  HtmlLabel l;
  l.setAutoSizing(false);
  l.setHtmlText("a<ind x=\"2147483647\">b");
  const auto* b = PieceWith(l, "b");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->rect.x(), kHtmlMaxIndent);
  EXPECT_EQ(l.textWidth(), kHtmlMaxIndent + b->rect.width());
}

}  // namespace
