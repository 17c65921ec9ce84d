// Captions of Qt forms from "^L" texts: the window title, the texts of
// labels, buttons, group boxes, menus and actions, and the tool tips of the
// form's children become the phrases their numbers name.
#pragma once

#include <QList>
#include <QPointer>

#include "core/uPLX_Lang.h"

class QObject;
class QWidget;

// A Qt form seen as TPLX_CaptionedForm: the form's window title and every
// child widget and action (in the order Qt keeps its children).
class TPlxWidgetForm : public TPLX_CaptionedForm {
 public:
  explicit TPlxWidgetForm(QWidget* form);

  std::string FormCaption() const override;
  void SetFormCaption(const std::string& s) override;
  int ComponentCount() const override;
  bool GetCaption(int i, std::string& s) const override;
  void SetCaption(int i, const std::string& s) override;
  bool GetHint(int i, std::string& s) const override;
  void SetHint(int i, const std::string& s) override;

 private:
  QWidget* form_;
  QList<QPointer<QObject>> items_;
};

// Captions form with the shared phrase store (plx_lang()).
void PlxFormCaptions(QWidget* form);
// The same with a given store.
void PlxFormCaptions(QWidget* form, const TPLX_LANG& lang);
