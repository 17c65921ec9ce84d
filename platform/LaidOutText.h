// A line of text laid out once into glyphs and painted many times, pixel for
// pixel as QPainter::drawText(point, text) paints it: the pictures and
// labels that paint the same texts again and again shape each only once.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QString>

class LaidOutText {
 public:
  // Whether the glyphs of text in font are painted exactly as drawText paints
  // the text: printable characters of the left-to-right alphabets, nothing
  // the layout would break or hide, and a font drawn without lines
  // (underline, strike-out, overline).
  static bool PaintsAsDrawText(const QString& text, const QFont& font);

  LaidOutText() = default;
  // Lays text out in font, in the direction of the painter that paints it.
  LaidOutText(const QString& text, const QFont& font, Qt::LayoutDirection direction);

  // Paints the glyphs with p's pen, the baseline starting at origin.
  void Paint(QPainter& p, const QPointF& origin) const;

 private:
  QList<QGlyphRun> runs_;  // the baseline at y = 0, the text starting at x = 0
};
