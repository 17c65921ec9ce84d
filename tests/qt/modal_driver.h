// Drives a modal dialog from inside its own event loop: the action runs on
// the dialog as soon as exec() starts; a watchdog rejects a dialog that the
// action left open so that a failing test cannot hang the run.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

template <class D>
class ModalDriver {
 public:
  explicit ModalDriver(std::function<void(D*)> action) {
    act_.setSingleShot(true);
    QObject::connect(&act_, &QTimer::timeout, [this, action] {
      auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
      ran_ = true;
      if (!d) {
        ADD_FAILURE() << "no modal dialog of the expected kind";
        return;
      }
      action(d);
    });
    act_.start(0);
    dog_.setSingleShot(true);
    QObject::connect(&dog_, &QTimer::timeout, [] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << "the dialog was left open";
        d->reject();
      }
    });
    dog_.start(10000);
  }
  ~ModalDriver() { EXPECT_TRUE(ran_) << "the dialog never ran"; }

 private:
  QTimer act_;
  QTimer dog_;
  bool ran_ = false;
};
