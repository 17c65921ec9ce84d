#include "platform/FixedPalette.h"

#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <memory>

namespace {

constexpr QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

QPalette MakeFixedPalette() {
  // Qt's own light palette of its Fusion style (built into Qt, the same on
  // every desktop): light grey faces, white fields, black text.
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
  const QPalette standard = fusion ? fusion->standardPalette() : QPalette(QColor(0xEF, 0xEF, 0xEF));
  QPalette p;
  // Every role set, so that none is taken from the application's palette.
  for (const auto group : kGroups)
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
      const auto role = static_cast<QPalette::ColorRole>(r);
      if (role != QPalette::NoRole) p.setBrush(group, role, standard.brush(group, role));
    }
  for (const auto group : kGroups) {
    p.setColor(group, QPalette::ToolTipBase, QColor(0x00, 0xFF, 0x00));
    p.setColor(group, QPalette::ToolTipText, Qt::black);
    p.setColor(group, QPalette::Link, QColor(0x00, 0x00, 0xFF));
    p.setColor(group, QPalette::LinkVisited, QColor(0x80, 0x00, 0x80));
  }
  return p;
}

}  // namespace

QPalette FixedPalette() {
  static const QPalette fixed = MakeFixedPalette();
  return fixed;
}

void UseFixedPalette(QWidget* w) {
  // Merged into what the widget already set for itself.
  QPalette p = FixedPalette();
  const QPalette own = w->palette();
  for (int r = 0; r < QPalette::NColorRoles; ++r) {
    const auto role = static_cast<QPalette::ColorRole>(r);
    for (const auto group : kGroups)
      if (own.isBrushSet(group, role)) p.setBrush(group, role, own.brush(group, role));
  }
  w->setPalette(p);
}
