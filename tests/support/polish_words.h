// Whether a text meant to be English still holds Polish: a Polish letter, a
// word of the Polish vocabulary of a catalogue, or a Polish symbol of a
// factor standing alone (D, W, J: A, P, Q in English).
//
// The vocabulary is derived from a catalogue (lang/en/*.po): the words of
// its Polish texts (msgid) that none of its English texts (msgstr) uses, so
// that symbols, option names and units that both languages share stay
// allowed, and never the names of the inputs, which are option names and
// columns in every language ("braki", "pnp"); and a few Polish words that
// the engine's texts might carry.
// Words are compared without case; a word is a run of letters and digits.
#pragma once

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/model/calc_model.h"

class PolishWords {
 public:
  explicit PolishWords(const std::string& poFile) {
    std::ifstream f(poFile);
    std::set<std::string> polish, english;
    std::string line, field, text;
    auto flush = [&] {
      for (const std::string& w : Words(text)) (field == "msgid" ? polish : english).insert(Lower(w));
      text.clear();
    };
    while (std::getline(f, line)) {
      if (line.rfind("msgid \"", 0) == 0 || line.rfind("msgstr \"", 0) == 0) {
        flush();
        field = line.substr(0, line.find(' '));
        text = Unquote(line.substr(field.size() + 1));
      } else if (line.rfind('"', 0) == 0) {
        text += Unquote(line);
      } else {
        flush();
        field.clear();
      }
    }
    flush();
    for (int i = 0; i < kCalcInputCount; ++i) english.insert(InputField(static_cast<CalcInput>(i)).name);
    for (const std::string& w : polish)
      if (w.size() > 1 && !english.count(w)) words_.insert(w);
    for (const char* w : {"awarii", "nie", "jest", "dla", "oraz", "zestaw", "czasu"}) words_.insert(w);
  }

  // The Polish letters, words and symbols of text, in order; empty when the
  // text is English.
  std::vector<std::string> In(const std::string& text) const {
    std::vector<std::string> found;
    for (const char* l : {"ą", "ć", "ę", "ł", "ń", "ó", "ś", "ź", "ż", "Ą", "Ć", "Ę", "Ł", "Ń", "Ó", "Ś", "Ź", "Ż"})
      if (text.find(l) != std::string::npos) found.push_back(l);
    for (const std::string& w : Words(text))
      if (words_.count(Lower(w)) || w == "D" || w == "W" || w == "J") found.push_back(w);
    return found;
  }

  const std::set<std::string>& vocabulary() const { return words_; }

 private:
  static std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::string w;
    for (const char c : s) {
      const auto u = static_cast<unsigned char>(c);
      if (std::isalnum(u) || u >= 0x80) {
        w.push_back(c);
      } else if (!w.empty()) {
        out.push_back(std::exchange(w, {}));
      }
    }
    if (!w.empty()) out.push_back(w);
    return out;
  }
  static std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  // A quoted line of a catalogue without its quotes; \" and \\ read as the
  // character, \n as a line break.
  static std::string Unquote(const std::string& q) {
    std::string out;
    for (size_t i = 1; i + 1 < q.size(); ++i) {
      if (q[i] == '\\' && i + 2 < q.size()) {
        ++i;
        out.push_back(q[i] == 'n' ? '\n' : q[i]);
      } else {
        out.push_back(q[i]);
      }
    }
    return out;
  }

  std::set<std::string> words_;
};
