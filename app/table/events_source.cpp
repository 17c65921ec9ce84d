/*
 * Turns a machine state log into the rows of a shift table that the batch's pipeline reads like
 * any other table. EventsTableSource wraps the log's own table source and feeds its lines through
 * an EventLogReader into EventShifts. Each shift EventShifts finishes comes back through a
 * callback into a queue, and Next hands the queue out one record per call after a header of
 * EventRowColumns. RunEventsWith passes this source to RunBatchWith through a TableSourceMaker and
 * raises the exit status when the log reported an error. RunEventsCommand reads and checks the
 * command line, and EventsCommand adds the log's options to the batch's command entry.
 */
#include "app/table/events_source.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <ostream>

#include "app/table/batch_files.h"
#include "app/table/batch_rows.h"
#include "lib/PlxError.h"
#include "lib/PlxTranslation.h"

namespace {

// Seconds as "H:MM:SS", which the batch reads as a duration.
std::string Clock(int64_t seconds) {
  // Hours are not wrapped at 24, so 3725 seconds gives "1:02:05" and 90000 seconds gives
  // "25:00:00".
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

// to_chars writes the shortest text that reads back to the same double, always with a point, which
// matches numbers() and decimalComma() of the source; for example 2.5 gives "2.5", and an error of
// to_chars gives an empty cell.
std::string Decimal(double v) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  return ec == std::errc() ? std::string(text, end) : std::string();
}

// An empty --until gives INT64_MIN. Otherwise the text is read as a time of the calendar's zone:
// an unreadable or nonexistent local time is a usage error, and any other result of Read returns
// its milliseconds.
int64_t UntilMs(const std::string& until, const ShiftCalendar& calendar) {
  if (until.empty()) return INT64_MIN;
  LogClock clock(calendar.zone());
  int64_t ms = 0;
  bool undecided = false;
  switch (clock.Read(until, INT64_MIN, ms, undecided)) {
    case TimeRead::Invalid:
    case TimeRead::Nonexistent:
      throw UsageError("--until: " + TrArgs("\"%1\" nie jest czasem strefy (np. 2024-03-31T06:00:00+02:00, "
                                            "2024-03-31 06:00:00, 31.03.2024 06:00)",
                                            {until}));
    default: return ms;
  }
}

}  // namespace

// The order must match the cells Fill builds one by one: 22 names for 22 cells.
const std::vector<std::string>& EventRowColumns() {
  static const std::vector<std::string> columns = {"data",  "zmiana", "maszyna", "tz",  "pp",  "pm",   "pz",  "pzv",
                                                   "us",    "pnp",    "aw",      "law", "ecp", "mp",   "pt1", "pt2",
                                                   "count", "braki",  "occ",     "kr",  "pzm", "uwagi"};
  return columns;
}

// states_ and cycles_ are filled before reader_ is made from them. ready_ is declared before
// events_, so the queue the callback pushes to exists as long as events_ does.
EventsTableSource::EventsTableSource(std::unique_ptr<TableSource> log, const EventsOptions& o, EventShifts::Say say)
    : log_(std::move(log)), calendar_(o.zone, ParseShiftStarts(o.shifts)), pzm_(o.pzm) {
  if (!o.statesFile.empty()) states_.ReadPlantCodes(o.statesFile);
  if (!o.machinesFile.empty()) cycles_ = ReadMachineCycles(o.machinesFile);
  EventOptions slicing = o.slicing;
  // Whatever untilMs the given slicing held is replaced by the one read from o.until.
  slicing.untilMs = UntilMs(o.until, calendar_);
  events_ = std::make_unique<EventShifts>(
      calendar_, slicing, [this](const ShiftRecord& r) { ready_.push_back(r); }, say);
  reader_ = std::make_unique<EventLogReader>(states_, cycles_, calendar_.zone(), say, EventLogOptions{o.sortFirst});
}

EventsTableSource::~EventsTableSource() = default;

bool EventsTableSource::Next(CsvRecord& record) {
  record.bad = false;
  if (!started_) {
    reader_->Start(*log_);
    started_ = true;
    cells_ = EventRowColumns();
    record.fields.assign(cells_.begin(), cells_.end());
    record.line = 1;
    return true;
  }
  // One log line need not finish a shift, so the reader is stepped until a shift is queued or the
  // log ends. At the end, Finish is called once, and whatever shifts it hands back land in ready_.
  while (ready_.empty() && !finished_) {
    if (!reader_->Step(*log_, *events_)) {
      events_->Finish();
      finished_ = true;
    }
  }
  if (ready_.empty()) return false;
  Fill(ready_.front(), record);
  ready_.pop_front();
  return true;
}

void EventsTableSource::Fill(const ShiftRecord& r, CsvRecord& record) {
  // The notes are joined with " | ". occ and kr stay empty unless the cycle's occ is above 0, and
  // then occ is written by Decimal.
  const auto& s = r.seconds;
  const bool cycle = r.cycle.occ > 0;
  std::string notes;
  for (const std::string& n : r.notes) notes += (notes.empty() ? "" : " | ") + n;
  cells_ = {ShiftCalendar::DayText(r.shift.localDay),
            std::to_string(r.shift.number),
            events_->MachineName(r.machine),
            Clock(r.tz),
            Clock(s[slotPP]),
            Clock(s[slotPM]),
            Clock(s[slotPZ]),
            Clock(s[slotPZpn]),
            Clock(s[slotUS]),
            Clock(s[slotPN]),
            Clock(s[slotAW]),
            std::to_string(r.failures),
            Clock(s[slotEp]),
            Clock(s[slotMp]),
            Clock(s[slotPt1]),
            Clock(s[slotPt2]),
            std::to_string(r.pieces),
            std::to_string(r.scrap),
            cycle ? Decimal(r.cycle.occ) : std::string(),
            cycle ? std::to_string(r.cycle.kr) : std::string(),
            std::to_string(pzm_),
            notes};
  record.fields.assign(cells_.begin(), cells_.end());
  record.line = ++row_;
}

int RunEventsWith(const BatchOptions& batch, const EventsOptions& events, std::istream& in, std::ostream& out,
                  std::ostream& err, const CliPainters& painters) {
  bool logErrors = false;
  // The maker builds the log's CSV or workbook source from the input and wraps it. Every message
  // is written to err with the input's shown name and the log's line, and any Error severity marks
  // logErrors.
  const TableSourceMaker maker = [&](batch_files::Input& input, const BatchOptions& o) -> std::unique_ptr<TableSource> {
    const std::string name = ShownText(input.name());
    return std::make_unique<EventsTableSource>(
        CsvSource(input, o), events,
        [&err, &logErrors, name](EventSeverity severity, int64_t line, const std::string& text) {
          logErrors = logErrors || severity == EventSeverity::Error;
          MessageLine(err, "events") << TrArgs("%1, wiersz %2: %3", {name, std::to_string(line), text}) << "\n";
        });
  };
  BatchOptions options = batch;
  // Messages of the batch pipeline name the command "events".
  options.command = "events";
  const int status = RunBatchWith(options, in, out, err, painters, maker);
  // A log error lifts a status of 0 to 1; a higher status is kept by max.
  return logErrors ? std::max(status, 1) : status;
}

namespace {

int RunEventsCommand(const CliArgs& given, CliContext& c) {
  // the rows' dates are in the column "data": --period needs no --date
  static const CliOption kDate{"date", OptionKind::Text};
  CliArgs a = given;
  // The rows carry their dates in the column "data", so with --period and no --date that column is
  // given as --date.
  if (a.Has("period") && !a.Has("date")) a.values.insert(a.values.begin(), CliValue{&kDate, "data"});
  const BatchOptions batch = BatchOptionsOf(a, c);
  EventsOptions e;
  if (const CliValue* v = a.Last("zone")) e.zone = v->text;
  if (const CliValue* v = a.Last("shifts")) e.shifts = v->text;
  if (const CliValue* v = a.Last("until")) e.until = v->text;
  e.sortFirst = a.Has("sort-log");
  if (const CliValue* v = a.Last("states")) e.statesFile = v->text;
  if (const CliValue* v = a.Last("machines")) e.machinesFile = v->text;
  // Turns a norm in minutes into milliseconds, e.g. 1.5 gives 90000; absent gives -1. The negated
  // range test also refuses NaN.
  const auto norm = [&](const char* name) -> int64_t {
    const CliValue* v = a.Last(name);
    if (!v) return -1;
    if (!(v->number >= 0 && v->number <= 100000))
      throw UsageError("--" + std::string(name) + ": " + std::string(Tr("norma w minutach od 0 do 100000")));
    return static_cast<int64_t>(std::llround(v->number * 60'000));
  };
  e.slicing.changeoverNormMs = norm("changeover-norm");
  e.slicing.setupNormMs = norm("setup-norm");
  // The choice is one of "0", "1" or "2", so its first character minus '0' gives 0 to 2.
  if (const CliValue* v = a.Last("pzm")) e.pzm = v->text[0] - '0';
  // Any value but "cumulative" leaves the counters read as increments.
  if (const CliValue* v = a.Last("counters")) e.slicing.cumulativeCounters = v->text == "cumulative";
  // the zone, the shifts and the end are checked before anything is read
  std::vector<int32_t> starts;
  // Errors of the shift starts and of the zone are turned into usage errors that name the option.
  try {
    starts = ParseShiftStarts(e.shifts);
  } catch (const PlxError& refused) {
    throw UsageError("--shifts: " + std::string(refused.what()));
  }
  std::unique_ptr<ShiftCalendar> calendar;
  try {
    calendar = std::make_unique<ShiftCalendar>(e.zone, starts);
  } catch (const PlxError& refused) {
    throw UsageError("--zone: " + std::string(refused.what()));
  }
  // The result is discarded: the call is made only so that a bad --until is refused as a usage
  // error before the log is read.
  UntilMs(e.until, *calendar);
  return RunEventsWith(batch, e, c.in, c.out, c.err, c.painters);
}

}  // namespace

CliCommand EventsCommand(const std::string& png, const std::string& svg) {
  // Starts from the batch's entry, so all its options come first, then renames it and replaces the
  // argument with the log.
  CliCommand c = BatchCommand(png, svg);
  c.name = "events";
  c.argument = CliOption{TrNoop("dziennik"), OptionKind::Path, {}, TrNoop("PLIK.csv|-")};
  const std::vector<CliOption> own = {
      {"zone",
       OptionKind::Text,
       {},
       TrNoop("STREFA"),
       TrNoop("strefa czasowa IANA czasów bez przesunięcia (domyślnie systemu)")},
      {"shifts",
       OptionKind::Text,
       {},
       TrNoop("GG:MM,..."),
       TrNoop("początki zmian, czas lokalny (domyślnie 06:00,14:00,22:00)")},
      {"until", OptionKind::Text, {}, TrNoop("CZAS"), TrNoop("koniec dziennika (domyślnie najpóźniejszy czas w nim)")},
      {"sort-log",
       OptionKind::Flag,
       {},
       {},
       TrNoop("najpierw cały dziennik, potem w kolejności czasu (pamięć rośnie z wierszami)")},
      {"states", OptionKind::Path, {}, TrNoop("PLIK"), TrNoop("własne kody stanów zakładu: kod;stan")},
      {"machines", OptionKind::Path, {}, TrNoop("PLIK"), TrNoop("czasy cyklu maszyn: maszyna;occ;kr")},
      {"changeover-norm", OptionKind::Number, {}, TrNoop("MIN"), TrNoop("norma przezbrojenia; ponad nią: pzv")},
      {"setup-norm",
       OptionKind::Number,
       {},
       TrNoop("MIN"),
       TrNoop("norma ustawiania; ponad nią: ustawianie ponadnormatywne")},
      {"pzm", OptionKind::Choice, {"0", "1", "2"}, {}, TrNoop("tryb przezbrajania każdego wiersza (domyślnie 2)")},
      {"counters",
       OptionKind::Choice,
       {"increments", "cumulative"},
       {},
       TrNoop("sztuki i braki jako przyrosty (domyślnie) albo odczyty liczników")},
  };
  // The log's options are appended after the batch's.
  c.options.insert(c.options.end(), own.begin(), own.end());
  c.summary = TrNoop("dziennik stanów maszyn jako zmiany, obliczone jak w batch");
  c.help = TrNoop(
      "Dzieli dziennik stanów maszyn na zmiany i oblicza każdą zmianę każdej maszyny jak batch.\n"
      "Dziennik: CSV jak w batch, kolumny czas (time, timestamp), maszyna (machine), stan (state),\n"
      "  opcjonalnie powód (reason), sztuki (count), braki (scrap), occ, kr. Stan: PP PM PZ US PN AW\n"
      "  Ep Mp Nz Pt1 Pt2 lub nazwa stanu po polsku albo angielsku. Czas: ISO 8601 z przesunięciem\n"
      "  lub Z, albo czas lokalny strefy --zone (2024-03-31 02:30:00, 31.03.2024 02:30).\n"
      "Stan trwa do następnego wiersza maszyny, dzielony na granicach zmian co do milisekundy.\n"
      "Wiersze: data;zmiana;maszyna, czasy zmiany (G:MM:SS), law, sztuki, occ, kr, pzm, uwagi.\n"
      "Nieznany stan i wiersz starszy niż zapisana zmiana: opis na standardowym wyjściu błędów,\n"
      "  kod wyjścia 1.\n");
  c.run = RunEventsCommand;
  c.examples = {{TrNoop("oeecalc events dziennik.csv --zone Europe/Warsaw --group maszyna --total"),
                 TrNoop("zmiany każdej maszyny, ich sumy i TOTAL")},
                {TrNoop("oeecalc events dziennik.csv --machines maszyny.csv --out zmiany.xlsx"),
                 TrNoop("z czasami cyklu i normą przezbrojenia, do skoroszytu")}};
  return c;
}
