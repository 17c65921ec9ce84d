// The language switch of the windows: a small link-like button for each
// available language, "PL | EN", the language in use drawn as chosen (bold,
// not a link). Each button is reached by Tab, pressed by Enter or Space and
// named for a screen reader by its language's own name ("Polski",
// "English"), so that a user who reads neither finds their language.
//
// Choosing a language switches the whole program at once: the texts and
// phrases (UseLanguage), Qt's own texts, and every open window, which gets a
// QEvent::LanguageChange and re-captions itself without being rebuilt. The
// choice is then remembered for the window's next start.
#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

// One language's button: checked while its language is in use.
class LanguageButton : public QAbstractButton {
  Q_OBJECT
 public:
  LanguageButton(const QString& code, QWidget* parent = nullptr);
  const QString& code() const { return code_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // A click on the language in use leaves it chosen.
  void nextCheckState() override {}

 private:
  QString code_;
};

class LanguageSwitch : public QWidget {
  Q_OBJECT
 public:
  explicit LanguageSwitch(QWidget* parent = nullptr);

  // The texts in the language in use, and its button checked.
  void ApplyTexts();
  // The button of a language; null when it is not available.
  LanguageButton* button(const QString& code) const;
  const std::vector<LanguageButton*>& buttons() const { return buttons_; }
  QSize sizeHint() const override;

 signals:
  // The user pressed the button of a language other than the one in use.
  void chosen(const QString& code);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void Place();
  std::vector<LanguageButton*> buttons_;
};

// Switches the program to the available language code, as described above.
// Throws PlxError when the language's files cannot be read (the language in
// use stays, no window changes). A choice that cannot be remembered does not
// stop the switch: LanguageRememberFailure() says why until the next choice.
void ChooseLanguage(const std::string& code);
// Why the last choice was not remembered; empty when it was (or when none
// was made).
const std::string& LanguageRememberFailure();

// The window's language at its start: the one LanguageRequest gives for the
// window. When that is the remembered choice and its files cannot be read,
// the window starts in Polish and LanguageStartFailure() says why until the
// next choice; a language asked for by --lang or OEECALC_LANG whose files
// cannot be read throws PlxError, as an unknown one throws LanguageError.
void StartWindowLanguage(const std::optional<std::string>& argument);
const std::string& LanguageStartFailure();
