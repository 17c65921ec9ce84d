/*
 * Reads any command's arguments from its CliCommand entry and builds that command's help from the
 * same entry. ParseArguments sorts words into options and positional ones. OptionOf looks each
 * option up among the command's own options, then the inputs (when inputsAt >= 0), --sets-file and
 * --lang. ReadValue reads and checks the value by its kind, and the argument, the required
 * options, shared files and the command's own check follow in that order. Refusals are UsageError,
 * and an unknown name gets a hint from CloseNames, which ranks names by edit distance. The help
 * side builds synopses and option tables and breaks every line with Wrapped, which never breaks
 * inside [ ].
 */
#include "app/command/cli_command.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "app/model/calc_model.h"
#include "app/model/calc_startup.h"
#include "lib/PlxTranslation.h"

namespace {

// Only A–Z change, so the bytes of UTF-8 letters pass through as they are.
std::string ToLowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// "a, b lub c"
std::string Alternatives(const std::vector<std::string>& values) {
  if (values.empty()) return {};
  std::string s;
  // For {"a","b","c"} the loop makes "a, b" and the last value goes after the translated "lub":
  // "a, b lub c". One value stands alone, and an empty list gives an empty text.
  for (size_t i = 0; i + 1 < values.size(); ++i) s += (i ? ", " : "") + values[i];
  return values.size() == 1 ? values[0] : TrArgs("%1 lub %2", {s, values.back()});
}

// The width of a text in characters (UTF-8).
size_t Width(const std::string& s) { return static_cast<size_t>(QString::fromStdString(s).size()); }

std::string Join(const std::vector<std::string>& values, const std::string& between) {
  std::string s;
  for (size_t i = 0; i < values.size(); ++i) s += (i ? between : "") + values[i];
  return s;
}

double ReadNumber(const std::string& label, const std::string& text, bool whole) {
  // "." is the decimal separator whatever the locale
  bool ok = false;
  const double v = QString::fromStdString(text).trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) throw UsageError(TrArgs("%1: '%2' nie jest liczbą", {label, text}));
  // For whole numbers "3.0" is taken as 3 and "3.5" is refused.
  if (whole && v != std::floor(v)) throw UsageError(TrArgs("%1: '%2' nie jest liczbą całkowitą", {label, text}));
  return v;
}

bool HasEnding(const std::string& path, const std::string& ending) {
  // Only the path side is lowered, so "OUT.PNG" has the ending ".png", and an ending in the table
  // must be written in lower case to match anything.
  return path.size() >= ending.size() && ToLowerAscii(path.substr(path.size() - ending.size())) == ending;
}

// The value of an option (or of the command's argument) read by its kind;
// label ("--tz" as given, the argument's name) is what a refusal names.
CliValue ReadValue(const CliOption& o, const std::string& text, const std::string& label) {
  // option points at o itself, so o must outlive the value. number stays 0 for the kinds that read
  // no number.
  CliValue v{&o, text, 0};
  switch (o.kind) {
    case OptionKind::Flag: break;
    case OptionKind::Number:
    case OptionKind::WholeNumber: v.number = ReadNumber(label, text, o.kind == OptionKind::WholeNumber); break;
    case OptionKind::SetName:
      // Only the four exact texts pass: "A" and "a" give 0, "B" and "b" give 1.
      if (text != "A" && text != "a" && text != "B" && text != "b")
        throw UsageError(TrArgs("%1: oczekiwano A lub B, podano '%2'", {label, text}));
      v.number = text == "A" || text == "a" ? 0 : 1;
      break;
    case OptionKind::Path: {
      if (text.empty()) throw UsageError(TrArgs("%1: pusta ścieżka", {label}));
      // A Path with no endings listed takes any non-empty name. Otherwise with values
      // {".png",".svg"} "plot.SVG" passes and "plot.jpg" is refused, naming both endings.
      if (o.values.empty()) break;
      bool known = false;
      for (const std::string& e : o.values) known = known || HasEnding(text, e);
      if (!known)
        throw UsageError(TrArgs("%1: oczekiwano pliku %2, podano '%3'", {label, Alternatives(o.values), text}));
      break;
    }
    case OptionKind::Choice: {
      bool known = false;
      // The comparison is exact, letter case included. An empty list of values refuses every text.
      for (const std::string& c : o.values) known = known || c == text;
      if (!known) throw UsageError(TrArgs("%1: oczekiwano %2, podano '%3'", {label, Alternatives(o.values), text}));
      break;
    }
    case OptionKind::Text:
      if (text.empty() && !o.emptyTaken) throw UsageError(TrArgs("%1: pusty tekst", {label}));
      break;
  }
  return v;
}

const CliOption* Find(const std::vector<CliOption>& options, const std::string& name) {
  for (const CliOption& o : options)
    if (o.name == name || (!o.alias.empty() && o.alias == name)) return &o;
  return nullptr;
}

// The distance of two texts in single-letter edits, a swap of two
// neighbours counting as one.
size_t EditDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the distance between the first i letters of a and the first j of b. Row 0 and
  // column 0 count only letters added or left out.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // A swap of neighbours costs 1: "jsno" against "json" reaches 1 here instead of 2 from two
      // changed letters.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

// Every option a command takes, its inputs (by both names), the common ones
// and help.
std::vector<std::string> OptionNames(const CliCommand& c) {
  std::vector<std::string> names;
  for (const CliOption& o : c.options) names.push_back(o.name);
  if (c.inputsAt >= 0)
    for (const CliOption& o : InputOptions()) names.insert(names.end(), {o.name, o.alias});
  names.insert(names.end(), {SetsFileOption().name, LanguageOption().name, "help"});
  return names;
}

const CliOption* OptionOf(const CliCommand& c, const std::string& name) {
  // The command's own options are looked up first, so one of them hides an input or common option
  // of the same name.
  if (const CliOption* o = Find(c.options, name)) return o;
  if (c.inputsAt >= 0)
    if (const CliOption* o = Find(InputOptions(), name)) return o;
  if (name == SetsFileOption().name) return &SetsFileOption();
  if (name == LanguageOption().name) return &LanguageOption();
  return nullptr;
}

// The value's name in the synopsis: "N", "A|B", "ecp|count|occ", "PLIK.png|PLIK.svg".
std::string ValueName(const CliOption& o) {
  // A Path with endings {".png",".svg"} gives the translated "PLIK" before each ending, joined by
  // "|".
  if (!o.valueName.empty()) return Tr(o.valueName);
  switch (o.kind) {
    case OptionKind::Flag: return {};
    case OptionKind::Number: return "X";
    case OptionKind::WholeNumber: return "N";
    case OptionKind::SetName: return "A|B";
    case OptionKind::Path: {
      const std::string file = Tr("PLIK");
      if (o.values.empty()) return file;
      std::vector<std::string> names;
      for (const std::string& e : o.values) names.push_back(file + e);
      return Join(names, "|");
    }
    case OptionKind::Choice: return Join(o.values, "|");
    case OptionKind::Text: return Tr("TEKST");
  }
  return {};
}

std::string OptionSynopsis(const CliOption& o) {
  const std::string value = ValueName(o);
  const std::string s = "--" + o.name + (value.empty() ? "" : " " + value);
  // An option that is not required is bracketed: "[--set A|B]".
  return o.required ? s : "[" + s + "]";
}

}  // namespace

const CliValue* CliArgs::Last(std::string_view name) const {
  // Searches from the end, so the last one given wins: "--set A --set B" gives B.
  for (auto it = values.rbegin(); it != values.rend(); ++it)
    if (it->option->name == name) return &*it;
  return nullptr;
}

std::optional<int> CliArgs::Set() const {
  const CliValue* v = Last("set");
  if (!v) return std::nullopt;
  // number is what ReadValue stored, which for a SetName option is 0 or 1.
  return static_cast<int>(v->number);
}

const CliOption& SetsFileOption() {
  // A function-local static, so the reference returned and the option pointers in CliValue stay
  // valid for the whole run.
  static const CliOption o{
      "sets-file", OptionKind::Path, {}, TrNoop("ŚCIEŻKA"), TrNoop("plik zestawów zamiast domyślnego pliku sets.ini")};
  return o;
}

const CliOption& LanguageOption() {
  // the value is checked before anything is parsed (LanguageArgument), so
  // that even a refusal is said in the language asked for
  static const CliOption o{"lang", OptionKind::Text, {}, TrNoop("KOD"), TrNoop("język poleceń i wyników: pl, en, …")};
  return o;
}

std::optional<std::string> LanguageArgument(const std::vector<std::string>& args) {
  std::optional<std::string> found;
  const std::string& name = LanguageOption().name;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") break;
    // "--lang", "-lang" and either with "=value" are read, wherever they stand before "--", and a
    // later one replaces an earlier one.
    const size_t dashes = a.rfind("--", 0) == 0 ? 2 : a.rfind('-', 0) == 0 ? 1 : 0;
    // "--language" leaves the rest "uage", which is neither empty nor starts with "=", so it is
    // passed over.
    if (!dashes || a.compare(dashes, name.size(), name) != 0) continue;
    const std::string rest = a.substr(dashes + name.size());
    if (rest.empty() && i + 1 == args.size())
      throw UsageError(TrArgs("brak wartości opcji --%1", {name}));
    else if (rest.empty())
      found = args[++i];
    else if (rest[0] == '=')
      found = rest.substr(1);
  }
  return found;
}

std::vector<std::string> WithoutLeadingLanguage(const std::vector<std::string>& args) {
  const std::string option = "--" + LanguageOption().name;
  size_t first = 0;
  // Only the --lang options at the front are dropped: "--lang en report" keeps from "report",
  // "--lang=en --lang fr report" keeps from the fourth word, and "-lang" stops the loop.
  while (first < args.size()) {
    if (args[first] == option)
      first = std::min(first + 2, args.size());
    else if (args[first].rfind(option + "=", 0) == 0)
      ++first;
    else
      break;
  }
  return {args.begin() + static_cast<std::ptrdiff_t>(first), args.end()};
}

const std::vector<CliOption>& InputOptions() {
  // Built once on first use, in the model's input order. occ takes a fraction and every other
  // input takes a whole number, with the field's meaning as its help.
  static const std::vector<CliOption> inputs = [] {
    std::vector<CliOption> v;
    for (int i = 0; i < kCalcInputCount; ++i) {
      const auto f = static_cast<CalcInput>(i);
      const CalcInputField& field = InputField(f);
      v.push_back({field.name,
                   f == CalcInput::occ ? OptionKind::Number : OptionKind::WholeNumber,
                   {},
                   {},
                   field.meaning,
                   false,
                   field.alias});
    }
    return v;
  }();
  return inputs;
}

std::vector<std::string> CloseNames(const std::string& typed, const std::vector<std::string>& known) {
  const std::string t = ToLowerAscii(typed);
  const size_t limit = t.size() <= 3 ? 1 : 2;
  size_t best = limit + 1;
  std::vector<std::string> found;
  // Only names at the smallest distance seen so far are kept. A closer name clears those found
  // before, and equal names are kept once, spelled as in known.
  for (const std::string& k : known) {
    const size_t d = EditDistance(t, ToLowerAscii(k));
    if (d >= k.size() || d > best) continue;  // a short name is never all changed
    if (d < best) found.clear();
    best = d;
    if (std::find(found.begin(), found.end(), k) == found.end()) found.push_back(k);
  }
  return found;
}

std::string MeantText(const std::string& typed, const std::vector<std::string>& known, const std::string& prefix) {
  std::vector<std::string> close = CloseNames(typed, known);
  // Each name gets the prefix before it is joined, e.g. "--json" for the options.
  for (std::string& c : close) c.insert(0, prefix);
  return close.empty() ? std::string() : TrArgs("czy chodziło o: %1?", {Alternatives(close)});
}
namespace {

// The same file for two paths: the path of the one that exists or of the
// folder it would be made in, with its symbolic links followed.
std::string SameFileKey(const std::string& path) {
  std::error_code ec;
  // weakly_canonical follows links in the part that exists and keeps the rest, so a file not yet
  // made still gets a key. When ec reports an error, the text as given is the key.
  const std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  return ec ? path : full.string();
}

// Two outputs of one command naming one file: one would replace the other.
void RefuseSharedOutputs(const CliCommand& command, const CliArgs& r) {
  std::vector<std::pair<const CliValue*, std::string>> outputs;
  // Every Path option of the command is compared by its last value only. For "--png out.png --svg
  // ./out.png" both keys agree, and the refusal names both options.
  for (const CliOption& o : command.options) {
    const CliValue* v = o.kind == OptionKind::Path ? r.Last(o.name) : nullptr;
    if (!v || v->text == "-") continue;  // standard output
    std::string key = SameFileKey(v->text);
    for (const auto& [other, otherKey] : outputs)
      if (otherKey == key)
        throw UsageError(TrArgs("opcje --%1 i --%2 wskazują ten sam plik: %3", {other->option->name, o.name, v->text}));
    outputs.emplace_back(v, std::move(key));
  }
}

}  // namespace

bool HelpAsked(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    // Words after "--" are positional, so "-- --help" asks for no help.
    if (a == "--") return false;
    if (a == "--help" || a == "-h" || a == "-help") return true;
  }
  return false;
}

CliArgs ParseArguments(const CliCommand& command, const std::vector<std::string>& args,
                       const std::vector<CliCommand>& table) {
  CliArgs r;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" is shorter than two characters, so it is positional like any word not starting
    // with a dash.
    if (optionsEnded || a.size() < 2 || a[0] != '-') {
      positional.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // "--name", "-name", with the value after "=" or in the next argument
    std::string name = a.substr(a[1] == '-' ? 2 : 1);
    std::optional<std::string> value;
    if (const size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    const CliOption* o = OptionOf(command, name);
    if (!o) {
      // A name known to some other command is refused as not belonging here, with no close-name
      // hint.
      for (const CliCommand& other : table)
        if (OptionOf(other, name))
          throw UsageError(TrArgs("opcja --%1 nie dotyczy polecenia %2", {name, command.name}));
      const std::string meant = MeantText(name, OptionNames(command), "--");
      throw UsageError(TrArgs("nieznana opcja: --%1", {name}), meant);
    }
    if (o->kind == OptionKind::Flag) {
      if (value) throw UsageError(TrArgs("opcja --%1 nie przyjmuje wartości", {name}));
      r.values.push_back({o, {}, 0, name});
      continue;
    }
    // The next argument is the value even when it starts with a dash: "--title -x" gives the title
    // "-x".
    if (!value) {
      if (i + 1 == args.size()) throw UsageError(TrArgs("brak wartości opcji --%1", {name}));
      value = args[++i];
    }
    // The refusal names the option as typed, alias included.
    r.values.push_back(ReadValue(*o, *value, "--" + name));
    r.values.back().given = name;
  }

  const size_t taken = command.argument ? 1 : 0;
  // At most one positional word is taken, and the first one beyond that is named.
  if (positional.size() > taken) throw UsageError(TrArgs("nadmiarowy argument: %1", {positional[taken]}));
  if (command.argument) {
    if (!positional.empty())
      r.argument = ReadValue(*command.argument, positional[0], Tr(command.argument->name));
    else if (command.argumentRequired)
      throw UsageError(TrArgs("brak argumentu %1", {ValueName(*command.argument)}));
  }
  // Required options are checked only after every argument is read. The command's own check runs
  // last, on arguments that already passed every other test.
  for (const CliOption& o : command.options)
    if (o.required && !r.Has(o.name)) throw UsageError(TrArgs("brak opcji --%1", {o.name}));
  RefuseSharedOutputs(command, r);
  if (command.check) command.check(r);
  return r;
}

std::string OptionValueName(const CliOption& o) { return ValueName(o); }

std::string Synopsis(const CliCommand& c) {
  std::string s = "oeecalc " + c.name;
  if (c.argument) {
    const std::string a = ValueName(*c.argument);
    s += " " + (c.argumentRequired ? a : "[" + a + "]");
  }
  // The loop runs one step past the last option, so an inputsAt equal to the count puts "[dane]"
  // at the end. -1 never matches.
  for (size_t i = 0; i <= c.options.size(); ++i) {
    if (c.inputsAt == static_cast<int>(i)) s += " [" + std::string(Tr("dane")) + "]";
    if (i < c.options.size()) s += " " + OptionSynopsis(c.options[i]);
  }
  return s;
}

std::vector<std::string> Wrapped(const std::string& line, size_t hang, size_t width) {
  std::vector<std::string> lines;
  QString q = QString::fromStdString(line);
  // Leading blanks are skipped here.
  qsizetype start = 0;  // the blanks the line starts with are never a break
  while (start < q.size() && q[start] == u' ') ++start;
  while (static_cast<size_t>(q.size()) > width) {
    // the last blank outside [ ] that leaves the line within width, else
    // the first one after it
    qsizetype cut = -1;
    int depth = 0;
    for (qsizetype i = start; i < q.size(); ++i) {
      if (q[i] == u'[') ++depth;
      if (q[i] == u']') --depth;
      // A break is taken only at the first blank of a run and only outside brackets, so "[--set
      // A|B]" stays whole.
      if (q[i] != u' ' || depth > 0 || q[i - 1] == u' ') continue;
      // The latest blank at or within width is kept. The first blank beyond it is used only when
      // none fit, so an overlong first word stays whole. With width 10, "aaaa bbbb cccc" is cut at
      // 9 into "aaaa bbbb" and "  cccc" (hang 2).
      if (static_cast<size_t>(i) > width && cut >= 0) break;
      cut = i;
      if (static_cast<size_t>(i) > width) break;
    }
    // With no blank to break at, the rest stays one line, wider than width.
    if (cut < 0) break;
    lines.push_back(q.left(cut).toStdString());
    // trimmed drops the blanks around the cut before the hang is added. start then moves past the
    // hang so its blanks never count as a break.
    q = QString(static_cast<qsizetype>(hang), u' ') + q.mid(cut).trimmed();
    start = static_cast<qsizetype>(hang);
  }
  lines.push_back(q.toStdString());
  return lines;
}

std::string WrappedSynopsis(const std::string& synopsis) {
  // under the word after "oeecalc COMMAND"
  const size_t command = synopsis.find(' ');
  const size_t after = command == std::string::npos ? std::string::npos : synopsis.find(' ', command + 1);
  // For "oeecalc report [dane]" the prefix "oeecalc report " is 15 wide. With the two blanks of
  // indent the hang is 17, under "[dane]".
  const size_t hang = 2 + (after == std::string::npos ? 0 : Width(synopsis.substr(0, after + 1)));
  return Join(Wrapped("  " + synopsis, hang), "\n") + "\n";
}

namespace {

// A table of options: each head ("--tz, --scheduled-time N") in one column,
// its help wrapped in the next one.
std::string OptionTable(const std::vector<const CliOption*>& listed) {
  std::vector<std::string> heads;
  size_t width = 0;
  for (const CliOption* o : listed) {
    const std::string value = ValueName(*o);
    heads.push_back("--" + o->name + (o->alias.empty() ? "" : ", --" + o->alias) + (value.empty() ? "" : " " + value));
    // Width counts UTF-8 letters as one, so the column lines up for Polish value names.
    width = std::max(width, Width(heads.back()));
  }
  std::string s;
  for (size_t i = 0; i < listed.size(); ++i) {
    // The help starts at column width + 4, which is also the hang for its wrapped lines. width is
    // the widest head, so the padding never underflows.
    const std::string line = "  " + heads[i] + std::string(width - Width(heads[i]) + 2, ' ') + Tr(listed[i]->help);
    s += Join(Wrapped(line, width + 4), "\n") + "\n";
  }
  return s;
}

// A command's help as paragraphs, each wrapped with the lines after its
// first indented by two: a line continues the one before it unless it starts
// at the margin after a line that ends a sentence or a heading (".", ":").
std::string Reflowed(const std::string& text) {
  std::vector<std::string> paragraphs;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    from = end + 1;
    const size_t words = line.find_first_not_of(' ');
    // Blank lines are skipped, so only the rule below starts a paragraph.
    if (words == std::string::npos) continue;
    const bool continued = words > 0;
    line.erase(0, words);
    // paragraphs.back() is never empty, since only non-blank lines are added, so back() has a
    // character.
    const bool ended = !paragraphs.empty() && (paragraphs.back().back() == '.' || paragraphs.back().back() == ':');
    if (paragraphs.empty() || (!continued && ended))
      paragraphs.push_back(line);
    else
      paragraphs.back() += " " + line;
  }
  std::string s;
  for (const std::string& p : paragraphs) s += Join(Wrapped(p, 2), "\n") + "\n";
  return s;
}

}  // namespace

std::string WrappedText(const std::string& text) {
  std::string s;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    const size_t indent = line.find_first_not_of(' ');
    // An indented line hangs at its own indent, and a line at the margin hangs by 2. An empty line
    // wraps to one empty line and is kept.
    s += Join(Wrapped(line, indent == 0 || indent == std::string::npos ? 2 : indent), "\n") + "\n";
    from = end + 1;
  }
  return s;
}

std::string CommandHelp(const CliCommand& c) {
  // The command's own options come first, then --sets-file and --lang, which every command lists.
  std::string s = std::string(Tr("Użycie:")) + "\n" + WrappedSynopsis(Synopsis(c)) + Reflowed(Tr(c.help));
  std::vector<const CliOption*> listed;
  for (const CliOption& o : c.options) listed.push_back(&o);
  listed.push_back(&SetsFileOption());
  listed.push_back(&LanguageOption());
  s += std::string(Tr("Opcje:")) + "\n" + OptionTable(listed);
  if (c.inputsAt >= 0) {
    std::vector<const CliOption*> inputs;
    for (const CliOption& o : InputOptions()) inputs.push_back(&o);
    s += WrappedText(Tr("Dane, stosowane w podanej kolejności, każda ograniczona do zakresu swojego pola:")) +
         OptionTable(inputs);
  }
  if (!c.examples.empty()) {
    s += std::string(Tr("Przykłady:")) + "\n";
    // The example line is indented by two, and its explanation and every continuation line by six.
    for (const CliExample& e : c.examples)
      s += Join(Wrapped("  " + std::string(Tr(e.line)), 6), "\n") + "\n" +
           Join(Wrapped("      " + std::string(Tr(e.what)), 6), "\n") + "\n";
  }
  return s;
}

void PrepareCase(Tcalc_model& m) {
  StartFramework(CalcStart::CommandLine);
  m.AssignInput(CalcInput::occ, 2.0);
}
