// A screen reader for the test's length: turns the platform's accessibility
// on (as a listening reader does) and records every event the widgets send,
// as the platform's bridge would receive them.
#pragma once

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QPointer>
#include <QVariant>
#include <vector>

class AccessibilityListener {
 public:
  struct Event {
    QPointer<QObject> object;
    QAccessible::Event type;
    QVariant value;  // of a value change
  };

  AccessibilityListener() : wasActive_(QAccessible::isActive()) {
    events().clear();
    previous_ = QAccessible::installUpdateHandler(&Record);
    SetActive(true);
  }
  ~AccessibilityListener() {
    QAccessible::installUpdateHandler(previous_);
    SetActive(wasActive_);
    events().clear();
  }
  AccessibilityListener(const AccessibilityListener&) = delete;
  AccessibilityListener& operator=(const AccessibilityListener&) = delete;

  static std::vector<Event>& events() {
    static std::vector<Event> recorded;
    return recorded;
  }
  // The recorded events of this type sent by object.
  static std::vector<Event> Of(const QObject* object, QAccessible::Event type) {
    std::vector<Event> out;
    for (const Event& e : events())
      if (e.object == object && e.type == type) out.push_back(e);
    return out;
  }

 private:
  static void SetActive(bool on) {
    QPlatformAccessibility* a = QGuiApplicationPrivate::platformIntegration()->accessibility();
    EXPECT_NE(a, nullptr) << "the platform has no accessibility";
    if (a) a->setActive(on);
  }
  static void Record(QAccessibleEvent* e) {
    Event r{e->object(), e->type(), {}};
    if (e->type() == QAccessible::ValueChanged) r.value = static_cast<QAccessibleValueChangeEvent*>(e)->value();
    events().push_back(r);
  }
  bool wasActive_;
  QAccessible::UpdateHandler previous_ = nullptr;
};
