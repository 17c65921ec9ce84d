// The about box: what the calculator is for, how to use it, two links.
#pragma once

#include <QDialog>

class THTMLabel;
class TShape;
class TXiButton;
class QLabel;

// Pages of the maker, shown as links in the about box and the status bar.
inline constexpr const char* kPublicationsPage = "https://revuzoviro.example/publikacje";
inline constexpr const char* kAboutSystemPage = "https://revuzoviro.example/oee-mes";

class Tcalc_info : public QDialog {
  Q_OBJECT

 public:
  explicit Tcalc_info(QWidget* parent = nullptr);

  TShape* Shape1;
  QLabel* Label1;
  THTMLabel* HTMLabel1;
  THTMLabel* HTMLabel3;
  TXiButton* XiButton1;

  // The description text set at creation.
  static QString Description();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void FormCreate();
};

// The one about box, created hidden at program start and kept until the end.
Tcalc_info& calc_info();
// Creates it (the program entry does, right after the main window).
void CreateCalcInfo();
