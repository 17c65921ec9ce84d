/*
 * Lets the phrase store read and rewrite the texts of a Qt form by index, through the
 * TPLX_CaptionedForm interface. The constructor takes one snapshot of the form's widgets and
 * actions into items_. Each getter and setter looks up its index there and dispatches on the
 * object's Qt type to the matching text, title or tool tip. Strings cross between std::string and
 * QString as UTF-8. PlxFormCaptions builds the wrapper for one form and hands it to
 * lang.FormCaptions.
 */
#include "platform/PlxFormCaptions.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace

TPlxWidgetForm::TPlxWidgetForm(QWidget* form) : form_(form) {
  if (!form_) return;
  // findChildren searches recursively, so nested widgets count too; layouts and other non-widget
  // objects are left out, and indices count widgets and actions only.
  const auto children = form_->findChildren<QObject*>();
  for (QObject* o : children)
    if (qobject_cast<QWidget*>(o) || qobject_cast<QAction*>(o)) items_.append(o);
}

std::string TPlxWidgetForm::FormCaption() const { return form_ ? S(form_->windowTitle()) : std::string(); }

void TPlxWidgetForm::SetFormCaption(const std::string& s) {
  if (form_) form_->setWindowTitle(Q(s));
}

int TPlxWidgetForm::ComponentCount() const { return static_cast<int>(items_.size()); }

// items_.value gives a null pointer for an index out of range or a deleted object, so the result
// is then false; it is also false for a widget kind that has no caption.
bool TPlxWidgetForm::GetCaption(int i, std::string& s) const {
  QObject* o = items_.value(i);
  if (auto* l = qobject_cast<QLabel*>(o)) {
    s = S(l->text());
  } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
    s = S(b->text());
  } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
    s = S(g->title());
  } else if (auto* m = qobject_cast<QMenu*>(o)) {
    s = S(m->title());
  } else if (auto* a = qobject_cast<QAction*>(o)) {
    s = S(a->text());
  } else {
    return false;
  }
  return true;
}

void TPlxWidgetForm::SetCaption(int i, const std::string& s) {
  QObject* o = items_.value(i);
  if (auto* l = qobject_cast<QLabel*>(o))
    l->setText(Q(s));
  else if (auto* b = qobject_cast<QAbstractButton*>(o))
    b->setText(Q(s));
  else if (auto* g = qobject_cast<QGroupBox*>(o))
    g->setTitle(Q(s));
  else if (auto* m = qobject_cast<QMenu*>(o))
    m->setTitle(Q(s));
  else if (auto* a = qobject_cast<QAction*>(o))
    a->setText(Q(s));
}

// Any widget answers here, menus and labels included, because QWidget is tested before QAction.
bool TPlxWidgetForm::GetHint(int i, std::string& s) const {
  QObject* o = items_.value(i);
  if (auto* w = qobject_cast<QWidget*>(o)) {
    s = S(w->toolTip());
    return true;
  }
  if (auto* a = qobject_cast<QAction*>(o)) {
    s = S(a->toolTip());
    return true;
  }
  return false;
}

void TPlxWidgetForm::SetHint(int i, const std::string& s) {
  QObject* o = items_.value(i);
  if (auto* w = qobject_cast<QWidget*>(o)) {
    w->setToolTip(Q(s));
    // the hint shows even while the window is not active
    w->setAttribute(Qt::WA_AlwaysShowToolTips, true);
  } else if (auto* a = qobject_cast<QAction*>(o)) {
    a->setToolTip(Q(s));
  }
}

void PlxFormCaptions(QWidget* form) { PlxFormCaptions(form, plx_lang()); }

void PlxFormCaptions(QWidget* form, const TPLX_LANG& lang) {
  if (!form) return;
  TPlxWidgetForm f(form);
  lang.FormCaptions(f);
}
