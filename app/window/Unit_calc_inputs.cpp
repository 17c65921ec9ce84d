// The input rows of the main window. One table describes every field: the
// model's input it shows, its designer name, place and colour, whole or
// decimal, its label, the "..." button of a duration and the controls that
// follow it on its row. In reading order, the table creates the fields,
// their labels and buttons, limits them to the model's ranges, wires their
// changes, names them for screen readers and orders them for the Tab key.
#include <QLabel>
#include <vector>

#include "app/window/Unit_calc.h"
#include "app/window/calc_language_switch.h"
#include "lib/PlxTranslation.h"
#include "platform/GradientButton.h"
#include "platform/QtText.h"
#include "platform/SpinEdit.h"

namespace {

struct TInputRow {
  CalcInput input;      // the model's input the field shows (its range is the model's)
  const char* field;    // designer name
  QRect place;          // the field
  QRgb colour;          // its face
  int decimals;         // 0: a whole-number field, else a decimal field
  const char* label;    // designer name of the label, null when it has none
  const char* caption;  // the label's text and the field's name for a screen reader (translated where shown)
  QRect labelPlace;
  bool labelRight;   // right-aligned label
  const char* dots;  // the "..." button of a duration, null for none
  int dotsX;         // its left; it shares the field's top, 30 x 24
  const char* then;  // designer names of the controls that follow it in reading order
};

// In reading order; the upper "Przelicz" and "auto" lead the production
// group, which lies beside the rows of Tpnp and Tw.
// clang-format off
const TInputRow kInputRows[] = {
  // input           field                place               colour  dec label      caption                                                          label place           right  "..."        x    then
  {CalcInput::tz,    "SpinEdit_tz",       {717, 7, 77, 24},   0xFFFF80, 0, "Label12", TrNoop("Zaplanowany, całkowity czas produkcji (czas zamówiony)  [TZ]"), {372, 16, 340, 15},  false, "XiButton1", 796, "XiButton9 XiButton15 XiButton16 XiButton17"},
  {CalcInput::pp,    "SpinEdit_pp",       {556, 37, 77, 24},  0xCCE6FF, 0, "Label3",  TrNoop("Postoje planowane [Tpp]"),                                     {372, 37, 170, 24},  true,  "XiButton3", 635, nullptr},
  {CalcInput::pz,    "SpinEdit_pz",       {556, 67, 77, 24},  0xCCE6FF, 0, "Label4",  TrNoop("Czas przezbrajania [Tpz]"),                                    {372, 67, 170, 24},  true,  "XiButton4", 635, "ComboBox1"},
  {CalcInput::pzv,   "SpinEdit_pz_v",     {881, 67, 62, 24},  0xF0F8FF, 0, nullptr,   TrNoop("Ponadnormatywny czas przezbrajania [Tpzpn]"),                  {},                  false, "XiButton5", 946, nullptr},
  {CalcInput::aw,    "SpinEdit_aw",       {556, 104, 77, 24}, 0xFFC1C1, 0, "Label9",  TrNoop("Awarie [Taw]"),                                                {372, 104, 170, 24}, true,  "XiButton7", 635, nullptr},
  {CalcInput::law,   "SpinEdit_law",      {758, 104, 45, 24}, 0xFFC1C1, 0, "Label15", TrNoop("Ilość awarii"),                                                {690, 117, 66, 15},  false, nullptr,     0,   nullptr},
  {CalcInput::pnp,   "SpinEdit_pnp",      {556, 134, 77, 24}, 0xFFC1C1, 0, "Label8",  TrNoop("Postoje nie planowane [Tpnp]"),                                {372, 134, 170, 24}, true,  "XiButton6", 635, "XiButton2 CheckBox1"},
  {CalcInput::count, "SpinEdit_wykonane", {908, 142, 77, 24}, 0x00FF00, 0, "Label5",  TrNoop("Produkt"),                                                     {860, 151, 46, 15},  false, nullptr,     0,   nullptr},
  {CalcInput::braki, "SpinEdit_braki",    {1070, 142, 51, 24},0xFFC1C1, 0, "Label11", TrNoop("w tym braki"),                                                 {991, 151, 73, 15},  true,  nullptr,     0,   nullptr},
  {CalcInput::ecp,   "SpinEdit_ecp",      {556, 177, 77, 24}, 0xC1FFC1, 0, "Label10", TrNoop("Efektywny czas pracy [Tw]"),                                   {372, 177, 170, 24}, true,  "XiButton8", 635, "XiButton11"},
  {CalcInput::occ,   "AdvSpinEdit1",      {991, 180, 83, 24}, 0xFFCEB7, 2, "Label7",  TrNoop("Czas wykonania jednego cyklu (sec.)"),                         {784, 190, 205, 15}, false, nullptr,     0,   nullptr},
  {CalcInput::kr,    "SpinEdit10",        {1151, 180, 50, 24},0x71FF71, 0, "Label13", TrNoop("Krotność"),                                                    {1096, 190, 52, 15}, false, nullptr,     0,   nullptr},
};
// clang-format on

}  // namespace

void TForm1::CreateInputs() {
  for (const TInputRow& r : kInputRows) {
    const CalcInputField& range = InputField(r.input);
    SpinEditBase* field;
    if (r.decimals == 0) {
      auto* s = new SpinEdit(this);
      s->setRange(static_cast<int>(range.min), static_cast<int>(range.max));
      field = s;
    } else {
      auto* a = new DecimalSpinEdit(this);
      a->setRange(range.min, range.max);
      a->setPrecision(r.decimals);
      field = a;
    }
    field->setObjectName(r.field);
    field->setGeometry(r.place);
    field->setFrame(false);
    QPalette p = field->palette();
    p.setColor(QPalette::Base, QColor(r.colour));
    field->setPalette(p);
    fields_[static_cast<size_t>(r.input)] = field;

    if (r.label) {
      auto* l = new QLabel(this);
      l->setObjectName(r.label);
      l->setGeometry(r.labelPlace);
      l->setAlignment((r.labelRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
      l->setBuddy(field);
      labels_[static_cast<size_t>(r.input)] = l;
    }
    if (r.dots) {
      auto* b = new GradientButton("...", this);
      b->setObjectName(r.dots);
      b->setGeometry(r.dotsX, r.place.y(), 30, 24);
      b->setColorScheme(GradientButton::ColorScheme::LightBlue);
      durationButtons_[static_cast<size_t>(r.input)] = b;
    }
  }
}

void TForm1::ApplyInputTexts() {
  for (const TInputRow& r : kInputRows) {
    const QString caption = QTr(r.caption);
    FieldOf(r.input)->setAccessibleName(caption);
    // (the number of breakdowns, beside the breakdowns' field, is named in
    // full for a reader, with a shorter label where the name does not fit)
    if (QLabel* l = labels_[static_cast<size_t>(r.input)])
      l->setText(r.input == CalcInput::law ? QString::fromUtf8(TrC("etykieta", "Ilość awarii")) : caption);
    if (r.dots)
      durationButtons_[static_cast<size_t>(r.input)]->setAccessibleName(
          QTrArgs("Czas w dniach, godzinach i minutach: %1", {Tr(r.caption)}));
  }
}

void TForm1::WireInputs() {
  for (const TInputRow& r : kInputRows) {
    const CalcInput f = r.input;
    if (auto* s = qobject_cast<SpinEdit*>(FieldOf(f)))
      connect(s, &SpinEdit::changed, this, [this, f, s] { model->InputTyped(f, s->Value(), s->text().isEmpty()); });
    else if (auto* a = qobject_cast<DecimalSpinEdit*>(FieldOf(f)))
      connect(a, &DecimalSpinEdit::changed, this,
              [this, f, a] { model->InputTyped(f, a->FloatValue(), a->text().isEmpty()); });
    if (r.dots)
      connect(findChild<GradientButton*>(r.dots), &QPushButton::clicked, this, [this, f] { EditDuration(f); });
  }
}

void TForm1::BindDesignerNames() {
  auto field = [this](CalcInput f) { return static_cast<SpinEdit*>(FieldOf(f)); };
  SpinEdit_tz = field(CalcInput::tz);
  SpinEdit_pp = field(CalcInput::pp);
  SpinEdit_pz = field(CalcInput::pz);
  SpinEdit_pz_v = field(CalcInput::pzv);
  SpinEdit_pnp = field(CalcInput::pnp);
  SpinEdit_aw = field(CalcInput::aw);
  SpinEdit_law = field(CalcInput::law);
  SpinEdit_ecp = field(CalcInput::ecp);
  SpinEdit_wykonane = field(CalcInput::count);
  SpinEdit_braki = field(CalcInput::braki);
  SpinEdit10 = field(CalcInput::kr);
  AdvSpinEdit1 = static_cast<DecimalSpinEdit*>(FieldOf(CalcInput::occ));
  auto label = [this](const char* name) { return findChild<QLabel*>(name, Qt::FindDirectChildrenOnly); };
  Label12 = label("Label12");
  Label3 = label("Label3");
  Label4 = label("Label4");
  Label9 = label("Label9");
  Label15 = label("Label15");
  Label8 = label("Label8");
  Label10 = label("Label10");
  Label5 = label("Label5");
  Label11 = label("Label11");
  Label7 = label("Label7");
  Label13 = label("Label13");
  auto button = [this](const char* name) { return findChild<GradientButton*>(name, Qt::FindDirectChildrenOnly); };
  XiButton1 = button("XiButton1");
  XiButton3 = button("XiButton3");
  XiButton4 = button("XiButton4");
  XiButton5 = button("XiButton5");
  XiButton6 = button("XiButton6");
  XiButton7 = button("XiButton7");
  XiButton8 = button("XiButton8");
}

void TForm1::SetTabOrder() {
  // The sets column first, then the input rows, then the picture below and
  // the status bar.
  std::vector<QWidget*> chain = {Image2, XiButton12, XiButton10, XiButton14, XiButton13};
  for (const TInputRow& r : kInputRows) {
    chain.push_back(FieldOf(r.input));
    if (r.dots) chain.push_back(findChild<QWidget*>(r.dots, Qt::FindDirectChildrenOnly));
    if (r.then)
      for (const QString& name : QString(r.then).split(' ', Qt::SkipEmptyParts))
        chain.push_back(findChild<QWidget*>(name, Qt::FindDirectChildrenOnly));
  }
  chain.push_back(XiButton18);
  chain.push_back(Image1);
  // the status bar: the language switch, the link to the system's page
  for (QWidget* b : languageSwitch->buttons()) chain.push_back(b);
  chain.push_back(StatusPanels[3]);
  for (size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}
