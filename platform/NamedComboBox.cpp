#include "platform/NamedComboBox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// Selects the entry chosen in the list of entries.
void SelectCurrent(QComboBox* list) {
  const int i = list->currentIndex();
  QItemSelectionModel* selection = list->view()->selectionModel();
  if (i < 0 || !selection) return;
  const QModelIndex at = list->model()->index(i, list->modelColumn(), list->rootModelIndex());
  if (selection->currentIndex() != at || !selection->isSelected(at))
    selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
}

// Its children are the list of its entries (the entry chosen selected in
// it); its value is the number of the entry chosen, its text the entry.
class NamedComboBoxAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit NamedComboBoxAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {
    addControllingSignal(QLatin1String("activated(int)"));
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QVariant currentValue() const override { return list()->currentIndex(); }
  void setCurrentValue(const QVariant& v) override {
    const int i = v.toInt();
    if (i < 0 || i >= list()->count() || i == list()->currentIndex()) return;
    auto* l = static_cast<QComboBox*>(widget());
    l->setCurrentIndex(i);
    emit l->activated(i);  // as chosen by the user
  }
  QVariant maximumValue() const override { return std::max(0, list()->count() - 1); }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }

  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    if (index != 0) return nullptr;
    // (the window may have set the entry with its signals blocked)
    SelectCurrent(static_cast<QComboBox*>(widget()));
    return QAccessible::queryAccessibleInterface(list()->view());
  }
  int indexOfChild(const QAccessibleInterface* c) const override { return c && c->object() == list()->view() ? 0 : -1; }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value || (t == QAccessible::Name && list()->accessibleName().isEmpty()))
      return list()->currentText();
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

 private:
  const QComboBox* list() const { return static_cast<const QComboBox*>(widget()); }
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
  // the entry chosen is the one selected in the list a reader sees
  connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i < 0) return;
    SelectCurrent(this);
    if (QAccessible::isActive()) {
      QAccessibleValueChangeEvent e(this, i);
      QAccessible::updateAccessibility(&e);
    }
  });
}
