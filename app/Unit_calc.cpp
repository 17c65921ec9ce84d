/*
 * Builds the calculator's main window with every control at a fixed position, keeps the spin
 * fields in step with the model's inputs, and passes user edits and button clicks on to the model.
 * Construction runs in a set order: the model is made, the controls are created and filled from
 * it, `Wire` connects model callbacks and widget signals, and `FormCreate` starts the framework
 * and loads set 0. The model reports back through `OnInputSet`, `OnResult` and `OnSets`. The
 * window writes those values into its fields with signals blocked, so they are not sent back as
 * typed input. `PictureCommands` reuses the same picture export for the command line, and its
 * screenshot command builds a whole window and grabs it.
 */
#include "app/Unit_calc.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QScreen>
#include <QSignalBlocker>
#include <cmath>

#include "app/ucalc_info.h"
#include "core/uPLX_CORE.h"
#include "dialogs/uPLX_D_UI.h"
#include "lib/uPLXL.h"
#include "mes/uMES_OEE.h"
#include "platform/HtmlLabel.h"
#include "platform/PanelShape.h"
#include "platform/PlxAppHost.h"
#include "platform/PlxFont.h"
#include "platform/PlxSystemQt.h"
#include "platform/SpinEdit.h"
#include "platform/XiButton.h"

namespace {

constexpr int kClientWidth = 1236;
constexpr int kClientHeight = 682;
// Upper bound of every integer spin field; the lower bound is 0, or 1 where a count must be at
// least one.
constexpr int kIntMax = 9999999;

// Sets the Base role, which colours an edit's text area; the Window role would leave the field's
// inside unchanged.
void SetBackground(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, c);
  w->setPalette(p);
}

}  // namespace

// ---------------------------------------------------------------------------

TPictureBox::TPictureBox(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignLeft | Qt::AlignTop); }

// Does nothing until `paint` is set; `Wire` sets it for both pictures.
void TPictureBox::Repaint() {
  if (paint) setPixmap(QPixmap::fromImage(paint()));
}

// The menu lives on the stack because `exec` blocks until it closes; its single action is only
// re-emitted as `saveRequested`, and the owner does the saving.
void TPictureBox::contextMenuEvent(QContextMenuEvent* e) {
  QMenu menu(this);
  QAction* save = menu.addAction("Zapisz obraz jako... (PNG, SVG)");
  connect(save, &QAction::triggered, this, &TPictureBox::saveRequested);
  menu.exec(e->globalPos());
}

// ---------------------------------------------------------------------------

QString MainCaption() { return QString("Revuzoviro ZIR") + QString(16, ' ') + "Revuzoviro Team 2012-2026"; }

// The order matters: `CreateControls` reads `model->in`, so the model must exist first.
// `FormCreate` calls `SetInput` and `LoadSet`, whose callbacks `Wire` must already have installed.
TForm1::TForm1(const std::string& setsFile, QWidget* parent) : QWidget(parent) {
  setWindowTitle(MainCaption());
  // the parameter file and the three counter/OEE pairs
  model = std::make_unique<Tcalc_model>(setsFile.empty() ? DefaultSetsFile() : setsFile);
  CreateControls();
  Wire();
  FormCreate();
}

// A window that never became the master form leaves the framework's registration alone.
TForm1::~TForm1() {
  // the framework's services outlive the window: they must not point at it
  if (plx_core().D.master_form == this) {
    plx_core().D.master_form = nullptr;
    plx_core().SetHost(nullptr);
  }
}

void TForm1::CreateControls() {
  setObjectName("Form1");
  setFixedSize(kClientWidth, kClientHeight);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setFont(Arial(12));

  // Every label starts 24 px high; several callers shrink it to 15 px right after.
  auto label = [this](const char* name, const QString& text, int x, int y, int w = 170, bool right = true) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    l->setGeometry(x, y, w, 24);
    l->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return l;
  };
  // Gives every integer field the same range top, no frame and a coloured background; `min` is 1
  // for counts such as the number of failures and the multiplicity.
  auto spin = [this](const char* name, int x, int y, int w, QColor c, int min = 0) {
    auto* s = new TSpinEdit(this);
    s->setObjectName(name);
    s->setRange(min, kIntMax);
    s->setGeometry(x, y, w, 24);
    s->setFrame(false);
    SetBackground(s, c);
    return s;
  };
  // `tag` carries data for the handlers: hours for the time presets, and the set slot (0 or 1) for
  // the load and save buttons.
  auto button = [this](const char* name, const QString& text, int x, int y, int w, int h, TXiButton::ColorScheme scheme,
                       int tag = 0) {
    auto* b = new TXiButton(text, this);
    b->setObjectName(name);
    b->setGeometry(x, y, w, h);
    b->setColorScheme(scheme);
    b->Tag = tag;
    return b;
  };
  using CS = TXiButton::ColorScheme;

  // input rows
  Label12 = label("Label12", "Zaplanowany, całkowity czas produkcji (czas zamówiony)  [TZ]", 372, 16, 340, false);
  Label12->setGeometry(372, 16, 340, 15);
  SpinEdit_tz = spin("SpinEdit_tz", 717, 7, 77, QColor(0xFF, 0xFF, 0x80));
  XiButton1 = button("XiButton1", "...", 796, 7, 30, 24, CS::LightBlue);
  // Tag 8 makes `XiButton9Click` set `tz` to 8 × 60 = 480 minutes.
  XiButton9 = button("XiButton9", "8h", 832, 7, 30, 24, CS::LightBlue, 8);
  XiButton15 = button("XiButton15", "24h", 868, 7, 30, 24, CS::LightBlue, 24);
  // 744 hours is 31 × 24, so this preset sets `tz` to 44640 minutes.
  XiButton16 = button("XiButton16", "31d", 904, 7, 30, 24, CS::LightBlue, 744);

  Label3 = label("Label3", "Postoje planowane [Tpp]", 372, 37);
  SpinEdit_pp = spin("SpinEdit_pp", 556, 37, 77, QColor(0xCC, 0xE6, 0xFF));
  XiButton3 = button("XiButton3", "...", 635, 37, 30, 24, CS::LightBlue);

  Label4 = label("Label4", "Czas przezbrajania [Tpz]", 372, 67);
  SpinEdit_pz = spin("SpinEdit_pz", 556, 67, 77, QColor(0xCC, 0xE6, 0xFF));
  XiButton4 = button("XiButton4", "...", 635, 67, 30, 24, CS::LightBlue);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  // The selected index is itself the value of the `pzm` input; `ShowInput` casts the stored double
  // back to an index.
  ComboBox1->addItems({"nie jest strata", "jest strata", "jest strata powyzej czasu"});
  ComboBox1->setGeometry(690, 67, 185, 24);
  SpinEdit_pz_v = spin("SpinEdit_pz_v", 881, 67, 62, QColor(0xF0, 0xF8, 0xFF));
  XiButton5 = button("XiButton5", "...", 946, 67, 30, 24, CS::LightBlue);

  Label9 = label("Label9", "Awarie [Taw]", 372, 104);
  SpinEdit_aw = spin("SpinEdit_aw", 556, 104, 77, QColor(0xFF, 0xC1, 0xC1));
  XiButton7 = button("XiButton7", "...", 635, 104, 30, 24, CS::LightBlue);
  Label15 = label("Label15", "Ilość awarii", 690, 117, 66, false);
  Label15->setGeometry(690, 117, 66, 15);
  SpinEdit_law = spin("SpinEdit_law", 758, 104, 45, QColor(0xFF, 0xC1, 0xC1), 1);

  Label8 = label("Label8", "Postoje nie planowane [Tpnp]", 372, 134);
  SpinEdit_pnp = spin("SpinEdit_pnp", 556, 134, 77, QColor(0xFF, 0xC1, 0xC1));
  XiButton6 = button("XiButton6", "...", 635, 134, 30, 24, CS::LightBlue);

  Label10 = label("Label10", "Efektywny czas pracy [Tw]", 372, 177);
  SpinEdit_ecp = spin("SpinEdit_ecp", 556, 177, 77, QColor(0xC1, 0xFF, 0xC1));
  XiButton8 = button("XiButton8", "...", 635, 177, 30, 24, CS::LightBlue);
  XiButton11 = button("XiButton11", "Przelicz", 694, 177, 74, 24, CS::LightBlue);
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  PopupMenu1->addAction("Czas pracy na ilość przy aktualnej krotności i czasie cyklu");
  PopupMenu1->addAction("Czas pracy na czas cyklu przy aktualnej ilości i krotności");

  // production group
  Shape2 = new TShape(this);
  Shape2->setObjectName("Shape2");
  Shape2->setGeometry(717, 138, 511, 97);
  Shape2->setBrushColor(Qt::white);
  XiButton2 = button("XiButton2", "Przelicz", 694, 147, 74, 24, CS::LightBlue);
  CheckBox1 = new QCheckBox("auto", this);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->setGeometry(774, 146, 50, 17);
  Label5 = label("Label5", "Produkt", 860, 151, 46, false);
  Label5->setGeometry(860, 151, 46, 15);
  SpinEdit_wykonane = spin("SpinEdit_wykonane", 908, 142, 77, QColor(0x00, 0xFF, 0x00));
  Label11 = label("Label11", "w tym braki", 991, 146, 73);
  Label11->setGeometry(991, 151, 73, 15);
  SpinEdit_braki = spin("SpinEdit_braki", 1070, 142, 51, QColor(0xFF, 0xC1, 0xC1));
  Label7 = label("Label7", "Czas wykonania jednego cyklu (sec.)", 784, 185, 205, false);
  Label7->setGeometry(784, 190, 205, 15);
  AdvSpinEdit1 = new TAdvSpinEdit(this);
  AdvSpinEdit1->setObjectName("AdvSpinEdit1");
  // Cycle time in seconds with two decimals; `FormCreate` starts it at 2.0.
  AdvSpinEdit1->setRange(0.1, 999999);
  AdvSpinEdit1->setPrecision(2);
  AdvSpinEdit1->setGeometry(991, 180, 83, 24);
  AdvSpinEdit1->setFrame(false);
  SetBackground(AdvSpinEdit1, QColor(0xFF, 0xCE, 0xB7));
  Label13 = label("Label13", "Krotność", 1096, 185, 52, false);
  Label13->setGeometry(1096, 190, 52, 15);
  SpinEdit10 = spin("SpinEdit10", 1151, 180, 50, QColor(0x71, 0xFF, 0x71), 1);
  Label16 = label("Label16", "Ilość wyprodukowana i opis cyklu", 728, 211, 220, false);
  Label16->setGeometry(728, 211, 220, 15);
  // the frame lies behind the controls of the group
  Shape2->lower();

  // sets, pictures and commands
  Image2 = new TPictureBox(this);
  Image2->setObjectName("Image2");
  Image2->setGeometry(8, 8, 248, 220);
  // Each load button shares its tag with the save button below it, so a pair works on the same
  // stored set.
  XiButton12 = button("XiButton12", "Załaduj", 257, 28, 85, 40, CS::Yellow, 0);
  XiButton10 = button("XiButton10", "Zapamitaj", 257, 74, 85, 24, CS::Green, 0);
  XiButton14 = button("XiButton14", "Załaduj", 257, 134, 85, 40, CS::Yellow, 1);
  XiButton13 = button("XiButton13", "Zapamitaj", 257, 180, 85, 24, CS::Green, 1);
  Bevel2 = new QFrame(this);
  Bevel2->setObjectName("Bevel2");
  Bevel2->setFrameShape(QFrame::VLine);
  Bevel2->setFrameShadow(QFrame::Sunken);
  Bevel2->setGeometry(320, 8, 2, 282);
  // Pushed below all siblings so the vertical line never covers a button.
  Bevel2->lower();
  XiButton17 = button("XiButton17", "o programie", 1123, 8, 105, 45, CS::Yellow);
  XiButton17->setFont(Arial(15));
  HTMLabel1 = new THTMLabel(this);
  HTMLabel1->setObjectName("HTMLabel1");
  HTMLabel1->move(556, 244);
  HTMLabel1->setFont(Arial(12));
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(8, 296, 1221, 2);
  Image1 = new TPictureBox(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 304, 1229, 337);
  XiButton18 = button("XiButton18", "legenda", 16, 311, 105, 25, CS::Yellow);
  XiButton18->raise();  // lies over the top left of the picture

  // status bar
  AdvOfficeStatusBar1 = new QWidget(this);
  AdvOfficeStatusBar1->setObjectName("AdvOfficeStatusBar1");
  AdvOfficeStatusBar1->setGeometry(0, kClientHeight - 19, kClientWidth, 19);
  AdvOfficeStatusBar1->setAutoFillBackground(true);
  QPalette sp = AdvOfficeStatusBar1->palette();
  sp.setColor(QPalette::Window, QColor(0xE4, 0xEC, 0xF7));
  AdvOfficeStatusBar1->setPalette(sp);
  // The widths sum to 928 px. Each panel starts 4 px into its slot and is 6 px narrower; for
  // example, the second panel starts at x = 704 and is 49 px wide.
  const int widths[4] = {700, 55, 123, 50};
  int x = 0;
  for (int i = 0; i < 4; ++i) {
    auto* panel = new THTMLabel(AdvOfficeStatusBar1);
    panel->setObjectName(QString("StatusPanel%1").arg(i + 1));
    panel->setAutoSizing(false);
    panel->setGeometry(x + 4, 3, widths[i] - 6, 16);
    panel->setFont(Arial(11));
    // Stored as plain widgets, hence the casts below to set their HTML.
    StatusPanels[static_cast<size_t>(i)] = panel;
    x += widths[i];
  }
  static_cast<THTMLabel*>(StatusPanels[0])
      ->setHTMLText("Kalkulator oparty na silniku obliczeniowym systemu Zephan OEE MES");
  static_cast<THTMLabel*>(StatusPanels[1])->setHTMLText("ver. 2.6");
  static_cast<THTMLabel*>(StatusPanels[2])->setHTMLText("<b></b>");
  auto* link = static_cast<THTMLabel*>(StatusPanels[3]);
  // Only the last panel opens its link in a browser.
  link->setLinkAction(THTMLabel::LinkAction::OpenUrl);
  link->setHTMLText(QString("<a href=\"%1\">www</a>").arg(kAboutSystemPage));

  // Entries follow the `CalcInput` order, so `FieldOf` can index by the enum; the fourth slot,
  // `pzm`, is null because that input is the combo box.
  fields_ = {SpinEdit_tz,  SpinEdit_pp,  SpinEdit_pz,       nullptr,        SpinEdit_pz_v, SpinEdit_pnp, SpinEdit_aw,
             SpinEdit_law, SpinEdit_ecp, SpinEdit_wykonane, SpinEdit_braki, SpinEdit10,    AdvSpinEdit1};
  // Fills every control from the model's starting inputs before any signal is connected.
  for (int i = 0; i < kCalcInputCount; ++i) ShowInput(static_cast<CalcInput>(i));
}

QWidget* TForm1::FieldOf(CalcInput f) const { return fields_[static_cast<size_t>(f)]; }

void TForm1::ShowInput(CalcInput f) {
  const double v = model->in.Get(f);
  if (f == CalcInput::pzm) {
    // `Wire` listens to `activated`, which only user actions emit; the blocker also silences the
    // index-change signals during this programmatic update.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->setCurrentIndex(static_cast<int>(v));
    return;
  }
  QWidget* w = FieldOf(f);
  // Without the blocker, the field's `changed` signal would call `InputTyped` again for a value
  // the model itself just set.
  const QSignalBlocker block(w);
  // Integer fields take the value truncated toward zero, so 2.7 shows as 2.
  if (auto* s = qobject_cast<TSpinEdit*>(w))
    s->setValue(static_cast<int>(v));
  else if (auto* a = qobject_cast<TAdvSpinEdit*>(w))
    a->setFloatValue(v);
}

void TForm1::Wire() {
  Tcalc_model& m = *model;
  // The callbacks capture `this`; the model is owned by this window, so it cannot call them after
  // the window is gone.
  m.OnInputSet = [this](CalcInput f) { ShowInput(f); };
  m.OnResult = [this] { ShowResult(); };
  m.OnSets = [this] { ShowSets(); };

  for (int i = 0; i < kCalcInputCount; ++i) {
    const auto f = static_cast<CalcInput>(i);
    // `qobject_cast` yields null for the cycle-time field and for the null `pzm` slot, so only
    // integer fields are connected here; the cycle time is connected separately below.
    if (auto* s = qobject_cast<TSpinEdit*>(FieldOf(f))) {
      // Passes along whether the text is empty, next to the value.
      connect(s, &TSpinEdit::changed, this, [this, f, s] { model->InputTyped(f, s->Value(), s->text().isEmpty()); });
    }
  }
  connect(AdvSpinEdit1, &TAdvSpinEdit::changed, this,
          [this] { model->InputTyped(CalcInput::occ, AdvSpinEdit1->FloatValue(), AdvSpinEdit1->text().isEmpty()); });
  connect(ComboBox1, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { model->InputTyped(CalcInput::pzm, index, false); });
  // The checkbox writes `auto_calc` directly; the model is not told in any other way.
  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { model->auto_calc = on; });

  connect(XiButton2, &QPushButton::clicked, this, [this] { model->CalcEffectiveTime(); });
  // With a custom policy, a right click emits a widget-local position, which is mapped to screen
  // coordinates for the menu.
  XiButton11->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(XiButton11, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->popup(XiButton11->mapToGlobal(p)); });
  // Indexes 0 and 1 follow the order in which `CreateControls` added the actions.
  connect(PopupMenu1->actions()[0], &QAction::triggered, this, [this] { model->CalcCount(); });
  connect(PopupMenu1->actions()[1], &QAction::triggered, this, [this] { model->CalcCycleTime(); });

  for (TXiButton* b : {XiButton9, XiButton15, XiButton16})
    connect(b, &QPushButton::clicked, this, [this, b] { XiButton9Click(b); });
  const std::pair<TXiButton*, TSpinEdit*> durations[] = {
      {XiButton1, SpinEdit_tz},  {XiButton3, SpinEdit_pp}, {XiButton4, SpinEdit_pz}, {XiButton5, SpinEdit_pz_v},
      {XiButton6, SpinEdit_pnp}, {XiButton7, SpinEdit_aw}, {XiButton8, SpinEdit_ecp}};
  // The init-capture copies the binding, because structured bindings cannot be captured directly
  // before C++20.
  for (const auto& [b, s] : durations) connect(b, &QPushButton::clicked, this, [this, s = s] { EditDuration(s); });
  for (TXiButton* b : {XiButton10, XiButton13})
    connect(b, &QPushButton::clicked, this, [this, b] { XiButton10Click(b); });
  for (TXiButton* b : {XiButton12, XiButton14})
    connect(b, &QPushButton::clicked, this, [this, b] { XiButton12Click(b); });
  connect(XiButton17, &QPushButton::clicked, this, [this] { XiButton17Click(); });
  connect(XiButton18, &QPushButton::clicked, this, [this] { XiButton18Click(); });

  // Each repaint renders afresh from the model's current state.
  Image1->paint = [this] { return RenderPicture(*model, PictureKind::Main); };
  Image2->paint = [this] { return RenderPicture(*model, PictureKind::Sets); };
  connect(Image1, &TPictureBox::saveRequested, this, [this] { SavePicture(PictureKind::Main); });
  connect(Image2, &TPictureBox::saveRequested, this, [this] { SavePicture(PictureKind::Sets); });
  // The suggested file name depends on the picture kind; the filter lets the user choose PNG or
  // SVG.
  askSavePath = [this](PictureKind k) {
    return QFileDialog::getSaveFileName(this, "Zapisz obraz", k == PictureKind::Main ? "oee.png" : "zestawy.png",
                                        "Obraz PNG (*.png);;Grafika SVG (*.svg)");
  };
}

void TForm1::showEvent(QShowEvent* e) {
  // centred on the screen when it first appears
  if (!placed_) {
    placed_ = true;
    if (QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
  QWidget::showEvent(e);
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
}

void TForm1::ShowResult() {
  // `hints` is indexed in step with `kHintInputs`, giving each listed field its own tooltip.
  for (size_t i = 0; i < kHintInputs.size(); ++i)
    FieldOf(kHintInputs[i])->setToolTip(QString::fromStdString(model->hints[i]));
  HTMLabel1->setHTMLText(QString::fromStdString(model->summary));
  Image1->Repaint();
}

void TForm1::ShowSets() { Image2->Repaint(); }

void TForm1::ShowError(const QString& message) { plx_core().D.OK_Stop(message.toStdString()); }

// Finds which input owns the field (falling back to `tz`) and passes its minutes to the duration
// dialog as seconds. The returned seconds are turned back into whole minutes; for example, 90 min
// goes in as 5400 s, and a reply of 5460 s gives 91.
void TForm1::EditDuration(TSpinEdit* field) {
  CalcInput f = CalcInput::tz;
  for (int i = 0; i < kCalcInputCount; ++i)
    if (FieldOf(static_cast<CalcInput>(i)) == field) f = static_cast<CalcInput>(i);
  const int32_t v = field->Value();
  const int32_t s = plx_core().D.DGMToSec("", MulWrap32(v, 60));
  model->SetInput(f, std::nearbyint(s / 60.0));
}

// The tag is cut to one byte for the slot number; a save failure is shown in a message box rather
// than propagated.
void TForm1::XiButton10Click(TXiButton* sender) {
  try {
    model->SaveSet(static_cast<uint8_t>(sender->Tag & 0xFF));
  } catch (const std::exception& e) {
    ShowError(QString::fromStdString(e.what()));
  }
}

void TForm1::XiButton12Click(TXiButton* sender) { model->LoadSet(static_cast<uint8_t>(sender->Tag & 0xFF)); }

void TForm1::XiButton17Click() { calc_info().exec(); }

void TForm1::XiButton18Click() { TMesOEE::legenda(true); }

void TForm1::XiButton9Click(TXiButton* sender) { model->SetInput(CalcInput::tz, sender->Tag * 60); }

// An empty path means the dialog was cancelled or no asker is set, and nothing is written.
void TForm1::SavePicture(PictureKind kind) {
  const QString path = askSavePath ? askSavePath(kind) : QString();
  if (path.isEmpty()) return;
  std::string error;
  if (!ExportPicture(*model, kind, path.toStdString(), error)) ShowError(QString::fromStdString(error));
}

// Both commands return an exit code: 0 on success, 1 after writing the error to `err`.
CliPainters PictureCommands() {
  CliPainters p;
  p.render = [](const Tcalc_model& m, CliPicture what, const std::string& out, std::ostream& err) {
    std::string error;
    if (!ExportPicture(m, what == CliPicture::Main ? PictureKind::Main : PictureKind::Sets, out, error)) {
      err << "oeecalc: " << error << "\n";
      return 1;
    }
    return 0;
  };
  p.screenshot = [](const std::string& setsFile, int set, const std::string& out, std::ostream& err) {
    // Constructing the window already loads set 0, so another set is loaded only when it is
    // nonzero. Showing the window and processing events lets it lay out and paint before it is
    // grabbed.
    TForm1 form(setsFile);
    CreateCalcInfo();
    if (set != 0) form.model->LoadSet(static_cast<uint8_t>(set));
    form.show();
    QApplication::processEvents();
    const QImage shot = form.grab().toImage();
    if (!SavePng(shot, out)) {
      err << "oeecalc: nie można zapisać pliku \"" << out << "\"\n";
      return 1;
    }
    return 0;
  };
  return p;
}
