// A label that shows a small HTML-like mark-up: <b>, <i>, <u>, <s>, <br>,
// <FONT color="#RRGGBB" size="N" face="..."> (size in points at 96 dpi),
// the indent tag (<ind x="50">, <ind="200">, <ind = "50">: the text goes on
// at that many pixels from the label's left), links <a href="..."> and
// pictures <img "idx:N"> of an image list. Tag names are case-insensitive;
// unknown tags are skipped. Blanks are kept as written; a line break in the
// text starts a new line like <br>. Lines are never wrapped.
//
// The label paints no background and, with automatic sizing on (the
// default), resizes itself to its text whenever the text, font or images
// change. Mouse presses outside links are left to the parent window. Screen
// readers see it as a static text holding its text without the mark-up, in
// which a text placed by an indent follows ": " ("Tz: czas zamówiony").
//
// A label with links is a Tab stop: Tab and Shift+Tab go from link to link
// (and on to the next control after the last), Enter or Space opens the
// focused link as a click does; the focused link is framed.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/HtmlMarkup.h"  // the mark-up's runs; PointsToPixels

class LaidOutText;

class HtmlLabel;
// The accessibility of the labels (HtmlLabelAccessible.cpp): installed by the
// first label; a changed text is announced to a listening screen reader.
void InstallHtmlLabelAccessibility();
void NotifyHtmlLabelText(HtmlLabel* label);

class HtmlLabel : public QWidget {
  Q_OBJECT

 public:
  // What a click on a link does besides emitting anchorClicked.
  enum class LinkAction { Report, OpenUrl };

  // One laid-out piece of the text (a run of one style, or a picture), in
  // the label's coordinates; rect is the piece's cell.
  struct Piece {
    QRect rect;
    int baseline = 0;
    QString text;    // empty for pictures
    int image = -1;  // index into the image list, -1 for text
    QFont font;
    QColor color;
    QString href;           // link target, empty outside links
    bool indented = false;  // it begins where an indent put it
  };

  explicit HtmlLabel(QWidget* parent = nullptr);

  void setHtmlText(const QString& html);
  const QString& htmlText() const { return html_; }

  // Base font size in points (pixel height round(pt * 96 / 72)) or pixels.
  void setFontPoints(int pt);
  void setFontPixels(int px);
  void setFontFamily(const QString& family);
  void setFontColor(const QColor& c);
  QColor fontColor() const { return fontColor_; }
  void setUrlColor(const QColor& c);
  QColor urlColor() const { return urlColor_; }
  void setImages(const QList<QPixmap>& images);
  const QList<QPixmap>& images() const { return images_; }
  void setLinkAction(LinkAction a) { linkAction_ = a; }
  LinkAction linkAction() const { return linkAction_; }
  void setAutoSizing(bool on);

  // Size of the laid-out text (the label's size when it sizes itself).
  int textWidth() const { return textW_; }
  int textHeight() const { return textH_; }
  const std::vector<Piece>& pieces() const { return pieces_; }

  // The text as shown, without mark-up; lines are separated by "\n".
  QString PlainText() const;

  // The link target under p (label coordinates), empty if none.
  QString AnchorAt(const QPoint& p) const;
  // The cell of the first piece of the link with this target; empty if none.
  QRect AnchorRect(const QString& href) const;

  // The link targets in reading order, each once.
  QStringList Links() const;
  // The link the keyboard focus is on, empty if none.
  QString focusedLink() const;
  // Does what a click on the link to href does.
  void OpenLink(const QString& href);

  // Lays the text out at once (normally done on every change).
  void Relayout();

  QSize sizeHint() const override { return {textW_, textH_}; }

 signals:
  void anchorClicked(const QString& href);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // A text measured in a font, and its glyphs once painted; kept for the
  // next layouts, which mostly show the same texts.
  struct Measured;
  const std::shared_ptr<Measured>& Measure(const HtmlFont& font, const QString& text);
  void FocusLink(int index);
  int focusedLink_ = -1;
  QString html_;
  QColor fontColor_ = Qt::black;
  QColor urlColor_ = Qt::blue;
  QList<QPixmap> images_;
  LinkAction linkAction_ = LinkAction::Report;
  bool autoSizing_ = true;
  bool inLayout_ = false;
  std::vector<Piece> pieces_;
  std::vector<std::shared_ptr<Measured>> measured_;                  // of each text piece, null for pictures
  std::unordered_map<QString, std::shared_ptr<Measured>> measures_;  // by font and text
  unsigned layouts_ = 0;
  int textW_ = 0;
  int textH_ = 0;
  QString pressedAnchor_;
};
