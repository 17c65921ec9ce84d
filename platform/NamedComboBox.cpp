#include "platform/NamedComboBox.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class NamedComboBoxAccessible : public QAccessibleWidget {
 public:
  explicit NamedComboBoxAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {
    addControllingSignal(QLatin1String("activated(int)"));
  }

  QString text(QAccessible::Text t) const override {
    const auto* list = static_cast<const QComboBox*>(widget());
    if (t == QAccessible::Value || (t == QAccessible::Name && list->accessibleName().isEmpty()))
      return list->currentText();
    return QAccessibleWidget::text(t);
  }

  // Opening the list is the action a reader offers besides the focus.
  QStringList actionNames() const override { return QStringList{showMenuAction()} + QAccessibleWidget::actionNames(); }
  void doAction(const QString& action) override {
    if (action == showMenuAction() || action == pressAction())
      static_cast<QComboBox*>(widget())->showPopup();
    else
      QAccessibleWidget::doAction(action);
  }
};

QAccessibleInterface* NamedComboBoxFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("NamedComboBox") && object && object->isWidgetType())
    return new NamedComboBoxAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

NamedComboBox::NamedComboBox(QWidget* parent) : QComboBox(parent) {
  static const bool installed = [] {
    QAccessible::installFactory(NamedComboBoxFactory);
    return true;
  }();
  (void)installed;
}
