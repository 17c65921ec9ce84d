/*
 * Parses and runs every oeecalc command except the window. Top-level help, version and "batch" are
 * dispatched before any parsing. Every other command line goes through a Qt command-line parser
 * into a CliRequest, with each option checked against the command. Parse errors travel as Usage
 * exceptions that ParseCommandLine turns into an error message and exit status 2. RunRequest then
 * either answers without a model (legend, screenshot) or builds a Tcalc_model from the sets file
 * and prints, stores or paints it, with the final status passed through FinishOutput.
 */
#include "app/calc_cli.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "app/calc_batch.h"
#include "app/calc_model.h"
#include "app/calc_report.h"
#include "app/cli_output.h"
#include "lib/uPLXL.h"
#include "mes/uMES_OEE.h"
#include "mes/uMES_PLX.h"

namespace {

// Thrown by Parse and its helpers and caught in ParseCommandLine, which turns the message into the
// printed error.
struct Usage {
  std::string message;
};

// Commands that go through Parse; "batch" is absent because RunCommandLine hands it to RunBatch
// before any parsing.
const std::set<std::string> kCommands = {"report", "sets", "store", "legend", "render", "screenshot"};

// True when the name is one of the calc input options; the CalcInput that InputByName fills is
// discarded.
bool IsInputOption(const std::string& name) {
  CalcInput f;
  return InputByName(name, f);
}

// Which options each command accepts.
bool Allowed(const std::string& command, const std::string& option) {
  // --sets-file is accepted by every command, even legend, which takes nothing else; an unknown
  // command accepts no other option.
  if (option == "sets-file") return true;
  if (command == "report") return IsInputOption(option) || option == "set" || option == "convert" || option == "json";
  if (command == "sets") return option == "json";
  if (command == "store" || command == "render")
    return IsInputOption(option) || option == "set" || option == "convert" || (command == "render" && option == "out");
  if (command == "screenshot") return option == "out" || option == "set";
  return false;
}

// The arguments go through the parser one byte to one character (Latin-1)
// and come back the same way, so that a path that is not valid UTF-8 still
// names the same file, byte for byte.
QString FromBytes(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
std::string Bytes(const QString& s) { return s.toLatin1().toStdString(); }

// Polish wording of the parser's own messages.
std::string ParserError(const QCommandLineParser& p) {
  // Unknown options are reported first; a one-letter name gets a single dash ("-x"), a longer one
  // two ("--foo").
  const QStringList unknown = p.unknownOptionNames();
  if (!unknown.isEmpty()) {
    const QString n = unknown.first();
    return "nieznana opcja: " + std::string(n.size() == 1 ? "-" : "--") + Bytes(n);
  }
  // Only the parser's "Missing value" text is reworded; any other parser error is passed through
  // as it stands.
  static const QRegularExpression missing("Missing value after '([^']*)'");
  const auto m = missing.match(p.errorText());
  if (m.hasMatch()) return "brak wartości opcji " + Bytes(m.captured(1));
  return Bytes(p.errorText());
}

// Trims the text and parses it with "." as the decimal point, rejecting NaN and infinity; with
// whole set, "2.5" fails while "3.0" passes as 3. The message quotes the raw text.
double ParseNumber(const std::string& option, const std::string& text, bool whole) {
  double v = 0;
  const QString t = QString::fromStdString(text).trimmed();
  bool ok = false;
  v = t.toDouble(&ok);  // always "." as the decimal separator
  if (!ok || !std::isfinite(v)) throw Usage{"--" + option + ": '" + text + "' nie jest liczbą"};
  if (whole && v != std::floor(v)) throw Usage{"--" + option + ": '" + text + "' nie jest liczbą całkowitą"};
  return v;
}

// A or a gives 0 and B or b gives 1, the set index used by LoadSet and SaveSet; option is only the
// prefix of the error message.
int ParseSet(const std::string& option, const std::string& v) {
  if (v == "A" || v == "a") return 0;
  if (v == "B" || v == "b") return 1;
  throw Usage{option + ": oczekiwano A lub B, podano '" + v + "'"};
}

CliRequest Parse(const std::vector<std::string>& args) {
  QCommandLineParser p;
  // Makes "-tz 5" mean "--tz 5" instead of a cluster of one-letter flags.
  p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // One value-taking option per CalcInput, named by its spec, so the option list follows the input
  // table.
  for (int i = 0; i < kCalcInputCount; ++i)
    p.addOption(QCommandLineOption(InputSpec(static_cast<CalcInput>(i)).name, "", "N"));
  p.addOption(QCommandLineOption("set", "", "A|B"));
  p.addOption(QCommandLineOption("convert", "", "ecp|count|occ"));
  p.addOption(QCommandLineOption("json"));
  p.addOption(QCommandLineOption("sets-file", "", "PATH"));
  p.addOption(QCommandLineOption("out", "", "FILE"));
  // QCommandLineParser expects the program name as the first element, so "oeecalc" is put in
  // front.
  QStringList list{"oeecalc"};
  for (const std::string& a : args) list << FromBytes(a);
  if (!p.parse(list)) throw Usage{ParserError(p)};

  CliRequest r;
  const QStringList pos = p.positionalArguments();
  if (pos.isEmpty()) throw Usage{"brak polecenia"};
  r.command = Bytes(pos.first());
  if (!kCommands.count(r.command)) throw Usage{"nieznane polecenie: " + r.command};
  for (int i = 1; i < pos.size(); ++i) r.positional.push_back(Bytes(pos[i]));

  // optionNames repeats a name once per occurrence, in order, so seen counts occurrences to pick
  // the matching value. "--tz 5 --tz 7" adds tz=5 and then tz=7, applied in that order.
  std::map<std::string, int> seen;
  for (const QString& qn : p.optionNames()) {
    const std::string name = Bytes(qn);
    if (!Allowed(r.command, name)) throw Usage{"opcja --" + name + " nie dotyczy polecenia " + r.command};
    const QStringList values = p.values(qn);
    const std::string value = Bytes(values.value(seen[name]++));
    CalcInput f;
    if (InputByName(name, f)) {
      // occ is the only input that may be fractional; every other input must be a whole number.
      r.inputs.emplace_back(f, ParseNumber(name, value, f != CalcInput::occ));
    } else if (name == "set") {
      // A repeated --set, --convert, --sets-file or --out keeps the last value.
      r.set = ParseSet("--set", value);
    } else if (name == "convert") {
      if (value != "ecp" && value != "count" && value != "occ")
        throw Usage{"--convert: oczekiwano ecp, count lub occ, podano '" + value + "'"};
      r.convert = value;
    } else if (name == "json") {
      r.json = true;
    } else if (name == "sets-file") {
      if (value.empty()) throw Usage{"--sets-file: pusta ścieżka"};
      r.setsFile = value;
    } else if (name == "out") {
      if (value.empty()) throw Usage{"--out: pusta ścieżka"};
      r.out = value;
    }
  }

  // store and render take exactly one positional argument, the other commands none; the first
  // surplus argument is the one quoted.
  const size_t wanted = (r.command == "store" || r.command == "render") ? 1 : 0;
  if (r.positional.size() < wanted)
    throw Usage{r.command == "store" ? "store: brak zestawu (A lub B)" : "render: brak obrazu (main lub sets)"};
  if (r.positional.size() > wanted) throw Usage{"nadmiarowy argument: " + r.positional[wanted]};
  // Only checks for A or B; the result is dropped, and RunRequest parses the same argument again
  // after this check has passed.
  if (r.command == "store") ParseSet("store", r.positional[0]);
  if (r.command == "render" && r.positional[0] != "main" && r.positional[0] != "sets")
    throw Usage{"render: oczekiwano main lub sets, podano '" + r.positional[0] + "'"};
  // --out is required here; Allowed rejects it for every command except render and screenshot.
  if ((r.command == "render" || r.command == "screenshot") && r.out.empty())
    throw Usage{r.command + ": brak opcji --out"};
  return r;
}

// The case of report, store and render: design values or a stored set,
// then the inputs in the order given, the conversion and the recompute.
void BuildCase(Tcalc_model& m, const CliRequest& r) {
  // Order matters: a stored set is loaded before the inputs so the inputs apply on top of it, and
  // the conversion runs after all inputs and before UpdateResult.
  PrepareCase(m);
  if (r.set) m.LoadSet(static_cast<uint8_t>(*r.set));
  for (const auto& [f, v] : r.inputs) m.AssignInput(f, v);
  // At most one conversion runs, since r.convert holds a single value.
  if (r.convert == "ecp") m.CalcEffectiveTime();
  if (r.convert == "count") m.CalcCount();
  if (r.convert == "occ") m.CalcCycleTime();
  m.UpdateResult();
}

}  // namespace

// Returns either a request or an error; Usage never leaves this function.
CliParsed ParseCommandLine(const std::vector<std::string>& args) {
  CliParsed p;
  try {
    p.request = Parse(args);
  } catch (const Usage& u) {
    // the message may quote an argument, whose bytes need not be UTF-8
    p.error = SanitizeUtf8(u.message);
  }
  return p;
}

// The common start of a case, used by BuildCase and by the sets command: the framework in
// command-line mode and occ set to 2.0 before any set or input.
void PrepareCase(Tcalc_model& m) {
  StartFramework(CalcStart::CommandLine);
  m.AssignInput(CalcInput::occ, 2.0);
}

namespace {

// Shared text appended to the help of every command that takes inputs.
constexpr const char* kInputsHelp =
    "Dane: --tz N --pp N --pz N --pzm N --pzv N --pnp N --aw N --law N --ecp N\n"
    "      --count N --braki N --kr N --occ X\n"
    "      (minuty, sztuki, tryb przezbrajania 0-2, czas cyklu w sekundach), stosowane w podanej\n"
    "      kolejności, każda ograniczona do zakresu swojego pola.\n";
constexpr const char* kSetsFileHelp = "--sets-file ŚCIEŻKA: plik zestawów zamiast domyślnego pliku sets.ini.\n";

// The help of one command: usage, what it does, its options.
std::string CommandUsage(const std::string& command) {
  // Commands not matched above fall through to the screenshot text. The function is only called
  // with names from kCommands, so screenshot is the one that reaches the end.
  if (command == "report")
    return std::string(
               "Użycie: oeecalc report [dane] [--set A|B] [--convert ecp|count|occ] [--json]\n"
               "Oblicza jeden przypadek: od wartości projektowych okna (albo zapisanego zestawu z --set),\n"
               "potem dane, przeliczenie (--convert) i wynik: tekst albo z --json jeden obiekt JSON z danymi,\n"
               "podsumowaniem, podpowiedziami i rekordami COP, D, W, J, UR, OEE, CAV.\n") +
           kInputsHelp + kSetsFileHelp;
  if (command == "sets")
    return std::string("Użycie: oeecalc sets [--json]\nWyniki obu zapisanych zestawów A i B.\n") + kSetsFileHelp;
  if (command == "store")
    return std::string(
               "Użycie: oeecalc store A|B [dane] [--set A|B] [--convert ecp|count|occ]\n"
               "Oblicza przypadek jak report i zapisuje jego dane jako zestaw A lub B.\n") +
           kInputsHelp + kSetsFileHelp;
  if (command == "legend") return "Użycie: oeecalc legend\nLegenda symboli czasów (HTML).\n";
  if (command == "render")
    return std::string(
               "Użycie: oeecalc render main|sets --out PLIK.png|PLIK.svg [dane] [--set A|B] [--convert ...]\n"
               "Rysuje bez ekranu obraz wyniku (main) albo porównanie zestawów (sets) do pliku PNG lub SVG.\n") +
           kInputsHelp + kSetsFileHelp;
  return std::string(
             "Użycie: oeecalc screenshot --out PLIK.png [--set A|B]\n"
             "Zrzut okna kalkulatora, zrobiony bez ekranu.\n") +
         kSetsFileHelp;
}

// Starts at 1 because args[0] is the command. A help flag anywhere after it wins before parsing,
// so "report --tz x --help" prints help instead of an error.
bool HelpAsked(const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size(); ++i)
    if (args[i] == "--help" || args[i] == "-h" || args[i] == "-help") return true;
  return false;
}

}  // namespace

std::string CliUsage() {
  return "Użycie:\n"
         "  oeecalc                       kalkulator (okno)\n"
         "  oeecalc report [dane] [--set A|B] [--convert ecp|count|occ] [--json]\n"
         "  oeecalc sets [--json]\n"
         "  oeecalc store A|B [dane] [--set A|B] [--convert ecp|count|occ]\n"
         "  oeecalc legend\n"
         "  oeecalc render main|sets --out PLIK.png|PLIK.svg [dane] [--set A|B] [--convert ...]\n"
         "  oeecalc screenshot --out PLIK.png [--set A|B]\n"
         "  oeecalc batch [PLIK.csv|-] [--out PLIK|-] [--format csv|jsonl] [--set A|B] [--total]\n"
         "                [--picture PLIK.png|PLIK.svg]\n"
         "  oeecalc --version             wersja programu\n"
         "  oeecalc POLECENIE --help      opis polecenia\n"
         "Dane: --tz N --pp N --pz N --pzm N --pzv N --pnp N --aw N --law N --ecp N\n"
         "      --count N --braki N --kr N --occ X\n"
         "Każde polecenie przyjmuje --sets-file ŚCIEŻKA zamiast domyślnego pliku sets.ini.\n";
}

namespace {

// Declared ahead because RunCommandLine calls it before its definition.
int RunRequest(const CliRequest& r, std::ostream& out, std::ostream& err, const CliPainters& painters);

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CliPainters& painters) {
  // Top-level help only when it is the first argument; the bare word "help" is also accepted here.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    out << CliUsage();
    return FinishOutput(out, err, 0);
  }
  if (!args.empty() && args[0] == "--version") {
    out << "oeecalc " OEE_VERSION "\n";
    return FinishOutput(out, err, 0);
  }
  // batch gets the remaining arguments and standard input, bypassing Parse and the StartFramework
  // call below.
  if (!args.empty() && args[0] == "batch")
    return RunBatch(std::vector<std::string>(args.begin() + 1, args.end()), std::cin, out, err, painters,
                    DefaultSetsFile());
  // Per-command help, checked before parsing so that an invalid option elsewhere on the line does
  // not hide it.
  if (!args.empty() && kCommands.count(args[0]) && HelpAsked(args)) {
    out << CommandUsage(args[0]);
    return FinishOutput(out, err, 0);
  }
  CliParsed parsed = ParseCommandLine(args);
  if (!parsed.request) {
    err << "oeecalc: " << parsed.error << "\n(oeecalc --help: opis poleceń)\n";
    // A bad command line returns 2 directly, without FinishOutput.
    return 2;
  }
  CliRequest& r = *parsed.request;
  // Records whether the path was defaulted before filling it in, so store creates the default
  // folder only when no --sets-file was given.
  r.defaultSetsFile = r.setsFile.empty();
  if (r.defaultSetsFile) r.setsFile = DefaultSetsFile();
  StartFramework(CalcStart::CommandLine);
  return FinishOutput(out, err, RunRequest(r, out, err, painters));
}

namespace {

// legend and screenshot need no model; screenshot uses set A (0) when --set is absent.
int RunRequest(const CliRequest& r, std::ostream& out, std::ostream& err, const CliPainters& painters) {
  if (r.command == "legend") {
    out << TMesOEE::legenda(false) << "\n";
    return 0;
  }
  if (r.command == "screenshot") {
    // A painter may be empty; its command then reports that it is unavailable and exits with 1.
    if (!painters.screenshot) {
      err << "oeecalc: screenshot: niedostępne w tej wersji\n";
      return 1;
    }
    return painters.screenshot(r.setsFile, r.set.value_or(0), r.out, err);
  }

  // The model reads and writes the sets file given by path.
  auto m = std::make_unique<Tcalc_model>(r.setsFile);
  if (r.command == "sets") {
    PrepareCase(*m);
    // Computes both stored sets into oeek1 (A) and oeek2 (B); no inputs or conversion apply to
    // this command.
    m->CalcSets();
    if (r.json) {
      nlohmann::ordered_json j;
      j["A"] = OeeRecordsJson(m->oeek1);
      j["B"] = OeeRecordsJson(m->oeek2);
      out << DumpJson(j);
    } else {
      out << "Dane - zestaw A\n" << OeeText(m->oeek1) << "\nDane - zestaw B\n" << OeeText(m->oeek2);
    }
    return 0;
  }

  BuildCase(*m, r);
  if (r.command == "report") {
    out << (r.json ? DumpJson(CaseJson(*m)) : CaseText(*m));
    return 0;
  }
  if (r.command == "store") {
    const int set = ParseSet("store", r.positional[0]);
    // A failure to create the folder or save the set goes to err with status 1, and nothing is
    // written to out.
    try {
      if (r.defaultSetsFile) MakeDefaultSetsFolder();  // an installed program's data folder
      m->SaveSet(static_cast<uint8_t>(set));
    } catch (const std::exception& e) {
      err << "oeecalc: " << e.what() << "\n";
      return 1;
    }
    out << "Zapisano zestaw " << (set == 0 ? "A" : "B") << ": " << r.setsFile << "\n";
    return 0;
  }
  // render
  if (!painters.render) {
    err << "oeecalc: render: niedostępne w tej wersji\n";
    return 1;
  }
  // For "sets" both stored sets are computed before painting; "main" paints the case built by
  // BuildCase. The painter's return value is the exit status.
  if (r.positional[0] == "sets") m->CalcSets();
  return painters.render(*m, r.positional[0] == "main" ? CliPicture::Main : CliPicture::Sets, r.out, err);
}

}  // namespace
