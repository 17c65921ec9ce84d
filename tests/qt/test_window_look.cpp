// The program's windows on a real desktop: the same look under any colour
// scheme, texts that fit their controls, the captions and the icon the
// window system is given, Qt's own texts in Polish, and pictures painted at
// the screen's pixel density (run again at a screen scale of 2).
#include <gtest/gtest.h>
#include <qpa/qplatformwindow.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <functional>
#include <memory>

#include "app/window/ucalc_info.h"
#include "dialogs/uPLX_D_DBOX.h"
#include "dialogs/uPLX_D_MSG.h"
#include "dialogs/uPLX_D_TimeSec.h"
#include "platform/GradientButton.h"
#include "platform/QtTranslation.h"
#include "platform/SpinEdit.h"
#include "tests/qt/modal_driver.h"
#include "tests/qt/window_fixture.h"
#include "tests/qt/window_texts.h"
#include "tests/support/language_guard.h"
#include "tests/support/qt_service_guards.h"

namespace {

using WindowLook = WindowTest;

// The title the X11 window system is given for a window's title: Qt's xcb
// window formats it so before it sets it as the window's name.
struct X11Title : QPlatformWindow {
  static QString Of(const QString& title) { return formatWindowTitle(title, QString::fromUtf8(" \u2014 ")); }
};

// A scheme of a dark desktop: light text on dark faces in every role.
QPalette DarkScheme() {
  QPalette p;
  const QColor text(0xF0, 0xF0, 0xF0), face(0x35, 0x35, 0x35), field(0x20, 0x20, 0x20);
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText,
                          QPalette::BrightText, QPalette::HighlightedText, QPalette::PlaceholderText})
    p.setColor(role, text);
  for (const auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase, QPalette::Light,
                          QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
    p.setColor(role, face);
  p.setColor(QPalette::Base, field);
  p.setColor(QPalette::ToolTipBase, field);
  p.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
  p.setColor(QPalette::Link, QColor(0x8A, 0xB4, 0xF8));
  p.setColor(QPalette::LinkVisited, QColor(0xC5, 0x8A, 0xF9));
  return p;
}

int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

// The windows of the program with a fixed design, each built anew as the
// program builds it.
struct Built {
  const char* name;
  std::function<std::unique_ptr<QWidget>(const std::string& sets)> make;
};
const Built kWindows[] = {
    {"main window", [](const std::string& sets) { return std::make_unique<TForm1>(sets); }},
    {"about box", [](const std::string&) { return std::make_unique<Tcalc_info>(); }},
    {"duration dialog",
     [](const std::string&) {
       auto f = std::make_unique<TPLX_D_TimeSec>();
       f->startsec = 90060;
       f->Build();
       return f;
     }},
    {"question box",
     [](const std::string&) {
       auto b = std::make_unique<TPLX_D_DBOX>();
       b->dset.styl = 5;
       b->dset.tbody = LanguageInUse() == "pl" ? "Czy zapisać <b>zestaw A</b>?<br>Dane zostaną nadpisane."
                                               : "Store <b>set A</b>?<br>The data will be overwritten.";
       b->Build();
       return b;
     }},
    {"information box",
     [](const std::string&) {
       auto b = std::make_unique<TPLX_D_DBOX>();
       b->dset.styl = 7;
       b->dset.tbody = LanguageInUse() == "pl" ? "<b>Tz</b> czas zamówiony<br><a href=\"hlp1\">pomoc</a>"
                                               : "<b>Tz</b> scheduled time<br><a href=\"hlp1\">help</a>";
       b->Build();
       return b;
     }},
    {"message window",
     [](const std::string&) {
       auto m = std::make_unique<TPLX_D_MSG>();
       m->ShowMsg(LanguageInUse() == "pl" ? "Zestaw A zapisany" : "Set A stored", 3, 10, nullptr);
       m->hide();
       return m;
     }},
};

TEST_F(WindowLook, EveryWindowLooksTheSameUnderADarkScheme) {
  Open();  // the framework and its hints
  for (const Built& w : kWindows) {
    const QImage light = w.make(sets)->grab().toImage();
    QImage dark;
    {
      PaletteGuard desktop;
      QApplication::setPalette(DarkScheme());
      dark = w.make(sets)->grab().toImage();
    }
    EXPECT_EQ(DifferingPixels(light, dark), 0) << w.name;
    if (getenv("SAVE_GRABS")) {
      light.save(QString("/tmp/winx/light_%1.png").arg(w.name));
      dark.save(QString("/tmp/winx/dark_%1.png").arg(w.name));
    }
  }
  // hints: lime with black text under any scheme
  {
    PaletteGuard desktop;
    QApplication::setPalette(DarkScheme());
    Open();
  }
  EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0, 255, 0));
  EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), QColor(Qt::black));
}

TEST_F(WindowLook, EveryTextFitsItsControlInEitherLanguage) {
  Open();
  for (const char* code : {"pl", "en"}) {
    LanguageGuard language(code);
    for (const Built& w : kWindows) {
      const auto window = w.make(sets);
      ExpectTextsFit(window.get(), std::string(w.name) + " (" + code + ")");
    }
  }
}

// In English every window speaks English: no text of any control (caption,
// title, hint, list item, menu entry, what a screen reader reads) holds a
// Polish letter or a word of the Polish vocabulary, the texts that the model
// and the engine make for the window included, and every text fits.
TEST_F(WindowLook, InEnglishEveryTextOfEveryWindowIsEnglishAndFits) {
  LanguageGuard english("en");
  Open();
  UseQtDialogs();
  const QSet<QString> polish = PolishVocabulary();
  ASSERT_GT(polish.size(), 50) << "the Polish words of lang/en/window.po";
  std::vector<ShownText> texts;
  auto walk = [&](QWidget* w, const std::string& name) {
    const std::vector<ShownText> shown = ShownTexts(w, name);
    EXPECT_FALSE(shown.empty()) << name;
    texts.insert(texts.end(), shown.begin(), shown.end());
    ExpectTextsFit(w, name);
  };
  walk(form.get(), "main window");
  for (const Built& w : kWindows)
    if (std::string(w.name) != "main window") walk(w.make(sets).get(), w.name);
  for (uint8_t styl = 0; styl <= 7; ++styl) {
    TPLX_D_DBOX box;
    box.dset.styl = styl;
    box.dset.tbody = "Set A stored.";
    box.Build();
    walk(&box, "box of style " + std::to_string(styl));
  }
  // the windows as the main window's controls open them
  {
    ModalDriver<TPLX_D_DBOX> drive([&](TPLX_D_DBOX* b) {
      walk(b, "legend window");
      b->reject();
    });
    form->XiButton18->click();
  }
  {
    ModalDriver<TPLX_D_TimeSec> drive([&](TPLX_D_TimeSec* d) {
      walk(d, "duration dialog of Tpp");
      d->reject();
    });
    form->XiButton3->click();
  }
  {
    ModalDriver<QDialog> drive([&](QDialog* d) {
      walk(d, "report options");
      d->reject();
    });
    form->show();
    QApplication::setActiveWindow(form.get());
    QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier);
  }
  // the pictures' menus
  for (PictureBox* picture : {form->Image1, form->Image2}) {
    QTimer read;
    read.setSingleShot(true);
    QObject::connect(&read, &QTimer::timeout, [&] {
      if (QWidget* menu = QApplication::activePopupWidget()) {
        walk(menu, "menu of " + picture->objectName().toStdString());
        menu->close();
      }
    });
    read.start(0);
    picture->ShowMenu(picture->mapToGlobal(QPoint(20, 20)));
  }
  // what a field says of a text it refuses, and a focused link for a reader
  for (SpinEditBase* field : std::initializer_list<SpinEditBase*>{form->SpinEdit_pp, form->AdvSpinEdit1}) {
    QObject::connect(field, &SpinEditBase::refused, form.get(), [&, field](const QString& hint) {
      texts.push_back({"main window / " + field->objectName().toStdString() + ": refusal", hint});
    });
    Type(field, "x");
  }
  auto* www = static_cast<HtmlLabel*>(form->StatusPanels[3]);
  www->setFocus(Qt::TabFocusReason);
  texts.push_back({"main window / www: read description",
                   QAccessible::queryAccessibleInterface(www)->text(QAccessible::Description)});

  for (const ShownText& t : texts) {
    const QString why = PolishIn(t.text, polish);
    EXPECT_TRUE(why.isEmpty()) << t.where << ": \"" << t.text.toStdString() << "\" (" << why.toStdString() << ")";
  }
}

TEST_F(WindowLook, TheWindowSystemGetsExactlyTheCaptionsAndTheIcon) {
  Open();
  form->winId();
  EXPECT_EQ(form->windowHandle()->title(), MainCaption());
  EXPECT_EQ(X11Title::Of(form->windowHandle()->title()), MainCaption());
  Tcalc_info& about = CalcInfo();
  about.winId();
  EXPECT_EQ(X11Title::Of(about.windowHandle()->title()), "revuzoviro ZIR");

  const QIcon icon = form->windowHandle()->icon();
  ASSERT_FALSE(icon.isNull());
  const QImage picture = icon.pixmap(64, 64).toImage();
  EXPECT_EQ(picture.pixelColor(30, 12), QColor(0x00, 0x80, 0xB7));  // the top bar of the icon
}

TEST(QtTexts, PolishWithTheTranslationEnglishWithout) {
  SpinEdit field;
  auto copyText = [&] {
    std::unique_ptr<QMenu> menu(field.findChild<QLineEdit*>()->createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text().section('\t', 0, 0);  // without the shortcut
    return texts;
  };
  QtPolishGuard polish;
  ASSERT_TRUE(InstallQtPolish());
  EXPECT_TRUE(copyText().contains("S&kopiuj")) << copyText().join('|').toStdString();
  EXPECT_TRUE(copyText().contains("Zaznacz wszystko"));
  const TempFolder empty;
  EXPECT_FALSE(InstallQtPolish(QString::fromStdString(empty.path())));  // the installed one stays
  EXPECT_TRUE(copyText().contains("S&kopiuj"));
  RemoveQtPolish();
  EXPECT_TRUE(copyText().contains("&Copy"));
}

// Also run at a screen scale of 2 (ctest: oee_qt_tests_scale2).
TEST_F(WindowLook, PicturesArePaintedAtTheScreensPixelRatio) {
  Open();
  form->show();
  const qreal dpr = form->devicePixelRatioF();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_GE(form->frameGeometry().left(), area.left());
  EXPECT_GE(form->frameGeometry().top(), area.top());
  for (const auto& [box, size] :
       {std::pair{form->Image1, QSize(1229, 337)}, std::pair{form->Image2, QSize(248, 220)}}) {
    const QPixmap shown = box->pixmap();
    EXPECT_EQ(shown.devicePixelRatio(), dpr);
    EXPECT_EQ(shown.size(), (QSizeF(size) * dpr).toSize());
    if (dpr < 2) continue;
    // Sharp, not a picture of the normal size stretched: many 2 x 2 cells
    // of the finer picture hold more than one colour.
    const QImage img = shown.toImage();
    int mixed = 0;
    for (int y = 0; y + 1 < img.height(); y += 2)
      for (int x = 0; x + 1 < img.width(); x += 2) {
        const QRgb c = img.pixel(x, y);
        mixed += img.pixel(x + 1, y) != c || img.pixel(x, y + 1) != c || img.pixel(x + 1, y + 1) != c;
      }
    EXPECT_GT(mixed, 200) << box->objectName().toStdString();
  }
  // the exported file keeps its size
  const std::string png = (dir / "oee.png").string();
  ASSERT_NO_THROW(ExportPicture(*form->model, PictureKind::Main, png));
  EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(1229, 337));
}

}  // namespace
