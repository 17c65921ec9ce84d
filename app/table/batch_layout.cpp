// Where the columns of a table go: the names of the inputs in a header.
#include "app/table/batch_rows.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/command/cli_command.h"
#include "lib/PlxTranslation.h"
#include "lib/uPLXL.h"

namespace {

// Other names of the inputs in a header: the captions of the window's
// fields in Polish and in English and shorter forms of them (the symbols
// come from the table of inputs); compared upper-cased, with runs of blanks
// as one space.
// Both languages are taken whatever the language in use: a table keeps its
// header when it is read by someone who speaks the other one.
constexpr std::pair<CalcInput, const char*> kOtherNames[] = {
    {CalcInput::tz, "Zaplanowany, całkowity czas produkcji (czas zamówiony) [TZ]"},
    {CalcInput::tz, "Zaplanowany, całkowity czas produkcji (czas zamówiony)"},
    {CalcInput::tz, "Czas zamówiony"},
    {CalcInput::pp, "Postoje planowane [Tpp]"},
    {CalcInput::pp, "Postoje planowane"},
    {CalcInput::pz, "Czas przezbrajania [Tpz]"},
    {CalcInput::pz, "Czas przezbrajania"},
    {CalcInput::pzm, "Tryb przezbrajania"},
    {CalcInput::pzv, "Ponadnormatywny czas przezbrajania [Tpzpn]"},
    {CalcInput::pzv, "Ponadnormatywny czas przezbrajania"},
    {CalcInput::aw, "Awarie [Taw]"},
    {CalcInput::aw, "Awarie"},
    {CalcInput::law, "Ilość awarii"},
    {CalcInput::law, "Liczba awarii"},
    {CalcInput::pnp, "Postoje nie planowane [Tpnp]"},
    {CalcInput::pnp, "Postoje nie planowane"},
    {CalcInput::pnp, "Postoje nieplanowane"},
    {CalcInput::count, "Produkt"},
    {CalcInput::count, "Wykonane"},
    {CalcInput::braki, "w tym braki"},
    {CalcInput::ecp, "Efektywny czas pracy [Tw]"},
    {CalcInput::ecp, "Efektywny czas pracy"},
    {CalcInput::occ, "Czas wykonania jednego cyklu (sec.)"},
    {CalcInput::occ, "Czas wykonania jednego cyklu"},
    {CalcInput::occ, "Czas cyklu"},
    {CalcInput::kr, "Krotność"},
    // the same in English
    {CalcInput::tz, "Scheduled time [TZ]"},
    {CalcInput::tz, "Scheduled time"},
    {CalcInput::tz, "Total planned production time (scheduled time) [TZ]"},
    {CalcInput::tz, "Total planned production time (scheduled time)"},
    {CalcInput::pp, "Planned stops [Tpp]"},
    {CalcInput::pp, "Planned stops"},
    {CalcInput::pz, "Changeover time [Tpz]"},
    {CalcInput::pz, "Changeover time"},
    {CalcInput::pzm, "Changeover mode"},
    {CalcInput::pzv, "Changeover time beyond standard [Tpzpn]"},
    {CalcInput::pzv, "Changeover time beyond standard"},
    {CalcInput::aw, "Breakdowns [Taw]"},
    {CalcInput::aw, "Breakdowns"},
    {CalcInput::law, "Number of breakdowns"},
    {CalcInput::pnp, "Unplanned stops [Tpnp]"},
    {CalcInput::pnp, "Unplanned stops"},
    {CalcInput::count, "Parts"},
    {CalcInput::count, "Parts made"},
    {CalcInput::braki, "incl. scrap"},
    {CalcInput::braki, "Scrap"},
    {CalcInput::ecp, "Effective work time [Tw]"},
    {CalcInput::ecp, "Effective work time"},
    {CalcInput::ecp, "Net run time [Tw]"},
    {CalcInput::ecp, "Net run time"},
    {CalcInput::occ, "Cycle time (sec.)"},
    {CalcInput::occ, "Cycle time (s)"},
    {CalcInput::occ, "Cycle time"},
    {CalcInput::kr, "Cavities"},
    {CalcInput::kr, "Number of cavities"},
};

// A header name as it is compared: blanks around dropped, a run of blanks
// inside as one space, upper case.
std::string HeaderKey(std::string_view name) {
  std::string s;
  bool blank = false;
  for (size_t i = 0; i < name.size(); ++i) {
    size_t n = name[i] == ' ' || name[i] == '\t' ? 1 : 0;
    if (name.substr(i).starts_with("\xC2\xA0")) n = 2;  // a no-break space
    if (n) {
      blank = true;
      i += n - 1;
      continue;
    }
    if (blank && !s.empty()) s += ' ';
    blank = false;
    s += name[i];
  }
  return Utf8UpperCase(s);
}

struct NameTable {
  std::vector<std::pair<std::string, CalcInput>> names;  // keys
  NameTable() {
    for (int i = 0; i < kCalcInputCount; ++i)
      names.emplace_back(HeaderKey(InputField(static_cast<CalcInput>(i)).name), static_cast<CalcInput>(i));
    for (const auto& [f, n] : kOtherNames) names.emplace_back(HeaderKey(n), f);
    // a duration by its symbol, in brackets or without; an optional input
    // also by its caption in either language, with its symbol or without
    for (int i = 0; i < kCalcInputCount; ++i) {
      const CalcInputField& field = InputField(static_cast<CalcInput>(i));
      if (!field.symbol) continue;
      const std::string symbol = std::string("[") + field.symbol + "]";
      names.emplace_back(HeaderKey(symbol), field.id);
      names.emplace_back(HeaderKey(field.symbol), field.id);
      if (!field.optional) continue;
      for (const std::string& caption : {std::string(field.caption), EnglishCaption(field)}) {
        names.emplace_back(HeaderKey(caption + " " + symbol), field.id);
        names.emplace_back(HeaderKey(caption), field.id);
      }
    }
  }
};

const NameTable& Names() {
  static const NameTable table;
  return table;
}

// The input whose bracketed symbol (InputField's symbol) stands anywhere in a
// header name ("FAILURES [TAW]", "SCHEDULED TIME [TZ]"): the symbol decides;
// -1 for none.
int BySymbol(const std::string& key) {
  for (size_t open = key.find('['); open != std::string::npos; open = key.find('[', open + 1)) {
    const size_t close = key.find(']', open);
    if (close == std::string::npos) break;
    const std::string_view symbol = std::string_view(key).substr(open, close - open + 1);
    if (symbol == "[TEP]") return static_cast<int>(CalcInput::ecp);  // the net run time's other symbol
    for (int i = 0; i < kCalcInputCount; ++i) {
      const CalcInputField& field = InputField(static_cast<CalcInput>(i));
      if (field.symbol && symbol == HeaderKey(std::string("[") + field.symbol + "]")) return i;
    }
  }
  return -1;
}

size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// The words of a key, of four letters or more.
std::vector<std::string_view> Words(std::string_view key) {
  std::vector<std::string_view> words;
  size_t from = 0;
  for (size_t i = 0; i <= key.size(); ++i) {
    const bool letter = i < key.size() && (std::isalpha(static_cast<unsigned char>(key[i])) || key[i] & 0x80);
    if (letter) continue;
    if (i - from >= 4) words.push_back(key.substr(from, i - from));
    from = i + 1;
  }
  return words;
}

// The input a header name that is none looks like: a name one or two
// letters away ("PRODUCT"), or a word that belongs to one input's names
// alone ("OF WHICH SCRAP"), or a word that means it ("NUMBER OF FAILURES");
// -1 for none.
int Resembled(const std::string& key) {
  static const auto* const kOwnWords = [] {
    auto* words = new std::unordered_map<std::string, int>;  // a word and its input, -1 for more than one
    for (const auto& [name, f] : Names().names)
      for (std::string_view w : Words(name)) {
        const auto [at, added] = words->try_emplace(std::string(w), static_cast<int>(f));
        if (!added && at->second != static_cast<int>(f)) at->second = -1;
      }
    for (const char* w : {"FAILURES", "FAILURE", "AWARII"}) (*words)[w] = static_cast<int>(CalcInput::law);
    return words;
  }();
  if (key.size() < 4) return -1;
  for (const auto& [name, f] : Names().names)
    if (name.size() >= 4 && EditDistance(key, name) <= 2) return static_cast<int>(f);
  for (std::string_view w : Words(key)) {
    const auto at = kOwnWords->find(std::string(w));
    if (at != kOwnWords->end() && at->second >= 0) return at->second;
  }
  return -1;
}

// The accepted name of the input nearest to key, as the notes give it.
std::string ClosestName(const std::string& key, int input) {
  std::string best;
  size_t distance = std::string::npos;
  for (const auto& [name, f] : Names().names) {
    if (static_cast<int>(f) != input || name.front() == '[') continue;
    const size_t d = EditDistance(key, name);
    if (d < distance) {
      distance = d;
      best = name;
    }
  }
  return "\"" + best + "\"";
}

}  // namespace

void BatchLayout::Init(const std::vector<std::string_view>& header, const std::string& source,
                       std::vector<std::string>* notes) {
  input_.assign(header.size(), -1);
  column_.fill(-1);
  carried_.clear();
  carriedNames_.clear();
  for (size_t c = 0; c < header.size(); ++c) {
    const std::string key = HeaderKey(header[c]);
    int found = -1;
    for (const auto& [name, f] : Names().names)
      if (key == name) {
        found = static_cast<int>(f);
        break;
      }
    if (found < 0) found = BySymbol(key);
    if (found < 0) {
      carried_.push_back(c);
      carriedNames_.emplace_back(header[c]);
      continue;
    }
    if (column_[static_cast<size_t>(found)] >= 0)
      throw PlxError(source + ": " +
                     TrArgs("kolumna %1 występuje dwa razy", {InputField(static_cast<CalcInput>(found)).name}));
    column_[static_cast<size_t>(found)] = static_cast<int>(c);
    input_[c] = found;
  }
  written_.clear();
  for (int i = 0; i < kCalcInputCount; ++i)
    if (!InputField(static_cast<CalcInput>(i)).optional || column_[static_cast<size_t>(i)] >= 0)
      written_.push_back(static_cast<CalcInput>(i));
  if (carried_.size() == header.size()) {
    std::string names, symbols;
    for (int i = 0; i < kCalcInputCount; ++i) {
      const CalcInputField& field = InputField(static_cast<CalcInput>(i));
      names += (names.empty() ? "" : " ") + std::string(field.name);
      if (field.symbol) symbols += (symbols.empty() ? "[" : " [") + std::string(field.symbol) + "]";
    }
    throw UsageError(source + ": " +
                     TrArgs("żadna kolumna nagłówka nie jest wejściem; nazwy wejść: %1 (wielkość liter bez "
                            "znaczenia), podpisy pól okna (np. \"Postoje planowane [Tpp]\", \"Krotność\") i ich "
                            "symbole (%2)",
                            {names, symbols}));
  }
  if (notes) NoteLookalikes(header, *notes);
}

void BatchLayout::NoteLookalikes(const std::vector<std::string_view>& header, std::vector<std::string>& notes) const {
  for (size_t c : carried_) {
    const std::string key = HeaderKey(header[c]);
    // a name like an input's caption whose input the table has no column
    // for: with rows starting from nothing that input would be zero
    const int like = Resembled(key);
    if (like >= 0 && column_[static_cast<size_t>(like)] < 0) {
      notes.push_back(TrArgs("kolumna %1 \"%2\" nie jest nazwą wejścia; najbliższa nazwa: %3 (%4)",
                             {std::to_string(c + 1), ShownText(header[c]),
                              InputField(static_cast<CalcInput>(like)).name, ClosestName(key, like)}));
      continue;
    }
    // a name that starts like an input's and goes on after a blank or a
    // bracket ("tz [min]", "Braki (szt.)") is carried, but said
    for (const auto& [name, f] : Names().names) {
      if (key.size() <= name.size() || !key.starts_with(name)) continue;
      const auto next = static_cast<unsigned char>(key[name.size()]);
      if (std::isalnum(next) || next >= 0x80 || next == '_') continue;
      notes.push_back(
          TrArgs("kolumna %1 \"%2\" nie jest nazwą wejścia, choć przypomina %3: przechodzi do wyniku bez zmian",
                 {std::to_string(c + 1), ShownText(header[c]), InputField(f).name}));
      break;
    }
  }
}
