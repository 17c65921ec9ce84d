// The calculator's main window: the inputs, the summary, the result picture,
// the comparison of the stored sets and the command buttons.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "app/model/calc_model.h"
#include "app/reports/calc_export.h"
#include "app/window/picture_box.h"

class HtmlLabel;
class LanguageSwitch;
class RectangleShape;
class SpinEdit;
class DecimalSpinEdit;
class GradientButton;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // setsFile: the parameter file; empty for DefaultSetsFile() (app/model/calc_startup.h).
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
  SpinEdit* SpinEdit_tz;
  SpinEdit* SpinEdit_pp;
  SpinEdit* SpinEdit_pz;
  SpinEdit* SpinEdit_pz_v;
  SpinEdit* SpinEdit_pnp;
  SpinEdit* SpinEdit_aw;
  SpinEdit* SpinEdit_law;
  SpinEdit* SpinEdit_ecp;
  SpinEdit* SpinEdit_wykonane;
  SpinEdit* SpinEdit_braki;
  SpinEdit* SpinEdit10;
  DecimalSpinEdit* AdvSpinEdit1;
  QComboBox* ComboBox1;
  QCheckBox* CheckBox1;
  GradientButton* XiButton1;
  GradientButton* XiButton3;
  GradientButton* XiButton4;
  GradientButton* XiButton5;
  GradientButton* XiButton6;
  GradientButton* XiButton7;
  GradientButton* XiButton8;
  GradientButton* XiButton9;
  GradientButton* XiButton15;
  GradientButton* XiButton16;
  GradientButton* XiButton11;
  GradientButton* XiButton2;
  GradientButton* XiButton12;
  GradientButton* XiButton10;
  GradientButton* XiButton14;
  GradientButton* XiButton13;
  GradientButton* XiButton17;
  GradientButton* XiButton18;
  QMenu* PopupMenu1;
  RectangleShape* Shape2;
  QFrame* Bevel1;
  QFrame* Bevel2;
  HtmlLabel* HTMLabel1;
  PictureBox* Image1;
  PictureBox* Image2;
  QWidget* AdvOfficeStatusBar1;
  std::array<QWidget*, 4> StatusPanels{};
  // "PL | EN" over the third panel of the status bar
  LanguageSwitch* languageSwitch;

  // Every text of the window in the language in use: captions, menus,
  // names and descriptions for screen readers. Called when the window is
  // made and when the language changes; it changes no value and no focus.
  void ApplyTexts();

  // The OEE figure within the window: what a screen too small for the
  // window shows first, beside the ordered-time field.
  QRect ResultFigureArea() const;

  // The spin field of an input (null for the changeover mode).
  QWidget* FieldOf(CalcInput f) const;

  // Handlers of the command buttons.
  void EditDuration(CalcInput f);                       // "..."
  void StoreSetClick(GradientButton* sender);           // "Zapamitaj"
  void LoadSetClick(GradientButton* sender);            // "Załaduj"
  void AboutClick();                                    // "o programie"
  void LegendClick();                                   // "legenda"
  void PresetOrderedTimeClick(GradientButton* sender);  // presets 8h, 24h, 31d

  // Saves a picture chosen by the user: as SVG or PNG by the file name's
  // ending, or by the chosen filter (whose ending is then added) when the
  // name has neither.
  void SavePicture(PictureKind kind);
  // Asks for a file name and puts the chosen filter into filter; the file
  // dialog, unless a test replaces it.
  std::function<QString(PictureKind, QString& filter)> askSavePath;
  // The clipboard: a picture as an image and as SVG; the summary and the
  // figures as "name<TAB>value" lines.
  void CopyPicture(PictureKind kind);
  // The picture's SVG for the clipboard; RenderSvg unless a test replaces it.
  std::function<QByteArray(PictureKind)> renderSvg;
  void CopyFigures();

 protected:
  void showEvent(QShowEvent* e) override;
  // QEvent::LanguageChange: the texts anew (ApplyTexts), then the summary,
  // the hints and both pictures, computed again in the new language.
  void changeEvent(QEvent* e) override;
  // Ctrl+C that no control took copies the figures; Shift+F10 opens the
  // menu of the focused control.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool placed_ = false;
  std::string resultsLanguage_;  // the language of the summary, hints and pictures shown
  // The controls, made in named parts in the order that stacks them.
  void CreateControls();
  void SetUpWindowLook();
  void CreatePresets();
  void CreateChangeoverModeList();
  void CreateConversionMenu();
  void CreateProductionGroup();
  void CreateSetsColumn();
  void CreateAboutButton();
  void CreateSummary();
  void CreateResultPicture();
  void CreateStatusBar();
  // The input rows (Unit_calc_inputs.cpp): fields, labels and "..."
  // buttons from one table, their wiring and accessible names.
  void CreateInputs();
  void ApplyInputTexts();
  void WireInputs();
  void BindDesignerNames();
  // The tab order: the sets column, then the inputs, then the lower part,
  // each in reading order.
  void SetTabOrder();
  void Wire();
  void FormCreate();
  void ShowInput(CalcInput f);
  void ShowResult();
  void ShowSets();
  void ShowError(const QString& message);

  std::array<QWidget*, kCalcInputCount> fields_{};
  std::array<QWidget*, kCalcInputCount> durationButtons_{};  // the "..." of a field, else null
  std::array<QLabel*, kCalcInputCount> labels_{};            // the label of a field, else null
};

// Where the save dialog of a picture starts: its file name in the user's
// pictures folder, or in the home folder when there is none.
QString PictureSaveStart(PictureKind kind);

// The window caption.
QString MainCaption();

// The program's icon: the installed one of the icon theme, else the same
// picture built into the program.
QIcon ProgramIcon();
