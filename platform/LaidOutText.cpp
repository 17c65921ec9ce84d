/*
 * Shapes one unwrapped line with QTextLayout once and keeps its glyph runs shifted so the baseline
 * sits at y = 0; Paint replays them at any origin.
 */
#include "platform/LaidOutText.h"

#include <QTextLayout>

bool LaidOutText::PaintsAsDrawText(const QString& text, const QFont& font) {
  if (font.underline() || font.strikeOut() || font.overline()) return false;
  for (const QChar c : text)
    if (c.unicode() >= 0x0590 || !c.isPrint()) return false;
  return true;
}

LaidOutText::LaidOutText(const QString& text, const QFont& font, Qt::LayoutDirection direction) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(direction);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setPosition(QPointF(0, 0));
  layout.endLayout();
  runs_ = layout.glyphRuns();
  // The line is placed at y = 0, so glyph positions lie one ascent below the top; subtracting the
  // ascent moves the baseline to 0.
  const qreal baseline = line.ascent();
  for (QGlyphRun& run : runs_) {
    QList<QPointF> at = run.positions();
    for (QPointF& p : at) p.ry() -= baseline;
    run.setPositions(at);
  }
}

void LaidOutText::Paint(QPainter& p, const QPointF& origin) const {
  for (const QGlyphRun& run : runs_) p.drawGlyphRun(origin, run);
}
