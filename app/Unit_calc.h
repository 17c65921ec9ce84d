// The calculator's main window: the inputs, the summary, the result picture,
// the comparison of the stored sets and the command buttons.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "app/calc_cli.h"
#include "app/calc_export.h"
#include "app/calc_model.h"

class THTMLabel;
class TShape;
class TSpinEdit;
class TAdvSpinEdit;
class TXiButton;

// A picture control: shows a painted image and offers to save it.
class TPictureBox : public QLabel {
  Q_OBJECT
 public:
  explicit TPictureBox(QWidget* parent = nullptr);
  // The picture's painter (the window's model), set once.
  std::function<QImage()> paint;
  // Paints anew and shows it.
  void Repaint();

 signals:
  void saveRequested();

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override;
};

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // setsFile: the parameter file; empty for DefaultSetsFile() (app/calc_startup.h).
  explicit TForm1(const std::string& setsFile = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  std::unique_ptr<Tcalc_model> model;

  // Controls under their designer names.
  QLabel* Label12;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label9;
  QLabel* Label15;
  QLabel* Label8;
  QLabel* Label10;
  QLabel* Label5;
  QLabel* Label11;
  QLabel* Label7;
  QLabel* Label13;
  QLabel* Label16;
  TSpinEdit* SpinEdit_tz;
  TSpinEdit* SpinEdit_pp;
  TSpinEdit* SpinEdit_pz;
  TSpinEdit* SpinEdit_pz_v;
  TSpinEdit* SpinEdit_pnp;
  TSpinEdit* SpinEdit_aw;
  TSpinEdit* SpinEdit_law;
  TSpinEdit* SpinEdit_ecp;
  TSpinEdit* SpinEdit_wykonane;
  TSpinEdit* SpinEdit_braki;
  TSpinEdit* SpinEdit10;
  TAdvSpinEdit* AdvSpinEdit1;
  QComboBox* ComboBox1;
  QCheckBox* CheckBox1;
  TXiButton* XiButton1;
  TXiButton* XiButton3;
  TXiButton* XiButton4;
  TXiButton* XiButton5;
  TXiButton* XiButton6;
  TXiButton* XiButton7;
  TXiButton* XiButton8;
  TXiButton* XiButton9;
  TXiButton* XiButton15;
  TXiButton* XiButton16;
  TXiButton* XiButton11;
  TXiButton* XiButton2;
  TXiButton* XiButton12;
  TXiButton* XiButton10;
  TXiButton* XiButton14;
  TXiButton* XiButton13;
  TXiButton* XiButton17;
  TXiButton* XiButton18;
  QMenu* PopupMenu1;
  TShape* Shape2;
  QFrame* Bevel1;
  QFrame* Bevel2;
  THTMLabel* HTMLabel1;
  TPictureBox* Image1;
  TPictureBox* Image2;
  QWidget* AdvOfficeStatusBar1;
  std::array<QWidget*, 4> StatusPanels{};

  // The spin field of an input (null for the changeover mode).
  QWidget* FieldOf(CalcInput f) const;

  // Handlers of the command buttons.
  void EditDuration(TSpinEdit* field);
  void XiButton10Click(TXiButton* sender);  // "Zapamitaj"
  void XiButton12Click(TXiButton* sender);  // "Załaduj"
  void XiButton17Click();                   // "o programie"
  void XiButton18Click();                   // "legenda"
  void XiButton9Click(TXiButton* sender);   // presets 8h, 24h, 31d

  // Saves a picture chosen by the user (PNG or SVG).
  void SavePicture(PictureKind kind);
  // Asks for a file name; tests replace it.
  std::function<QString(PictureKind)> askSavePath;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool placed_ = false;
  void CreateControls();
  void Wire();
  void FormCreate();
  void ShowInput(CalcInput f);
  void ShowResult();
  void ShowSets();
  void ShowError(const QString& message);

  std::array<QWidget*, kCalcInputCount> fields_{};
};

// The window caption.
QString MainCaption();

// The command-line commands that paint: "render" (a picture into PNG or SVG)
// and "screenshot" (the whole window after start-up into PNG). Need the
// application object.
CliPainters PictureCommands();
