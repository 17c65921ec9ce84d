/*
 * Lets the user switch the program's language from a row of buttons, one per available language,
 * with a grey "|" painted between neighbours. Clicking a button whose language is not in use calls
 * ChooseLanguage. That function applies the language and Qt's own texts, tries to remember the
 * choice, and sends LanguageChange to every top-level window; the switch itself answers with
 * ApplyTexts, which refreshes the names and the checked button. A failure to remember the choice,
 * or to start in the remembered language, is kept in file-level strings that the windows read
 * through LanguageRememberFailure and LanguageStartFailure.
 */
#include "app/window/calc_language_switch.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <cstdlib>

#include "app/model/calc_language.h"
#include "core/uPLX_CORE.h"
#include "platform/QtText.h"
#include "platform/QtTranslation.h"

namespace {

constexpr const char* kSeparator = "|";

// Filled only when RememberLanguage throws; both strings are cleared by every ChooseLanguage call
// that gets past UseLanguage.
std::string g_rememberFailure;
std::string g_startFailure;

// The gap on either side of a separator.
int Gap(const QFontMetrics& fm) { return fm.horizontalAdvance(' '); }

// A language's button for a screen reader: a button that is pressed (checked)
// while its language is in use, named by the language's own name.
class LanguageButtonAccessible : public QAccessibleWidget {
 public:
  explicit LanguageButtonAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {
    addControllingSignal(QLatin1String("clicked(bool)"));
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    // Read from the widget on each query, so it follows whatever setChecked last set.
    s.checked = static_cast<const QAbstractButton*>(widget())->isChecked();
    return s;
  }
  // The press action is listed first, ahead of the base class's actions.
  QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
  void doAction(const QString& action) override {
    if (action == pressAction())
      static_cast<QAbstractButton*>(widget())->click();
    else
      QAccessibleWidget::doAction(action);
  }
};

QAccessibleInterface* LanguageButtonFactory(const QString& className, QObject* object) {
  // Any other class gets null, so Qt goes on to its other factories.
  if (className == QLatin1String("LanguageButton") && object && object->isWidgetType())
    return new LanguageButtonAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

// ------------------------------------------------------------ LanguageButton

LanguageButton::LanguageButton(const QString& code, QWidget* parent) : QAbstractButton(parent), code_(code) {
  // A function-local static runs its initializer once, so the factory is installed only with the
  // first button ever made.
  static const bool installed = [] {
    QAccessible::installFactory(LanguageButtonFactory);
    return true;
  }();
  (void)installed;
  setObjectName("Language_" + code);
  setText(code.toUpper());
  setCheckable(true);
  // reached by Tab; a click leaves the focus where the work is
  setFocusPolicy(Qt::TabFocus);
}

QSize LanguageButton::sizeHint() const {
  // as wide as its bold text, whether it is chosen or not
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics fm(bold);
  // Measured in bold in both states, so choosing a language never changes a button's width; +4 and
  // +2 leave room for the dotted focus frame.
  return {fm.horizontalAdvance(text()) + 4, fm.height() + 2};
}

void LanguageButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QFont f = font();
  f.setBold(isChecked());
  // An unchosen language is drawn as a blue, underlined link.
  f.setUnderline(!isChecked());
  p.setFont(f);
  const QColor ink = isChecked() ? QColor(Qt::black) : QColor(Qt::blue);
  p.setPen(ink);
  p.drawText(rect(), Qt::AlignCenter, text());
  if (hasFocus()) {
    p.setPen(QPen(ink, 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void LanguageButton::keyPressEvent(QKeyEvent* e) {
  // Return, or Enter with or without the keypad flag, and no other modifier, clicks the button;
  // everything else goes to the base class.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
      (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    e->accept();
    click();
    return;
  }
  QAbstractButton::keyPressEvent(e);
}

// ------------------------------------------------------------ LanguageSwitch

LanguageSwitch::LanguageSwitch(QWidget* parent) : QWidget(parent) {
  setObjectName("LanguageSwitch");
  for (const Language& l : AvailableLanguages()) {
    auto* b = new LanguageButton(QString::fromStdString(l.code), this);
    b->setCursor(Qt::PointingHandCursor);
    buttons_.push_back(b);
    connect(b, &QAbstractButton::clicked, this, [this, b] {
      // Choosing the language already in use does nothing and emits nothing.
      if (b->code().toStdString() == LanguageInUse()) return;
      try {
        ChooseLanguage(b->code().toStdString());
      } catch (const PlxError& e) {
        plx_core().D.OK_Stop(e.what());
        return;
      }
      emit chosen(b->code());
    });
  }
  Place();
  ApplyTexts();
}

LanguageButton* LanguageSwitch::button(const QString& code) const {
  for (LanguageButton* b : buttons_)
    if (b->code() == code) return b;
  return nullptr;
}

QSize LanguageSwitch::sizeHint() const {
  if (buttons_.empty()) return {0, 0};
  const LanguageButton* last = buttons_.back();
  // Relies on Place having set the buttons' geometry: the width ends at the last button's right
  // edge.
  return {last->x() + last->width(), last->height()};
}

void LanguageSwitch::Place() {
  const QFontMetrics fm(font());
  // Each separator slot is gap + "|" + gap; for example, a 4 px space and a 3 px bar give 11 px
  // between buttons.
  const int separator = Gap(fm) * 2 + fm.horizontalAdvance(kSeparator);
  int x = 0;
  for (LanguageButton* b : buttons_) {
    b->setFont(font());
    b->setGeometry(QRect(QPoint(x, 0), b->sizeHint()));
    x += b->width() + separator;
  }
  resize(sizeHint());
}

void LanguageSwitch::ApplyTexts() {
  setAccessibleName(QTr("Język programu"));
  for (LanguageButton* b : buttons_) {
    const Language* l = FindLanguage(b->code().toStdString());
    const QString name = QString::fromStdString(l ? l->name : b->code().toStdString());
    // named in its own language, whatever the language in use
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setAccessibleDescription(QTr("Język programu"));
    b->setChecked(b->code().toStdString() == LanguageInUse());
  }
}

void LanguageSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  p.setPen(QColor(0x60, 0x60, 0x60));
  const QFontMetrics fm(font());
  for (size_t i = 1; i < buttons_.size(); ++i) {
    const QRect before = buttons_[i - 1]->geometry();
    // Starts one gap past the previous button, so the bar sits in the middle of its slot.
    p.drawText(QRect(before.right() + 1 + Gap(fm), 0, fm.horizontalAdvance(kSeparator), height()), Qt::AlignCenter,
               kSeparator);
  }
}

void LanguageSwitch::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Fonts set on the buttons come from this widget, so a font change must lay them out again.
  if (e->type() == QEvent::FontChange) Place();
  if (e->type() == QEvent::LanguageChange) ApplyTexts();
}

// ------------------------------------------------------------ the choice

void ChooseLanguage(const std::string& code) {
  const Language* lang = FindLanguage(code);
  // An unknown code throws before anything changes.
  if (!lang) throw PlxError(TrArgs("nieznany język: %1", {code}));
  UseLanguage(*lang);
  InstallQtTexts(QString::fromStdString(code));
  g_rememberFailure.clear();
  g_startFailure.clear();
  try {
    RememberLanguage(code);
  } catch (const PlxError& e) {
    // the switch is done; the windows tell that it was not remembered
    g_rememberFailure = e.what();
  }
  // every window at once, before the next keystroke can reach one
  for (QWidget* w : QApplication::topLevelWidgets()) {
    QEvent changed(QEvent::LanguageChange);
    QCoreApplication::sendEvent(w, &changed);
  }
}

const std::string& LanguageRememberFailure() { return g_rememberFailure; }

void StartWindowLanguage(const std::optional<std::string>& argument) {
  const Language& asked = LanguageRequest(argument, LanguageFor::Window);
  const char* environment = std::getenv("OEECALC_LANG");
  // Counts as remembered only with no argument, no non-empty OEECALC_LANG, a non-empty folder, and
  // a code that equals the stored one.
  const bool remembered =
      !argument && !(environment && *environment) && !asked.folder.empty() && asked.code == RememberedLanguage();
  try {
    UseLanguage(asked);
  } catch (const PlxError& e) {
    // A language asked for on the command line or by the environment still fails loudly; only a
    // remembered one falls back to the first available language.
    if (!remembered) throw;
    // a menu user could not switch back from a window that never opens
    g_startFailure = e.what();
    UseLanguage(AvailableLanguages().front());
  }
}

const std::string& LanguageStartFailure() { return g_startFailure; }
