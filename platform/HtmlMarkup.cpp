#include "platform/HtmlMarkup.h"

#include <QRegularExpression>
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

// An attribute of a tag body: name=value with the value quoted or bare.
// The patterns are compiled once per attribute name.
class Attribute {
 public:
  explicit Attribute(const QString& name)
      : value_("(?:^|\\s)" + name + "\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))",
               QRegularExpression::CaseInsensitiveOption),
        present_("(?:^|\\s)" + name + "\\s*=", QRegularExpression::CaseInsensitiveOption) {}

  bool In(const QString& body) const { return present_.match(body).hasMatch(); }

  // The value in body, empty if absent.
  QString Of(const QString& body) const {
    const auto m = value_.match(body);
    if (!m.hasMatch()) return {};
    for (int i = 1; i <= 3; ++i)
      if (m.capturedStart(i) >= 0) return m.captured(i);
    return {};
  }

 private:
  QRegularExpression value_;
  QRegularExpression present_;
};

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
  static const QRegularExpression tagName("^\\s*(/?)\\s*([A-Za-z]+)");
  static const QRegularExpression number("(-?\\d+)");
  static const QRegularExpression idx("idx\\s*:\\s*(\\d+)", QRegularExpression::CaseInsensitiveOption);
  static const Attribute color("color"), size("size"), face("face"), href("href");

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
      const auto m = tagName.match(body);
      if (!m.hasMatch()) {
        addPlain(QStringView(s).mid(i, end - i + 1));
        i = end + 1;
        continue;
      }
      addText(text);
      text.clear();
      const bool closing = !m.captured(1).isEmpty();
      const QString name = m.captured(2).toLower();
      const QString rest = body.mid(m.capturedEnd(0));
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
          const auto n = number.match(rest);
          if (n.hasMatch()) {
            HtmlRun r;
            r.kind = HtmlRun::Kind::Indent;
            r.indent = IndentOf(n.captured(1));
            runs.push_back(std::move(r));
          }
        }
      } else if (name == "a") {
        link = closing ? QString() : href.Of(rest);
      } else if (name == "img") {
        const auto n = idx.match(rest);
        bool ok = false;
        const int index = n.hasMatch() ? n.captured(1).toInt(&ok) : -1;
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
