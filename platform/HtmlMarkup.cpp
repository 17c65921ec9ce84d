#include "platform/HtmlMarkup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

int PointsToPixels(int pt) { return static_cast<int>(std::lround(pt * 96.0 / 72.0)); }

namespace {

QString DecodeEntities(const QString& s) {
  if (!s.contains('&')) return s;
  QString r = s;
  r.replace("&nbsp;", " ", Qt::CaseInsensitive);
  r.replace("&lt;", "<", Qt::CaseInsensitive);
  r.replace("&gt;", ">", Qt::CaseInsensitive);
  r.replace("&quot;", "\"", Qt::CaseInsensitive);
  r.replace("&amp;", "&", Qt::CaseInsensitive);
  return r;
}

// The blanks of the mark-up: ASCII white space.
bool Blank(QChar c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool Digit(QChar c) { return c >= '0' && c <= '9'; }

qsizetype SkipBlanks(QStringView s, qsizetype i) {
  while (i < s.size() && Blank(s[i])) ++i;
  return i;
}

// The word at i in any letter case (with the long s and the Kelvin sign,
// which fold to s and k); name is lower-case ASCII.
bool WordAt(QStringView s, qsizetype i, QLatin1StringView name) {
  if (s.size() - i < name.size()) return false;
  for (qsizetype k = 0; k < name.size(); ++k) {
    const char16_t c = s[i + k].unicode();
    const char16_t n = static_cast<char16_t>(name[k].unicode());
    const char16_t lower = c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + 32) : c;
    if (lower != n && !(n == 's' && c == 0x17F) && !(n == 'k' && c == 0x212A)) return false;
  }
  return true;
}

// An attribute of a tag body: name=value with the value quoted or bare,
// after a blank or at the start; the first one that has a value counts.
class Attribute {
 public:
  explicit Attribute(QLatin1StringView name) : name_(name) {}

  // "name=" stands in body, with a value or without.
  bool In(QStringView body) const {
    for (qsizetype i = 0; (i = Next(body, i)) >= 0; ++i)
      if (AfterEquals(body, i) >= 0) return true;
    return false;
  }

  // The value in body, empty if absent.
  QString Of(QStringView body) const {
    for (qsizetype i = 0; (i = Next(body, i)) >= 0; ++i) {
      qsizetype v = AfterEquals(body, i);
      if (v < 0) continue;
      v = SkipBlanks(body, v);
      if (v >= body.size()) continue;
      const QChar quote = body[v];
      if (quote == '"' || quote == '\'') {
        const qsizetype end = body.indexOf(quote, v + 1);
        if (end >= 0) return body.mid(v + 1, end - v - 1).toString();
      }
      qsizetype end = v;
      while (end < body.size() && !Blank(body[end]) && body[end] != '>') ++end;
      if (end > v) return body.mid(v, end - v).toString();
    }
    return {};
  }

 private:
  // The next place from i where the name starts after a blank or at the
  // start, -1 for none.
  qsizetype Next(QStringView body, qsizetype i) const {
    for (; i < body.size(); ++i)
      if ((i == 0 || Blank(body[i - 1])) && WordAt(body, i, name_)) return i;
    return -1;
  }
  // Where the value may start after "name =" at i, -1 without "=".
  qsizetype AfterEquals(QStringView body, qsizetype i) const {
    i = SkipBlanks(body, i + name_.size());
    return i < body.size() && body[i] == '=' ? i + 1 : -1;
  }

  QLatin1StringView name_;
};

// The first whole number of text ("-?digits"), empty for none.
QString FirstNumber(QStringView text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype from = i;
    if (text[i] == '-' && i + 1 < text.size() && Digit(text[i + 1])) ++i;
    if (!Digit(text[i])) continue;
    while (i < text.size() && Digit(text[i])) ++i;
    return text.mid(from, i - from).toString();
  }
  return {};
}

// The digits of the first "idx : digits" in text (any letter case), empty
// for none.
QString ImageIndex(QStringView text) {
  for (qsizetype i = 0; i + 3 <= text.size(); ++i) {
    if (!WordAt(text, i, QLatin1StringView("idx"))) continue;
    qsizetype k = SkipBlanks(text, i + 3);
    if (k >= text.size() || text[k] != ':') continue;
    k = SkipBlanks(text, k + 1);
    const qsizetype from = k;
    while (k < text.size() && Digit(text[k])) ++k;
    if (k > from) return text.mid(from, k - from).toString();
  }
  return {};
}

// The tag's name of a tag body ("  / b" is a closing b): false when the
// body starts with no letter after the blanks and the slash; end: where the
// name ends.
bool TagName(QStringView body, bool& closing, QString& name, qsizetype& end) {
  qsizetype i = SkipBlanks(body, 0);
  closing = i < body.size() && body[i] == '/';
  if (closing) i = SkipBlanks(body, i + 1);
  const qsizetype from = i;
  while (i < body.size() && ((body[i] >= 'a' && body[i] <= 'z') || (body[i] >= 'A' && body[i] <= 'Z'))) ++i;
  if (i == from) return false;
  name = body.mid(from, i - from).toString().toLower();
  end = i;
  return true;
}

QColor ParseColor(const QString& v) {
  QString s = v.trimmed();
  if (s.startsWith("cl", Qt::CaseInsensitive)) s = s.mid(2);  // clRed, clBlue...
  if (s.startsWith('$')) {                                    // $00BBGGRR
    bool ok = false;
    const uint32_t t = s.mid(1).toUInt(&ok, 16);
    if (ok) return QColor(t & 0xFF, (t >> 8) & 0xFF, (t >> 16) & 0xFF);
    return {};
  }
  return QColor(s.startsWith('#') ? s : s.toLower());
}

// The indent of "-?digits", cut to 0..kHtmlMaxIndent (also when the number
// does not fit an int).
int IndentOf(const QString& number) {
  bool ok = false;
  const int v = number.toInt(&ok);
  if (!ok) return number.startsWith('-') ? 0 : kHtmlMaxIndent;
  return std::clamp(v, 0, kHtmlMaxIndent);
}

// Pixels of a font of pt points, pt > 0, at most kHtmlMaxFontPixels.
int FontPixelsOf(int pt) {
  constexpr int kMaxPoints = kHtmlMaxFontPixels * 72 / 96;
  return std::min(PointsToPixels(std::min(pt, kMaxPoints)), kHtmlMaxFontPixels);
}

struct FontState {
  QString family;
  int pixels = 12;
  QColor color;
};

}  // namespace

std::vector<HtmlRun> ParseHtmlMarkup(const QString& html, const HtmlBaseStyle& base) {
  static const Attribute color(QLatin1StringView("color")), size(QLatin1StringView("size")),
      face(QLatin1StringView("face")), href(QLatin1StringView("href"));

  std::vector<HtmlRun> runs;
  std::vector<FontState> fonts{{base.family, base.pixels, base.color}};
  int bold = 0, italic = 0, underline = 0, strike = 0;
  QString link;
  QString text;  // plain text not yet made a run

  auto currentFont = [&]() {
    HtmlFont f;
    f.family = fonts.back().family;
    f.pixels = fonts.back().pixels;
    f.bold = bold > 0 || base.bold;
    f.italic = italic > 0 || base.italic;
    f.underline = underline > 0 || !link.isEmpty();
    f.strikeOut = strike > 0;
    return f;
  };
  auto addText = [&](const QString& raw) {
    const QString t = DecodeEntities(raw);
    if (t.isEmpty()) return;
    HtmlRun r;
    r.kind = HtmlRun::Kind::Text;
    r.text = t;
    r.font = currentFont();
    r.color = link.isEmpty() ? fonts.back().color : base.urlColor;
    r.href = link;
    runs.push_back(std::move(r));
  };
  auto endLine = [&]() {
    HtmlRun r;
    r.kind = HtmlRun::Kind::LineEnd;
    r.font = currentFont();
    runs.push_back(std::move(r));
  };
  // plain text: a line break ends the line wherever it stands, also inside
  // a bracket that is not a tag
  auto addPlain = [&](QStringView plain) {
    for (const QChar c : plain) {
      if (c == '\n') {
        addText(text);
        text.clear();
        endLine();
      } else if (c != '\r') {
        text += c;
      }
    }
  };
  // counts nested opening tags; a closing tag without an opening one is ignored
  auto nest = [](int& depth, bool closing) { depth += closing ? (depth > 0 ? -1 : 0) : 1; };

  const QString& s = html;
  qsizetype i = 0;
  while (i < s.size()) {
    const QChar c = s[i];
    if (c == '<') {
      const qsizetype end = s.indexOf('>', i + 1);
      if (end < 0) {  // an unclosed bracket is plain text
        addPlain(QStringView(s).mid(i));
        break;
      }
      const QString body = s.mid(i + 1, end - i - 1);
      bool closing = false;
      QString name;
      qsizetype nameEnd = 0;
      if (!TagName(body, closing, name, nameEnd)) {
        addPlain(QStringView(s).mid(i, end - i + 1));
        i = end + 1;
        continue;
      }
      addText(text);
      text.clear();
      const QString rest = body.mid(nameEnd);
      if (name == "br") {
        endLine();
      } else if (name == "b") {
        nest(bold, closing);
      } else if (name == "i") {
        nest(italic, closing);
      } else if (name == "u") {
        nest(underline, closing);
      } else if (name == "s" || name == "strike") {
        nest(strike, closing);
      } else if (name == "font") {
        if (closing) {
          if (fonts.size() > 1) fonts.pop_back();
        } else {
          FontState st = fonts.back();
          if (color.In(rest)) {
            const QColor col = ParseColor(color.Of(rest));
            if (col.isValid()) st.color = col;
          }
          if (size.In(rest)) {
            bool ok = false;
            const int pt = size.Of(rest).toInt(&ok);
            if (ok && pt > 0) st.pixels = FontPixelsOf(pt);
          }
          if (face.In(rest)) {
            const QString f = face.Of(rest);
            if (!f.isEmpty()) st.family = f;
          }
          fonts.push_back(st);
        }
      } else if (name == "ind") {
        if (!closing) {
          const QString n = FirstNumber(rest);
          if (!n.isEmpty()) {
            HtmlRun r;
            r.kind = HtmlRun::Kind::Indent;
            r.indent = IndentOf(n);
            runs.push_back(std::move(r));
          }
        }
      } else if (name == "a") {
        link = closing ? QString() : href.Of(rest);
      } else if (name == "img") {
        const QString n = ImageIndex(rest);
        bool ok = false;
        const int index = n.isEmpty() ? -1 : n.toInt(&ok);
        if (ok) {  // an index beyond an int cannot be in the list
          HtmlRun r;
          r.kind = HtmlRun::Kind::Image;
          r.image = index;
          r.href = link;
          runs.push_back(std::move(r));
        }
      }
      i = end + 1;
      continue;
    }
    addPlain(QStringView(s).mid(i, 1));
    ++i;
  }
  addText(text);
  endLine();
  return runs;
}
