// What the windows show as text, walked widget by widget: whether each text
// fits its place, and every text a user can see or hear, for a check of the
// language it is in.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>
#include <fstream>
#include <string>
#include <vector>

#include "app/model/calc_language.h"
#include "platform/HtmlLabel.h"
#include "platform/SpinEdit.h"

// How a label lays out its text: a label with a buddy shows "&" as the
// mark of its mnemonic.
inline int TextFlags(const QLabel* l) {
  return static_cast<int>(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0) |
         (l->buddy() ? Qt::TextShowMnemonic : 0);
}

// The part of a control its text takes, in the window's coordinates; empty
// for a control without text.
inline QRect TextPlace(QWidget* window, QWidget* w) {
  QRect r;
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (l->text().isEmpty()) return {};
    const int flags = TextFlags(l);
    r = l->fontMetrics().boundingRect(l->contentsRect(), flags, l->text());
  } else if (auto* h = qobject_cast<HtmlLabel*>(w)) {
    if (h->PlainText().isEmpty()) return {};
    r = QRect(0, 0, h->textWidth(), h->textHeight());
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    if (b->text().isEmpty()) return {};
    r = b->rect();
  } else if (qobject_cast<QComboBox*>(w) || qobject_cast<SpinEditBase*>(w)) {
    r = w->rect();
  } else {
    return {};
  }
  return QRect(w->mapTo(window, r.topLeft()), r.size());
}

// Every text a control of the window shows fits inside the control, each
// control's text lies inside the window, and no two texts overlap.
inline void ExpectTextsFit(QWidget* window, const std::string& name) {
  for (QLabel* l : window->findChildren<QLabel*>()) {
    if (l->isHidden() || l->text().isEmpty()) continue;
    const QRect room = l->contentsRect();
    const int flags = TextFlags(l);
    const QRect need = l->fontMetrics().boundingRect(room, flags, l->text());
    EXPECT_TRUE(room.contains(need)) << name << ": " << l->objectName().toStdString() << " \""
                                     << l->text().toStdString() << "\" needs " << need.width() << " x " << need.height()
                                     << ", has " << room.width() << " x " << room.height();
  }
  for (HtmlLabel* h : window->findChildren<HtmlLabel*>()) {
    if (h->isHidden()) continue;
    EXPECT_LE(h->textWidth(), h->width()) << name << ": " << h->objectName().toStdString();
    EXPECT_LE(h->textHeight(), h->height()) << name << ": " << h->objectName().toStdString();
    // a text that an indent places does not run into the text before it
    const auto& pieces = h->pieces();
    for (size_t i = 1; i < pieces.size(); ++i) {
      if (pieces[i].baseline == pieces[i - 1].baseline) {
        EXPECT_GE(pieces[i].rect.left(), pieces[i - 1].rect.right() + 1)
            << name << ": " << h->objectName().toStdString() << " \"" << pieces[i - 1].text.toStdString()
            << "\" runs into \"" << pieces[i].text.toStdString() << "\"";
      }
    }
  }
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    if (b->isHidden() || b->text().isEmpty()) continue;
    const int need =
        qobject_cast<QCheckBox*>(b) ? b->sizeHint().width() : b->fontMetrics().horizontalAdvance(b->text()) + 4;
    EXPECT_LE(need, b->width()) << name << ": " << b->objectName().toStdString() << " \"" << b->text().toStdString()
                                << "\"";
  }
  std::vector<std::pair<QWidget*, QRect>> placed;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window)) continue;
    const QRect r = TextPlace(window, w);
    if (r.isEmpty()) continue;
    EXPECT_TRUE(window->rect().contains(r))
        << name << ": " << w->objectName().toStdString() << " lies beyond the window";
    for (const auto& [other, place] : placed) {
      if (!other->isAncestorOf(w) && !w->isAncestorOf(other)) {
        EXPECT_FALSE(r.intersects(place))
            << name << ": " << w->objectName().toStdString() << " overlaps " << other->objectName().toStdString();
      }
    }
    placed.emplace_back(w, r);
  }
}

// One text of a window and where it is.
struct ShownText {
  std::string where;  // window / control: kind of text
  QString text;
};

// Every text of a window and its controls that a user sees or hears: the
// title, captions, list items, placeholders, hints, the names and
// descriptions a screen reader reads, and the entries of the menus they own.
inline std::vector<ShownText> ShownTexts(QWidget* window, const std::string& name) {
  std::vector<ShownText> out;
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets.prepend(window);
  for (QWidget* w : widgets) {
    const std::string at =
        name + " / " + (w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString());
    auto add = [&](const char* kind, const QString& text) {
      if (!text.trimmed().isEmpty()) out.push_back({at + ": " + kind, text});
    };
    if (w->isWindow()) add("title", w->windowTitle());
    add("tooltip", w->toolTip());
    add("status tip", w->statusTip());
    add("what's this", w->whatsThis());
    add("accessible name", w->accessibleName());
    add("accessible description", w->accessibleDescription());
    if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w)) {
      add("read name", a->text(QAccessible::Name));
      add("read description", a->text(QAccessible::Description));
      add("read help", a->text(QAccessible::Help));
    }
    if (auto* l = qobject_cast<QLabel*>(w)) add("text", l->text());
    if (auto* h = qobject_cast<HtmlLabel*>(w)) add("text", h->PlainText());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add("text", b->text());
    if (auto* e = qobject_cast<QLineEdit*>(w)) add("placeholder", e->placeholderText());
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) add("item", c->itemText(i));
    for (QAction* a : w->actions()) {
      add("menu entry", a->text());
      add("menu entry tip", a->toolTip() == QString(a->text()).remove('&') ? QString() : a->toolTip());
    }
  }
  return out;
}

// The words of a text, in lower case.
inline QStringList WordsOf(const QString& text) {
  static const QRegularExpression notLetter("[^\\p{L}]+");
  return text.toLower().split(notLetter, Qt::SkipEmptyParts);
}

// The texts of a gettext catalogue: msgid (first) and msgstr (second) of each
// entry, the header left out.
inline std::vector<std::pair<QString, QString>> CatalogueEntries(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::pair<QString, QString>> entries;
  std::string line, id, str, *field = nullptr;
  auto unquote = [](std::string s) {
    s = s.substr(s.find('"') + 1);
    s = s.substr(0, s.rfind('"'));
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\\' && i + 1 < s.size()) {
        ++i;
        out += s[i] == 'n' ? '\n' : s[i];
      } else {
        out += s[i];
      }
    }
    return out;
  };
  auto store = [&] {
    if (!id.empty()) entries.emplace_back(QString::fromStdString(id), QString::fromStdString(str));
    id.clear(), str.clear();
  };
  while (std::getline(in, line)) {
    if (line.rfind("msgid ", 0) == 0) {
      store();
      id = unquote(line);
      field = &id;
    } else if (line.rfind("msgstr ", 0) == 0) {
      str = unquote(line);
      field = &str;
    } else if (line.rfind("\"", 0) == 0 && field) {
      *field += unquote(line);
    } else {
      field = nullptr;
    }
  }
  store();
  return entries;
}

// The Polish words of the windows: the words of lang/en/window.po's Polish
// texts that none of the English texts (the catalogues, the phrases, the
// help texts) use, and a few more that the engine's and the model's texts
// bring. Short words, symbols and names (more than one capital) are left
// out: they are the same in both languages or too short to tell.
inline QSet<QString> PolishVocabulary() {
  const Language* en = FindLanguage("en");
  if (!en) return {};
  QSet<QString> polish, english;
  auto addWords = [](QSet<QString>& set, const QString& text, bool withNames) {
    static const QRegularExpression notLetter("[^\\p{L}]+");
    for (const QString& w : text.split(notLetter, Qt::SkipEmptyParts)) {
      const auto capitals = std::count_if(w.begin(), w.end(), [](QChar c) { return c.isUpper(); });
      if (withNames || (w.size() >= 3 && capitals <= 1)) set.insert(w.toLower());
    }
  };
  for (const auto& [id, str] : CatalogueEntries(en->folder + "window.po")) addWords(polish, id, false);
  std::error_code ec;
  for (const auto& f : std::filesystem::directory_iterator(en->folder, ec)) {
    const std::string path = f.path().string();
    if (f.path().extension() == ".po") {
      for (const auto& [id, str] : CatalogueEntries(path)) addWords(english, str, true);
    } else if (f.path().extension() == ".ini" || f.path().extension() == ".txt") {
      std::ifstream in(path);
      addWords(english, QString::fromStdString(std::string(std::istreambuf_iterator<char>(in), {})), true);
    }
  }
  for (const char* w : {"zestaw",     "zestawy",      "dane",    "suma",     "czas",     "czasu",   "nierozliczony",
                        "operacyjny", "operacyjnego", "dobrego", "produktu", "produkt",  "strata",  "rezerwa",
                        "braki",      "brutto",       "legenda", "dni",      "godzin",   "godziny", "minut",
                        "nie",        "jest",         "oraz",    "dla",      "plik",     "pliku",   "wykres",
                        "raport",     "awarie",       "postoje", "zapisz",   "przelicz", "wyzeruj"})
    polish.insert(w);
  return polish - english;
}

// Why text is not English: the Polish letters or words it holds; empty when
// it has none.
inline QString PolishIn(const QString& text, const QSet<QString>& vocabulary) {
  static const QRegularExpression letters("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]");
  QStringList found;
  for (auto it = letters.globalMatch(text); it.hasNext();) found << it.next().captured();
  for (const QString& w : WordsOf(text))
    if (vocabulary.contains(w)) found << w;
  found.removeDuplicates();
  return found.join(", ");
}
