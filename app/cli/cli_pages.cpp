/*
 * Builds three texts from the one command table: a troff manual page (ManualPage), and completion
 * scripts for bash, zsh and fish (BashCompletion, ZshCompletion, FishCompletion). Each walks
 * CliCommands() in table order and, per command, the list that CommandOptions builds: own options
 * with the input options spliced in at inputsAt, then the sets file and the language option.
 * Option kinds decide what a value completes to, with one mapping per shell. Visible text passes
 * through Tr or TrArgs, so the page and the fish descriptions follow the language chosen when they
 * are made. The manual text is then escaped by Troff.
 */
#include "app/cli/cli_pages.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "app/cli/calc_cli.h"
#include "app/model/calc_language.h"
#include "app/model/calc_model.h"
#include "app/model/calc_version.h"
#include "lib/PlxTranslation.h"

namespace {

// Text for troff: "\" and "-" escaped, characters beyond ASCII as \[uXXXX],
// and a line that would start with a control character made plain text.
std::string Troff(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size();) {
    // Bytes below 0x80 are ASCII and handled one at a time. Any other byte is taken as the lead
    // byte of a UTF-8 sequence.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c == '\\')
        r += "\\e";
      else if (c == '-')
        r += "\\-";
      else if ((c == '.' || c == '\'') && (r.empty() || r.back() == '\n'))
        r += std::string("\\&") + static_cast<char>(c);
      else
        r += static_cast<char>(c);
      ++i;
      continue;
    }
    // The lead byte gives the sequence length, and its payload bits start the code point. For "ś"
    // (C5 9B): length 2, code 0xC5 & 0x1F = 0x05, then (0x05 << 6) | (0x9B & 0x3F) = 0x15B,
    // written as "\[u015B]".
    const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    unsigned code = c & (length == 4 ? 0x07 : length == 3 ? 0x0F : 0x1F);
    // The `i + k < s.size()` test stops a sequence cut short at the end of the string from reading
    // past it. The `i += length` below then ends the outer loop.
    for (int k = 1; k < length && i + k < s.size(); ++k) code = (code << 6) | (s[i + k] & 0x3F);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\[u%04X]", code);
    r += buffer;
    i += length;
  }
  return r;
}

// A synopsis that wraps only between its parts: blanks inside "[...]" do not
// break.
std::string UnbrokenSynopsis(const std::string& synopsis) {
  std::string r;
  int depth = 0;
  for (const char c : Troff(synopsis)) {
    if (c == '[') ++depth;
    if (c == ']') --depth;
    r += c == ' ' && depth > 0 ? std::string("\\ ") : std::string(1, c);
  }
  return r;
}

// ".TP" with "--name VALUE" and its help.
std::string OptionItem(const CliOption& o, const std::string& help) {
  // The value name comes from OptionValueName and is empty for an option that takes no value. A
  // flag then shows only its bold name.
  const std::string value = OptionValueName(o);
  std::string s = ".TP\n\\fB" + Troff("--" + o.name) + "\\fR";
  if (!value.empty()) s += " \\fI" + Troff(value) + "\\fR";
  return s + "\n" + Troff(help) + "\n";
}

// The help of a command as filled text: a line that starts a new sentence
// after a finished one starts a new line.
std::string HelpText(const std::string& help) {
  std::string s;
  size_t start = 0;
  std::string previous;
  while (start < help.size()) {
    size_t end = help.find('\n', start);
    if (end == std::string::npos) end = help.size();
    std::string line = help.substr(start, end - start);
    start = end + 1;
    // A line whose first character is a blank continues the previous sentence. It never gets a
    // break before it, even after a "." or ":".
    const bool continued = !line.empty() && line[0] == ' ';
    while (!line.empty() && line[0] == ' ') line.erase(0, 1);
    if (line.empty()) continue;
    // ".br" forces a line break inside the filled paragraph. For example, "Writes A.\nPrints B"
    // becomes "Writes A.\n.br\nPrints B\n", while " Prints B" (leading blank) would stay in the
    // same line.
    if (!previous.empty() && !continued && (previous.back() == '.' || previous.back() == ':')) s += ".br\n";
    s += Troff(line) + "\n";
    previous = line;
  }
  return s;
}

std::string Number(double v) {
  char buffer[32];
  // "%.10g" drops trailing zeros. It writes 0.5 as "0.5" and 480 as "480", but switches to an
  // exponent above ten digits.
  std::snprintf(buffer, sizeof buffer, "%.10g", v);
  return buffer;
}

std::vector<std::string> CommandsTakingInputs() {
  std::vector<std::string> names;
  for (const CliCommand& c : CliCommands())
    if (c.inputsAt >= 0) names.push_back(c.name);
  return names;
}

// "a, b i c"
std::string Listed(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  std::string s;
  // Every name but the last is joined with ", ", and the last is added through the translated "%1
  // i %2". For {"report", "store", "render"} this gives "report, store i render". A single name is
  // returned unchanged.
  for (size_t i = 0; i + 1 < names.size(); ++i) s += (i ? ", " : "") + names[i];
  return names.size() == 1 ? names[0] : TrArgs("%1 i %2", {s, names.back()});
}

}  // namespace

std::string ManualPage() {
  // The ".TH" date field is left empty. The version comes from ProgramVersion, and each heading is
  // translated and escaped like any text.
  std::string s =
      ".\\\" oeecalc(1), made from the command table of the program when it is built.\n"
      ".TH OEECALC 1 \"\" \"oeecalc " +
      std::string(ProgramVersion()) + "\" \"" + Troff(Tr("Polecenia użytkownika")) +
      "\"\n"
      // left-aligned and not hyphenated: option names stay whole
      ".ad l\n"
      ".nh\n"
      ".SH " +
      Troff(Tr("NAZWA")) + "\noeecalc \\- " + Troff(Tr("kalkulator wskaźników OEE, TEEP, MTTR i MTBF")) + "\n.SH " +
      Troff(Tr("SKŁADNIA")) + "\n";
  // ".HP" is a paragraph with a hanging indent. With UnbrokenSynopsis, a long synopsis wraps only
  // between its bracketed parts.
  for (const std::string& line : CliSynopsis()) s += ".HP\n" + UnbrokenSynopsis(line) + "\n";
  s += ".SH " + Troff(Tr("OPIS")) + "\n" +
       Troff(Tr("Uruchomiony bez argumentów oeecalc jest kalkulatorem w oknie. Z czasu zamówionego, czasów stanów "
                "maszyny (postoje planowane, przezbrajanie z częścią ponadnormatywną, postoje nieplanowane, awarie i "
                "ich liczba, efektywny czas pracy), ilości wyrobów i braków, krotności i czasu cyklu oblicza COP, "
                "dostępność D, wykorzystanie W, jakość J, OEE, TEEP, MTTR i MTBF, rysuje kaskadę OEE i porównuje dwa "
                "zapisane zestawy danych A i B.")) +
       "\n.PP\n" +
       Troff(Tr("Z poleceniem działa bez okna. Opcje przyjmują wartość po spacji albo po znaku „=” (--tz 500, "
                "--tz=500), z jednym myślnikiem albo dwoma; -- kończy opcje. Wywołanie z nieznaną opcją, błędną "
                "wartością albo opcją, której polecenie nie przyjmuje, jest odrzucane (kod wyjścia 2): nic nie jest "
                "obliczane ani zapisywane. Komunikaty są jednym wierszem na standardowym wyjściu błędów, zaczynają "
                "się od „oeecalc:” i nazwy polecenia.")) +
       "\n.SH " + Troff(Tr("POLECENIA")) + "\n";
  for (const CliCommand& c : CliCommands()) {
    // Each command gets a subsection with its synopsis and its help, then a tagged list. That list
    // holds the positional argument (unless it is a flag), its own options, the inputs note,
    // --sets-file, --lang and --help, followed by any examples.
    s += ".SS " + c.name + "\n" + UnbrokenSynopsis(Synopsis(c)) + "\n.PP\n" + HelpText(Tr(c.help));
    if (c.argument && c.argument->kind != OptionKind::Flag) {
      std::string what = Troff(Tr("argument"));
      // Only a Choice argument lists its allowed values after "argument:". Other kinds show just
      // their value name.
      if (!c.argument->values.empty() && c.argument->kind == OptionKind::Choice) {
        what += ":";
        for (const std::string& v : c.argument->values) what += " " + Troff(v);
      }
      s += ".TP\n\\fI" + Troff(OptionValueName(*c.argument)) + "\\fR\n" + what + "\n";
    }
    for (const CliOption& o : c.options) s += OptionItem(o, Tr(o.help));
    if (c.inputsAt >= 0)
      s += ".TP\n\\fI" + Troff(Tr("dane")) + "\\fR\n" + Troff(Tr("dane przypadku, zob. DANE")) + "\n";
    // --sets-file and --lang are not in a command's own options but are taken by every command.
    // They are added to each subsection here, as CommandOptions does for completion.
    s += OptionItem(SetsFileOption(), Tr(SetsFileOption().help));
    s += OptionItem(LanguageOption(), Tr(LanguageOption().help));
    s += ".TP\n\\fB\\-\\-help\\fR\n" + Troff(Tr("opis polecenia")) + "\n";
    if (!c.examples.empty()) s += ".PP\n" + Troff(Tr("Przykłady:")) + "\n";
    for (const CliExample& e : c.examples) s += ".TP\n\\fB" + Troff(Tr(e.line)) + "\\fR\n" + Troff(Tr(e.what)) + "\n";
  }
  // --version is not an entry of CliCommands, so its subsection is written by hand after the
  // table.
  s += ".SS \\-\\-version\n" + Troff(Tr("Wypisuje wersję programu.")) + "\n";
  s += ".SH " + Troff(Tr("DANE")) + "\n" +
       Troff(TrArgs(
           "Polecenia %1 przyjmują dane przypadku. Każde zaczyna od wartości projektowych okna (albo zapisanego "
           "zestawu z --set), stosuje dane w podanej kolejności, każdą ograniczoną do zakresu jej pola, potem "
           "przeliczenie (--convert) i oblicza wynik. Wartości są liczbami całkowitymi, czas cyklu liczbą z kropką "
           "dziesiętną.",
           {Listed(CommandsTakingInputs())})) +
       "\n";
  for (const CliOption& o : InputOptions()) {
    CalcInput f;
    std::string help;
    if (!o.help.empty()) help = Tr(o.help) + ", ";
    // The range is shown only for an option that InputByName maps to a calculator field. Its
    // bounds come from InputField. A maximum at or above 2147483647 is printed as that whole
    // number instead of the exponent form that Number would give, for example "2.147483648e+09".
    if (InputByName(o.name, f))
      help += TrArgs("zakres %1\u2013%2",
                     {Number(InputField(f).min),
                      InputField(f).max >= 2147483647.0 ? std::string("2147483647") : Number(InputField(f).max)});
    // An input option with an alias gets "--alias" appended to the same item rather than an item
    // of its own.
    if (!o.alias.empty()) help += ", " + TrArgs("także --%1", {o.alias});
    s += OptionItem(o, help);
  }
  s += ".SH " + Troff(Tr("PLIKI")) + "\n.TP\n.I sets.ini\n" +
       Troff(Tr("Dwa zapisane zestawy danych A i B (sekcje b0 i b1). Leży obok programu, gdy jego folder można "
                "zapisywać; w przeciwnym razie (program zainstalowany) w $XDG_DATA_HOME/orvexsoft/"
                "zephan_mes_client_pro/sets.ini, domyślnie ~/.local/share/orvexsoft/zephan_mes_client_pro/sets.ini. "
                "--sets-file ŚCIEŻKA wskazuje inny plik. Zestaw jest zapisywany w całości jedną atomową zamianą "
                "pliku; pliku, którego nie da się w całości odczytać albo który nie ma prawa zapisu, program nigdy "
                "nie zastępuje. Odinstalowanie programu nie usuwa tego pliku.")) +
       "\n.TP\n.I " + Troff("lang/") + "\n" +
       Troff(Tr("Folder obok programu (opcjonalny): tłumaczenie fraz programu.")) + "\n" + ".TP\n.I " +
       Troff("lang/" + std::string(Tr("KOD")) + "/") + "\n" +
       Troff(Tr("Język programu inny niż polski (lang/en/: angielski): lang.ini z nazwą języka, frazy (phrases.ini), "
                "teksty pomocy (texts.txt) i teksty programu (*.po). Szukany obok programu, w $XDG_DATA_HOME/oeecalc/"
                "lang/ i w /usr/share/oeecalc/lang/.")) +
       "\n.TP\n.I $XDG_CONFIG_HOME/oeecalc/oeecalc.ini\n" +
       Troff(Tr("Język wybrany w oknie, do następnego uruchomienia okna (polecenia go nie czytają).")) + "\n";
  s += ".SH " + Troff(Tr("ŚRODOWISKO")) + "\n.TP\n.B XDG_DATA_HOME\n" +
       Troff(Tr("Folder danych użytkownika (domyślnie ~/.local/share), w którym leży sets.ini zainstalowanego "
                "programu.")) +
       "\n.TP\n.B OEECALC_LANG\n" +
       Troff(Tr("Język (pl, en, …), gdy nie podano --lang. Bez niej język pulpitu: pierwsza ustawiona z LANGUAGE, "
                "LC_ALL, LC_MESSAGES i LANG; polski, gdy to polski, C, POSIX albo gdy żadna nie jest ustawiona, "
                "w przeciwnym razie ten język, jeśli jest, a jeśli nie, angielski.")) +
       "\n.TP\n.B TMPDIR\n" +
       Troff(Tr("Folder plików tymczasowych okna (domyślnie /tmp), w którym okno tworzy orvex_temporary.")) +
       "\n.TP\n.B QT_QPA_PLATFORM\n" +
       Troff(Tr("Platforma okna Qt; polecenia, które rysują (render, screenshot, batch --picture), bez niej "
                "używają offscreen i nie potrzebują ekranu.")) +
       "\n";
  s += ".SH " + Troff(Tr("KOD WYJŚCIA")) + "\n.TP\n.B 0\n" + Troff(Tr("wykonano")) + "\n.TP\n.B 1\n" +
       Troff(Tr("błąd: pliku nie da się odczytać albo zapisać, standardowego wyjścia nie da się zapisać, albo "
                "(batch) tabela ma błędne wiersze")) +
       "\n.TP\n.B 2\n" + Troff(Tr("błędne wywołanie; nic nie zostało obliczone ani zapisane")) + "\n";
  // ".nf" and ".fi" switch filling off and on again, so each example keeps its own line.
  s += ".SH " + Troff(Tr("PRZYKŁADY")) + "\n.nf\n" +
       Troff(Tr("oeecalc report --tz 480 --pp 30 --ecp 320 --count 9300 --json\n"
                "oeecalc store A --tz 480 --pp 30\n"
                "oeecalc render main --out wynik.svg --set A\n"
                "oeecalc batch zmiany.csv --total --out wynik.csv\n")) +
       ".fi\n";
  return s;
}

namespace {

// The codes of the languages the build has.
std::vector<std::string> LanguageCodes() {
  std::vector<std::string> codes;
  for (const Language& l : AvailableLanguages()) codes.push_back(l.code);
  return codes;
}

// bash words: "a b c".
std::string Words(const std::vector<std::string>& words) {
  std::string s;
  // Words are joined with single blanks, with no quoting. Callers put the result inside single
  // quotes in shell code, so the words must hold no quote or blank.
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

// The values an option (or argument) of this kind completes to, as a bash
// command that fills COMPREPLY; empty for one whose value cannot be offered
// (a number).
std::string ValueCompletion(const CliOption& o) {
  // Numbers and free text get no value completion. An empty string tells BashCompletion to emit a
  // case arm that returns with nothing offered.
  switch (o.kind) {
    case OptionKind::Flag:
    case OptionKind::Number:
    case OptionKind::WholeNumber:
    case OptionKind::Text: return {};
    case OptionKind::SetName: return "_oeecalc_words 'A B'";
    case OptionKind::Choice: return "_oeecalc_words '" + Words(o.values) + "'";
    case OptionKind::Path: {
      std::string endings;
      // the endings in any letter case, as the parser takes them: ".[pP][nN][gG]"
      for (const std::string& e : o.values) {
        endings += " '";
        for (const char c : e) {
          const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
          // Each lowercase ASCII letter becomes a bracket pair of both cases, and other characters
          // are kept. ".png" becomes "'.[pP][nN][gG]'", matching any letter case.
          endings += upper != c ? std::string("[") + c + upper + "]" : std::string(1, c);
        }
        endings += "'";
      }
      // "-": standard input or output, where the value's name offers it
      const std::string value = OptionValueName(o);
      // A value name of "-", or one containing "|-" (such as "PATH|-"), marks an option that also
      // takes standard input or output.
      const bool dash = value == "-" || value.find("|-") != std::string::npos;
      // The first argument of _oeecalc_files is the dash flag. "''" stands for no dash, so that
      // the endings still start at the second argument. With no endings, the script offers every
      // file.
      return std::string("_oeecalc_files ") + (dash ? "-" : "''") + endings;
    }
  }
  return {};
}

// Every option of a command in the order of its help: its own, the inputs
// where it takes them, the sets file and the language.
std::vector<const CliOption*> CommandOptions(const CliCommand& c) {
  std::vector<const CliOption*> all;
  // The loop runs one step past the last option, so that inputsAt equal to options.size() puts the
  // inputs after all of the command's own options. A command with inputsAt of 0 gets them first.
  for (size_t i = 0; i <= c.options.size(); ++i) {
    if (c.inputsAt == static_cast<int>(i))
      for (const CliOption& o : InputOptions()) all.push_back(&o);
    if (i < c.options.size()) all.push_back(&c.options[i]);
  }
  all.push_back(&SetsFileOption());
  all.push_back(&LanguageOption());
  return all;
}

// An option's names: its own and its English one, where it has one.
std::vector<std::string> OptionNames(const CliOption& o) {
  std::vector<std::string> names{o.name};
  if (!o.alias.empty()) names.push_back(o.alias);
  return names;
}

// The options' names as typed ("--tz"), --help last, and those of them that
// take a value.
std::pair<std::vector<std::string>, std::vector<std::string>> OptionWords(const std::vector<const CliOption*>& all) {
  std::vector<std::string> names, valued;
  for (const CliOption* o : all)
    for (const std::string& name : OptionNames(*o)) {
      names.push_back("--" + name);
      // --help is added after this loop and takes no value, so it never enters the valued list.
      // Both lists hold each alias as well as the name.
      if (o->kind != OptionKind::Flag) valued.push_back("--" + name);
    }
  names.push_back("--help");
  return {names, valued};
}

// What may stand first: the commands, --help, --version and --lang.
std::vector<std::string> FirstWords() {
  std::vector<std::string> words;
  for (const CliCommand& c : CliCommands()) words.push_back(c.name);
  // These are the only words accepted before a command, apart from a --lang value, which the
  // scripts skip.
  for (const char* w : {"--help", "--version", "--lang"}) words.push_back(w);
  return words;
}

}  // namespace

std::string BashCompletion() {
  // In the bash script, _oeecalc first steps `first` past leading --lang pairs and offers the
  // first words at that position. It then matches the command in a case statement that sets
  // `options`, `values` and `argument`, and returns early when the previous word is an option that
  // takes a value. Otherwise it offers options for a word starting with "-". Otherwise it offers
  // the argument while no positional word has been given. Bash splits "--lang=en" into three
  // words, so `first` advances by three in that case.
  std::string s =
      "# bash completion for oeecalc, made from the command table of the program when it is built.\n"
      "\n"
      "# _oeecalc_words WORDS: the words that start as the current word does.\n"
      "_oeecalc_words() {\n"
      "  local IFS=$' \\t\\n'\n"
      "  COMPREPLY=($(compgen -W \"$1\" -- \"$cur\"))\n"
      "}\n"
      "\n"
      "# _oeecalc_files DASH [ENDING...]: folders and the files with one of the\n"
      "# endings (any file without endings); DASH \"-\" also offers \"-\".\n"
      "_oeecalc_files() {\n"
      "  local dash=$1 ending IFS=$'\\n'\n"
      "  shift\n"
      "  compopt -o filenames 2>/dev/null\n"
      "  COMPREPLY=($(compgen -d -- \"$cur\"))\n"
      "  if (($# == 0)); then\n"
      "    COMPREPLY+=($(compgen -f -- \"$cur\"))\n"
      "  else\n"
      "    for ending in \"$@\"; do\n"
      "      COMPREPLY+=($(compgen -f -X \"!*$ending\" -- \"$cur\"))\n"
      "    done\n"
      "  fi\n"
      "  [[ $dash == - && -z $cur ]] && COMPREPLY+=(-)\n"
      "  return 0\n"
      "}\n"
      "\n"
      "_oeecalc() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} at=$COMP_CWORD first=1\n"
      "  COMPREPLY=()\n"
      "  # bash splits \"--set=A\" at \"=\": the option is the word before it\n"
      "  if [[ $cur == = ]]; then\n"
      "    cur=\n"
      "  elif [[ $prev == = ]]; then\n"
      "    prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
      "  fi\n"
      "  # --lang and its value may stand before the command\n"
      "  while [[ ${COMP_WORDS[first]} == --lang || ${COMP_WORDS[first]} == -lang ]] && ((at > first)); do\n"
      "    if [[ ${COMP_WORDS[first + 1]} == = ]]; then ((first += 3)); else ((first += 2)); fi\n"
      "    if ((at < first)); then\n"
      "      _oeecalc_words '" +
      Words(LanguageCodes()) +
      "'\n"
      "      return\n"
      "    fi\n"
      "  done\n"
      "  if ((at == first)); then\n"
      "    _oeecalc_words '";
  s += Words(FirstWords()) +
       "'\n"
       "    return\n"
       "  fi\n"
       "  local options values argument=\n"
       "  case ${COMP_WORDS[first]} in\n";
  // One case arm per command, in table order. A word that matches no command ends completion in
  // the "*)" arm.
  for (const CliCommand& c : CliCommands()) {
    const std::vector<const CliOption*> all = CommandOptions(c);
    const auto [names, valued] = OptionWords(all);
    s += "    " + c.name + ")\n      options='" + Words(names) + "'\n      values='" + Words(valued) +
         "'\n      case $prev in\n";
    // Flags take no value and need no arm. Every other option gets an arm even when nothing can be
    // offered, so a number's value is not completed as an option name.
    for (const CliOption* o : all) {
      if (o->kind == OptionKind::Flag) continue;
      // The language option is matched by address, the same object CommandOptions added. Its
      // values are the built language codes rather than anything from its kind.
      const std::string values =
          o == &LanguageOption() ? "_oeecalc_words '" + Words(LanguageCodes()) + "'" : ValueCompletion(*o);
      // An arm matches both the double-dash and the single-dash spelling of the option's name.
      s += "        --" + o->name + " | -" + o->name + ")\n" + (values.empty() ? "" : "          " + values + "\n") +
           "          return\n          ;;\n";
    }
    s += "      esac\n";
    if (c.argument) {
      // The argument's completion is stored as a shell command in `argument`. The generated loop
      // eval's it only when no word after the command is a non-option. Options listed in `values`
      // consume the next word.
      const std::string values = ValueCompletion(*c.argument);
      if (!values.empty()) s += "      argument=\"" + values + "\"\n";
    }
    s += "      ;;\n";
  }
  s += "    *) return ;;\n"
       "  esac\n"
       "  if [[ $cur == -* ]]; then\n"
       "    _oeecalc_words \"$options\"\n"
       "    return\n"
       "  fi\n"
       "  # the command's argument, while it is not given: the words after the\n"
       "  # command that are neither options nor their values\n"
       "  local i word name given= ended=\n"
       "  for ((i = first + 1; i < at; i++)); do\n"
       "    word=${COMP_WORDS[i]}\n"
       "    if [[ -z $ended && $word == -- ]]; then\n"
       "      ended=1\n"
       "    elif [[ -z $ended && $word == -?* ]]; then\n"
       "      name=${word#-}\n"
       "      name=${name#-}\n"
       "      if [[ ${COMP_WORDS[i + 1]} == = ]]; then\n"
       "        ((i += 2))\n"
       "      elif [[ \" $values \" == *\" --$name \"* ]]; then\n"
       "        ((i++))\n"
       "      fi\n"
       "    else\n"
       "      given=1\n"
       "    fi\n"
       "  done\n"
       "  if [[ -n $argument && -z $given ]]; then\n"
       "    eval \"$argument\"\n"
       "  else\n"
       "    _oeecalc_words \"$options\"\n"
       "  fi\n"
       "}\n"
       "complete -F _oeecalc oeecalc\n";
  return s;
}

namespace {

// The endings of a path option as one zsh glob that takes any letter case:
// "*.(#i)(png|svg)"; empty: any file.
std::string ZshGlob(const CliOption& o) {
  std::string alternatives;
  // Everything after the first "." is kept, so ".png" gives "png". An ending without a dot is kept
  // whole, because find returns npos and npos + 1 wraps to 0.
  for (const std::string& e : o.values) alternatives += (alternatives.empty() ? "" : "|") + e.substr(e.find('.') + 1);
  return alternatives.empty() ? std::string() : "*.(#i)(" + alternatives + ")";
}

// "-" offered beside files where the value's name offers it.
bool OffersDash(const CliOption& o) {
  const std::string value = OptionValueName(o);
  return value == "-" || value.find("|-") != std::string::npos;
}

// The zsh command that offers an option's (or argument's) values; empty for a
// number or a text, which is not guessed.
std::string ZshValues(const CliOption& o) {
  switch (o.kind) {
    case OptionKind::Flag:
    case OptionKind::Number:
    case OptionKind::WholeNumber:
    case OptionKind::Text: return {};
    case OptionKind::SetName: return "compadd -- A B";
    case OptionKind::Choice: return "compadd -- " + Words(o.values);
    case OptionKind::Path: {
      const std::string glob = ZshGlob(o);
      // An option with no endings completes any file. The "; compadd -- -" part adds "-" beside
      // the files when OffersDash holds.
      return (glob.empty() ? std::string("_files") : "_files -g '" + glob + "'") +
             (OffersDash(o) ? "; compadd -- -" : "");
    }
  }
  return {};
}

// A text in fish's single quotes.
std::string FishQuoted(const std::string& s) {
  std::string r = "'";
  // Inside fish single quotes only "'" and "\" need a backslash. "it's" becomes 'it\'s'.
  for (const char c : s) r += c == '\'' || c == '\\' ? std::string("\\") + c : std::string(1, c);
  return r + "'";
}

// fish's arguments of "complete" that give an option's (or argument's) values.
std::string FishValues(const CliOption& o) {
  switch (o.kind) {
    case OptionKind::Flag: return {};
    case OptionKind::Number:
    case OptionKind::WholeNumber:
    // "-x" makes the option require a value and stops files from being offered. Numbers and text
    // get no candidate list.
    case OptionKind::Text: return " -x";
    case OptionKind::SetName: return " -x -a 'A B'";
    case OptionKind::Choice: return " -x -a " + FishQuoted(Words(o.values));
    case OptionKind::Path: {
      // A path option without endings uses "-F" to bring back file completion, which the script's
      // global "-f" switched off.
      if (o.values.empty()) return OffersDash(o) ? " -F -a -" : " -F";
      std::string suffixes;
      for (const std::string& e : o.values)
        suffixes += (suffixes.empty() ? "" : "; ") + ("__fish_complete_suffix " + e);
      // With endings, one __fish_complete_suffix call per ending runs in a command substitution.
      // "-" is added as a literal candidate where the value name offers it.
      return " -x -a '(" + suffixes + ")" + (OffersDash(o) ? " -" : "") + "'";
    }
  }
  return {};
}

}  // namespace

std::string ZshCompletion() {
  // zsh's $words is 1-based with the program at 1, so the command normally stands at 2. zsh does
  // not split at "=", so a --lang pair is always two words. A "--name=" prefix is handled by
  // taking the option from PREFIX and stripping it with compset before values are offered.
  std::string s =
      "#compdef oeecalc\n"
      "# zsh completion for oeecalc, made from the command table of the program when it is built.\n"
      "\n"
      "_oeecalc() {\n"
      "  local first=2 i word name given= ended= opt argument= values=\n"
      "  local -a options\n"
      "  # --lang and its value may stand before the command\n"
      "  while [[ $words[first] == (--lang|-lang) ]] && (( CURRENT > first )); do\n"
      "    (( first += 2 ))\n"
      "    if (( CURRENT < first )); then compadd -- " +
      Words(LanguageCodes()) +
      "; return; fi\n"
      "  done\n"
      "  if (( CURRENT == first )); then\n"
      "    compadd -- " +
      Words(FirstWords()) +
      "\n"
      "    return\n"
      "  fi\n"
      "  # the option whose value is completed: the word before, or \"--name=\" in this one\n"
      "  opt=$words[CURRENT-1]\n"
      "  if [[ $PREFIX == -*=* ]]; then\n"
      "    opt=${PREFIX%%=*}\n"
      "    compset -P '*='\n"
      "  fi\n"
      "  case $words[first] in\n";
  for (const CliCommand& c : CliCommands()) {
    const std::vector<const CliOption*> all = CommandOptions(c);
    const auto [names, valued] = OptionWords(all);
    s += "    " + c.name + ")\n      options=(" + Words(names) + ")\n      values='" + Words(valued) +
         "'\n      case $opt in\n";
    for (const CliOption* o : all) {
      if (o->kind == OptionKind::Flag) continue;
      // Unlike the bash arms, each zsh arm also matches the option's alias, in both dash
      // spellings.
      const std::string values = o == &LanguageOption() ? "compadd -- " + Words(LanguageCodes()) : ZshValues(*o);
      std::string patterns;
      for (const std::string& name : OptionNames(*o))
        patterns += (patterns.empty() ? "" : "|") + ("--" + name + "|-" + name);
      s += "        (" + patterns + ") " + (values.empty() ? "" : values + "; ") + "return ;;\n";
    }
    s += "      esac\n";
    // An argument whose kind offers no values leaves `argument` empty, and the script then falls
    // back to the option names.
    if (c.argument) s += "      argument=\"" + ZshValues(*c.argument) + "\"\n";
    s += "      ;;\n";
  }
  s += "    *) return ;;\n"
       "  esac\n"
       "  if [[ $PREFIX == -* ]]; then compadd -- $options; return; fi\n"
       "  # the command's argument, while it is not given\n"
       "  for (( i = first + 1; i < CURRENT; i++ )); do\n"
       "    word=$words[i]\n"
       "    if [[ -z $ended && $word == -- ]]; then\n"
       "      ended=1\n"
       "    elif [[ -z $ended && $word == -?* ]]; then\n"
       "      name=${word#-}\n"
       "      name=${name#-}\n"
       "      [[ $name != *=* && \" $values \" == *\" --$name \"* ]] && (( i++ ))\n"
       "    else\n"
       "      given=1\n"
       "    fi\n"
       "  done\n"
       "  if [[ -n $argument && -z $given ]]; then eval $argument; else compadd -- $options; fi\n"
       "}\n"
       "\n"
       "_oeecalc \"$@\"\n";
  return s;
}

std::string FishCompletion() {
  // "complete -c oeecalc -f" switches off files for every position. __oeecalc_after_command prints
  // the words after any leading --lang pair, or fails while no command has been typed.
  // __oeecalc_command checks the command name and, when given the valued option names, fails once
  // a positional word or a "--" followed by more words appears.
  std::string s =
      "# fish completion for oeecalc, made from the command table of the program when it is built.\n"
      "\n"
      "# The words after the command, or nothing while no command is given; --lang\n"
      "# and its value may stand before the command.\n"
      "function __oeecalc_after_command\n"
      "    set -l words (commandline -opc)\n"
      "    set -e words[1]\n"
      "    while set -q words[1]\n"
      "        switch $words[1]\n"
      "            case --lang -lang\n"
      "                set -e words[1..2]\n"
      "            case '--lang=*' '-lang=*'\n"
      "                set -e words[1]\n"
      "            case '*'\n"
      "                printf '%s\\n' $words\n"
      "                return 0\n"
      "        end\n"
      "    end\n"
      "    return 1\n"
      "end\n"
      "\n"
      "# Whether the line's command is $argv[1] and (with more arguments, the options\n"
      "# that take a value) its argument is not given yet.\n"
      "function __oeecalc_command\n"
      "    set -l words (__oeecalc_after_command); or return 1\n"
      "    test \"$words[1]\" = $argv[1]; or return 1\n"
      "    set -q argv[2]; or return 0\n"
      "    set -l i 2\n"
      "    while test $i -le (count $words)\n"
      "        switch $words[$i]\n"
      "            case --\n"
      "                test $i -lt (count $words); and return 1\n"
      "            case '-*=*'\n"
      "            case '-?*'\n"
      "                contains -- --(string trim -l -c - -- $words[$i]) $argv[2..]; and set i (math $i + 1)\n"
      "            case '*'\n"
      "                return 1\n"
      "        end\n"
      "        set i (math $i + 1)\n"
      "    end\n"
      "    return 0\n"
      "end\n"
      "\n"
      "complete -c oeecalc -f\n";
  // These first-word entries apply only while __oeecalc_after_command finds no command. Each
  // carries the translated summary as its description.
  for (const CliCommand& c : CliCommands())
    s +=
        "complete -c oeecalc -n 'not __oeecalc_after_command' -a " + c.name + " -d " + FishQuoted(Tr(c.summary)) + "\n";
  s += "complete -c oeecalc -n 'not __oeecalc_after_command' -l help\n"
       "complete -c oeecalc -n 'not __oeecalc_after_command' -l version\n"
       "complete -c oeecalc -n 'not __oeecalc_after_command' -l lang -x -a " +
       FishQuoted(Words(LanguageCodes())) + "\n";
  for (const CliCommand& c : CliCommands()) {
    const std::string when = "-n '__oeecalc_command " + c.name + "'";
    std::vector<std::string> valued;
    for (const CliOption* o : CommandOptions(c)) {
      const std::string values =
          o == &LanguageOption() ? " -x -a " + FishQuoted(Words(LanguageCodes())) : FishValues(*o);
      // Fish gets one line per spelling, so an alias shares its option's values and description.
      // The valued list collected here is what the argument line passes to __oeecalc_command.
      for (const std::string& name : OptionNames(*o)) {
        s += "complete -c oeecalc " + when + " -l " + name + values +
             (o->help.empty() ? "" : " -d " + FishQuoted(Tr(o->help))) + "\n";
        if (o->kind != OptionKind::Flag) valued.push_back("--" + name);
      }
    }
    s += "complete -c oeecalc " + when + " -l help\n";
    // The argument is offered only while __oeecalc_command, given this command's valued option
    // names, finds no positional word yet.
    if (c.argument)
      s += "complete -c oeecalc -n '__oeecalc_command " + c.name + " " + Words(valued) + "'" + FishValues(*c.argument) +
           "\n";
  }
  return s;
}
