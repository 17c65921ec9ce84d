#include "platform/FixedPalette.h"

#include <QWidget>

QPalette FixedPalette() {
  const QColor black(0x00, 0x00, 0x00);
  const QColor white(0xFF, 0xFF, 0xFF);
  const QColor face(0xF0, 0xF0, 0xF0);
  const QColor grey(0x6D, 0x6D, 0x6D);
  QPalette p;
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool off = group == QPalette::Disabled;
    p.setColor(group, QPalette::WindowText, off ? grey : black);
    p.setColor(group, QPalette::Text, off ? grey : black);
    p.setColor(group, QPalette::ButtonText, off ? grey : black);
    p.setColor(group, QPalette::BrightText, white);
    p.setColor(group, QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
    p.setColor(group, QPalette::Window, face);
    p.setColor(group, QPalette::Base, off ? face : white);
    p.setColor(group, QPalette::AlternateBase, QColor(0xF7, 0xF7, 0xF7));
    p.setColor(group, QPalette::Button, face);
    p.setColor(group, QPalette::Light, white);
    p.setColor(group, QPalette::Midlight, QColor(0xE3, 0xE3, 0xE3));
    p.setColor(group, QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
    p.setColor(group, QPalette::Dark, QColor(0xA0, 0xA0, 0xA0));
    p.setColor(group, QPalette::Shadow, QColor(0x69, 0x69, 0x69));
    p.setColor(group, QPalette::Highlight, off ? QColor(0xCC, 0xCC, 0xCC) : QColor(0x00, 0x78, 0xD7));
    p.setColor(group, QPalette::HighlightedText, off ? grey : white);
    p.setColor(group, QPalette::ToolTipBase, QColor(0x00, 0xFF, 0x00));
    p.setColor(group, QPalette::ToolTipText, black);
    p.setColor(group, QPalette::Link, QColor(0x00, 0x00, 0xFF));
    p.setColor(group, QPalette::LinkVisited, QColor(0x80, 0x00, 0x80));
  }
  return p;
}

void UseFixedPalette(QWidget* w) {
  // Merged into what the widget already set for itself.
  QPalette p = FixedPalette();
  const QPalette own = w->palette();
  for (int r = 0; r < QPalette::NColorRoles; ++r) {
    const auto role = static_cast<QPalette::ColorRole>(r);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      if (own.isBrushSet(group, role)) p.setBrush(group, role, own.brush(group, role));
  }
  w->setPalette(p);
}
