#include "app/window/Unit_calc.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <cmath>
#include <vector>

#include "app/model/calc_language.h"
#include "app/model/calc_report.h"
#include "app/model/calc_startup.h"
#include "app/model/calc_version.h"
#include "app/window/calc_language_switch.h"
#include "app/window/calc_report_window.h"
#include "app/window/ucalc_info.h"
#include "core/uPLX_CORE.h"
#include "dialogs/uPLX_D_TimeSec.h"
#include "dialogs/uPLX_D_UI.h"
#include "lib/uPLXL.h"
#include "mes/uMES_OEE.h"
#include "platform/FixedPalette.h"
#include "platform/GradientButton.h"
#include "platform/HtmlLabel.h"
#include "platform/NamedComboBox.h"
#include "platform/PanelShape.h"
#include "platform/PlxAppHost.h"
#include "platform/PlxFont.h"
#include "platform/PlxSystemQt.h"
#include "platform/QtText.h"
#include "platform/SpinEdit.h"

namespace {

constexpr int kClientWidth = 1236;
constexpr int kClientHeight = 682;

using CS = GradientButton::ColorScheme;

// A left-aligned caption of the window, 15 pixels high.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(x, y, w, 15);
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return l;
}

// A gradient button of the window under its designer name; tag is the
// program's free number.
GradientButton* NewButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h, CS scheme,
                          int tag = 0) {
  auto* b = new GradientButton(text, parent);
  b->setObjectName(name);
  b->setGeometry(x, y, w, h);
  b->setColorScheme(scheme);
  b->Tag = tag;
  return b;
}

// The ending of a picture file: the name's own when it is ".png" or ".svg"
// (any letter case), else the chosen filter's, added to the name.
QString WithPictureEnding(const QString& path, const QString& filter) {
  const QString lower = path.toLower();
  if (lower.endsWith(".png") || lower.endsWith(".svg")) return path;
  return path + (filter.contains("*.svg") ? ".svg" : ".png");
}

}  // namespace

// ---------------------------------------------------------------------------

QString MainCaption() { return QString("Revuzoviro ZIR") + QString(16, ' ') + "Revuzoviro Team 2012-2026"; }

QString PictureSaveStart(PictureKind kind) {
  const QString pictures =
      QDir::cleanPath(QString::fromStdString(Tmyfile().GetSpecialFolderPath(Tmyfile::kPicturesFolder)));
  const QDir folder(!pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath());
  return folder.filePath(kind == PictureKind::Main ? "oee.png" : QTr("zestawy.png"));
}

QIcon ProgramIcon() {
  // built-in PNG sizes read by Qt's own PNG reader: an SVG icon would load the
  // SVG icon engine at the start, a format found out by its content every
  // image format plugin
  QIcon icon;
  for (int size : {16, 32, 64, 128}) {
    QImageReader reader(QString(":/oeecalc-%1.png").arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    icon.addPixmap(QPixmap::fromImage(reader.read()));
  }
  return icon;
}

TForm1::TForm1(const std::string& setsFile, QWidget* parent) : QWidget(parent), resultsLanguage_(LanguageInUse()) {
  setWindowTitle(MainCaption());
  // the program's icon, read once when the program entry gave it to the application
  setWindowIcon(QGuiApplication::windowIcon().isNull() ? ProgramIcon() : QGuiApplication::windowIcon());
  // the parameter file and the three counter/OEE pairs
  model = std::make_unique<Tcalc_model>(setsFile.empty() ? DefaultSetsFile() : setsFile);
  CreateControls();
  Wire();
  FormCreate();
}

TForm1::~TForm1() {
  // the framework's services outlive the window: they must not point at it
  if (plx_core().D.master_form == this) {
    plx_core().D.master_form = nullptr;
    plx_core().SetHost(nullptr);
  }
}

void TForm1::CreateControls() {
  SetUpWindowLook();
  // input rows: the fields, their labels and "..." buttons
  CreateInputs();
  BindDesignerNames();
  CreatePresets();
  CreateChangeoverModeList();
  CreateConversionMenu();
  CreateProductionGroup();
  CreateSetsColumn();
  CreateAboutButton();
  CreateSummary();
  CreateResultPicture();
  CreateStatusBar();
  ApplyTexts();

  for (int i = 0; i < kWindowInputCount; ++i) ShowInput(static_cast<CalcInput>(i));
  SetTabOrder();
}

void TForm1::SetUpWindowLook() {
  setObjectName("Form1");
  setFixedSize(kClientWidth, kClientHeight);
  setAutoFillBackground(true);
  UseFixedPalette(this);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setFont(Arial(12));
}

// The ordered-time presets beside its field: 8 hours, 24 hours, 31 days; the
// tag holds the hours.
void TForm1::CreatePresets() {
  XiButton9 = NewButton(this, "XiButton9", {}, 832, 7, 30, 24, CS::LightBlue, 8);
  XiButton15 = NewButton(this, "XiButton15", {}, 868, 7, 30, 24, CS::LightBlue, 24);
  XiButton16 = NewButton(this, "XiButton16", {}, 904, 7, 30, 24, CS::LightBlue, 744);
}

void TForm1::CreateChangeoverModeList() {
  ComboBox1 = new NamedComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->addItems({QString(), QString(), QString()});  // their texts: ApplyTexts
  ComboBox1->setGeometry(690, 67, 185, 24);
}

// The "Przelicz" button of the effective-time row and the menu of its two
// conversions.
void TForm1::CreateConversionMenu() {
  XiButton11 = NewButton(this, "XiButton11", {}, 694, 177, 74, 24, CS::LightBlue);
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  PopupMenu1->addAction(QString());
  PopupMenu1->addAction(QString());
}

// The frame of the production fields, its "Przelicz" button, the "auto"
// box and the group's caption.
void TForm1::CreateProductionGroup() {
  Shape2 = new RectangleShape(this);
  Shape2->setObjectName("Shape2");
  Shape2->setGeometry(717, 138, 511, 97);
  Shape2->setBrushColor(Qt::white);
  XiButton2 = NewButton(this, "XiButton2", {}, 694, 147, 74, 24, CS::LightBlue);
  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->setGeometry(774, 146, 50, 17);
  Label16 = NewLabel(this, "Label16", {}, 728, 211, 220);
  // the frame lies behind the controls of the group
  Shape2->lower();
}

// The comparison picture of the stored sets, the load and store buttons of
// sets A and B, and the line that ends the column.
void TForm1::CreateSetsColumn() {
  Image2 = new PictureBox(this);
  Image2->setObjectName("Image2");
  Image2->setGeometry(8, 8, 248, 220);
  XiButton12 = NewButton(this, "XiButton12", {}, 257, 28, 85, 40, CS::Yellow, 0);
  XiButton10 = NewButton(this, "XiButton10", {}, 257, 74, 85, 24, CS::Green, 0);
  XiButton14 = NewButton(this, "XiButton14", {}, 257, 134, 85, 40, CS::Yellow, 1);
  XiButton13 = NewButton(this, "XiButton13", {}, 257, 180, 85, 24, CS::Green, 1);
  Bevel2 = new QFrame(this);
  Bevel2->setObjectName("Bevel2");
  Bevel2->setFrameShape(QFrame::VLine);
  Bevel2->setFrameShadow(QFrame::Sunken);
  Bevel2->setGeometry(320, 8, 2, 282);
  Bevel2->lower();
}

void TForm1::CreateAboutButton() {
  XiButton17 = NewButton(this, "XiButton17", {}, 1123, 8, 105, 45, CS::Yellow);
  XiButton17->setFont(Arial(15));
}

// The HTML label that shows the summary of the times.
void TForm1::CreateSummary() {
  HTMLabel1 = new HtmlLabel(this);
  HTMLabel1->setObjectName("HTMLabel1");
  HTMLabel1->move(556, 244);
  HTMLabel1->setFont(Arial(12));
}

// The line above the OEE picture, the picture and its "legenda" button.
void TForm1::CreateResultPicture() {
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(8, 296, 1221, 2);
  Image1 = new PictureBox(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 304, 1229, 337);
  XiButton18 = NewButton(this, "XiButton18", {}, 16, 311, 105, 25, CS::Yellow);
  XiButton18->raise();  // lies over the top left of the picture
}

// The status bar of four panels: the engine's name (or why the language
// chosen was not remembered), the version, the language switch and the link
// to the system's page.
void TForm1::CreateStatusBar() {
  AdvOfficeStatusBar1 = new QWidget(this);
  AdvOfficeStatusBar1->setObjectName("AdvOfficeStatusBar1");
  AdvOfficeStatusBar1->setGeometry(0, kClientHeight - 19, kClientWidth, 19);
  AdvOfficeStatusBar1->setAutoFillBackground(true);
  QPalette sp = AdvOfficeStatusBar1->palette();
  sp.setColor(QPalette::Window, QColor(0xE4, 0xEC, 0xF7));
  AdvOfficeStatusBar1->setPalette(sp);
  const int widths[4] = {700, 55, 123, 50};
  int x = 0;
  for (int i = 0; i < 4; ++i) {
    if (i == 2) {
      // the third panel is the language switch, at the place of the panel's text
      languageSwitch = new LanguageSwitch(AdvOfficeStatusBar1);
      languageSwitch->setFont(Arial(11));
      languageSwitch->move(x + 4, 3);
      StatusPanels[2] = languageSwitch;
      x += widths[i];
      continue;
    }
    auto* panel = new HtmlLabel(AdvOfficeStatusBar1);
    panel->setObjectName(QString("StatusPanel%1").arg(i + 1));
    panel->setAutoSizing(false);
    panel->setGeometry(x + 4, 3, widths[i] - 6, 16);
    panel->setFont(Arial(11));
    StatusPanels[static_cast<size_t>(i)] = panel;
    x += widths[i];
  }
  static_cast<HtmlLabel*>(StatusPanels[1])->setHtmlText(QString("ver. ") + ProgramVersion());
  auto* link = static_cast<HtmlLabel*>(StatusPanels[3]);
  link->setLinkAction(HtmlLabel::LinkAction::OpenUrl);
  link->setHtmlText(QString("<a href=\"%1\">www</a>").arg(kAboutSystemPage));
  languageSwitch->raise();  // over the panels, as the switch has always lain
}

void TForm1::ApplyTexts() {
  ApplyInputTexts();
  XiButton9->setText(QTr("8h"));
  XiButton15->setText(QTr("24h"));
  XiButton16->setText(QTr("31d"));
  XiButton9->setAccessibleName(QTr("Czas zamówiony: 8 godzin"));
  XiButton15->setAccessibleName(QTr("Czas zamówiony: 24 godziny"));
  XiButton16->setAccessibleName(QTr("Czas zamówiony: 31 dni"));
  // the changeover modes in the order of their numbers
  static const char* const kModes[] = {TrNoop("nie jest strata"), TrNoop("jest strata"),
                                       TrNoop("jest strata powyzej czasu")};
  for (int i = 0; i < 3; ++i) ComboBox1->setItemText(i, QTr(kModes[i]));
  ComboBox1->setAccessibleName(QTr("Tryb przezbrajania"));
  XiButton11->setText(QTr("Przelicz"));
  XiButton11->setAccessibleName(QTr("Przelicz: menu przeliczeń czasu pracy"));
  PopupMenu1->actions()[0]->setText(QTr("Czas pracy na ilość przy aktualnej krotności i czasie cyklu"));
  PopupMenu1->actions()[1]->setText(QTr("Czas pracy na czas cyklu przy aktualnej ilości i krotności"));
  XiButton2->setText(QTr("Przelicz"));
  XiButton2->setAccessibleName(QTr("Przelicz efektywny czas pracy z ilości, krotności i czasu cyklu"));
  CheckBox1->setText(QTr("auto"));
  CheckBox1->setAccessibleName(QTr("auto: przeliczaj efektywny czas pracy przy każdej zmianie produkcji"));
  Label16->setText(QTr("Ilość wyprodukowana i opis cyklu"));
  Image2->setAccessibleName(QTr("Porównanie zestawów A i B"));
  for (GradientButton* b : {XiButton12, XiButton14}) b->setText(QTr("Załaduj"));
  for (GradientButton* b : {XiButton10, XiButton13}) b->setText(QTr("Zapamitaj"));
  // a reader hears which set each button serves
  XiButton12->setAccessibleName(QTrArgs("Załaduj zestaw %1", {"A"}));
  XiButton14->setAccessibleName(QTrArgs("Załaduj zestaw %1", {"B"}));
  XiButton10->setAccessibleName(QTrArgs("Zapamiętaj zestaw %1", {"A"}));
  XiButton13->setAccessibleName(QTrArgs("Zapamiętaj zestaw %1", {"B"}));
  XiButton17->setText(QTr("o programie"));
  HTMLabel1->setAccessibleDescription(QTr("Podsumowanie czasów"));
  Image1->setAccessibleName(QTr("Wykres OEE"));
  XiButton18->setText(QTr("legenda"));
  // the engine's name, or in red why the language chosen was not remembered
  // or the remembered one could not be used
  const std::string& notRemembered = LanguageRememberFailure();
  const std::string& notStarted = LanguageStartFailure();
  const QString failure = !notRemembered.empty() ? QTrArgs("Język nie został zapamiętany: %1", {notRemembered})
                          : !notStarted.empty()
                              ? QTrArgs("Zapamiętanego języka nie można użyć, okno jest po polsku: %1", {notStarted})
                              : QString();
  static_cast<HtmlLabel*>(StatusPanels[0])
      ->setHtmlText(failure.isEmpty() ? QTr("Kalkulator oparty na silniku obliczeniowym systemu Zephan OEE MES")
                                      : "<FONT color=\"#C00000\">" + failure.toHtmlEscaped() + "</FONT>");
}

void TForm1::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Another language: the texts, and the summary, hints and pictures the
  // engine's phrases make. The fields keep what they hold, the focus stays.
  if (e->type() != QEvent::LanguageChange) return;
  ApplyTexts();
  if (resultsLanguage_ == LanguageInUse()) return;
  resultsLanguage_ = LanguageInUse();
  model->UpdateResult();
  ShowSets();
}

QWidget* TForm1::FieldOf(CalcInput f) const { return fields_[static_cast<size_t>(f)]; }

QRect TForm1::ResultFigureArea() const {
  // "OEE: 100.00%" at its largest, painted at (900, 210) of the picture
  return {Image1->x() + 900, Image1->y() + 205, 300, 60};
}

void TForm1::ShowInput(CalcInput f) {
  const double v = model->in.Get(f);
  if (f == CalcInput::pzm) {
    const QSignalBlocker block(ComboBox1);
    ComboBox1->setCurrentIndex(static_cast<int>(v));
    return;
  }
  QWidget* w = FieldOf(f);
  const QSignalBlocker block(w);
  if (auto* s = qobject_cast<SpinEdit*>(w))
    s->setValue(static_cast<int>(v));
  else if (auto* a = qobject_cast<DecimalSpinEdit*>(w))
    a->setFloatValue(v);
}

void TForm1::Wire() {
  Tcalc_model& m = *model;
  m.OnInputSet = [this](CalcInput f) { ShowInput(f); };
  m.OnResult = [this] { ShowResult(); };
  m.OnSets = [this] { ShowSets(); };
  m.OnSetsUnreadable = [this](const std::string& message) {
    // the window loads set A while it is being made, when no box can be
    // answered yet: the stop box shows once the window is up
    QTimer::singleShot(0, this, [this, message] { ShowError(QString::fromStdString(message)); });
  };

  WireInputs();
  connect(ComboBox1, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { model->InputTyped(CalcInput::pzm, index, false); });
  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { model->autoCalc = on; });

  connect(XiButton2, &QPushButton::clicked, this, [this] { model->CalcEffectiveTime(); });
  XiButton11->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(XiButton11, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->popup(XiButton11->mapToGlobal(p)); });
  connect(PopupMenu1->actions()[0], &QAction::triggered, this, [this] { model->CalcCount(); });
  connect(PopupMenu1->actions()[1], &QAction::triggered, this, [this] { model->CalcCycleTime(); });

  for (GradientButton* b : {XiButton9, XiButton15, XiButton16})
    connect(b, &QPushButton::clicked, this, [this, b] { PresetOrderedTimeClick(b); });
  for (GradientButton* b : {XiButton10, XiButton13})
    connect(b, &QPushButton::clicked, this, [this, b] { StoreSetClick(b); });
  for (GradientButton* b : {XiButton12, XiButton14})
    connect(b, &QPushButton::clicked, this, [this, b] { LoadSetClick(b); });
  connect(XiButton17, &QPushButton::clicked, this, [this] { AboutClick(); });
  connect(XiButton18, &QPushButton::clicked, this, [this] { LegendClick(); });

  Image1->describe = [this] { return QString::fromStdString(FiguresSentence(OeeFigures(model->oee))); };
  Image2->describe = [this] { return QString::fromStdString(FiguresSentence(SetsFigures(*model))); };
  for (const auto& [picture, kind] : {std::pair{Image1, PictureKind::Main}, std::pair{Image2, PictureKind::Sets}}) {
    picture->SetPainter(PictureSize(kind), [this, k = kind](TCanvas& cv) { PaintPicture(cv, *model, k); });
    connect(picture, &PictureBox::saveRequested, this, [this, k = kind] { SavePicture(k); });
    connect(picture, &PictureBox::copyRequested, this, [this, k = kind] { CopyPicture(k); });
  }
  // The report of the case: in the main picture's menu, and Ctrl+P prints it.
  auto report = [this](bool print) {
    try {
      print ? PrintReport(this, *model) : SaveReportPdf(this, *model);
    } catch (const PlxError& e) {
      ShowError(QString::fromStdString(e.what()));
    }
  };
  Image1->extendMenu = [this, report](QMenu& menu) {
    menu.addSeparator();
    connect(menu.addAction(QTr("Raport PDF…")), &QAction::triggered, this, [report] { report(false); });
    QAction* print = menu.addAction(QTr("Drukuj…"));
    print->setShortcut(QKeySequence::Print);
    connect(print, &QAction::triggered, this, [report] { report(true); });
  };
  connect(new QShortcut(QKeySequence::Print, this), &QShortcut::activated, this, [report] { report(true); });
  askSavePath = [this](PictureKind k, QString& filter) {
    QFileDialog dialog(this, QTr("Zapisz obraz"), PictureSaveStart(k), QTr("Obraz PNG (*.png);;Grafika SVG (*.svg)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    KeepWithinScreen(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    filter = dialog.selectedNameFilter();
    return dialog.selectedFiles().first();
  };
}

void TForm1::showEvent(QShowEvent* e) {
  // centred on the screen when it first appears, never beyond its top left
  if (!placed_) {
    placed_ = true;
    PlaceCentred(this);
  }
  QWidget::showEvent(e);
}

void TForm1::keyPressEvent(QKeyEvent* e) {
  if (e->matches(QKeySequence::Copy)) {
    e->accept();
    CopyFigures();
    return;
  }
  if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier) {
    // the menu of the focused control, as the Menu key opens it
    QWidget* w = QApplication::focusWidget();
    if (w && isAncestorOf(w)) {
      e->accept();
      const QPoint at = w->rect().center();
      QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, w->mapToGlobal(at));
      QApplication::sendEvent(w, &menu);
      return;
    }
  }
  QWidget::keyPressEvent(e);
}

void TForm1::FormCreate() {
  // the framework start (once per process: a second window shares it)
  plx_core().SetHost(std::make_shared<TPlxQtAppHost>(this));
  StartFramework(CalcStart::Window);
  InstallQtDialogUI();
  InstallQtSystemServices();
  plx_core().D.master_form = this;
  model->SetInput(CalcInput::occ, 2.0);
  model->LoadSet(0);
  SpinEdit_tz->setFocus();  // where the work starts, whatever the tab order begins with
}

void TForm1::ShowResult() {
  for (size_t i = 0; i < kHintInputs.size(); ++i)
    FieldOf(kHintInputs[i])->setToolTip(QString::fromStdString(model->hints[i]));
  HTMLabel1->setHtmlText(QString::fromStdString(model->summary));
  Image1->RenderPicture();
}

void TForm1::ShowSets() { Image2->RenderPicture(); }

void TForm1::ShowError(const QString& message) { plx_core().D.OK_Stop(message.toStdString()); }

void TForm1::EditDuration(CalcInput f) {
  // An empty field counts as its minimum; the answer goes into it (and is
  // computed) even when it is that very number.
  const int32_t v = static_cast<SpinEdit*>(FieldOf(f))->Value();
  // the dialog is named for the field and, opened from the keyboard, shows beside it
  const DurationDialogField forField(FieldOf(f), durationButtons_[static_cast<size_t>(f)]);
  const int32_t s = plx_core().D.DGMToSec("", MulWrap32(v, 60));
  model->SetInput(f, std::nearbyint(s / 60.0));
}

void TForm1::StoreSetClick(GradientButton* sender) {
  try {
    model->SaveSet(static_cast<uint8_t>(sender->Tag & 0xFF));
  } catch (const PlxError& e) {
    ShowError(QString::fromStdString(e.what()));
  }
}

void TForm1::LoadSetClick(GradientButton* sender) { model->LoadSet(static_cast<uint8_t>(sender->Tag & 0xFF)); }

void TForm1::AboutClick() {
  Tcalc_info& info = CalcInfo();
  FitIntoScreen(&info);  // scrolls where the screen is smaller than the box
  info.exec();
}

void TForm1::LegendClick() { TMesOEE::legenda(true); }

void TForm1::PresetOrderedTimeClick(GradientButton* sender) { model->SetInput(CalcInput::tz, sender->Tag * 60); }

void TForm1::SavePicture(PictureKind kind) {
  QString filter;
  const QString chosen = askSavePath ? askSavePath(kind, filter) : QString();
  if (chosen.isEmpty()) return;
  const QString path = WithPictureEnding(chosen, filter);
  try {
    ExportPicture(*model, kind, path.toStdString());
  } catch (const PlxError& e) {
    ShowError(QString::fromStdString(e.what()));
  }
}

void TForm1::CopyPicture(PictureKind kind) {
  auto* data = new QMimeData;
  data->setImageData(RenderPicture(*model, kind));
  // the image is copied even when its SVG cannot be made (its library
  // missing); the window stays and says why
  std::string svgFailure;
  try {
    data->setData("image/svg+xml", renderSvg ? renderSvg(kind) : RenderSvg(*model, kind));
  } catch (const PlxError& e) {
    svgFailure = e.what();
  }
  QGuiApplication::clipboard()->setMimeData(data);
  if (!svgFailure.empty()) ShowError(QString::fromStdString(svgFailure));
}

void TForm1::CopyFigures() {
  std::vector<Figure> figures = SummaryFigures(*model);
  const std::vector<Figure> oee = OeeFigures(model->oee);
  figures.insert(figures.end(), oee.begin(), oee.end());
  QGuiApplication::clipboard()->setText(QString::fromStdString(FiguresTable(figures)));
}
