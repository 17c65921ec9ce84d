// What a screen reader learns of an HTML label: a static text whose name is
// the label's text without its mark-up. A label that is one link as a whole
// (the status bar's "www") is a link, which a reader activates.
#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/HtmlLabel.h"
#include "platform/QtText.h"

namespace {

class HtmlLabelAccessible : public QAccessibleWidget {
 public:
  explicit HtmlLabelAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}

  QAccessible::Role role() const override {
    return WholeLink().isEmpty() ? QAccessible::StaticText : QAccessible::Link;
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (!WholeLink().isEmpty()) s.linked = true;
    return s;
  }
  QStringList actionNames() const override {
    if (WholeLink().isEmpty()) return QAccessibleWidget::actionNames();
    return {pressAction(), QStringLiteral("activate")};
  }
  void doAction(const QString& action) override {
    const QString link = WholeLink();
    if (!link.isEmpty() && (action == pressAction() || action == QLatin1String("activate")))
      static_cast<HtmlLabel*>(widget())->OpenLink(link);
    else
      QAccessibleWidget::doAction(action);
  }

  QString text(QAccessible::Text t) const override {
    const auto* label = static_cast<const HtmlLabel*>(widget());
    if (t == QAccessible::Name && !label->accessibleName().isEmpty()) return label->accessibleName();
    if (t == QAccessible::Value && !WholeLink().isEmpty()) return WholeLink();  // a link's value is its target
    if (t == QAccessible::Name || t == QAccessible::Value) return label->PlainText();
    // the link the keyboard is on
    if (t == QAccessible::Description && !label->focusedLink().isEmpty())
      return QTrArgs("Odnośnik: %1", {label->focusedLink().toStdString()});
    return QAccessibleWidget::text(t);
  }

 private:
  // The target when every piece of the label belongs to one link.
  QString WholeLink() const {
    const auto& pieces = static_cast<const HtmlLabel*>(widget())->pieces();
    if (pieces.empty()) return {};
    for (const HtmlLabel::Piece& p : pieces)
      if (p.href.isEmpty() || p.href != pieces.front().href) return {};
    return pieces.front().href;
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
