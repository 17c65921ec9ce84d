// The main window driven as a user would: typing, presets, "auto", the
// conversions, the stored sets with their marker, the command buttons and
// picture export.
#include <gtest/gtest.h>
#include <unistd.h>

#include <qpa/qplatformbackingstore.h>
#include <QApplication>
#include <QBackingStore>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "app/window/Unit_calc.h"
#include "app/window/ucalc_info.h"
#include "core/uPLX_CORE.h"
#include "dialogs/uPLX_D_TimeSec.h"
#include "dialogs/uPLX_D_UI.h"
#include "platform/GradientButton.h"
#include "platform/HtmlLabel.h"
#include "platform/SpinEdit.h"
#include "tests/qt/modal_driver.h"
#include "tests/qt/window_fixture.h"

namespace fs = std::filesystem;

namespace {

using Window = WindowTest;

TEST_F(Window, LayoutAndCaption) {
  Open();
  // The expected size matches the screenshot size that the command-line screenshot checks, 1236 by
  // 682, so both views agree on the window's client area.
  EXPECT_EQ(form->size(), QSize(1236, 682));
  // The caption must begin with the program's name followed by exactly sixteen spaces, so trimming
  // or padding the title breaks this check.
  EXPECT_TRUE(form->windowTitle().startsWith("Revuzoviro ZIR" + QString(16, ' ')));
  struct Place {
    const char* name;
    QRect rect;
  };
  // Each child is looked up by object name, so a renamed widget fails the ASSERT below instead of
  // silently passing with a wrong rectangle.
  const Place places[] = {
      {"SpinEdit_tz", {717, 7, 77, 24}},         {"XiButton16", {904, 7, 30, 24}},
      {"SpinEdit_pp", {556, 37, 77, 24}},        {"ComboBox1", {690, 67, 185, 24}},
      {"SpinEdit_pz_v", {881, 67, 62, 24}},      {"SpinEdit_law", {758, 104, 45, 24}},
      {"XiButton11", {694, 177, 74, 24}},        {"XiButton2", {694, 147, 74, 24}},
      {"SpinEdit_wykonane", {908, 142, 77, 24}}, {"AdvSpinEdit1", {991, 180, 83, 24}},
      {"SpinEdit10", {1151, 180, 50, 24}},       {"Image2", {8, 8, 248, 220}},
      {"XiButton12", {257, 28, 85, 40}},         {"XiButton13", {257, 180, 85, 24}},
      {"XiButton17", {1123, 8, 105, 45}},        {"Image1", {0, 304, 1229, 337}},
      {"XiButton18", {16, 311, 105, 25}},        {"Shape2", {717, 138, 511, 97}},
  };
  for (const Place& p : places) {
    auto* w = form->findChild<QWidget*>(p.name);
    ASSERT_NE(w, nullptr) << p.name;
    EXPECT_EQ(w->geometry(), p.rect) << p.name;
  }
  EXPECT_EQ(form->HTMLabel1->pos(), QPoint(556, 244));
  const std::pair<const char*, QPoint> labels[] = {{"Label12", {372, 16}},   {"Label15", {690, 117}},
                                                   {"Label5", {860, 151}},   {"Label7", {784, 190}},
                                                   {"Label13", {1096, 190}}, {"Label16", {728, 211}}};
  for (const auto& [name, pos] : labels) EXPECT_EQ(form->findChild<QWidget*>(name)->pos(), pos) << name;
  // Placement is only meaningful once the window is shown and has a frame, so the centring checks
  // come after show().
  form->show();
  // centred, or at the work area's edge where the window is the larger
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect frame = form->frameGeometry();
  // A tolerance of one pixel allows for an odd difference between the frame and work-area sizes,
  // where the centre cannot be matched exactly.
  if (frame.width() <= screen.width())
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
  else
    EXPECT_EQ(frame.left(), screen.left());
  if (frame.height() <= screen.height())
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
  else
    EXPECT_EQ(frame.top(), screen.top());
  EXPECT_EQ(form->AdvOfficeStatusBar1->geometry(), QRect(0, 663, 1236, 19));
  EXPECT_EQ(form->XiButton10->colorScheme(), GradientButton::ColorScheme::Green);
  EXPECT_EQ(form->XiButton12->colorScheme(), GradientButton::ColorScheme::Yellow);
  EXPECT_EQ(form->XiButton1->colorScheme(), GradientButton::ColorScheme::LightBlue);
  EXPECT_EQ(form->Image1->pixmap().size(), QSize(1229, 337));
  EXPECT_EQ(form->Image2->pixmap().size(), QSize(248, 220));
}

TEST_F(Window, StartLoadsSetAKeepingTheFailureCount) {
  // The set gives no law key, so the failure-count field must keep its own value of 2 rather than
  // be reset by the load.
  Open("[b0]\ntz=600\npp=11\npzm=0\nocc=3.5\n");
  EXPECT_EQ(form->SpinEdit_tz->Value(), 600);
  EXPECT_EQ(form->SpinEdit_pp->Value(), 11);
  EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
  EXPECT_DOUBLE_EQ(form->AdvSpinEdit1->FloatValue(), 3.5);
  EXPECT_EQ(form->SpinEdit_law->Value(), 2);
  EXPECT_EQ(form->model->actb, 0);
  // The tooltip renders the 600 minutes as hours, minutes and seconds: 600 min is 10:00:00.
  EXPECT_EQ(form->SpinEdit_tz->toolTip(), "10:00:00");
  EXPECT_TRUE(Summary().startsWith("suma czasów: <b>"));
}

TEST_F(Window, TypingRecomputesAndAnEmptyDurationDoesNot) {
  Open();
  Type(form->SpinEdit_pnp, "70");
  EXPECT_EQ(form->model->in.pnp, 70);
  // The default ordered time is 480 min (8:00), and the sum with pnp at 70 is 340 min (5:40),
  // leaving 8:00 - 5:40 = 2:20 unaccounted.
  EXPECT_EQ(Summary(),
            "suma czasów: <b>05:40:00</b>     czas nierozliczony ( czas zamówiony - suma ): <b>02:20:00</b><br>");
  const QString before = Summary();
  const QImage picture = form->Image1->pixmap().toImage();
  // Emptying a duration must leave both the summary and the picture untouched: an empty text is
  // not taken as a new value.
  Type(form->SpinEdit_tz, "");
  EXPECT_TRUE(form->SpinEdit_tz->text().isEmpty());
  EXPECT_EQ(Summary(), before);
  EXPECT_EQ(form->Image1->pixmap().toImage(), picture);
  // After the field was emptied, typing "3" makes the ordered time 3 minutes, far below the sum,
  // so the summary switches to the inconsistency message.
  QTest::keyClicks(form->SpinEdit_tz, "3");
  EXPECT_NE(Summary(), before);  // sum now exceeds the ordered time
  EXPECT_TRUE(Summary().contains("Niespójne dane"));
}

TEST_F(Window, ARecomputeThatLeavesThePictureAsItWasKeepsTheShownPicture) {
  Open();
  const qint64 shown = form->Image1->pixmap().cacheKey();
  // Recomputing with unchanged inputs must keep the very same pixmap, checked by its cache key,
  // not merely an equal-looking one.
  form->model->UpdateResult();
  EXPECT_EQ(form->Image1->pixmap().cacheKey(), shown);
  Type(form->SpinEdit_pnp, "70");
  // A real change replaces the pixmap, and the new one must match an independent render of the
  // model.
  EXPECT_NE(form->Image1->pixmap().cacheKey(), shown);
  EXPECT_EQ(form->Image1->pixmap().toImage(), RenderPicture(*form->model, PictureKind::Main));
}

// The window repaints on the screen only the part of the picture that
// changed: what the screen then shows is the whole new picture.
TEST_F(Window, TheScreenShowsTheWholeNewPictureAfterATypedChange) {
  Open();
  form->show();
  QApplication::processEvents();
  // the picture's place on the screen, less the button that lies over it
  const QRect place(form->Image1->mapTo(form.get(), QPoint(0, 0)), form->Image1->size());
  const QRect button = form->XiButton18->geometry();
  // These values move the picture both up and down, so a partial repaint that leaves stale pixels
  // in either direction shows up as a difference.
  for (const char* pnp : {"105", "10", "0", "400"}) {
    Type(form->SpinEdit_pnp, pnp);
    QApplication::processEvents();
    // The backing store is read directly and converted to RGB32, so its pixels compare one to one
    // with the rendered picture.
    const QImage screen = form->backingStore()->handle()->toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = RenderPicture(*form->model, PictureKind::Main);
    int differ = 0;
    for (int y = 0; y < place.height(); ++y)
      for (int x = 0; x < place.width(); ++x)
        if (!button.contains(place.topLeft() + QPoint(x, y)))
          differ += screen.pixel(place.topLeft() + QPoint(x, y)) != picture.pixel(x, y);
    EXPECT_EQ(differ, 0) << "pnp " << pnp;
  }
}

TEST_F(Window, AnEmptiedFieldLeftShowsTheValueItIsComputedWith) {
  Open();
  form->show();
  // The window is made active so that Tab really moves focus out of the field and ends its
  // editing.
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  Type(form->SpinEdit_tz, "");
  QTest::keyClick(form->SpinEdit_tz, Qt::Key_Tab);
  // On leaving, the emptied field is filled with 0, the value the model now holds, so what is
  // shown and what is computed agree.
  EXPECT_EQ(form->SpinEdit_tz->text(), "0");
  EXPECT_EQ(form->model->in.tz, 0);
  // the summary is the one of the value shown
  EXPECT_EQ(Summary(),
            "suma czasów: <b>04:40:00</b><br><FONT color=\"#FF0000\" size=\"12\"><B>Niespójne dane</B></FONT>  suma "
            "czasów większa od czasu zamówionego o 04:40:00");
}

TEST_F(Window, PastedNumbersGoInAsTheNumbersTheyShow) {
  Open();
  form->SpinEdit_tz->setFocus();
  QTest::keyClick(form->SpinEdit_tz, Qt::Key_A, Qt::ControlModifier);
  // The clipboard holds a space-grouped number with a CRLF ending; only the digits must reach the
  // field.
  QGuiApplication::clipboard()->setText("1 440\r\n");
  QTest::keyClick(form->SpinEdit_tz, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(form->SpinEdit_tz->text(), "1440");
  EXPECT_EQ(form->model->in.tz, 1440);
  // With 1440 ordered minutes and a sum of 280 min, 1440 - 280 = 1160 min, which is 19:20:00.
  EXPECT_TRUE(Summary().contains("czas nierozliczony ( czas zamówiony - suma ): <b>19:20:00</b>"));
}

TEST_F(Window, PresetsAndTheirHints) {
  Open();
  const std::pair<GradientButton*, int> presets[] = {
      {form->XiButton16, 44640}, {form->XiButton15, 1440}, {form->XiButton9, 480}};
  for (const auto& [b, minutes] : presets) {
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(form->SpinEdit_tz->Value(), minutes);
    EXPECT_EQ(form->model->in.tz, minutes);
  }
  QTest::mouseClick(form->XiButton16, Qt::LeftButton);
  // Durations of a day or more are shown with a day count: 44640 min is 31D 00:00:00.
  EXPECT_EQ(form->SpinEdit_tz->toolTip(), "31D 00:00:00");
}

TEST_F(Window, AutoRunsTheConversionOnProductionFields) {
  Open();  // set A defaults: count 100, kr 1, occ 2.0, ecp 180
  Type(form->SpinEdit_braki, "5");
  EXPECT_EQ(form->SpinEdit_ecp->Value(), 180);  // "auto" unticked
  QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
  EXPECT_TRUE(form->CheckBox1->isChecked());
  // Ticking "auto" does not itself recompute; only a later edit of a production field triggers the
  // conversion.
  EXPECT_EQ(form->SpinEdit_ecp->Value(), 180);  // ticking alone changes nothing
  Type(form->SpinEdit_braki, "6");
  EXPECT_EQ(form->SpinEdit_ecp->Value(), 3);  // 100 cycles x 2 s = 3.33 min
  Type(form->SpinEdit_pp, "20");
  Type(form->SpinEdit_ecp, "50");
  EXPECT_EQ(form->SpinEdit_ecp->Value(), 50);  // duration fields never convert
  Type(form->SpinEdit_wykonane, "9000");
  // 9000 cycles x 2 s = 18000 s, which is 300 min.
  EXPECT_EQ(form->SpinEdit_ecp->Value(), 300);
}

TEST_F(Window, PrzeliczAndTheContextMenu) {
  Open();
  Type(form->SpinEdit_wykonane, "9000");
  QTest::mouseClick(form->XiButton2, Qt::LeftButton);
  EXPECT_EQ(form->SpinEdit_ecp->Value(), 300);
  Type(form->SpinEdit_ecp, "150");
  // Action 0 turns work time into quantity: 150 min is 9000 s, and at 2 s a cycle that gives 4500
  // pieces.
  form->PopupMenu1->actions()[0]->trigger();  // work time to quantity
  EXPECT_EQ(form->SpinEdit_wykonane->Value(), 4500);
  Type(form->SpinEdit_ecp, "300");
  form->PopupMenu1->actions()[1]->trigger();  // work time to cycle time
  // Action 1 turns work time into cycle time: 300 min is 18000 s, and 18000 s / 4500 pieces = 4.0
  // s.
  EXPECT_DOUBLE_EQ(form->AdvSpinEdit1->FloatValue(), 4.0);
  // the left button on the context-menu button does nothing
  const int ecp = form->SpinEdit_ecp->Value();
  QTest::mouseClick(form->XiButton11, Qt::LeftButton);
  EXPECT_EQ(form->SpinEdit_ecp->Value(), ecp);
  // The menu opens only through the custom context-menu request, which is why the left click above
  // changes nothing.
  EXPECT_EQ(form->XiButton11->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(Window, StoreAndLoadMoveTheMarkerOnlyOnLoad) {
  Open();
  // The marker is a black pixel at x 3 in the sets picture, at y 150 for set B and at y 50 for set
  // A.
  auto markerB = [&] { return form->Image2->pixmap().toImage().pixelColor(3, 150) == Qt::black; };
  auto markerA = [&] { return form->Image2->pixmap().toImage().pixelColor(3, 50) == Qt::black; };
  EXPECT_TRUE(markerA());
  Type(form->SpinEdit_tz, "555");
  QTest::mouseClick(form->XiButton13, Qt::LeftButton);  // store B
  EXPECT_TRUE(markerA());
  // Stored sets keep the ordered time in seconds: 555 min is 33300 s.
  EXPECT_EQ(form->model->oeek2.COP.czas_zamowiony, 555 * 60);
  Type(form->SpinEdit_tz, "480");
  QTest::mouseClick(form->XiButton14, Qt::LeftButton);  // load B
  EXPECT_EQ(form->SpinEdit_tz->Value(), 555);
  EXPECT_TRUE(markerB());
  EXPECT_FALSE(markerA());
  QTest::mouseClick(form->XiButton10, Qt::LeftButton);  // store A keeps the marker on B
  EXPECT_TRUE(markerB());
}

// The durations only the command line and the batch take are no fields of
// the window: a set never gives them (not even a key of that name written
// by hand), the window computes without them and stores only its fields.
TEST_F(Window, TheDurationsOfTheCommandLineAreNoneOfTheWindows) {
  Open("[b0]\ntz=480\npp=30\npm=60\nmp=20\n");
  for (CalcInput f : {CalcInput::pm, CalcInput::us, CalcInput::usv, CalcInput::mp, CalcInput::pt1, CalcInput::pt2}) {
    EXPECT_EQ(form->FieldOf(f), nullptr) << InputField(f).name;
    EXPECT_EQ(form->model->in.Get(f), 0) << InputField(f).name;
  }
  // The pm and mp keys in the file are ignored: the time is only 480 - 30 = 450 min, which is
  // 27000 s.
  EXPECT_EQ(form->model->oee.COP.Sec, (480 - 30) * 60);
  QTest::mouseClick(form->XiButton13, Qt::LeftButton);  // store B
  std::ifstream file(sets);
  std::string line, keysOfB;
  bool inB = false;
  // Each section header switches collection on only for [b1], and each line inside it adds its
  // key, the text up to '='.
  while (std::getline(file, line)) {
    if (!line.empty() && line[0] == '[')
      inB = line == "[b1]";
    else if (inB)
      keysOfB += line.substr(0, line.find('=')) + " ";
  }
  EXPECT_EQ(keysOfB, "tz pp pnp aw ecp pz pzv pzm count braki kr occ ");
}

TEST_F(Window, UnwritableSetsFileShowsTheErrorAndGoesOn) {
  // Pointing the sets file into a folder that does not exist makes every write fail, while opening
  // still succeeds.
  sets = (dir / "no-such-folder" / "sets.ini").string();
  Open();
  QTest::mouseClick(form->XiButton10, Qt::LeftButton);
  ASSERT_EQ(dialogs->boxes.size(), 1u);
  EXPECT_EQ(dialogs->boxes[0].tbody, "Unable to write to " + sets + ": nie ma takiego pliku ani folderu");
  // Besides the message text, the box must carry this exact style value.
  EXPECT_EQ(dialogs->boxes[0].styl, 4);
  Type(form->SpinEdit_pp, "1");  // the window still works
  EXPECT_EQ(form->model->in.pp, 1);
}

TEST_F(Window, DurationButtonsWorkInMinutes) {
  Open();
  dialogs->timeAnswer = 125 * 60;
  QTest::mouseClick(form->XiButton5, Qt::LeftButton);  // pzv: 10 minutes from set A defaults
  ASSERT_EQ(dialogs->asked.size(), 1u);
  // The dialog is opened with the field's 10 minutes in seconds, 600, and its answer of 7500 s
  // comes back as 125 min.
  EXPECT_EQ(dialogs->asked[0], 600);
  EXPECT_EQ(form->SpinEdit_pz_v->Value(), 125);
  EXPECT_EQ(form->model->statusc.STData.times[slotPZpn], 125 * 60);
  // With no answer the dialog counts as cancelled, and the tz field must keep its 480 min.
  dialogs->timeAnswer.reset();  // cancelled: the field stays
  QTest::mouseClick(form->XiButton1, Qt::LeftButton);
  EXPECT_EQ(dialogs->asked.back(), 480 * 60);
  EXPECT_EQ(form->SpinEdit_tz->Value(), 480);
}

TEST_F(Window, LegendAndAboutBox) {
  Open();
  const float oee = form->model->oee.OEE.AsSingle;
  QTest::mouseClick(form->XiButton18, Qt::LeftButton);
  ASSERT_EQ(dialogs->boxes.size(), 1u);
  EXPECT_EQ(dialogs->boxes[0].styl, 7);
  EXPECT_TRUE(dialogs->boxes[0].tbody.find("<b>Tz</b>") != std::string::npos);
  // Showing the legend must not recompute or alter the result.
  EXPECT_EQ(form->model->oee.OEE.AsSingle, oee);

  Tcalc_info& info = CalcInfo();
  EXPECT_EQ(&info, &CalcInfo());  // one instance
  EXPECT_EQ(info.windowTitle(), "revuzoviro ZIR");
  EXPECT_EQ(info.size(), QSize(684, 491));
  const QString text = info.HTMLabel1->htmlText();
  EXPECT_TRUE(text.startsWith("<b>Revuzoviro ZIR</b> został stworzony"));
  EXPECT_TRUE(text.endsWith("różne warianty analizowanych danych."));
  // The click is queued so that it runs once AboutClick has opened the box and is waiting on it.
  QTimer::singleShot(0, &info, [&] { QTest::mouseClick(info.XiButton1, Qt::LeftButton); });
  form->AboutClick();
  QTimer::singleShot(0, &info, [&] { info.reject(); });
  form->AboutClick();
  // Showing the box a second time must not append to its text.
  EXPECT_EQ(info.HTMLabel1->htmlText(), text);  // nothing added by showing it again
  EXPECT_FALSE(info.isVisible());
}

TEST_F(Window, SavesBothPicturesAsPngAndSvg) {
  Open();
  for (const char* name : {"main.png", "main.svg"}) {
    const std::string path = (dir / name).string();
    form->askSavePath = [&](PictureKind, QString&) { return QString::fromStdString(path); };
    form->SavePicture(PictureKind::Main);
    EXPECT_GT(fs::file_size(path), 100u) << name;
  }
  const std::string sets_png = (dir / "sets.png").string();
  form->askSavePath = [&](PictureKind k, QString&) {
    EXPECT_EQ(k, PictureKind::Sets);
    return QString::fromStdString(sets_png);
  };
  form->SavePicture(PictureKind::Sets);
  QImage saved(QString::fromStdString(sets_png));
  EXPECT_EQ(saved.size(), QSize(248, 220));
  EXPECT_TRUE(dialogs->boxes.empty());
  // a file that cannot be written is reported
  form->askSavePath = [&](PictureKind, QString&) { return QString::fromStdString((dir / "x" / "y.png").string()); };
  form->SavePicture(PictureKind::Main);
  EXPECT_EQ(dialogs->boxes.size(), 1u);
}

TEST_F(Window, CycleTimeTakesADecimalCommaAndHoldsTwoDecimals) {
  Open();
  Type(form->SpinEdit_wykonane, "9000");
  QTest::mouseClick(form->CheckBox1, Qt::LeftButton);  // "auto": occ rewrites ecp
  Type(form->AdvSpinEdit1, "2,5");
  EXPECT_EQ(form->AdvSpinEdit1->text(), "2,5");
  EXPECT_DOUBLE_EQ(form->model->in.occ, 2.5);
  EXPECT_EQ(form->SpinEdit_ecp->Value(), 375);  // 9000 cycles x 2.5 s
  Type(form->AdvSpinEdit1, "2,555");
  EXPECT_EQ(form->AdvSpinEdit1->text(), "2,56");
  EXPECT_DOUBLE_EQ(form->model->in.occ, 2.56);
  EXPECT_EQ(form->SpinEdit_ecp->Value(), 384);
  Type(form->AdvSpinEdit1, "3.5");
  EXPECT_DOUBLE_EQ(form->model->in.occ, 3.5);
}

TEST_F(Window, AValueBeyondTheRangeIsLimitedAsTypedAndStoredSo) {
  Open();
  Type(form->SpinEdit_tz, "99999999999");
  EXPECT_EQ(form->SpinEdit_tz->text(), "9999999");
  EXPECT_EQ(form->model->in.tz, 9999999);
  EXPECT_EQ(form->model->orderedSeconds, 9999999 * 60);
  Type(form->SpinEdit10, "0");  // below the cavity count's minimum of 1
  EXPECT_EQ(form->SpinEdit10->text().toStdString(), "1");
  EXPECT_EQ(form->model->in.kr, 1);
  QTest::mouseClick(form->XiButton10, Qt::LeftButton);  // "Zapamiętaj" A
  const std::string stored = ReadFile(sets);
  EXPECT_NE(stored.find("tz=9999999"), std::string::npos) << stored;
}

TEST_F(Window, DurationDialogOnAnEmptyFieldShowsAndComputesTheResult) {
  Open();  // set A: pp 60
  Type(form->SpinEdit_pp, "");
  const QString before = Summary();
  dialogs->timeAnswer = 0;  // confirmed with nothing entered
  QTest::mouseClick(form->XiButton3, Qt::LeftButton);
  EXPECT_EQ(form->SpinEdit_pp->text().toStdString(), "0");
  EXPECT_NE(Summary(), before);
  // With pp emptied to 0, the sum drops by set A's 60 min, from 280 to 220 min (03:40:00).
  EXPECT_TRUE(Summary().startsWith("suma czasów: <b>03:40:00</b>"));

  // the real dialog with its hours field emptied counts it as 0
  UseQtDialogs();
  Type(form->SpinEdit_pp, "90");  // 1 h 30 min
  // The real time dialog gets its hours field cleared and is confirmed: 90 min (1 h 30 min) loses
  // the hour and becomes 30 min.
  ModalDriver<TPLX_D_TimeSec> drive([](TPLX_D_TimeSec* f) {
    f->SpinEdit2->setFocus();
    QTest::keyClick(f->SpinEdit2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f->SpinEdit2, Qt::Key_Delete);
    EXPECT_TRUE(f->SpinEdit2->text().isEmpty());
    QTest::mouseClick(f->XiButton1, Qt::LeftButton);
  });
  QTest::mouseClick(form->XiButton3, Qt::LeftButton);
  EXPECT_EQ(form->SpinEdit_pp->Value(), 30);
  EXPECT_EQ(form->model->in.pp, 30);
}

TEST_F(Window, AFieldLeftEmptyShowsWhatTheProgramWritesIntoIt) {
  // the values the emptied fields read as: their minimums
  Open("[b0]\npp=0\nkr=1\n");
  Type(form->SpinEdit_pp, "");
  Type(form->SpinEdit10, "");
  QTest::mouseClick(form->XiButton12, Qt::LeftButton);  // "Załaduj" A
  EXPECT_EQ(form->SpinEdit_pp->text().toStdString(), "0");
  EXPECT_EQ(form->SpinEdit10->text().toStdString(), "1");
  Type(form->SpinEdit_ecp, "0");
  Type(form->SpinEdit_wykonane, "");
  // With work time 0 the quantity computes to 0, and the empty field is filled with that value.
  form->PopupMenu1->actions()[0]->trigger();  // work time to quantity: 0
  EXPECT_EQ(form->SpinEdit_wykonane->text().toStdString(), "0");
}

TEST_F(Window, TheChosenFilterDecidesTheFormatOfANameWithoutEnding) {
  Open();
  const QString base = QString::fromStdString((dir / "wykres").string());
  struct Case {
    const char* filter;
    QString chosen;
    QString saved;
    const char* start;  // of the file's contents
  } cases[] = {
      {"Grafika SVG (*.svg)", base, base + ".svg", "<?xml"},
      {"Obraz PNG (*.png)", base + "2", base + "2.png", "\x89PNG"},
      {"Grafika SVG (*.svg)", base + "3.png", base + "3.png", "\x89PNG"},  // the name's ending wins
  };
  for (const Case& c : cases) {
    // the window's own file dialog, a filter and a name chosen in it
    ModalDriver<QFileDialog> drive([&](QFileDialog* d) {
      d->selectNameFilter(c.filter);
      d->selectFile(c.chosen);
      // The call goes through QDialog, where accept is public; being virtual, it still reaches the
      // file dialog's own accept.
      static_cast<QDialog*>(d)->accept();  // as the "Zapisz" button does
    });
    form->SavePicture(PictureKind::Main);
    // rfind with position 0 checks only whether the file starts with the expected bytes.
    EXPECT_EQ(ReadFile(c.saved.toStdString()).rfind(c.start, 0), 0u) << c.saved.toStdString();
  }
}

TEST(PictureSaveStart, ThePicturesFolderOrElseHome) {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  ASSERT_FALSE(pictures.isEmpty());
  // Removing the Pictures folder forces the fallback to the home directory.
  ASSERT_TRUE(QDir(pictures).removeRecursively());
  EXPECT_EQ(PictureSaveStart(PictureKind::Main), QDir::home().filePath("oee.png"));
  ASSERT_TRUE(QDir().mkpath(pictures));
  // Once the folder exists again, the suggested name is placed inside it.
  EXPECT_EQ(PictureSaveStart(PictureKind::Main), QDir(pictures).filePath("oee.png"));
  EXPECT_EQ(PictureSaveStart(PictureKind::Sets), QDir(pictures).filePath("zestawy.png"));
  EXPECT_TRUE(QDir::isAbsolutePath(PictureSaveStart(PictureKind::Sets)));
  QDir(pictures).removeRecursively();
}

}  // namespace
