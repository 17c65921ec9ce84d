// The about box: what the calculator is for, how to use it, two links.
#pragma once

#include <QDialog>

class HtmlLabel;
class RectangleShape;
class GradientButton;
class LanguageSwitch;
class QLabel;

// Pages of the maker, shown as links in the about box and the status bar.
inline constexpr const char* kPublicationsPage = "https://revuzoviro.example/publikacje";
inline constexpr const char* kAboutSystemPage = "https://revuzoviro.example/oee-mes";

class Tcalc_info : public QDialog {
  Q_OBJECT

 public:
  explicit Tcalc_info(QWidget* parent = nullptr);

  RectangleShape* Shape1;
  QLabel* Label1;
  HtmlLabel* HTMLabel1;
  HtmlLabel* HTMLabel3;
  GradientButton* XiButton1;
  LanguageSwitch* languageSwitch;  // "PL | EN" at the left of the button row

  // The description text in the language in use.
  static QString Description();
  // The texts in the language in use; called when the box is made and when
  // the language changes.
  void ApplyTexts();

 protected:
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void FormCreate();
};

// The one about box, created hidden at program start and kept until the end.
Tcalc_info& CalcInfo();
// Creates it (the program entry does, once the main window has painted its
// first frame).
void CreateCalcInfo();
// Closes and deletes it, so that the next CalcInfo() makes a new one: for a
// program that opens windows afresh in one process (the tests do).
void DestroyCalcInfo();
