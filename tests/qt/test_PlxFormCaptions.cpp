// Qt forms take their captions and tool tips from "^L" phrase texts.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "core/uPLX_Lang.h"
#include "mes/uMES_PLX.h"
#include "platform/PlxFormCaptions.h"

// Phrases are loaded into plx_lang. One PlxFormCaptions call then replaces each text that carries
// "^L" and a number with that phrase, dropping the text before the marker. A blank after "^L" is
// allowed, and texts without a marker stay as they are.
TEST(PlxFormCaptions, ReplacesMarkedTitlesTextsAndToolTips) {
  LoadMesPhrases(plx_lang());
  QWidget form;
  form.setWindowTitle(QString::fromUtf8("Kalkulator^L250"));
  auto* lay = new QVBoxLayout(&form);
  auto* plain = new QLabel(QString::fromUtf8("Tz [min]"), &form);
  auto* label = new QLabel(QString::fromUtf8("Dostepnosc^L251"), &form);
  auto* button = new QPushButton(QString::fromUtf8("Zamknij^L 9"), &form);
  button->setToolTip(QString::fromUtf8("czas^L298"));
  auto* group = new QGroupBox(QString::fromUtf8("Jakość^L525"), &form);
  // A grandchild inside the group box is reached too. A marker with no number leaves an empty
  // text.
  auto* inner = new QLabel(QString::fromUtf8("^Lxyz"), group);    // a grandchild; junk number
  // A line edit holds entered data, so neither its text nor its tool tip is replaced.
  auto* edit = new QLineEdit(QString::fromUtf8("^L250"), &form);  // entered data, not a caption
  edit->setToolTip(QString::fromUtf8("zwykła podpowiedź"));
  auto* menu = new QMenu(QString::fromUtf8("Menu^L172"), &form);
  QAction* act = menu->addAction(QString::fromUtf8("Drukuj^L100"));
  for (QWidget* w : {static_cast<QWidget*>(plain), static_cast<QWidget*>(label), static_cast<QWidget*>(button),
                     static_cast<QWidget*>(group), static_cast<QWidget*>(edit)})
    lay->addWidget(w);

  PlxFormCaptions(&form);

  EXPECT_EQ(form.windowTitle().toStdString(), "OEE");
  EXPECT_EQ(plain->text().toStdString(), "Tz [min]");
  EXPECT_EQ(label->text().toUtf8().toStdString(), "Dostępność");
  EXPECT_EQ(button->text().toStdString(), "Zamknij");
  EXPECT_EQ(button->toolTip().toStdString(), "MTTR");
  // A replaced tool tip also sets WA_AlwaysShowToolTips, which lets Qt show the hint even while
  // the window is inactive.
  EXPECT_TRUE(button->testAttribute(Qt::WA_AlwaysShowToolTips));
  EXPECT_EQ(group->title().toUtf8().toStdString(), "jakość");
  EXPECT_EQ(inner->text().toStdString(), "");
  EXPECT_EQ(edit->text().toStdString(), "^L250");
  EXPECT_EQ(edit->toolTip().toUtf8().toStdString(), "zwykła podpowiedź");
  EXPECT_FALSE(edit->testAttribute(Qt::WA_AlwaysShowToolTips));
  // The menu and its action are reached because the menu is a child of the form.
  EXPECT_EQ(menu->title().toStdString(), "Raporty i wydruki");
  EXPECT_EQ(act->text().toStdString(), "Drukuj");
}

// An explicit phrase store is used instead of plx_lang. Built from a folder that does not exist,
// it still gives phrase 1 a text. A null form is ignored.
TEST(PlxFormCaptions, GivenStoreAndNullForm) {
  TPLX_LANG lang("/nonexistent-folder/");
  QWidget form;
  form.setWindowTitle(QString::fromUtf8("Okno^L1"));
  PlxFormCaptions(&form, lang);
  EXPECT_EQ(form.windowTitle().toStdString(), "Tak");
  EXPECT_NO_FATAL_FAILURE(PlxFormCaptions(nullptr));
}
