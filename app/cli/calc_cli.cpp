/*
 * Runs the oeecalc command line from a table of commands, each with its options, checks and run
 * function; the table is built once and shared by parsing, help and execution. RunCommandLine
 * first sets the language and handles the program-wide words help and --version. It then parses
 * the command's arguments, picks the parameter file, starts the framework for the command line and
 * calls the command's run with a CliContext. The case commands build a Tcalc_model on the
 * parameter file, apply the stored set, the inputs and the conversion, and print text or JSON.
 * Painting is left to the CliPainters given by the caller. A bad command line exits 2, other
 * failures exit 1, and the final status goes through FinishOutput.
 */
#include "app/cli/calc_cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cerrno>
#include <iostream>
#include <memory>
#include <new>

#include "app/command/cli_output.h"
#include "app/model/calc_explain.h"
#include "app/model/calc_language.h"
#include "app/model/calc_model.h"
#include "app/model/calc_report.h"
#include "app/model/calc_startup.h"
#include "app/model/calc_version.h"
#include "app/table/batch_rows.h"
#include "app/table/calc_batch.h"
#include "app/table/events_source.h"
#include "lib/PlxTranslation.h"
#include "lib/uPLXL.h"
#include "mes/uMES_OEE.h"
#include "mes/uMES_PLX.h"

namespace {

// render, batch and events accept both endings; screenshot takes only the first, PNG.
const char* const kPictureEndings[] = {".png", ".svg"};

CliOption SetOption(const std::string& help) { return {"set", OptionKind::SetName, {}, {}, help}; }
CliOption ConvertOption() {
  return {"convert",
          OptionKind::Choice,
          {"ecp", "count", "occ"},
          {},
          TrNoop("przeliczenie po danych: czas pracy (ecp), ilość (count) albo czas cyklu (occ)")};
}
CliOption JsonOption() { return {"json", OptionKind::Flag, {}, {}, TrNoop("wynik jako jeden obiekt JSON")}; }
// Only an option named "out" is required; any other name gives an optional path option limited to
// the given endings.
CliOption PictureOut(const std::string& name, std::vector<std::string> endings, const std::string& help) {
  return {name, OptionKind::Path, std::move(endings), {}, help, /*required=*/name == "out"};
}

const char* const kStartSetHelp = TrNoop("wartości startowe z zapisanego zestawu zamiast wartości projektowych okna");

// The model of a command on its parameter file.
std::unique_ptr<Tcalc_model> CaseModel(const CliContext& c) {
  // The second argument is true only when --sets-file named the file.
  return std::make_unique<Tcalc_model>(c.setsFile, !c.defaultSetsFile);
}

// The case of report, store and render: design values or a stored set,
// then the inputs in the order given, the conversion and the recompute.
void BuildCase(Tcalc_model& m, const CliArgs& a) {
  // The order matters: a stored set replaces the design values, each input then overrides it, and
  // the conversion sees the final inputs. Inputs apply in the order given, so --tz 480 --tz 450
  // leaves 450.
  PrepareCase(m);
  if (const auto set = a.Set()) m.LoadSet(static_cast<uint8_t>(*set));
  for (const CliValue& v : a.values) {
    CalcInput f;
    // values holds every option given; only those naming a case input are assigned here, and
    // others such as --json are skipped.
    if (InputByName(v.option->name, f)) m.AssignInput(f, v.number);
  }
  // Only the last --convert counts.
  if (const CliValue* c = a.Last("convert")) {
    if (c->text == "ecp") m.CalcEffectiveTime();
    if (c->text == "count") m.CalcCount();
    if (c->text == "occ") m.CalcCycleTime();
  }
  m.UpdateResult();
}

int RunReport(const CliArgs& a, CliContext& c) {
  auto m = CaseModel(c);
  BuildCase(*m, a);
  if (const CliValue* pdf = a.Last("pdf")) {
    // A missing PDF painter is a failure (exit 1), not a usage error.
    if (!c.painters.pdf) throw PlxError(Tr("raport PDF niedostępny w tej wersji"));
    const bool sets = a.Has("with-sets");
    // The stored sets are computed only when the comparison is asked for.
    if (sets) m->CalcSets();
    // every input is read before the file is touched: a report of the
    // defaults in place of the stored sets is not written
    m->ThrowIfSetsUnreadable();
    const CliValue* title = a.Last("title");
    // When --title is absent, the title is empty.
    c.painters.pdf(*m, title ? title->text : std::string(), sets, pdf->text);
    return 0;
  }
  const bool explain = a.Has("explain");
  // The result is printed before the check below, so an unreadable parameter file still gives exit
  // status 1 after the output.
  if (a.Has("json")) {
    nlohmann::ordered_json j = CaseJson(*m);
    if (explain) j["explain"] = ExplainJson(ExplainSteps(*m));
    c.out << DumpJson(j);
  } else {
    c.out << CaseText(*m);
    if (explain) c.out << "\n" << ExplainText(ExplainSteps(*m));
  }
  m->ThrowIfSetsUnreadable();
  return 0;
}

// The PDF goes into its file, not to the standard output; its title and the
// comparison of the sets belong to it alone.
void CheckReport(const CliArgs& a) {
  // --json conflicts with --pdf, and --title and --with-sets are accepted only with --pdf: "report
  // --title X" without --pdf exits 2.
  if (a.Has("pdf")) {
    if (a.Has("json")) throw UsageError(Tr("opcja --json nie dotyczy raportu PDF (--pdf)"));
    return;
  }
  for (const char* only : {"title", "with-sets"})
    if (a.Has(only)) throw UsageError(TrArgs("opcja --%1 wymaga --pdf", {only}));
}

// report paints only when --pdf is given; render and screenshot always paint (Always).
bool PaintsPdf(const CliArgs& a) { return a.Has("pdf"); }

int RunSets(const CliArgs& a, CliContext& c) {
  auto m = CaseModel(c);
  PrepareCase(*m);
  // The results come from the parameter file alone; this command takes no inputs and no --set.
  m->CalcSets();
  if (a.Has("json")) {
    nlohmann::ordered_json j;
    j["A"] = OeeRecordsJson(m->oeek1);
    j["B"] = OeeRecordsJson(m->oeek2);
    c.out << DumpJson(j);
  } else {
    c.out << Tr("Dane - zestaw A") << "\n"
          << OeeText(m->oeek1) << "\n"
          << Tr("Dane - zestaw B") << "\n"
          << OeeText(m->oeek2);
  }
  m->ThrowIfSetsUnreadable();
  return 0;
}

int RunStore(const CliArgs& a, CliContext& c) {
  auto m = CaseModel(c);
  BuildCase(*m, a);
  m->ThrowIfSetsUnreadable();  // a set read as defaults is not stored
  // The required set name was read as a number: 0 stores A, 1 stores B.
  const int set = static_cast<int>(a.argument->number);
  if (c.defaultSetsFile) MakeDefaultSetsFolder();  // an installed program's data folder
  m->SaveSet(static_cast<uint8_t>(set));
  c.out << TrArgs("Zapisano zestaw %1: %2", {set == 0 ? "A" : "B", c.setsFile}) << "\n";
  return 0;
}

// The legend as the engine marks it up, for a program that reads it; on a
// terminal as plain text with the columns the mark-up means.
int RunLegend(const CliArgs&, CliContext& c) {
  if (!c.outTerminal) {
    c.out << TMesOEE::legenda(false) << "\n";
    return 0;
  }
  // MarkupText turns the mark-up into plain text; trailing line breaks are trimmed so that exactly
  // one ends the output.
  std::string text = MarkupText(TMesOEE::legenda(false));
  while (!text.empty() && text.back() == '\n') text.pop_back();
  c.out << text << "\n";
  return 0;
}

int RunRender(const CliArgs& a, CliContext& c) {
  // Checked before the model is made, so without a painter no parameter file is read.
  if (!c.painters.render) throw PlxError(Tr("rysowanie niedostępne w tej wersji"));
  auto m = CaseModel(c);
  BuildCase(*m, a);
  // For sets, CheckRender has already refused the inputs and --convert, so BuildCase changes only
  // the start set.
  const bool sets = a.argument->text == "sets";
  if (sets) m->CalcSets();
  m->ThrowIfSetsUnreadable();  // before the picture's file is touched
  // The option table makes --out required, so Last("out") is there.
  c.painters.render(*m, sets ? CliPicture::Sets : CliPicture::Main, a.Last("out")->text);
  return 0;
}

// The comparison picture shows the stored sets: the inputs of a case and a
// conversion would change nothing in it.
void CheckRender(const CliArgs& a) {
  // Only the sets picture refuses case inputs and --convert. The message names the option as typed
  // (v.given) when that is known, else by its table name.
  if (a.argument->text != "sets") return;
  for (const CliValue& v : a.values) {
    CalcInput f;
    if (InputByName(v.option->name, f) || v.option->name == "convert")
      throw UsageError(TrArgs("opcja --%1 nie dotyczy obrazu sets", {v.given.empty() ? v.option->name : v.given}));
  }
}

int RunScreenshot(const CliArgs& a, CliContext& c) {
  if (!c.painters.screenshot) throw PlxError(Tr("zrzut okna niedostępny w tej wersji"));
  // the window reads the sets as it is made: a named file must be there
  struct stat st {};
  // Only a missing file or a missing folder on its path is refused, reported as ENOENT in both
  // cases; other stat failures are left to the window.
  if (!c.defaultSetsFile && ::stat(c.setsFile.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
    throw PlxError(FileFailure(FileAction::Read, c.setsFile, ENOENT));
  // Without --set the window gets set 0, A.
  c.painters.screenshot(c.setsFile, a.Set().value_or(0), a.Last("out")->text);
  return 0;
}

bool Always(const CliArgs&) { return true; }

// Builds the command table; the order here is the order of the usage text. The commands without
// check or paints leave them empty; CommandLinePaints tests paints before it calls it.
std::vector<CliCommand> MakeCommands() {
  std::vector<CliCommand> t;
  {
    CliCommand c;
    c.name = "report";
    c.inputsAt = 0;
    c.options = {SetOption(kStartSetHelp),
                 ConvertOption(),
                 JsonOption(),
                 {"explain", OptionKind::Flag, {}, {}, TrNoop("także kroki obliczenia z liczbami tego przypadku")},
                 {"pdf", OptionKind::Path, {".pdf"}, {}, TrNoop("raport na jednej stronie A4 do pliku PDF")},
                 {"title", OptionKind::Text, {}, {}, TrNoop("tytuł raportu PDF"), false, {}, /*emptyTaken=*/true},
                 {"with-sets", OptionKind::Flag, {}, {}, TrNoop("raport PDF także z porównaniem zestawów A i B")}};
    c.summary = TrNoop("oblicza jeden przypadek i wypisuje wynik");
    c.help = TrNoop(
        "Oblicza jeden przypadek: od wartości projektowych okna (albo zapisanego zestawu z --set),\n"
        "potem dane, przeliczenie (--convert) i wynik: tekst albo z --json jeden obiekt JSON z danymi,\n"
        "podsumowaniem, podpowiedziami i rekordami COP, D, W, J, UR, OEE, CAV. Z --explain także kroki\n"
        "obliczenia (w JSON tablica \"explain\": name, formula, values, result).\n"
        "Z --pdf zamiast wyniku na wyjściu raport na jednej stronie A4: dane, podsumowanie, obraz wyniku,\n"
        "wskaźniki z klasami, legenda i kroki obliczenia; --title dodaje tytuł, --with-sets porównanie\n"
        "zapisanych zestawów.\n");
    c.check = CheckReport;
    c.paints = PaintsPdf;
    c.run = RunReport;
    c.examples = {{TrNoop("oeecalc report --tz 480 --pnp 20 --braki 12"),
                   TrNoop("zmiana 480 minut z 20 minutami postojów nieplanowanych i 12 brakami")},
                  {"oeecalc report --set B --scrap 0 --json", TrNoop("zapisany zestaw B bez braków, jako obiekt JSON")},
                  {"oeecalc report --count 900 --convert ecp --explain",
                   TrNoop("efektywny czas pracy przeliczony z 900 wyrobów, z krokami obliczenia")}};
    t.push_back(std::move(c));
  }
  {
    CliCommand c;
    c.name = "sets";
    c.options = {JsonOption()};
    c.summary = TrNoop("wyniki obu zapisanych zestawów");
    c.help = TrNoop("Wyniki obu zapisanych zestawów A i B.\n");
    c.run = RunSets;
    c.examples = {
        {"oeecalc sets", TrNoop("wyniki zestawów A i B jako tekst")},
        {TrNoop("oeecalc sets --json --sets-file linia2.ini"), TrNoop("wyniki zestawów z innego pliku, jako JSON")}};
    t.push_back(std::move(c));
  }
  {
    CliCommand c;
    c.name = "store";
    // The required argument is the set name, A or B.
    c.argument = CliOption{TrNoop("zestaw"), OptionKind::SetName};
    c.argumentRequired = true;
    c.inputsAt = 0;
    c.options = {SetOption(kStartSetHelp), ConvertOption()};
    c.summary = TrNoop("zapisuje przypadek jako zestaw A lub B");
    c.help = TrNoop("Oblicza przypadek jak report i zapisuje jego dane jako zestaw A lub B.\n");
    c.run = RunStore;
    c.examples = {
        {"oeecalc store A --tz 450 --pp 30", TrNoop("zapisuje zmianę 450 minut z 30 minutami postojów planowanych")},
        {"oeecalc store B --set A --breakdowns 0", TrNoop("zestaw B: zestaw A bez awarii")}};
    t.push_back(std::move(c));
  }
  {
    CliCommand c;
    c.name = "legend";
    c.summary = TrNoop("legenda symboli czasów");
    c.help = TrNoop("Legenda symboli czasów (HTML).\n");
    c.run = RunLegend;
    c.examples = {{"oeecalc legend", TrNoop("legenda symboli czasów")},
                  {"oeecalc legend --lang en", TrNoop("ta sama legenda po angielsku")}};
    t.push_back(std::move(c));
  }
  {
    CliCommand c;
    c.name = "render";
    c.argument = CliOption{TrNoop("obraz"), OptionKind::Choice, {"main", "sets"}};
    c.argumentRequired = true;
    c.options = {PictureOut("out", {kPictureEndings[0], kPictureEndings[1]}, TrNoop("plik obrazu, PNG albo SVG")),
                 SetOption(TrNoop("zestaw startowy (main) albo zestaw wyróżniony na porównaniu (sets)")),
                 ConvertOption()};
    c.inputsAt = 1;
    c.summary = TrNoop("rysuje obraz wyniku albo porównanie zestawów do pliku");
    c.help = TrNoop(
        "Rysuje bez ekranu obraz wyniku (main) albo porównanie zapisanych zestawów (sets) do pliku PNG\n"
        "lub SVG, zależnie od końcówki nazwy. Obraz sets nie przyjmuje danych ani przeliczenia.\n");
    c.check = CheckRender;
    c.paints = Always;
    c.run = RunRender;
    c.examples = {{TrNoop("oeecalc render main --out wynik.png --unplanned-stops 20"),
                   TrNoop("obraz wyniku z 20 minutami postojów nieplanowanych")},
                  {TrNoop("oeecalc render sets --out zestawy.svg --set B"),
                   TrNoop("porównanie zestawów z wyróżnionym zestawem B")}};
    t.push_back(std::move(c));
  }
  {
    CliCommand c;
    c.name = "screenshot";
    c.options = {PictureOut("out", {kPictureEndings[0]}, TrNoop("plik zrzutu, PNG")),
                 SetOption(TrNoop("zestaw wczytany do okna przed zrzutem"))};
    c.summary = TrNoop("zrzut okna kalkulatora do pliku PNG");
    c.help = TrNoop("Zrzut okna kalkulatora, zrobiony bez ekranu.\n");
    c.paints = Always;
    c.run = RunScreenshot;
    c.examples = {
        {TrNoop("oeecalc screenshot --out okno.png"), TrNoop("okno z zestawem A")},
        {TrNoop("oeecalc screenshot --out okno.png --set B --lang en"), TrNoop("okno po angielsku z zestawem B")}};
    t.push_back(std::move(c));
  }
  // batch and events come from their own units and get the same picture endings.
  t.push_back(BatchCommand(kPictureEndings[0], kPictureEndings[1]));
  t.push_back(EventsCommand(kPictureEndings[0], kPictureEndings[1]));
  return t;
}

// A message on one line: the values it quotes may hold line breaks and
// other control characters, shown as the batch shows them in cells.
// The hint, of the program's own words, follows on a line of its own.
void PrintRefusal(std::ostream& err, const std::string& command, const std::string& given,
                  const std::string& hint = {}) {
  const std::string message = ShownText(given) + (hint.empty() ? "" : "\n" + hint);
  // Without a command the pointer is to the program's help, otherwise to that command's help.
  if (command.empty())
    MessageLine(err) << message << "\n" << Tr("(oeecalc --help: opis poleceń)") << "\n";
  else
    MessageLine(err, command) << message << "\n" << TrArgs("(oeecalc %1 --help: opis polecenia)", {command}) << "\n";
}

// The refusal of a first argument that names no command (valid UTF-8), with
// what it may have meant.
UsageError UnknownCommand(const std::string& given) {
  // An option given first: "--verison" loses both dashes and "-x" loses one, and the rest is
  // matched against help, version and the language option, with suggestions shown with "--". A
  // lone "-" is treated as a command name.
  if (given.size() > 1 && given[0] == '-') {
    const size_t dashes = given[1] == '-' ? 2 : 1;
    return {SanitizeUtf8(TrArgs("najpierw polecenie, potem opcje: %1", {given})),
            MeantText(given.substr(dashes), {"help", "version", LanguageOption().name}, "--")};
  }
  // Otherwise the suggestions come from the command names plus help.
  std::vector<std::string> names{"help"};
  for (const CliCommand& c : CliCommands()) names.push_back(c.name);
  return {SanitizeUtf8(TrArgs("nieznane polecenie: %1", {given})), MeantText(given, names)};
}

// The arguments without the language (--lang KOD, --lang=KOD), which was
// read before them.
std::vector<std::string> WithoutLanguage(const std::vector<std::string>& args) {
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Everything from "--" on, the "--" included, is kept as it stands, so a --lang after it is
    // not removed.
    if (a == "--") {
      rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    // Both --lang and -lang count; a word without a dash gives an empty bare and is kept.
    const std::string bare = a.rfind("--", 0) == 0 ? a.substr(2) : a.rfind('-', 0) == 0 ? a.substr(1) : std::string();
    if (bare == LanguageOption().name) {
      // --lang KOD skips the code too; when --lang is last, i steps past the end and the loop
      // stops.
      ++i;
      continue;
    }
    // --lang=KOD is a single argument.
    if (bare.rfind(LanguageOption().name + "=", 0) == 0) continue;
    rest.push_back(a);
  }
  return rest;
}

// "oeecalc help", "oeecalc --help report", "oeecalc --version": the usage, a
// command's help or the version; what follows them is refused (exit 2).
int RunProgramWord(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const bool version = args[0] == "--version";
  std::vector<std::string> rest = WithoutLanguage({args.begin() + 1, args.end()});
  if (!version)  // "--help --help" asks once
    std::erase_if(rest, [](const std::string& a) { return a == "--help" || a == "-h" || a == "-help" || a == "help"; });
  // --version takes nothing after it, and help takes at most one command name: "help report sets"
  // refuses "sets", while "help --help report" keeps only report.
  if (!rest.empty() && (version || rest.size() > 1)) {
    PrintRefusal(err, "", SanitizeUtf8(TrArgs("nadmiarowy argument: %1", {rest[version ? 0 : 1]})));
    return 2;
  }
  if (version) {
    out << "oeecalc " << ProgramVersion() << "\n";
    return FinishOutput("", out, err, 0);
  }
  if (rest.empty()) {
    out << CliUsage();
    return FinishOutput("", out, err, 0);
  }
  const CliCommand* command = FindCommand(rest[0]);
  if (!command) {
    const UsageError unknown = UnknownCommand(rest[0]);
    PrintRefusal(err, "", unknown.what(), unknown.hint());
    return 2;
  }
  out << CommandHelp(*command);
  return FinishOutput(command->name, out, err, 0);
}

}  // namespace

const std::vector<CliCommand>& CliCommands() {
  // Built on the first call and kept for the process; FindCommand returns pointers into this
  // table.
  static const std::vector<CliCommand> table = MakeCommands();
  return table;
}

const CliCommand* FindCommand(const std::string& name) {
  for (const CliCommand& c : CliCommands())
    if (c.name == name) return &c;
  return nullptr;
}

CliParsed ParseCommandLine(const std::vector<std::string>& given) {
  // A leading language option is dropped before the command name is looked up.
  const std::vector<std::string> args = WithoutLeadingLanguage(given);
  CliParsed p;
  // the message may quote an argument, whose bytes need not be UTF-8
  if (args.empty()) {
    p.error = Tr("brak polecenia");
  } else if (!(p.command = FindCommand(args[0]))) {
    const UsageError unknown = UnknownCommand(args[0]);
    p.error = unknown.what();
    p.hint = unknown.hint();
  } else {
    try {
      p.args = ParseArguments(*p.command, {args.begin() + 1, args.end()}, CliCommands());
    } catch (const UsageError& e) {
      p.error = SanitizeUtf8(e.what());
      p.hint = e.hint();
      // A refused parse leaves no command, so CommandLinePaints sees none.
      p.command = nullptr;
    }
  }
  return p;
}

bool CommandLinePaints(const std::vector<std::string>& args) {
  const CliParsed p = ParseCommandLine(args);
  // True only for a command line that parses and whose command paints with these arguments; a
  // refused line never paints.
  return p.command && p.command->paints && p.command->paints(p.args);
}

namespace {

// "Dane: --tz N --pp N ...": every input of the table, wrapped under the first.
std::string InputsLine() {
  const std::string label = Tr("Dane:");
  // The width is counted in QString's UTF-16 units, not bytes, so each Polish letter counts once.
  const auto indent = static_cast<size_t>(QString::fromStdString(label).size());
  std::string text = label, line = label;
  for (int i = 0; i < kCalcInputCount; ++i) {
    const auto f = static_cast<CalcInput>(i);
    // occ takes X, every other input takes N.
    const std::string item = std::string(" --") + InputField(f).name + (f == CalcInput::occ ? " X" : " N");
    // Wraps before an item that would make the line longer than 80; the new line starts with as
    // many spaces as the label is wide.
    if (QString::fromStdString(line + item).size() > 80) {
      text += "\n" + std::string(indent, ' ');
      line = std::string(indent, ' ');
    }
    text += item;
    line += item;
  }
  return text + "\n";
}

}  // namespace

std::vector<std::string> CliSynopsis() {
  std::vector<std::string> lines{std::string(kProgramCommand)};
  for (const CliCommand& c : CliCommands()) lines.push_back(Synopsis(c));
  lines.push_back("oeecalc --version");
  lines.push_back(TrArgs("oeecalc %1 --help", {Tr("POLECENIE")}));
  return lines;
}

std::string CliUsage() {
  // a command and what it does, the second in one column, wrapped under itself
  const auto item = [](const std::string& what, const char* does) {
    // Names shorter than 17 are padded to 17, a longer one gets a single space. "sets" (4) gets 13
    // spaces, so with the two leading spaces its summary starts after 19 characters.
    const auto width = static_cast<size_t>(QString::fromStdString(what).size());
    std::string lines;
    for (const std::string& line : Wrapped("  " + what + std::string(width < 17 ? 17 - width : 1, ' ') + Tr(does), 19))
      lines += line + "\n";
    return lines;
  };
  std::string s = std::string(Tr("Użycie:")) + "\n";
  for (const std::string& line : CliSynopsis()) s += WrappedSynopsis(line);
  s += "\n" + std::string(Tr("Polecenia:")) + "\n" + item(Tr("(bez polecenia)"), TrNoop("kalkulator (okno)"));
  for (const CliCommand& c : CliCommands()) s += item(c.name, c.summary.c_str());
  std::string languages;
  // The language codes joined with commas, for the --lang note.
  for (const Language& l : AvailableLanguages()) languages += (languages.empty() ? "" : ", ") + l.code;
  s += item("--version", TrNoop("wersja programu")) + "\n";
  // the last lines wrapped as a command's help is
  const std::string notes =
      InputsLine() + Tr("      (znaczenie i nazwy angielskie, np. --scrap: oeecalc report --help)\n") +
      Tr("Każde polecenie przyjmuje --sets-file ŚCIEŻKA zamiast domyślnego pliku sets.ini.\n") +
      TrArgs("Każde polecenie przyjmuje --lang KOD (%1) albo zmienną OEECALC_LANG: język wyników i komunikatów.",
             {languages}) +
      "\n" + Tr("Kod wyjścia: 0 wykonano, 1 błąd (np. pliku), 2 błędne wywołanie.\n");
  return s + WrappedText(notes);
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CliPainters& painters) {
  // Standard input is passed on for the commands that read it.
  return RunCommandLine(args, std::cin, out, err, painters);
}

int RunCommandLine(const std::vector<std::string>& given, std::istream& in, std::ostream& out, std::ostream& err,
                   const CliPainters& painters) {
  // the language comes first: every message after it is in that language.
  // Each command line starts from the built-in language, as a new process
  // does (a refusal of OEECALC_LANG is said in it).
  try {
    // Reset to the first language first, so a call made earlier in the same process leaves no
    // language behind.
    UseLanguage(AvailableLanguages().front());
    UseLanguage(LanguageRequest(LanguageArgument(given), LanguageFor::CommandLine));
  } catch (const LanguageError& e) {
    PrintRefusal(err, "", e.what());
    return 2;
  } catch (const UsageError& e) {
    PrintRefusal(err, "", e.what(), e.hint());
    return 2;
  } catch (const PlxError& e) {
    MessageLine(err) << ShownText(e.what()) << "\n";
    return 1;
  }
  const std::vector<std::string> args = WithoutLeadingLanguage(given);
  // help, --help, -h and --version are handled before the command is looked up.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help" || args[0] == "--version"))
    return RunProgramWord(args, out, err);
  const CliCommand* command = args.empty() ? nullptr : FindCommand(args[0]);
  if (!command) {
    // Parsed again only for its message and hint: the first word is missing or names no command.
    const CliParsed refused = ParseCommandLine(args);
    PrintRefusal(err, "", refused.error, refused.hint);
    return 2;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // Help is answered before the options are parsed.
  if (HelpAsked(rest)) {
    out << CommandHelp(*command);
    return FinishOutput(command->name, out, err, 0);
  }
  int status = 0;
  try {
    const CliArgs parsed = ParseArguments(*command, rest, CliCommands());
    const CliValue* setsFile = parsed.Last(SetsFileOption().name);
    // A terminal only when writing to the process's standard output and that is a tty; any other
    // stream never counts as one.
    const bool terminal = &out == &std::cout && ::isatty(STDOUT_FILENO);
    // Without --sets-file the default file is used and defaultSetsFile is set.
    CliContext context{in, out, err, painters, setsFile ? setsFile->text : DefaultSetsFile(), !setsFile, terminal};
    // The framework starts only after the arguments parsed, so a usage error starts nothing.
    StartFramework(CalcStart::CommandLine);
    status = command->run(parsed, context);
  } catch (const UsageError& e) {
    PrintRefusal(err, command->name, e.what(), e.hint());
    return 2;
  } catch (const std::bad_alloc&) {
    MessageLine(err, command->name) << Tr("za mało pamięci") << "\n";
    return 1;
  } catch (const std::exception& e) {
    // said once: a failed standard output is not said again after it
    MessageLine(err, command->name) << ShownText(e.what()) << "\n";
    return 1;
  }
  // The run's status goes through FinishOutput, which sees that the output reached standard
  // output.
  return FinishOutput(command->name, out, err, status);
}
