#include "platform/HtmlLabel.h"

#include "platform/PlxFont.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cmath>

int PointsToPixels(int pt) { return static_cast<int>(std::lround(pt * 96.0 / 72.0)); }

namespace {

struct FontState {
  QString family;
  int px = 12;
  QColor color;
};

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

// Attribute value of name in a tag body (quoted or bare), empty if absent.
QString Attr(const QString& body, const QString& name) {
  const QRegularExpression re("(?:^|\\s)" + name + "\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))",
                              QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(body);
  if (!m.hasMatch()) return {};
  for (int i = 1; i <= 3; ++i)
    if (m.capturedStart(i) >= 0) return m.captured(i);
  return {};
}

bool HasAttr(const QString& body, const QString& name) {
  const QRegularExpression re("(?:^|\\s)" + name + "\\s*=", QRegularExpression::CaseInsensitiveOption);
  return re.match(body).hasMatch();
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

}  // namespace

THTMLabel::THTMLabel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setMouseTracking(true);
  setFont(Arial(12));
  InstallHtmlLabelAccessibility();
  relayout();
}

void THTMLabel::setHTMLText(const QString& html) {
  html_ = html;
  relayout();
  NotifyHtmlLabelText(this);
}

void THTMLabel::setFontPoints(int pt) { setFontPixels(PointsToPixels(pt)); }

void THTMLabel::setFontPixels(int px) {
  QFont f = font();
  f.setPixelSize(std::max(1, px));
  setFont(f);  // relayout through the font change event
  relayout();
}

void THTMLabel::setFontFamily(const QString& family) {
  QFont f = font();
  f.setFamily(family);
  setFont(f);
  relayout();
}

void THTMLabel::setFontColor(const QColor& c) {
  fontColor_ = c;
  relayout();
}

void THTMLabel::setUrlColor(const QColor& c) {
  urlColor_ = c;
  relayout();
}

void THTMLabel::setImages(const QList<QPixmap>& images) {
  images_ = images;
  relayout();
}

void THTMLabel::setAutoSizing(bool on) {
  autoSizing_ = on;
  relayout();
}

void THTMLabel::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::FontChange && !inLayout_) relayout();
}

void THTMLabel::relayout() {
  inLayout_ = true;
  pieces_.clear();

  const QFont base = font();
  std::vector<FontState> fonts{{base.family(), base.pixelSize() > 0 ? base.pixelSize() : 12, fontColor_}};
  int bold = 0, italic = 0, underline = 0, strike = 0;
  QString href;

  auto currentFont = [&]() {
    QFont f(fonts.back().family);
    f.setPixelSize(fonts.back().px);
    f.setBold(bold > 0 || base.bold());
    f.setItalic(italic > 0 || base.italic());
    f.setUnderline(underline > 0 || !href.isEmpty());
    f.setStrikeOut(strike > 0);
    return f;
  };

  struct Pending {
    Piece p;
    int ascent;
    int descent;
  };
  std::vector<Pending> line;
  int x = 0;
  int y = 0;
  int maxW = 0;

  auto finishLine = [&]() {
    int asc = 0, desc = 0;
    if (line.empty()) {
      const QFontMetrics fm(currentFont());
      asc = fm.ascent();
      desc = fm.descent();
    }
    for (const auto& q : line) {
      asc = std::max(asc, q.ascent);
      desc = std::max(desc, q.descent);
    }
    const int baseline = y + asc;
    for (auto& q : line) {
      q.p.baseline = baseline;
      q.p.rect = QRect(q.p.rect.x(), baseline - q.ascent, q.p.rect.width(), q.ascent + q.descent);
      pieces_.push_back(q.p);
    }
    maxW = std::max(maxW, x);
    y += asc + desc;
    line.clear();
    x = 0;
  };

  auto addText = [&](const QString& raw) {
    const QString t = DecodeEntities(raw);
    if (t.isEmpty()) return;
    Pending q;
    q.p.font = currentFont();
    q.p.color = href.isEmpty() ? fonts.back().color : urlColor_;
    q.p.href = href;
    q.p.text = t;
    const QFontMetrics fm(q.p.font);
    const int w = fm.horizontalAdvance(t);
    q.ascent = fm.ascent();
    q.descent = fm.descent();
    q.p.rect = QRect(x, 0, w, 0);
    x += w;
    line.push_back(q);
  };

  auto addImage = [&](int idx) {
    if (idx < 0 || idx >= images_.size() || images_[idx].isNull()) return;
    const QSize s = images_[idx].deviceIndependentSize().toSize();
    Pending q;
    q.p.image = idx;
    q.p.href = href;
    q.ascent = s.height();
    q.descent = 0;
    q.p.rect = QRect(x, 0, s.width(), 0);
    x += s.width();
    line.push_back(q);
  };

  static const QRegularExpression tagName("^\\s*(/?)\\s*([A-Za-z]+)");
  static const QRegularExpression number("(-?\\d+)");
  static const QRegularExpression idx("idx\\s*:\\s*(\\d+)", QRegularExpression::CaseInsensitiveOption);

  const QString& s = html_;
  QString text;
  int i = 0;
  while (i < s.size()) {
    const QChar c = s[i];
    if (c == '<') {
      const int end = s.indexOf('>', i + 1);
      if (end < 0) {  // an unclosed bracket is plain text
        text += s.mid(i);
        break;
      }
      const QString body = s.mid(i + 1, end - i - 1);
      const auto m = tagName.match(body);
      if (!m.hasMatch()) {
        text += s.mid(i, end - i + 1);
        i = end + 1;
        continue;
      }
      addText(text);
      text.clear();
      const bool closing = !m.captured(1).isEmpty();
      const QString name = m.captured(2).toLower();
      const QString rest = body.mid(m.capturedEnd(0));
      if (name == "br") {
        finishLine();
      } else if (name == "b") {
        bold += closing ? (bold > 0 ? -1 : 0) : 1;
      } else if (name == "i") {
        italic += closing ? (italic > 0 ? -1 : 0) : 1;
      } else if (name == "u") {
        underline += closing ? (underline > 0 ? -1 : 0) : 1;
      } else if (name == "s" || name == "strike") {
        strike += closing ? (strike > 0 ? -1 : 0) : 1;
      } else if (name == "font") {
        if (closing) {
          if (fonts.size() > 1) fonts.pop_back();
        } else {
          FontState st = fonts.back();
          if (HasAttr(rest, "color")) {
            const QColor col = ParseColor(Attr(rest, "color"));
            if (col.isValid()) st.color = col;
          }
          if (HasAttr(rest, "size")) {
            bool ok = false;
            const int pt = Attr(rest, "size").toInt(&ok);
            if (ok && pt > 0) st.px = PointsToPixels(pt);
          }
          if (HasAttr(rest, "face")) {
            const QString face = Attr(rest, "face");
            if (!face.isEmpty()) st.family = face;
          }
          fonts.push_back(st);
        }
      } else if (name == "ind") {
        if (!closing) {
          const auto n = number.match(rest);
          if (n.hasMatch()) x = std::max(0, n.captured(1).toInt());
        }
      } else if (name == "a") {
        href = closing ? QString() : Attr(rest, "href");
      } else if (name == "img") {
        const auto n = idx.match(rest);
        if (n.hasMatch()) addImage(n.captured(1).toInt());
      }
      i = end + 1;
      continue;
    }
    if (c == '\n') {
      addText(text);
      text.clear();
      finishLine();
    } else if (c != '\r') {
      text += c;
    }
    ++i;
  }
  addText(text);
  finishLine();

  textW_ = maxW;
  textH_ = y;
  if (autoSizing_) resize(textW_, textH_);
  inLayout_ = false;
  update();
}

QString THTMLabel::anchorAt(const QPoint& p) const {
  for (const auto& pc : pieces_)
    if (!pc.href.isEmpty() && pc.rect.contains(p)) return pc.href;
  return {};
}

QRect THTMLabel::anchorRect(const QString& href) const {
  for (const auto& pc : pieces_)
    if (pc.href == href) return pc.rect;
  return {};
}

void THTMLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  for (const auto& pc : pieces_) {
    if (pc.image >= 0) {
      if (pc.image < images_.size()) p.drawPixmap(pc.rect.topLeft(), images_[pc.image]);
      continue;
    }
    p.setFont(pc.font);
    p.setPen(pc.color);
    p.drawText(QPoint(pc.rect.x(), pc.baseline), pc.text);
  }
}

void THTMLabel::mousePressEvent(QMouseEvent* e) {
  pressedAnchor_ = e->button() == Qt::LeftButton ? anchorAt(e->position().toPoint()) : QString();
  if (pressedAnchor_.isEmpty()) {
    e->ignore();  // the parent window gets presses outside links
    return;
  }
  e->accept();
}

void THTMLabel::mouseReleaseEvent(QMouseEvent* e) {
  const QString a = anchorAt(e->position().toPoint());
  const QString pressed = pressedAnchor_;
  pressedAnchor_.clear();
  if (e->button() != Qt::LeftButton || pressed.isEmpty() || a != pressed) {
    e->ignore();
    return;
  }
  e->accept();
  if (linkAction_ == LinkAction::OpenUrl) QDesktopServices::openUrl(QUrl(a));
  emit anchorClicked(a);
}

void THTMLabel::mouseMoveEvent(QMouseEvent* e) {
  if (anchorAt(e->position().toPoint()).isEmpty())
    unsetCursor();
  else
    setCursor(Qt::PointingHandCursor);
  e->ignore();
}
