// The mark-up of the HTML label, read into runs: pieces of text of one
// style, pictures of the image list, indents and line ends, in the order they
// are laid out. No widgets and no font metrics: the label measures and places
// the runs (platform/HtmlLabel).
//
// Tags: <b>, <i>, <u>, <s> (<strike>), <br>, <FONT color="#RRGGBB" size="N"
// face="..."> (size in points at 96 dpi; colours also as $00BBGGRR or by
// name), the indent tag (<ind x="50">, <ind="200">, <ind = "50">), links
// <a href="..."> and pictures <img "idx:N">. Tag names are case-insensitive;
// unknown tags are skipped and end the text before them. Blanks are kept as
// written; a line break in the text ends the line like <br>.
#pragma once

#include <QColor>
#include <QString>
#include <vector>

// Pixel height of a font of pt points on a 96 dpi screen.
int PointsToPixels(int pt);

// The font of a run.
struct HtmlFont {
  QString family;
  int pixels = 12;
  bool bold = false;
  bool italic = false;
  bool underline = false;  // also every link
  bool strikeOut = false;
  bool operator==(const HtmlFont&) const = default;
};

// What the text starts with: the label's own font and colours.
struct HtmlBaseStyle {
  QString family;
  int pixels = 12;
  bool bold = false;
  bool italic = false;
  QColor color = Qt::black;
  QColor urlColor = Qt::blue;  // the colour of link text
};

struct HtmlRun {
  enum class Kind {
    Text,    // text: characters of one font and colour (entities decoded, never empty)
    Image,   // image: an index into the label's image list
    Indent,  // indent: the text goes on at this many pixels from the left
    LineEnd  // the end of a line; font: what an empty line is as high as
  };
  Kind kind = Kind::Text;
  QString text;
  int image = -1;
  int indent = 0;
  HtmlFont font;
  QColor color;
  QString href;  // the link a text or picture belongs to, empty outside links
};

// An indent or a font beyond these could never be shown (no widget is wider
// than 2^24 - 1 pixels); larger values in the mark-up are cut to them, which
// keeps every position the layout adds up far from the end of an int.
constexpr int kHtmlMaxIndent = (1 << 24) - 1;
constexpr int kHtmlMaxFontPixels = 4096;

// The runs of html; the last run is always a line end.
std::vector<HtmlRun> ParseHtmlMarkup(const QString& html, const HtmlBaseStyle& base);
