// The program's own texts in the chosen language.
//
// Every text is written in Polish where it is used and marked: Tr("…") where
// it is shown, TrNoop("…") where a table holds it (Tr() is then called on it
// when it is shown). Tr() gives the translation from the active catalogue, or
// the Polish text itself when Polish is chosen or the catalogue lacks it, so
// that Polish output does not depend on any file. xgettext finds the marked
// texts (scripts/missing-texts.sh), and a catalogue is read from gettext ".po"
// files, the format translators' tools edit; the program reads them as they
// are, with no compiling step. Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TextCatalogue {
 public:
  // Adds the entries of one ".po" file's text. An entry already there stays
  // (the first file read wins); fuzzy entries, entries without a translation
  // and the header are left out, and so is an entry with a field that cannot
  // be read, and one whose translation does not fill the same places %1 … %9
  // as its Polish text (the Polish text is used for it); a line that is not
  // understood is skipped. Translations that are not UTF-8 have their bad
  // bytes replaced.
  void AddPo(std::string_view text);

  // The translation of polish (in context, when not empty); null when the
  // catalogue has none.
  const std::string* Find(std::string_view polish, std::string_view context = {}) const;
  // The form for the count n of a text with plural forms (msgid_plural,
  // msgstr[0] …), the one the rule of the catalogue's header picks
  // ("Plural-Forms: nplurals=…; plural=…;", the first header with one);
  // null when the catalogue has no such entry, no rule it can read, or no
  // form of the number the rule gives.
  const std::string* FindPlural(std::string_view singular, uint64_t n) const;
  size_t size() const { return entries_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // key: the Polish text, or the context, '\x04' and the Polish text (as
  // gettext keys them)
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> entries_;
  void ReadPluralForms(std::string_view header);

  // the forms of the entries with plural forms, keyed by the singular
  std::unordered_map<std::string, std::vector<std::string>, Hash, std::equal_to<>> plurals_;
  std::string pluralRule_;  // the C expression of n after "plural="
  size_t pluralCount_ = 0;  // nplurals
};

// The program's Polish plural forms (lib/PlxPolishPlurals.po, built in).
const TextCatalogue& PolishPlurals();

// The number of the plural form the rule (a C expression of n, as in a
// catalogue's Plural-Forms) gives for n; -1 when the rule cannot be read.
int PluralForm(std::string_view rule, uint64_t n);

// The catalogue Tr() reads; null: Polish. The catalogue must live as long as
// it is active (the language choice keeps every catalogue it reads).
void SetActiveCatalogue(const TextCatalogue* catalogue);
const TextCatalogue* ActiveCatalogue();

// A table's text, marked for the extraction; translated where it is shown.
constexpr const char* TrNoop(const char* polish) { return polish; }
constexpr const char* TrNoopC(const char* /*context*/, const char* polish) { return polish; }

// polish in the chosen language. The result lives as long as the catalogue,
// or, when it is polish itself, as long as polish.
const char* Tr(const char* polish);
const std::string& Tr(const std::string& polish);
// The same for a text whose translation depends on where it stands (a short
// word that is a noun in one place and a verb in another).
const char* TrC(const char* context, const char* polish);

// The text for the count n in the chosen language. singular and plural are
// the Polish texts for one and for many, marked as msgid and msgid_plural:
// the active catalogue's rule picks its form, and Polish, built in like
// every Polish text, takes its three forms (1 wiersz, 2 wiersze, 5 wierszy)
// from the program's own Polish catalogue of plural forms
// (lib/PlxPolishPlurals.po), which a catalogue that lacks the text falls
// back to.
const char* TrN(const char* singular, const char* plural, uint64_t n);
// TrN with %1 … %9 replaced by args (the count is usually %1).
std::string TrNArgs(const char* singular, const char* plural, uint64_t n, std::initializer_list<std::string_view> args);

// The decimal mark of the language in use: "." or "," as its catalogue says
// ("separator dziesiętny"); any other translation of it (another figure, a
// character of several bytes) would write a wrong number, and gives ",".
char DecimalMark();

// Tr(polish) with %1 … %9 replaced by args, in one pass: an argument's own
// text is not read for places again.
std::string TrArgs(const char* polish, std::initializer_list<std::string_view> args);
// The replacement alone, for a text already translated.
std::string FillArgs(std::string_view text, std::initializer_list<std::string_view> args);
