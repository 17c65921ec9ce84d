// Seeded random user events for a window: clicks (left, right, double) at
// random points, key presses and wheel turns. Whatever opens meanwhile -- a
// modal dialog, a menu, the list of a combo box -- is answered at random from
// the same seed as it appears (a few clicks and keys inside, then accepted or
// rejected), so that a run never waits for a person. A file dialog only ever
// gets a name in the folder given, so nothing is written elsewhere.
//
// Each event is described ("#17 right click at (540,120) on SpinEdit_pp;
// QMenu: Down x2, Enter"); the last ones are kept for a failure report and,
// should the process crash, written to standard error by CrashNote.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <cstdint>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#include <sanitizer/common_interface_defs.h>
#endif

// Writes a text to standard error when the process dies: from a fatal
// signal, or (in a sanitizer build) from the sanitizer's report. Set() is
// cheap enough for every event.
class CrashNote {
 public:
  CrashNote() {
#if defined(__SANITIZE_ADDRESS__)
    OnSanitizerDeath(Write);
    const int fatal[] = {SIGABRT};  // the sanitizer reports the others
#else
    const int fatal[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
#endif
    struct sigaction a {};
    a.sa_handler = OnSignal;
    a.sa_flags = SA_RESETHAND;
    for (int s : fatal) {
      struct sigaction old {};
      ::sigaction(s, &a, &old);
      saved_.push_back({s, old});
    }
  }
  ~CrashNote() {
#if defined(__SANITIZE_ADDRESS__)
    OnSanitizerDeath(nullptr);
#endif
    for (auto& [s, old] : saved_) ::sigaction(s, &old, nullptr);
    text_[0] = 0;
  }
  CrashNote(const CrashNote&) = delete;
  CrashNote& operator=(const CrashNote&) = delete;

  static void Set(const std::string& text) {
    const size_t n = std::min(text.size(), sizeof text_ - 1);
    std::memcpy(text_, text.data(), n);
    text_[n] = 0;
  }

 private:
#if defined(__SANITIZE_ADDRESS__)
  // Each sanitizer runtime keeps a death callback of its own: the linked one,
  // and those loaded as shared libraries (GCC's UBSan beside its ASan).
  static void OnSanitizerDeath(void (*callback)()) {
    __sanitizer_set_death_callback(callback);
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
          const char* name = info->dlpi_name;
          if (!name || !std::strstr(name, "san.so")) return 0;
          if (void* lib = ::dlopen(name, RTLD_LAZY | RTLD_NOLOAD)) {
            using Setter = void (*)(void (*)());
            if (auto set = reinterpret_cast<Setter>(::dlsym(lib, "__sanitizer_set_death_callback")))
              set(*static_cast<void (**)()>(data));
            ::dlclose(lib);
          }
          return 0;
        },
        &callback);
  }
#endif
  // Once only: a sanitizer's death ends in an abort, which comes here again.
  static void Write() {
    if (!text_[0]) return;
    const ssize_t written = ::write(2, text_, std::strlen(text_));
    (void)written;
    text_[0] = 0;
  }
  static void OnSignal(int s) {
    Write();
    ::raise(s);  // the default action again (SA_RESETHAND)
  }
  inline static char text_[8192] = {};
  std::vector<std::pair<int, struct sigaction>> saved_;
};

struct StormStats {
  int clicks = 0;
  int keys = 0;
  int wheels = 0;
  int dialogs = 0;    // modal dialogs answered
  int popups = 0;     // menus and lists answered
  int inside = 0;     // events sent into dialogs
  int fileNames = 0;  // names given to a file dialog
};

class EventStorm {
 public:
  EventStorm(QWidget* window, uint32_t seed, QString saveFolder)
      : rng_(seed), window_(window), saveFolder_(std::move(saveFolder)) {
    answer_.setSingleShot(true);
    answer_.setInterval(0);
    QObject::connect(&answer_, &QTimer::timeout, [this] { Answer(); });
  }

  // Sends the random event number n to the window and answers what it
  // opened; returns its description.
  std::string Next(int n) {
    note_ = "#" + std::to_string(n) + " ";
    steps_ = 0;
    answered_.clear();
    active_ = true;
    answer_.start();
    const int kind = Pick(100);
    if (kind < 40)
      Click(window_);
    else if (kind < 90)
      Key(window_);
    else
      Wheel();
    QApplication::processEvents();
    // a popup that opened without blocking (a combo box list, a menu shown
    // with popup()) is answered here
    while (SomethingOpen() && steps_ < kMaxSteps) QApplication::processEvents();
    active_ = false;
    answer_.stop();
    if (SomethingOpen()) {
      closedEverything_ = false;
      CloseAll();
    }
    // back to the window, as after a dialog closes
    if (!window_->isActiveWindow()) QApplication::setActiveWindow(window_);
    Remember(note_);
    return note_;
  }

  // The last descriptions, oldest first, one a line.
  std::string Recent() const {
    std::string s;
    for (const std::string& e : recent_) s += "  " + e + "\n";
    return s;
  }
  // False when a dialog or menu would not close within kMaxSteps answers.
  bool closedEverything() const { return closedEverything_; }
  const StormStats& stats() const { return stats_; }

  // Starts what CrashNote writes, followed by the last events.
  std::string crashHeader;

 private:
  static constexpr int kMaxSteps = 60;  // answers within one event
  static constexpr int kMaxInside = 6;  // events sent into one dialog

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(int percent) { return Pick(100) < percent; }

  static QString Where(QPoint p) { return QString("(%1,%2)").arg(p.x()).arg(p.y()); }

  // The name of the control under p: the nearest named widget, else the
  // class of the one under p, with its text when it is a button.
  static std::string NameAt(QWidget* top, QPoint p) {
    QWidget* under = top->childAt(p);
    QWidget* w = under;
    while (w && w != top && (w->objectName().isEmpty() || w->objectName().startsWith("qt_"))) w = w->parentWidget();
    if (w && w != top) return w->objectName().toStdString();
    if (!under) return top->objectName().isEmpty() ? top->metaObject()->className() : top->objectName().toStdString();
    std::string name = under->metaObject()->className();
    if (auto* b = qobject_cast<QAbstractButton*>(under)) name += " \"" + b->text().toStdString() + "\"";
    return name;
  }

  // A third of the points fall anywhere on top, the rest inside one of its
  // controls (those that take the focus, and labels with links), which
  // would otherwise be hit rarely.
  QPoint RandomPoint(QWidget* top) {
    if (Chance(70)) {
      std::vector<QWidget*> controls;
      for (QWidget* w : top->findChildren<QWidget*>())
        if (w->isVisible() && w->window() == top && w->width() > 0 && w->height() > 0 &&
            (w->focusPolicy() != Qt::NoFocus || w->inherits("HtmlLabel")))
          controls.push_back(w);
      if (!controls.empty()) {
        QWidget* w = controls[static_cast<size_t>(Pick(static_cast<int>(controls.size())))];
        const QPoint inside(Pick(w->width()), Pick(w->height()));
        return w->mapTo(top, inside);
      }
    }
    return {Pick(top->width()), Pick(top->height())};
  }

  Qt::KeyboardModifiers RandomModifiers() {
    const int m = Pick(100);
    return m < 8 ? Qt::ShiftModifier : m < 12 ? Qt::ControlModifier : Qt::NoModifier;
  }

  void Click(QWidget* top) {
    ++stats_.clicks;
    const QPoint p = RandomPoint(top);
    const int b = Pick(100);
    const Qt::KeyboardModifiers mods = RandomModifiers();
    const char* kind = b < 75 ? "left click" : b < 88 ? "right click" : "double click";
    note_ += std::string(mods & Qt::ShiftModifier     ? "Shift+"
                         : mods & Qt::ControlModifier ? "Ctrl+"
                                                      : "") +
             kind + " at " + Where(p).toStdString() + " on " + NameAt(top, p);
    Noting();
    QWindow* w = top->windowHandle();
    if (b < 75)
      QTest::mouseClick(w, Qt::LeftButton, mods, p);
    else if (b < 88)
      QTest::mouseClick(w, Qt::RightButton, mods, p);
    else
      QTest::mouseDClick(w, Qt::LeftButton, mods, p);
  }

  struct KeyChoice {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* name;
    int weight;
  };

  void Key(QWidget* top) {
    ++stats_.keys;
    static const KeyChoice kKeys[] = {
        {Qt::Key_0, {}, "digit", 40},
        {Qt::Key_Comma, {}, ",", 3},
        {Qt::Key_Period, {}, ".", 3},
        {Qt::Key_Minus, {}, "-", 2},
        {Qt::Key_A, {}, "a", 1},
        {Qt::Key_E, {}, "e", 1},
        {Qt::Key_J, {}, "j", 1},
        {Qt::Key_N, {}, "n", 1},
        {Qt::Key_X, {}, "x", 1},
        {Qt::Key_Backspace, {}, "Backspace", 6},
        {Qt::Key_Delete, {}, "Delete", 3},
        {Qt::Key_Tab, {}, "Tab", 6},
        {Qt::Key_Tab, Qt::ShiftModifier, "Shift+Tab", 3},
        {Qt::Key_Return, {}, "Enter", 3},
        {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter", 1},
        {Qt::Key_Escape, {}, "Escape", 2},
        {Qt::Key_Space, {}, "Space", 2},
        {Qt::Key_Up, {}, "Up", 3},
        {Qt::Key_Down, {}, "Down", 3},
        {Qt::Key_Left, {}, "Left", 2},
        {Qt::Key_Right, {}, "Right", 2},
        {Qt::Key_PageUp, {}, "Page Up", 2},
        {Qt::Key_PageDown, {}, "Page Down", 2},
        {Qt::Key_Home, {}, "Home", 2},
        {Qt::Key_End, {}, "End", 2},
        {Qt::Key_A, Qt::ControlModifier, "Ctrl+A", 3},
        {Qt::Key_C, Qt::ControlModifier, "Ctrl+C", 2},
        {Qt::Key_V, Qt::ControlModifier, "Ctrl+V", 3},
        {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z", 2},
        {Qt::Key_F10, Qt::ShiftModifier, "Shift+F10", 1},
    };
    int total = 0;
    for (const KeyChoice& k : kKeys) total += k.weight;
    int r = Pick(total);
    const KeyChoice* chosen = kKeys;
    while (r >= chosen->weight) r -= (chosen++)->weight;
    Qt::Key key = chosen->key;
    std::string name = chosen->name;
    if (key == Qt::Key_0) {
      key = static_cast<Qt::Key>(Qt::Key_0 + Pick(10));
      name = std::string(1, static_cast<char>('0' + (key - Qt::Key_0)));
    }
    if (key == Qt::Key_V && chosen->mods == Qt::ControlModifier && Chance(50)) {
      // as if copied from another program
      static const char* const kClips[] = {"7",   "125", "2,5", "0.75", "-3",          "0",      "",
                                           " 9 ", "1e3", "abc", "480",  "99999999999", "12\n34", "3,14159"};
      const char* clip = kClips[Pick(static_cast<int>(std::size(kClips)))];
      QGuiApplication::clipboard()->setText(QString::fromUtf8(clip));
      name += " (clipboard \"" + std::string(clip) + "\")";
    }
    QWidget* focus = top->focusWidget();
    if (focus && focus->objectName().startsWith("qt_") && focus->parentWidget()) focus = focus->parentWidget();
    note_ += "key " + name + " in " +
             (!focus                           ? QString("-")
              : !focus->objectName().isEmpty() ? focus->objectName()
                                               : focus->metaObject()->className())
                 .toStdString();
    Noting();
    QTest::keyClick(top->windowHandle(), key, chosen->mods);
  }

  void Wheel() {
    ++stats_.wheels;
    const QPoint p = RandomPoint(window_);
    QWidget* w = window_->childAt(p);
    if (!w) w = window_;
    const int notches = (Pick(2) ? 1 : -1) * (1 + Pick(3));
    const Qt::KeyboardModifiers mods = Chance(10) ? Qt::ControlModifier : Qt::NoModifier;
    note_ += std::string(mods ? "Ctrl+" : "") + "wheel " + std::to_string(notches) + " at " + Where(p).toStdString() +
             " over " + NameAt(window_, p);
    QWheelEvent e(w->mapFrom(window_, QPointF(p)), window_->mapToGlobal(QPointF(p)), QPoint(), QPoint(0, 120 * notches),
                  Qt::NoButton, mods, Qt::NoScrollPhase, false);
    // as from the platform: unaccepted, it goes on to the parents
    QSpontaneKeyEvent::setSpontaneous(&e);
    Noting();
    QApplication::sendEvent(w, &e);
  }

  // What is about to be sent, in case it crashes.
  void Noting() { CrashNote::Set(crashHeader + Recent() + "  " + note_ + "   <- this one\n"); }
  void Note(const std::string& s) {
    note_ += s;
    Noting();
  }

  static bool SomethingOpen() { return QApplication::activePopupWidget() || QApplication::activeModalWidget(); }
  static void CloseAll() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
  }

  // While an event is on its way, the answer runs again and again from
  // whatever event loop is running: a dialog's exec(), a menu's, or the
  // processing after the event. A single-shot timer started anew from its
  // own slot also fires in a loop that the slot opens.
  void Answer() {
    if (!active_) return;
    answer_.start();
    QWidget* popup = QApplication::activePopupWidget();
    QWidget* modal = QApplication::activeModalWidget();
    if (!popup && !modal) return;
    if (++steps_ > kMaxSteps) {
      closedEverything_ = false;
      CloseAll();
      return;
    }
    if (popup)
      AnswerPopup(popup);
    else if (auto* f = qobject_cast<QFileDialog*>(modal))
      AnswerFileDialog(f);
    else if (auto* d = qobject_cast<QDialog*>(modal))
      AnswerDialog(d);
    else
      modal->close();
  }

  void AnswerPopup(QWidget* popup) {
    ++stats_.popups;
    std::string what = popup->metaObject()->className();
    if (auto* menu = qobject_cast<QMenu*>(popup); menu && !menu->actions().isEmpty())
      what += " \"" + menu->actions().first()->text().toStdString() + "\"...";
    const int r = Pick(10);
    // keys straight to the popup: a list takes them in its view
    QWidget* keys = popup->focusWidget() ? popup->focusWidget() : popup;
    if (r < 3) {
      Note("; " + what + ": Escape");
      QTest::keyClick(keys, Qt::Key_Escape);
    } else if (r < 9) {
      const int downs = Pick(5);
      Note("; " + what + ": Down x" + std::to_string(downs) + ", Enter");
      for (int i = 0; i < downs; ++i) QTest::keyClick(keys, Qt::Key_Down);
      if (QApplication::activePopupWidget() == popup) QTest::keyClick(keys, Qt::Key_Return);
    } else {
      const QPoint p(Pick(window_->width()), Pick(window_->height()));
      Note("; " + what + ": click beside it at " + Where(p).toStdString());
      QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, p);
    }
  }

  void AnswerDialog(QDialog* d) {
    int& inside = answered_[d];
    if (inside == 0) ++stats_.dialogs;
    const std::string name = d->metaObject()->className();
    if (inside < kMaxInside && d->windowHandle() && Chance(60)) {
      ++inside;
      ++stats_.inside;
      note_ += "; in " + name + ": ";
      if (Chance(60))
        Click(d);
      else
        Key(d);
      return;
    }
    if (Chance(50)) {
      Note("; " + name + " accepted");
      d->accept();
    } else {
      Note("; " + name + " rejected");
      d->reject();
    }
  }

  // A name in the save folder only: at random with or without an ending,
  // or in a folder that is not there (the save then fails).
  void AnswerFileDialog(QFileDialog* f) {
    ++stats_.dialogs;
    if (Chance(25)) {
      Note("; file dialog cancelled");
      f->reject();
      return;
    }
    ++stats_.fileNames;
    static const char* const kNames[] = {"wykres", "wykres.png", "wykres.SVG", "zestawy.svg", "brak/wykres.png"};
    const QStringList filters = f->nameFilters();
    if (!filters.isEmpty()) f->selectNameFilter(filters[Pick(static_cast<int>(filters.size()))]);
    const QString name = kNames[Pick(static_cast<int>(std::size(kNames)))];
    f->setDirectory(saveFolder_);
    f->selectFile(saveFolder_ + name);
    Note("; file dialog: " + name.toStdString() + " (" + f->selectedNameFilter().toStdString() + ")");
    static_cast<QDialog*>(f)->accept();  // the file dialog's own checks, as its button
  }

  void Remember(const std::string& note) {
    recent_.push_back(note);
    if (recent_.size() > 8) recent_.pop_front();
  }

  std::mt19937 rng_;
  QWidget* window_;
  QString saveFolder_;  // ends with "/"
  QTimer answer_;       // the answers while an event is on its way
  bool active_ = false;
  std::string note_;
  int steps_ = 0;
  std::map<QDialog*, int> answered_;
  std::deque<std::string> recent_;
  bool closedEverything_ = true;
  StormStats stats_;
};
