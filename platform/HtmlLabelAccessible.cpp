// What a screen reader learns of an HTML label: a static text whose name is
// the label's text without its mark-up.
#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/HtmlLabel.h"
#include "platform/QtText.h"

namespace {

class HtmlLabelAccessible : public QAccessibleWidget {
 public:
  explicit HtmlLabelAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}

  QString text(QAccessible::Text t) const override {
    const auto* label = static_cast<const HtmlLabel*>(widget());
    if (t == QAccessible::Name && !label->accessibleName().isEmpty()) return label->accessibleName();
    if (t == QAccessible::Name || t == QAccessible::Value) return label->PlainText();
    // the link the keyboard is on
    if (t == QAccessible::Description && !label->focusedLink().isEmpty())
      return QTrArgs("Odnośnik: %1", {label->focusedLink().toStdString()});
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* HtmlLabelFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("HtmlLabel") && object && object->isWidgetType())
    return new HtmlLabelAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

QString HtmlLabel::PlainText() const {
  QString out;
  int baseline = 0;
  bool first = true;
  for (const Piece& p : pieces()) {
    const bool newLine = !first && p.baseline != baseline;
    if (newLine) out += '\n';
    // a text an indent places apart reads after ": "
    if (p.indented && !newLine && !first && !out.endsWith(':')) out += p.text.startsWith(' ') ? ":" : ": ";
    first = false;
    baseline = p.baseline;
    out += p.text;
  }
  return out;
}

void InstallHtmlLabelAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(HtmlLabelFactory);
    return true;
  }();
  (void)installed;
}

void NotifyHtmlLabelText(HtmlLabel* label) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent e(label, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&e);
}
