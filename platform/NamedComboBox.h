// A drop-down list that screen readers hear by its accessible name. Qt's own
// list reports its current entry as its name on this platform (a label
// beside it is meant to name it); this one reports its accessible name as
// its name and the current entry as its value, and its entries as the
// items of its list.
#pragma once

#include <QComboBox>

class NamedComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit NamedComboBox(QWidget* parent = nullptr);
};
