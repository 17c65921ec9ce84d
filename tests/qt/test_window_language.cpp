// The language chosen in a window: every open window speaks it at once,
// without losing what was typed or where the focus is; the choice is kept
// for the next start, and a choice that cannot be kept is said in the status
// bar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <optional>

#include "app/model/calc_language.h"
#include "app/window/calc_language_switch.h"
#include "app/window/ucalc_info.h"
#include "platform/GradientButton.h"
#include "platform/PlxSystemQt.h"
#include "tests/qt/window_fixture.h"
#include "tests/qt/window_texts.h"
#include "tests/support/language_guard.h"
#include "tests/support/qt_service_guards.h"
#include "tests/support/service_guards.h"
#include "tests/support/test_files.h"

namespace {

class LanguageChoice : public WindowTest {
 protected:
  void TearDown() override {
    WindowTest::TearDown();
    // the next test starts in Polish, with nothing left to tell
    if (!LanguageRememberFailure().empty() || LanguageInUse() != "pl") ChooseLanguage("pl");
  }
  // Every text of a window, as "where: text" lines.
  static QStringList Captions(QWidget* window) {
    QStringList lines;
    for (const ShownText& t : ShownTexts(window, "")) lines << QString::fromStdString(t.where) + ": " + t.text;
    return lines;
  }
  static QString Status(const TForm1& f) { return static_cast<HtmlLabel*>(f.StatusPanels[0])->PlainText(); }

  QtPolishGuard qtTexts;       // Qt's texts as the tests have them
  LanguageGuard polish{"pl"};  // and the program's, when a test stops early
};

TEST_F(LanguageChoice, EveryWindowSwitchesAtOnceAndKeepsWhatWasTyped) {
  Open();
  form->show();
  QApplication::setActiveWindow(form.get());
  Tcalc_info& about = CalcInfo();  // made at the start, hidden until asked for
  Type(form->SpinEdit_pp, "77");
  Type(form->AdvSpinEdit1, "3,");  // a number being typed
  QWidget* const focused = QApplication::focusWidget();
  ASSERT_TRUE(focused == form->AdvSpinEdit1 || form->AdvSpinEdit1->isAncestorOf(focused));
  const QStringList polishMain = Captions(form.get()), polishAbout = Captions(&about);
  const QImage polishPicture = form->Image1->pixmap().toImage();

  QTest::mouseClick(form->languageSwitch->button("en"), Qt::LeftButton);
  EXPECT_EQ(LanguageInUse(), "en");
  // captions, names, list items and menus of both windows, without an event loop
  EXPECT_EQ(form->Label3->text(), "Planned stops [Tpp]");
  EXPECT_EQ(form->SpinEdit_pp->accessibleName(), "Planned stops [Tpp]");
  EXPECT_EQ(form->XiButton3->accessibleName(), "Time in days, hours and minutes: Planned stops [Tpp]");
  EXPECT_EQ(form->ComboBox1->itemText(2), "is a loss beyond standard");
  EXPECT_EQ(form->PopupMenu1->actions()[0]->text(), "Net run time to parts at the current cavities and cycle time");
  EXPECT_EQ(form->XiButton17->text(), "About");
  EXPECT_TRUE(Status(*form).startsWith("Calculator built on")) << Status(*form).toStdString();
  EXPECT_TRUE(about.HTMLabel1->PlainText().startsWith("Revuzoviro ZIR was made"));
  for (LanguageSwitch* s : {form->languageSwitch, about.languageSwitch}) {
    EXPECT_TRUE(s->button("en")->isChecked());
    EXPECT_FALSE(s->button("pl")->isChecked());
  }
  // the picture painted anew with the engine's English phrases
  EXPECT_NE(form->Image1->pixmap().toImage(), polishPicture);
  // what was typed, and the focus, stay
  EXPECT_EQ(form->SpinEdit_pp->text(), "77");
  EXPECT_EQ(form->AdvSpinEdit1->text(), "3,");
  EXPECT_EQ(form->model->in.pp, 77);
  EXPECT_EQ(form->model->in.occ, 3.0);
  EXPECT_EQ(QApplication::focusWidget(), focused);
  // kept for the next start, which takes it
  EXPECT_NE(ReadFile(LanguageSettingsFile()).find("language=en"), std::string::npos)
      << ReadFile(LanguageSettingsFile());
  {
    // a Polish desktop: the window takes the choice it kept, a command the desktop's language
    EnvGuard unchosen("OEECALC_LANG", std::nullopt);
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unchosen.Set(var, std::nullopt);
    unchosen.Set("LANG", "pl_PL.UTF-8");
    EXPECT_EQ(LanguageRequest(std::nullopt, LanguageFor::Window).code, "en");
    EXPECT_EQ(LanguageRequest(std::nullopt, LanguageFor::CommandLine).code, "pl") << "a script keeps its language";
  }
  {
    TForm1 another(sets);
    EXPECT_EQ(another.Label3->text(), "Planned stops [Tpp]");
    EXPECT_TRUE(another.languageSwitch->button("en")->isChecked());
  }

  // and back from the keyboard: the captions are the Polish ones again, to the byte
  LanguageButton* pl = form->languageSwitch->button("pl");
  pl->setFocus(Qt::TabFocusReason);
  QTest::keyClick(pl, Qt::Key_Return);
  EXPECT_EQ(LanguageInUse(), "pl");
  EXPECT_EQ(Captions(form.get()), polishMain);
  EXPECT_EQ(Captions(&about), polishAbout);
  EXPECT_EQ(form->Image1->pixmap().toImage(), polishPicture);
  EXPECT_EQ(form->SpinEdit_pp->text(), "77");
  EXPECT_NE(ReadFile(LanguageSettingsFile()).find("language=pl"), std::string::npos);
}

// A window switched to a language shows what a window made in it shows:
// nothing is set only when a window is made.
TEST_F(LanguageChoice, ASwitchedWindowSpeaksAsAWindowMadeInTheLanguage) {
  Open();
  for (const char* code : {"en", "pl"}) {
    QTest::mouseClick(form->languageSwitch->button(code), Qt::LeftButton);
    ASSERT_EQ(LanguageInUse(), code);
    TForm1 made(sets);
    EXPECT_EQ(Captions(form.get()), Captions(&made)) << code;
    Tcalc_info about;
    EXPECT_EQ(Captions(&CalcInfo()), Captions(&about)) << code;
  }
}

// The about box's switch is the same choice; pressing the language in use
// changes nothing.
TEST_F(LanguageChoice, TheAboutBoxSwitchesTheMainWindowToo) {
  Open();
  Tcalc_info& about = CalcInfo();
  const QStringList polishMain = Captions(form.get());
  {
    EnvGuard config("XDG_CONFIG_HOME", tmp.Mkdir("config"));
    QTest::mouseClick(about.languageSwitch->button("pl"), Qt::LeftButton);
    EXPECT_EQ(Captions(form.get()), polishMain);
    EXPECT_TRUE(about.languageSwitch->button("pl")->isChecked());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(LanguageSettingsFile()))) << "nothing was chosen";
  }
  QTest::mouseClick(about.languageSwitch->button("en"), Qt::LeftButton);
  EXPECT_EQ(form->XiButton18->text(), "legend");
  EXPECT_EQ(about.HTMLabel3->PlainText().left(16), "Articles on KPIs");
}

// A window larger than the screen holds its controls on a scrolled page.
TEST_F(LanguageChoice, AWindowOnASmallScreenSwitchesToo) {
  Open();
  ASSERT_TRUE(FitIntoScreen(form.get())) << "the offscreen screen is smaller than the window";
  QTest::mouseClick(form->languageSwitch->button("en"), Qt::LeftButton);
  EXPECT_EQ(form->Label3->text(), "Planned stops [Tpp]");
  EXPECT_EQ(form->XiButton3->accessibleName(), "Time in days, hours and minutes: Planned stops [Tpp]");
}

TEST_F(LanguageChoice, AChoiceThatCannotBeKeptIsSaidInTheStatusBar) {
  Open();
  const QString engine = Status(*form);
  {
    // the configuration folder is a file: nothing can be written under it
    EnvGuard config("XDG_CONFIG_HOME", tmp.Write("config", "not a folder"));
    QTest::mouseClick(form->languageSwitch->button("en"), Qt::LeftButton);
    EXPECT_EQ(LanguageInUse(), "en") << "the switch is done all the same";
    EXPECT_EQ(form->Label3->text(), "Planned stops [Tpp]");
    EXPECT_TRUE(Status(*form).startsWith("The language was not remembered: ")) << Status(*form).toStdString();
    EXPECT_TRUE(dialogs->boxes.empty()) << "no box";
  }
  // a choice that is kept clears it
  QTest::mouseClick(form->languageSwitch->button("pl"), Qt::LeftButton);
  EXPECT_EQ(Status(*form), engine);
}

// Reads of the English language's files fail with an I/O error; every other
// read (the remembered choice) succeeds.
ssize_t EnglishUnreadable(int fd, void* buffer, size_t count) {
  char target[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
  if (n > 0 && std::string(target, static_cast<size_t>(n)).find("/lang/en/") != std::string::npos) {
    errno = EIO;
    return -1;
  }
  return ::read(fd, buffer, count);
}

// A remembered language whose files cannot be read leaves the window in
// Polish, saying so where a menu user sees it; a language asked for
// explicitly is refused instead.
TEST_F(LanguageChoice, ARememberedLanguageThatCannotBeReadStartsInPolishAndSaysWhy) {
  EnvGuard env("XDG_CONFIG_HOME", tmp.Mkdir("config"));
  env.Set("OEECALC_LANG", std::nullopt);
  RememberLanguage("en");
  {
    ScopedService<TReadFunction, SetReadFunction> broken(EnglishUnreadable);
    StartWindowLanguage(std::nullopt);
    EXPECT_THROW(StartWindowLanguage(std::string("en")), PlxError);
  }
  EXPECT_EQ(LanguageInUse(), "pl");
  ASSERT_NE(LanguageStartFailure(), "");
  Open();
  EXPECT_EQ(Status(*form).toStdString(),
            "Zapamiętanego języka nie można użyć, okno jest po polsku: " + LanguageStartFailure());
  EXPECT_EQ(form->Label3->text(), "Postoje planowane [Tpp]");
  // a choice clears it
  QTest::mouseClick(form->languageSwitch->button("en"), Qt::LeftButton);
  EXPECT_EQ(LanguageInUse(), "en");
  EXPECT_EQ(LanguageStartFailure(), "");
  EXPECT_EQ(Status(*form), "Calculator built on the calculation engine of the Zephan OEE MES system");
}

}  // namespace
