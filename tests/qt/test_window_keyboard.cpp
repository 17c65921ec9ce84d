// The main window without a mouse and for a screen reader: the tab order,
// buttons pressed by Enter, the pictures' menus from the keyboard, copying
// pictures and figures, hints that stay, and what each control is called.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <set>

#include "app/window/calc_language_switch.h"
#include "app/window/ucalc_info.h"
#include "dialogs/uPLX_D_DBOX.h"
#include "dialogs/uPLX_D_MSG.h"
#include "dialogs/uPLX_D_TimeSec.h"
#include "lib/PlxError.h"
#include "platform/GradientButton.h"
#include "platform/HtmlLabel.h"
#include "platform/SpinEdit.h"
#include "tests/qt/accessibility_listener.h"
#include "tests/qt/modal_driver.h"
#include "tests/qt/window_fixture.h"
#include "tests/support/url_recorder.h"

namespace {

class WindowKeys : public WindowTest {
 protected:
  void OpenActive() {
    Open();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  static QString Focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "-"; }
};

// Runs open(), which should open a menu; returns its entries and triggers
// the one called choose (none when empty) before closing it.
QStringList MenuOf(const std::function<void()>& open, const QString& choose = {}) {
  QStringList entries;
  QTimer act;
  act.setSingleShot(true);
  QObject::connect(&act, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* a : menu->actions()) {
      entries << a->text().section('\t', 0, 0);
      if (a->text().section('\t', 0, 0) == choose) a->trigger();
    }
    menu->close();
  });
  act.start(0);
  open();
  return entries;
}

const char* const kFigures =
    "Suma czasów\t04:40:00\n"
    "Czas nierozliczony (czas zamówiony - suma)\t03:20:00\n"
    "COP (czas operacyjny)\t87.50%\n"
    "D (dostępność)\t90.48%\n"
    "W (wykorzystanie)\t47.37%\n"
    "J (jakość)\t99.00%\n"
    "OEE\t42.43%\n"
    "TEEP\t37.12%\n"
    "MTTR (średni czas awarii)\t00:05:00\n"
    "MTBF (średni czas pomiędzy awariami)\t04:00:00\n";

TEST_F(WindowKeys, TabGoesThroughTheControlsInReadingOrder) {
  OpenActive();
  EXPECT_EQ(Focused().toStdString(), "SpinEdit_tz");  // where the work starts
  // clang-format off
  const QStringList order = {
      "Image2",       "XiButton12",        "XiButton10",     "XiButton14",   "XiButton13",    "SpinEdit_tz",
      "XiButton1",    "XiButton9",         "XiButton15",     "XiButton16",   "XiButton17",    "SpinEdit_pp",
      "XiButton3",    "SpinEdit_pz",       "XiButton4",      "ComboBox1",    "SpinEdit_pz_v", "XiButton5",
      "SpinEdit_aw",  "XiButton7",         "SpinEdit_law",   "SpinEdit_pnp", "XiButton6",     "XiButton2",
      "CheckBox1",    "SpinEdit_wykonane", "SpinEdit_braki", "SpinEdit_ecp", "XiButton8",     "XiButton11",
      "AdvSpinEdit1", "SpinEdit10",        "XiButton18",     "Image1",       "Language_pl",   "Language_en",
      "StatusPanel4", "Image2"};
  // clang-format on
  form->Image2->setFocus();
  QStringList seen;
  for (int i = 0; i < order.size(); ++i) {
    seen << Focused();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(seen.join(" ").toStdString(), order.join(" ").toStdString());
  form->Image2->setFocus();  // and back, round the end
  QTest::keyClick(form->Image2, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(Focused().toStdString(), "StatusPanel4");
}

TEST_F(WindowKeys, EnterAndSpacePressTheFocusedButton) {
  OpenActive();
  form->XiButton16->setFocus();
  QTest::keyClick(form->XiButton16, Qt::Key_Return);
  EXPECT_EQ(form->SpinEdit_tz->Value(), 44640);
  form->XiButton15->setFocus();
  QTest::keyClick(form->XiButton15, Qt::Key_Space);
  EXPECT_EQ(form->SpinEdit_tz->Value(), 1440);
  form->XiButton12->setFocus();  // "Załaduj" A
  QTest::keyClick(form->XiButton12, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(form->SpinEdit_tz->Value(), 480);
}

TEST_F(WindowKeys, PicturesOpenTheirMenuFromTheKeyboardAndCopyThemselves) {
  OpenActive();
  QClipboard* clip = QGuiApplication::clipboard();
  clip->clear();
  form->Image1->setFocus();
  EXPECT_EQ(Focused().toStdString(), "Image1");
  const QStringList entries =
      MenuOf([&] { QTest::keyClick(form->Image1, Qt::Key_F10, Qt::ShiftModifier); }, "Kopiuj obraz");
  // the main picture also offers its report (after a separator)
  EXPECT_EQ(entries, QStringList({"Kopiuj obraz", "Zapisz obraz jako... (PNG, SVG)", "", "Raport PDF…", "Drukuj…"}));
  const QMimeData* copied = clip->mimeData();
  ASSERT_TRUE(copied && copied->hasImage());
  EXPECT_EQ(qvariant_cast<QImage>(copied->imageData()).size(), QSize(1229, 337));
  EXPECT_TRUE(copied->data("image/svg+xml").startsWith("<?xml"));

  // The Menu key: the platform sends the focused control a context menu
  // event from the keyboard.
  form->Image2->setFocus();
  EXPECT_EQ(MenuOf([&] {
              QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                        form->Image2->mapToGlobal(QPoint(5, 5)));
              QApplication::sendEvent(form->Image2, &menuKey);
            }),
            entries.mid(0, 2));
  clip->clear();
  QTest::keyClick(form->Image2, Qt::Key_C, Qt::ControlModifier);
  copied = clip->mimeData();
  ASSERT_TRUE(copied && copied->hasImage());
  EXPECT_EQ(qvariant_cast<QImage>(copied->imageData()).size(), QSize(248, 220));
}

TEST_F(WindowKeys, ACopyWhoseSvgFailsCopiesTheImageAndKeepsTheWindow) {
  OpenActive();
  const std::string why = "nie można załadować biblioteki liboeecalc-svg.so: brak pliku";
  form->renderSvg = [&](PictureKind) -> QByteArray { throw PlxError(why); };
  QClipboard* clip = QGuiApplication::clipboard();
  clip->clear();
  form->Image1->setFocus();
  QTest::keyClick(form->Image1, Qt::Key_C, Qt::ControlModifier);
  const QMimeData* copied = clip->mimeData();
  ASSERT_TRUE(copied && copied->hasImage());
  EXPECT_EQ(qvariant_cast<QImage>(copied->imageData()).size(), QSize(1229, 337));
  EXPECT_FALSE(copied->hasFormat("image/svg+xml"));
  ASSERT_EQ(dialogs->boxes.size(), 1u);
  EXPECT_EQ(dialogs->boxes[0].tbody, why);
  EXPECT_TRUE(form->isVisible());
  // the window goes on working
  Type(form->SpinEdit_tz, "600");
  EXPECT_EQ(form->model->in.tz, 600);
}

TEST_F(WindowKeys, CtrlCElsewhereCopiesTheSummaryAndTheFigures) {
  OpenActive();
  QClipboard* clip = QGuiApplication::clipboard();
  form->XiButton18->setFocus();
  QTest::keyClick(form->XiButton18, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clip->text().toStdString(), kFigures);

  // in a field: its selected text, or the figures when nothing is selected
  Type(form->SpinEdit_tz, "250");  // now 30 minutes beyond the ordered time
  clip->clear();
  QTest::keyClick(form->SpinEdit_tz, Qt::Key_C, Qt::ControlModifier);
  const QStringList lines = clip->text().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 10);
  EXPECT_EQ(lines[1], "Niespójne dane: suma czasów większa od czasu zamówionego o\t00:30:00");
  for (const QString& line : lines) EXPECT_EQ(line.count('\t'), 1) << line.toStdString();
  QTest::keyClick(form->SpinEdit_tz, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(form->SpinEdit_tz, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clip->text(), "250");
}

TEST_F(WindowKeys, TheDurationDialogOpensBesideItsFieldNamedForIt) {
  OpenActive();
  UseQtDialogs();
  QCursor::setPos(form->mapToGlobal(QPoint(5, form->height() - 5)));  // far from the button
  const QPoint pointer = QCursor::pos();
  form->XiButton3->setFocus();  // "..." of Tpp
  ModalDriver<TPLX_D_TimeSec> drive([&](TPLX_D_TimeSec* f) {
    EXPECT_EQ(QAccessible::queryAccessibleInterface(f)->text(QAccessible::Name),
              "Czas w dniach, godzinach i minutach: Postoje planowane [Tpp]");
    // just below the field, beside it as far as the screen lets it
    const QRect field(form->SpinEdit_pp->mapToGlobal(QPoint(0, 0)), form->SpinEdit_pp->size());
    EXPECT_EQ(f->y(), field.bottom() + 1);
    EXPECT_TRUE(f->geometry().left() <= field.left() && f->geometry().right() >= field.right());
    EXPECT_TRUE(f->screen()->availableGeometry().contains(f->geometry()));
    f->SpinEdit1->setFocus();
    QTest::keyClicks(f->SpinEdit1, "1");
    QTest::keyClick(f->SpinEdit1, Qt::Key_Return);
  });
  QTest::keyClick(form->XiButton3, Qt::Key_Space);
  EXPECT_EQ(QCursor::pos(), pointer);
  EXPECT_EQ(form->SpinEdit_pp->Value(), 1440 + 60);  // a day typed into the days field before its 0
}

// The status bar's "www" and the about box's two links: reached by Tab,
// named for a reader, opened by Enter.
TEST_F(WindowKeys, LinksAreReachedByTabAndOpenedByEnter) {
  OpenActive();
  UrlRecorder urls;
  auto* www = static_cast<HtmlLabel*>(form->StatusPanels[3]);
  form->languageSwitch->buttons().back()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), www);
  EXPECT_EQ(www->focusedLink(), kAboutSystemPage);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(www)->text(QAccessible::Description),
            QString("Odnośnik: ") + kAboutSystemPage);
  QTest::keyClick(www, Qt::Key_Return);
  EXPECT_EQ(urls.opened, 1);

  Tcalc_info& info = CalcInfo();
  QStringList reached;
  QTimer::singleShot(0, &info, [&] {
    if (!QTest::qWaitForWindowActive(&info)) ADD_FAILURE() << "the about box is not active";
    info.XiButton1->setFocus();
    for (int i = 0; i < 5; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      auto* label = qobject_cast<HtmlLabel*>(QApplication::focusWidget());
      reached << (label ? label->focusedLink() : QApplication::focusWidget()->objectName());
      if (label) QTest::keyClick(label, Qt::Key_Enter, Qt::KeypadModifier);
    }
    info.reject();
  });
  form->AboutClick();
  // the links, the language switch beside the button, the button
  EXPECT_EQ(reached, QStringList({kPublicationsPage, kAboutSystemPage, "Language_pl", "Language_en", "XiButton1"}));
  EXPECT_EQ(urls.opened, 3);
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(info.HTMLabel3)
                  ->text(QAccessible::Name)
                  .startsWith("Artykuły o wskaźnikach KPI: "));
}

TEST_F(WindowKeys, HintsStayAMinute) {
  Open();
  QHelpEvent hint(QEvent::ToolTip, QPoint(5, 5), form->SpinEdit_tz->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(form->SpinEdit_tz, &hint);
  EXPECT_EQ(form->SpinEdit_tz->toolTipDuration(), 60000);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "08:00:00");
  QToolTip::hideText();
}

QString Accessible(QWidget* w, QAccessible::Text t) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a ? a->text(t) : QString();
}

TEST_F(WindowKeys, ScreenReadersHearTheNamesTheSummaryAndTheFigures) {
  Open();
  // every field by its label; the one without a label by its own name
  int labelled = 0;
  for (int i = 0; i < kCalcInputCount; ++i) {
    QWidget* field = form->FieldOf(static_cast<CalcInput>(i));
    if (!field) continue;  // the changeover mode is a list
    const QString name = Accessible(field, QAccessible::Name);
    EXPECT_FALSE(name.isEmpty()) << field->objectName().toStdString();
    for (QLabel* l : form->findChildren<QLabel*>())
      if (l->buddy() == field) {
        EXPECT_EQ(name, l->text()) << field->objectName().toStdString();
        ++labelled;
      }
  }
  EXPECT_EQ(labelled, 11);
  EXPECT_EQ(Accessible(form->SpinEdit10, QAccessible::Name), "Krotność");
  EXPECT_EQ(Accessible(form->SpinEdit_pz_v, QAccessible::Name), "Ponadnormatywny czas przezbrajania [Tpzpn]");
  // each "..." button says which field it serves
  const std::pair<GradientButton*, QLabel*> dots[] = {
      {form->XiButton1, form->Label12}, {form->XiButton3, form->Label3}, {form->XiButton4, form->Label4},
      {form->XiButton7, form->Label9},  {form->XiButton6, form->Label8}, {form->XiButton8, form->Label10}};
  for (const auto& [button, label] : dots)
    EXPECT_TRUE(Accessible(button, QAccessible::Name).endsWith(label->text())) << label->text().toStdString();
  EXPECT_TRUE(Accessible(form->XiButton5, QAccessible::Name).endsWith("[Tpzpn]"));

  QAccessibleInterface* summary = QAccessible::queryAccessibleInterface(form->HTMLabel1);
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->role(), QAccessible::StaticText);
  EXPECT_EQ(summary->text(QAccessible::Name),
            "suma czasów: 04:40:00     czas nierozliczony ( czas zamówiony - suma ): 03:20:00");

  // the changeover-mode list by its name, its entry as its value
  QAccessibleInterface* mode = QAccessible::queryAccessibleInterface(form->ComboBox1);
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->role(), QAccessible::ComboBox);
  EXPECT_EQ(mode->text(QAccessible::Name), "Tryb przezbrajania");
  EXPECT_EQ(mode->text(QAccessible::Value), form->ComboBox1->currentText());
  EXPECT_FALSE(mode->text(QAccessible::Value).isEmpty());
  // a field's value and range are the ones it is computed with
  QAccessibleValueInterface* tz = QAccessible::queryAccessibleInterface(form->SpinEdit_tz)->valueInterface();
  ASSERT_NE(tz, nullptr);
  EXPECT_EQ(tz->currentValue().toInt(), 480);
  EXPECT_EQ(tz->minimumValue().toInt(), form->SpinEdit_tz->minValue());
  EXPECT_EQ(tz->maximumValue().toInt(), form->SpinEdit_tz->maxValue());
  EXPECT_GT(tz->maximumValue().toInt(), 480);

  // the pictures as pictures: their role, read-only, their size in pixels
  for (PictureBox* box : {form->Image1, form->Image2}) {
    QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_TRUE(picture->state().readOnly);
    auto* image = static_cast<QAccessibleImageInterface*>(picture->interface_cast(QAccessible::ImageInterface));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->imageSize(), box->pixmap().size());
  }
  EXPECT_EQ(Accessible(form->Image1, QAccessible::Name), "Wykres OEE");

  const QString main = Accessible(form->Image1, QAccessible::Description);
  for (const char* figure : {"COP (czas operacyjny): 87.50%", "D (dostępność): 90.48%", "W (wykorzystanie): 47.37%",
                             "J (jakość): 99.00%", "OEE: 42.43%", "TEEP: 37.12%", "MTTR (średni czas awarii): 00:05:00",
                             "MTBF (średni czas pomiędzy awariami): 04:00:00"})
    EXPECT_TRUE(main.contains(figure)) << figure << " in " << main.toStdString();
  const QString sets = Accessible(form->Image2, QAccessible::Description);
  for (const char* figure : {"Zestaw A: OEE: ", "Zestaw B: OEE: ", "Ostatnio załadowany zestaw: A"})
    EXPECT_TRUE(sets.contains(figure)) << figure << " in " << sets.toStdString();
  // the language switch: each language by its own name, the one in use checked
  for (const auto& [code, name] : {std::pair{"pl", "Polski"}, std::pair{"en", "English"}}) {
    QAccessibleInterface* b = QAccessible::queryAccessibleInterface(form->languageSwitch->button(code));
    ASSERT_NE(b, nullptr) << code;
    EXPECT_EQ(b->role(), QAccessible::Button);
    EXPECT_EQ(b->text(QAccessible::Name), name);
    EXPECT_EQ(b->text(QAccessible::Description), "Język programu");
    EXPECT_EQ(b->state().checked, std::string(code) == "pl") << code;
  }
  // the description follows the picture
  Type(form->SpinEdit_pnp, "70");
  EXPECT_TRUE(Accessible(form->Image1, QAccessible::Description).contains("D (dostępność): 76.19%"))
      << Accessible(form->Image1, QAccessible::Description).toStdString();
  EXPECT_TRUE(Accessible(form->HTMLabel1, QAccessible::Name).startsWith("suma czasów: 05:40:00"));
}

// What a reader walks through: the changeover-mode list with its entries,
// the buttons of each set by their set, the status bar's link as a link,
// the boxes' close buttons by name, and no text without a name.
TEST_F(WindowKeys, ScreenReadersReachEveryEntryButtonAndLink) {
  Open();
  AccessibilityListener reader;
  QAccessibleInterface* mode = QAccessible::queryAccessibleInterface(form->ComboBox1);
  ASSERT_NE(mode, nullptr);
  const auto entries = [&] {
    QStringList names;
    QString selected;
    QAccessibleInterface* list = mode->childCount() == 1 ? mode->child(0) : nullptr;
    if (!list) return std::pair{names, selected};
    for (int i = 0; i < list->childCount(); ++i) {
      names << list->child(i)->text(QAccessible::Name);
      if (list->child(i)->state().selected) selected += list->child(i)->text(QAccessible::Name);
    }
    return std::pair{names, selected};
  };
  EXPECT_EQ(entries().first, QStringList({"nie jest strata", "jest strata", "jest strata powyzej czasu"}));
  for (int index : {1, 2, 0}) {
    form->model->SetInput(CalcInput::pzm, index);  // written by the program, as a loaded set does
    EXPECT_EQ(entries().second, form->ComboBox1->itemText(index));
    ASSERT_NE(mode->valueInterface(), nullptr);
    EXPECT_EQ(mode->valueInterface()->currentValue().toInt(), index);
  }
  // set through the value, as a reader does: computed as chosen
  mode->valueInterface()->setCurrentValue(1);
  EXPECT_EQ(form->model->in.pzm, 1);

  std::set<QString> names;
  for (GradientButton* b : {form->XiButton12, form->XiButton10, form->XiButton14, form->XiButton13})
    names.insert(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name));
  EXPECT_EQ(names,
            std::set<QString>({"Załaduj zestaw A", "Zapamiętaj zestaw A", "Załaduj zestaw B", "Zapamiętaj zestaw B"}));

  UrlRecorder urls;
  QAccessibleInterface* www = QAccessible::queryAccessibleInterface(form->StatusPanels[3]);
  EXPECT_EQ(www->role(), QAccessible::Link);
  EXPECT_EQ(www->text(QAccessible::Name), "www");
  EXPECT_EQ(www->text(QAccessible::Value), kAboutSystemPage);
  ASSERT_NE(www->actionInterface(), nullptr);
  EXPECT_TRUE(www->actionInterface()->actionNames().contains("activate"));
  www->actionInterface()->doAction("activate");
  EXPECT_EQ(urls.opened, 1);
  // the summary is a text, not a link
  EXPECT_EQ(QAccessible::queryAccessibleInterface(form->HTMLabel1)->role(), QAccessible::StaticText);

  // every text a reader meets in the window has a name
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* a) {
    if (a->state().invisible) return;
    const QAccessible::Role r = a->role();
    if (r == QAccessible::StaticText || r == QAccessible::Link || r == QAccessible::PushButton) {
      EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
          << (a->object() ? a->object()->objectName().toStdString() : "?") << " role " << r;
    }
    for (int i = 0; i < a->childCount(); ++i)
      if (QAccessibleInterface* c = a->child(i); c && c->object() != form->ComboBox1->view()) walk(c);
  };
  form->show();
  walk(QAccessible::queryAccessibleInterface(form.get()));

  // the close buttons of the program's own boxes
  TPLX_D_DBOX box;
  TPLX_D_TimeSec duration;
  TPLX_D_MSG message;
  for (GradientButton* close : {box.XiButton_close, duration.XiButton_close, message.XiButton_close})
    EXPECT_EQ(QAccessible::queryAccessibleInterface(close)->text(QAccessible::Name), "Zamknij");
}

}  // namespace
