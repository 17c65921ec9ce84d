/*
 * Builds the about box and keeps a single instance of it for the program. CreateCalcInfo makes the
 * box if there is none, CalcInfo creates it when needed and returns it, and DestroyCalcInfo
 * deletes it so the next call makes a fresh one. The constructor lays out fixed-size widgets, then
 * FormCreate fills in their texts through ApplyTexts. A LanguageChange event runs ApplyTexts
 * again, so the texts follow the language in use without the box being rebuilt.
 */
#include "app/window/ucalc_info.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

#include "app/window/calc_language_switch.h"
#include "platform/FixedPalette.h"
#include "platform/GradientButton.h"
#include "platform/HtmlLabel.h"
#include "platform/PanelShape.h"
#include "platform/PlxFont.h"
#include "platform/PlxSystemQt.h"
#include "platform/QtText.h"

namespace {
// The one box: null before the first creation and again after DestroyCalcInfo.
Tcalc_info* g_info = nullptr;

}  // namespace

void CreateCalcInfo() {
  // A second call keeps the existing box rather than making another.
  if (!g_info) g_info = new Tcalc_info();
}

void DestroyCalcInfo() {
  delete g_info;
  // Reset so that CalcInfo and CreateCalcInfo build a new box instead of using the deleted one.
  g_info = nullptr;
}

Tcalc_info& CalcInfo() {
  CreateCalcInfo();
  return *g_info;
}

QString Tcalc_info::Description() {
  // The whole description is one QTr text, and its <br> tags set the line breaks inside the
  // HtmlLabel.
  return QTr(
      "<b>Revuzoviro ZIR</b> został stworzony z myślą o testowaniu zawiłości formuły wskaźnika OEE<br>"
      "tak w celach poznawczych jak i edukacyjnych. <br>"
      "W programie użyto silnik obliczeniowy systemu Zephan OEE MES naszej produkcji<br>"
      ""
      "Aby policzyć różne warianty wskaźnika najpierw ustawiamy zakres czasu produkcji [TZ] <br>"
      "a następnie wszystkie czasy poszczególnych stanów maszyny. <br>"
      "Zwróćmy uwagę na efektywny czas pracy który można przeliczyć na podstawie ilości produktu<br>"
      "i czasu trwania cyklu z uwzględnieniem krotności ( ilość produktu na cykl ) <br><br>"
      "Ustawienia można zapisać w jednym z dwu zestawów danych dzięki czemu możemy porównywać <br>"
      "różne warianty analizowanych danych.");
}

Tcalc_info::Tcalc_info(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint) {
  setObjectName("calc_info");
  setWindowTitle("revuzoviro ZIR");
  setFixedSize(684, 491);
  UseFixedPalette(this);
  SetWidgetColor(this, Qt::white);
  setFont(Arial(13));

  Shape1 = new RectangleShape(this);
  Shape1->setObjectName("Shape1");
  // x = -8 and width 915 reach past both edges of the 684-pixel window, so the blue band shows
  // from edge to edge.
  Shape1->setGeometry(-8, 16, 915, 65);
  Shape1->setPenColor(QColor(0x00, 0x50, 0xEF));
  Shape1->setBrushColor(QColor(0x00, 0x50, 0xEF));

  Label1 = new QLabel("Revuzoviro ZIR by Revuzoviro Team ", this);
  Label1->setObjectName("Label1");
  Label1->setFont(Arial(29));
  // At least its designed 397 pixels, wider when the title needs it: the
  // band runs across the whole window.
  Label1->setGeometry(16, 24, std::max(397, Label1->fontMetrics().horizontalAdvance(Label1->text()) + 2), 33);
  // White text, to be read over the blue band it sits on.
  QPalette lp = Label1->palette();
  lp.setColor(QPalette::WindowText, Qt::white);
  Label1->setPalette(lp);

  HTMLabel1 = new HtmlLabel(this);
  HTMLabel1->setObjectName("HTMLabel1");
  HTMLabel1->move(16, 104);
  HTMLabel1->setFont(Arial(13));

  HTMLabel3 = new HtmlLabel(this);
  HTMLabel3->setObjectName("HTMLabel3");
  HTMLabel3->move(16, 384);
  HTMLabel3->setFont(Arial(15));
  HTMLabel3->setUrlColor(QColor(0x1C, 0x1C, 0xFF));
  HTMLabel3->setLinkAction(HtmlLabel::LinkAction::OpenUrl);

  // the language switch, at the left of the button row
  languageSwitch = new LanguageSwitch(this);
  languageSwitch->setFont(Arial(13));
  languageSwitch->move(16, 457);

  XiButton1 = new GradientButton("OK", this);
  XiButton1->setObjectName("XiButton1");
  XiButton1->setColorScheme(GradientButton::ColorScheme::Silver);
  XiButton1->setGeometry(600, 453, 75, 25);
  // OK only accepts the dialog; the box is hidden, not deleted.
  connect(XiButton1, &QPushButton::clicked, this, &QDialog::accept);

  FormCreate();
}

void Tcalc_info::showEvent(QShowEvent* e) {
  // centred on the screen each time it is shown
  PlaceCentred(this);
  QDialog::showEvent(e);
}

void Tcalc_info::FormCreate() { ApplyTexts(); }

void Tcalc_info::ApplyTexts() {
  HTMLabel1->setHtmlText(Description());
  // %1 and %2 each appear twice, as the link target and as its visible text, so the two page
  // addresses are shown as they are.
  HTMLabel3->setHtmlText(
      QTrArgs("Artykuły o wskaźnikach KPI<ind=\"200\"> <a href=\"%1\">%1</a><br>"
              "System Zephan OEE MES<ind=\"200\"> <a href=\"%2\">%2</a>",
              {kPublicationsPage, kAboutSystemPage}));
}

void Tcalc_info::changeEvent(QEvent* e) {
  // The base class handles the event first; only a language change also replaces the texts.
  QDialog::changeEvent(e);
  if (e->type() == QEvent::LanguageChange) ApplyTexts();
}
