/*
 * Reads a plant's event log, a table of machine state changes, into EventShifts one line at a
 * time. Start maps the header's cells to columns, and each later record becomes an EventLine or is
 * reported and passed over; an EventLine holds the time as milliseconds since the epoch, the
 * state's slot, the sub-reason, counts and cycle. LogClock turns the written time into an instant,
 * either through an explicit offset or through the time zone. It caches the zone's current offset
 * and uses each machine's previous time to choose within the autumn repeated hour. StateCatalogue
 * maps state names, built in or from a plant code table, to slots, and ReadMachineCycles gives
 * each machine's occ and kr. With sortFirst, lines are held back and added in time order once the
 * source ends.
 */
#include "mes/event_log.h"

#include <date/tz.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <vector>

#include "lib/PlxError.h"
#include "lib/PlxTranslation.h"
#include "lib/PlxWholeFile.h"
#include "lib/csv_reader.h"
#include "lib/number_text.h"
#include "lib/uPLXL_Strings.h"

namespace {

using Ms = std::chrono::milliseconds;

// Spaces and tabs are cut at both ends, and a trailing carriage return too.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A column of -1, or one past the record's last field, gives an empty field, so optional columns
// need no separate check.
std::string_view Field(const CsvRecord& r, int column) {
  return column >= 0 && static_cast<size_t>(column) < r.fields.size() ? Trimmed(r.fields[static_cast<size_t>(column)])
                                                                      : std::string_view();
}

// A whole number >= 0 (digits may be grouped by threes); false otherwise.
bool WholeNumber(std::string_view text, int64_t& out) {
  // most cells are plain digits
  if (!text.empty() && text.size() < 19 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // Fewer than 19 digits always fit in int64_t, so the result needs no check.
    std::from_chars(text.data(), text.data() + text.size(), out);
    return true;
  }
  // Other text has its digit grouping taken out by UngroupedNumber and must then be one whole
  // number that is not negative.
  const std::string plain = UngroupedNumber(text);
  const char* end = plain.data() + plain.size();
  const auto [p, ec] = std::from_chars(plain.data(), end, out);
  return ec == std::errc() && p == end && out >= 0;
}

// A number > 0 with a decimal point or comma.
bool PositiveNumber(std::string_view text, double& out) {
  std::string plain = UngroupedNumber(text);
  // A decimal comma is read as a point, so "2,5" gives 2.5.
  std::replace(plain.begin(), plain.end(), ',', '.');
  const char* end = plain.data() + plain.size();
  const auto [p, ec] = std::from_chars(plain.data(), end, out);
  // The result must be above 0 and below 1e9.
  return ec == std::errc() && p == end && out > 0 && out < 1e9;
}

// Exactly n digits at i.
bool Digits(std::string_view s, size_t& i, size_t n, int& out) {
  // i advances past each digit read and is left part way on failure; callers then give up on the
  // text.
  if (i + n > s.size()) return false;
  out = 0;
  for (size_t k = 0; k < n; ++k, ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// One or two digits at i.
bool ShortNumber(std::string_view s, size_t& i, int& out) {
  // Two digits are taken when the second is a digit, so both "7.03" and "07.03" read the day as 7.
  const bool two = i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9';
  return Digits(s, i, two ? 2 : 1, out);
}

// The state names the catalogue gives in Polish and English, with the plural
// forms the program's texts use.
struct StateName {
  const char* text;
  uint8_t slot;
};
// Several names lead to one slot; matching goes through Key, so case and blanks at the ends do not
// matter.
constexpr StateName kStateNames[] = {
    {"PP", slotPP},
    {"PM", slotPM},
    {"PZ", slotPZ},
    {"US", slotUS},
    {"PN", slotPN},
    {"AW", slotAW},
    {"EP", slotEp},
    {"MP", slotMp},
    {"NZ", slotNz},
    {"PT1", slotPt1},
    {"PT2", slotPt2},
    {"Postój planowany", slotPP},
    {"Postoje planowane", slotPP},
    {"Planned stop", slotPP},
    {"Planned stops", slotPP},
    {"Konserwacja", slotPM},
    {"Maintenance", slotPM},
    {"Przezbrajanie", slotPZ},
    {"Przezbrojenie", slotPZ},
    {"Changeover", slotPZ},
    {"Ustawianie", slotUS},
    {"Setting", slotUS},
    {"Setting up", slotUS},
    {"Postój nieplanowany", slotPN},
    {"Postoje nieplanowane", slotPN},
    {"Unplanned stop", slotPN},
    {"Unplanned stops", slotPN},
    {"Awaria", slotAW},
    {"Awarie", slotAW},
    {"Breakdown", slotAW},
    {"Efektywna praca", slotEp},
    {"Running", slotEp},
    {"Mikro postoje", slotMp},
    {"Micro stops", slotMp},
    {"Czas nieoznaczony", slotNz},
    {"Unassigned time", slotNz},
    {"Przerwa techn. 1", slotPt1},
    {"Przerwa technologiczna 1", slotPt1},
    {"Tech. break 1", slotPt1},
    {"Technological break 1", slotPt1},
    {"Przerwa techn. 2", slotPt2},
    {"Przerwa technologiczna 2", slotPt2},
    {"Tech. break 2", slotPt2},
    {"Technological break 2", slotPt2},
};

// The lookup key, trimmed and upper-cased, so "awaria" and " AWARIA " match.
std::string Key(std::string_view text) { return Utf8UpperCase(Trimmed(text)); }

// Reads a small table file whole into records of fields.
std::vector<std::vector<std::string>> ReadSmallTable(const std::string& path, std::vector<int64_t>& lines) {
  std::string text;
  // The file is read whole, up to 64 MiB; a failure with errno unset is reported as a missing
  // file.
  if (ReadWholeFileChecked(path, text, size_t{64} << 20) != WholeFileRead::Read)
    throw PlxError(FileFailure(FileAction::Read, path, errno == 0 ? ENOENT : errno));
  CsvReader reader{std::string_view(text)};
  std::vector<std::vector<std::string>> rows;
  CsvRecord r;
  while (reader.Next(r)) {
    // Any malformed record fails the whole table, naming its line.
    if (r.bad) throw PlxError(TrArgs("%1, wiersz %2: %3", {path, std::to_string(r.line), r.error.message}));
    rows.emplace_back();
    for (auto f : r.fields) rows.back().emplace_back(Trimmed(f));
    // lines stays parallel to the rows, holding each record's source line for messages.
    lines.push_back(r.line);
  }
  return rows;
}

}  // namespace

// ---------------------------------------------------------------------------
// States
// ---------------------------------------------------------------------------

StateCatalogue::StateCatalogue() {
  // The built-in names go in first; Add can replace them later.
  for (const StateName& n : kStateNames) slots_.emplace(Key(n.text), n.slot);
}

void StateCatalogue::Add(std::string_view code, uint8_t slot) {
  slots_[Key(code)] = slot;
  // Cached lookups may hold the old slot, so the cache is emptied.
  seen_.clear();
}

int StateCatalogue::Find(std::string_view text) const {
  // seen_ caches the raw text, not its key, and caches misses as -1 too, so a repeated cell skips
  // the trimming and upper-casing.
  if (const auto it = seen_.find(text); it != seen_.end()) return it->second;
  const auto it = slots_.find(Key(text));
  const int slot = it == slots_.end() ? -1 : it->second;
  // Once kSeenTexts texts are cached, new ones are looked up each time without being stored.
  if (seen_.size() < kSeenTexts) seen_.emplace(std::string(text), slot);
  return slot;
}

void StateCatalogue::ReadPlantCodes(const std::string& path) {
  std::vector<int64_t> lines;
  const auto rows = ReadSmallTable(path, lines);
  const StateCatalogue catalogue;  // the slots are named as the catalogue names them
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    // Each row needs a code and a state; the code may be any text but empty.
    if (row.size() < 2 || row[0].empty())
      throw PlxError(TrArgs("%1, wiersz %2: oczekiwano \"kod;stan\"", {path, std::to_string(lines[i])}));
    const int slot = catalogue.Find(row[1]);
    if (slot < 0) {
      const std::string head = Key(row[1]);
      // Only the first row may be a header, known by its state cell reading stan, state or slot.
      if (i == 0 && (head == "STAN" || head == "STATE" || head == "SLOT")) continue;
      throw PlxError(TrArgs("%1, wiersz %2: \"%3\" nie jest stanem (PP PM PZ US PN AW Ep Mp Nz Pt1 Pt2)",
                            {path, std::to_string(lines[i]), row[1]}));
    }
    // A code repeated later in the table replaces its earlier slot.
    Add(row[0], static_cast<uint8_t>(slot));
  }
}

MachineCycles ReadMachineCycles(const std::string& path) {
  std::vector<int64_t> lines;
  const auto rows = ReadSmallTable(path, lines);
  // Indexes of the header's columns, -1 when absent; a name found twice keeps its later column.
  int name = -1, occ = -1, kr = -1;
  if (!rows.empty()) {
    for (size_t i = 0; i < rows[0].size(); ++i) {
      const std::string k = Key(rows[0][i]);
      if (k == "MASZYNA" || k == "MACHINE") name = static_cast<int>(i);
      if (k == "OCC") occ = static_cast<int>(i);
      if (k == "KR") kr = static_cast<int>(i);
    }
  }
  if (name < 0 || occ < 0) throw PlxError(TrArgs("%1: nagłówek musi nazywać kolumny maszyna i occ (oraz kr)", {path}));
  MachineCycles cycles;
  for (size_t i = 1; i < rows.size(); ++i) {
    // A short row reads its missing cells as empty.
    const auto cell = [&](int c) { return c < static_cast<int>(rows[i].size()) ? rows[i][c] : std::string(); };
    MachineCycle cycle;
    int64_t cavities = 1;
    // occ, the cycle time in seconds, is required in every row.
    if (!PositiveNumber(cell(occ), cycle.occ))
      throw PlxError(TrArgs("%1, wiersz %2: occ \"%3\" nie jest czasem cyklu w sekundach",
                            {path, std::to_string(lines[i]), cell(occ)}));
    // kr is optional and defaults to 1; when given it must be 1 to 1,000,000.
    if (kr >= 0 && !cell(kr).empty() && (!WholeNumber(cell(kr), cavities) || cavities < 1 || cavities > 1'000'000))
      throw PlxError(
          TrArgs("%1, wiersz %2: kr \"%3\" nie jest liczbą gniazd", {path, std::to_string(lines[i]), cell(kr)}));
    cycle.kr = static_cast<int32_t>(cavities);
    // Keyed by the machine's trimmed text as written, not by Key, so the log must name the machine
    // the same way, case included; a machine repeated in the table keeps its last row.
    cycles[cell(name)] = cycle;
  }
  return cycles;
}

// ---------------------------------------------------------------------------
// Times
// ---------------------------------------------------------------------------

TimeRead LogClock::Read(std::string_view text, int64_t previousMs, int64_t& ms, bool& undecided) {
  undecided = false;
  const std::string_view s = Trimmed(text);
  size_t i = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  // A "-" after four characters picks the ISO order year-month-day; otherwise the order is
  // day.month.year, with one or two digits for day and month, as in 31.03.2024 or 1.3.2024.
  if (s.size() > 4 && s[4] == '-') {
    if (!Digits(s, i, 4, y) || s[i++] != '-' || !Digits(s, i, 2, mo) || i >= s.size() || s[i++] != '-' ||
        !Digits(s, i, 2, d))
      return TimeRead::Invalid;
  } else {
    if (!ShortNumber(s, i, d) || i >= s.size() || s[i++] != '.' || !ShortNumber(s, i, mo) || i >= s.size() ||
        s[i++] != '.' || !Digits(s, i, 4, y))
      return TimeRead::Invalid;
  }
  // Date and time are parted by T or a space, and any further spaces are skipped.
  if (i >= s.size() || (s[i] != 'T' && s[i] != 't' && s[i] != ' ')) return TimeRead::Invalid;
  while (++i < s.size() && s[i] == ' ') {
  }
  // The hour may have one or two digits and the minutes must have two; seconds are optional.
  if (!ShortNumber(s, i, h) || i >= s.size() || s[i++] != ':' || !Digits(s, i, 2, mi)) return TimeRead::Invalid;
  int64_t fraction = 0;
  if (i < s.size() && s[i] == ':') {
    ++i;
    if (!Digits(s, i, 2, sec)) return TimeRead::Invalid;
    // A fraction after "." or "," keeps its first three digits as milliseconds: ".5" gives 500,
    // ".12345" gives 123.
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
      size_t digits = 0;
      while (++i < s.size() && s[i] >= '0' && s[i] <= '9')
        if (digits++ < 3) fraction = fraction * 10 + (s[i] - '0');
      if (digits == 0) return TimeRead::Invalid;
      for (; digits < 3; ++digits) fraction *= 10;
    }
  }
  const date::year_month_day ymd{date::year{y}, date::month{static_cast<unsigned>(mo)},
                                 date::day{static_cast<unsigned>(d)}};
  // a plant's log keeps to years a machine may run in: a mistyped year would
  // make every shift between it and the others a row
  if (!ymd.ok() || y < 1970 || y > 2199 || h > 23 || mi > 59 || sec > 59) return TimeRead::Invalid;
  // The wall-clock time counted as if it were UTC; an offset or the zone turns it into a real
  // instant.
  const int64_t localS = int64_t{date::sys_days{ymd}.time_since_epoch().count()} * 86400 + h * 3600 + mi * 60 + sec;
  // the offset, if any
  if (i < s.size()) {
    int64_t offsetS = 0;
    if (s[i] == 'Z' || s[i] == 'z') {
      ++i;
    } else if (s[i] == '+' || s[i] == '-') {
      const int sign = s[i++] == '-' ? -1 : 1;
      int oh = 0, om = 0;
      if (!Digits(s, i, 2, oh)) return TimeRead::Invalid;
      if (i < s.size() && s[i] == ':') ++i;
      if (i < s.size() && !Digits(s, i, 2, om)) return TimeRead::Invalid;
      // Offsets beyond 18 hours are refused.
      if (oh > 18 || om > 59) return TimeRead::Invalid;
      offsetS = sign * (oh * 3600 + om * 60);
    }
    if (i != s.size()) return TimeRead::Invalid;
    // For 06:00 at +02:00 the instant is localS less 7200 s, that is 04:00 UTC.
    ms = (localS - offsetS) * 1000 + fraction;
    return TimeRead::Exact;
  }
  // a local time: the offset found before holds well inside its period
  const int64_t guess = localS - offsetS_;
  // A day of margin on each side exceeds any offset, so a guess this far inside the cached period
  // cannot have crossed its change; beginS_, endS_ and offsetS_ come from the last unique lookup.
  if (guess - 86400 >= beginS_ && guess + 86400 < endS_) {
    ms = guess * 1000 + fraction;
    return TimeRead::Local;
  }
  // Otherwise the zone is asked, and a unique answer refreshes the cache.
  const auto info = zone_->get_info(date::local_seconds{std::chrono::seconds{localS}});
  const auto offsetOf = [](const date::sys_info& si) { return int64_t{si.offset.count()}; };
  switch (info.result) {
    case date::local_info::unique:
      beginS_ = info.first.begin.time_since_epoch().count();
      endS_ = info.first.end.time_since_epoch().count();
      offsetS_ = offsetOf(info.first);
      ms = (localS - offsetS_) * 1000 + fraction;
      return TimeRead::Local;
    // A time in the spring gap has no instant.
    case date::local_info::nonexistent: return TimeRead::Nonexistent;
    default: {
      // In the autumn repeat both passes are possible: the first with the offset before the
      // change, the second with the one after.
      const int64_t earlier = (localS - offsetOf(info.first)) * 1000 + fraction;
      const int64_t later = (localS - offsetOf(info.second)) * 1000 + fraction;
      // The first pass is taken unless it would put the machine before its previous line, in which
      // case the second is; tookLater_ keeps the choice for the warning.
      tookLater_ = !(previousMs == INT64_MIN || earlier >= previousMs);
      ms = tookLater_ ? later : earlier;
      // the repeated hour's first pass starts this long before the change
      const int64_t changeMs = int64_t{info.first.end.time_since_epoch().count()} * 1000;
      const int64_t firstPassMs = changeMs - (offsetOf(info.first) - offsetOf(info.second)) * 1000;
      // The order decides only when the previous time lies within the repeated hour and the second
      // pass does not go back before it. For a change from +02:00 to +01:00, the first pass starts
      // an hour before the change.
      undecided = previousMs == INT64_MIN || later < previousMs || previousMs < firstPassMs;
      return TimeRead::Ambiguous;
    }
  }
}

// ---------------------------------------------------------------------------
// The log
// ---------------------------------------------------------------------------

struct EventLogReader::Columns {
  // Column indexes in the header, -1 for a column not named.
  int time = -1, machine = -1, state = -1, reason = -1, pieces = -1, scrap = -1, occ = -1, kr = -1;
};

EventLogReader::EventLogReader(const StateCatalogue& states, const MachineCycles& cycles, const date::time_zone* zone,
                               EventShifts::Say say, EventLogOptions options)
    : states_(states), cycles_(cycles), clock_(zone), say_(std::move(say)), options_(options) {}

void EventLogReader::Error(int64_t line, const std::string& text) {
  errors_ = true;
  say_(EventSeverity::Error, line, text);
}

EventLogReader::Columns EventLogReader::ReadHeader(const CsvRecord& header) const {
  struct Name {
    const char* text;
    // The Columns field this name fills.
    int Columns::*column;
  };
  // Upper-case forms, as Key gives them.
  static const Name kNames[] = {
      {"CZAS", &Columns::time},       {"TIME", &Columns::time},       {"TIMESTAMP", &Columns::time},
      {"MASZYNA", &Columns::machine}, {"MACHINE", &Columns::machine}, {"STAN", &Columns::state},
      {"STATE", &Columns::state},     {"POWÓD", &Columns::reason},    {"REASON", &Columns::reason},
      {"SZTUKI", &Columns::pieces},   {"COUNT", &Columns::pieces},    {"BRAKI", &Columns::scrap},
      {"SCRAP", &Columns::scrap},     {"OCC", &Columns::occ},         {"KR", &Columns::kr},
  };
  Columns c;
  for (size_t i = 0; i < header.fields.size(); ++i) {
    const std::string k = Key(header.fields[i]);
    bool known = false;
    for (const Name& n : kNames) {
      if (k != n.text) continue;
      known = true;
      // Two header cells naming the same column, such as czas and time, are refused, citing both
      // 1-based column numbers.
      if (c.*n.column >= 0)
        throw PlxError(
            TrArgs("kolumna %1 \"%2\" nazywa to samo co kolumna %3",
                   {std::to_string(i + 1), std::string(Trimmed(header.fields[i])), std::to_string(c.*n.column + 1)}));
      c.*n.column = static_cast<int>(i);
    }
    // Unknown names are warned about and ignored, and empty header cells pass silently.
    if (!known && !k.empty())
      say_(EventSeverity::Warning, header.line,
           TrArgs("kolumna %1 \"%2\" nie jest kolumną dziennika: pominięta",
                  {std::to_string(i + 1), std::string(Trimmed(header.fields[i]))}));
  }
  // Time, machine and state are required; the other columns are optional.
  if (c.time < 0 || c.machine < 0 || c.state < 0)
    throw PlxError(
        Tr("nagłówek dziennika musi nazywać kolumny czasu (czas, time, timestamp), maszyny (maszyna, "
           "machine) i stanu (stan, state)"));
  return c;
}

bool EventLogReader::ReadLine(const Columns& c, const CsvRecord& record, int64_t line, EventShifts& events,
                              EventLine& e) {
  const std::string_view machine = Field(record, c.machine);
  if (machine.empty()) {
    Error(line, Tr("brak nazwy maszyny: wiersz pominięty"));
    return false;
  }
  // A machine seen for the first time gets its cycle from the cycles table, if listed, and a
  // previous time of INT64_MIN; previousMs_ is indexed by machine id, so it relies on MachineId
  // giving each new machine the next id from 0.
  const size_t known = events.machineCount();
  e = EventLine{};
  e.line = line;
  e.machine = events.MachineId(machine);
  if (events.machineCount() > known) {
    const auto it = cycles_.find(std::string(machine));
    if (it != cycles_.end()) events.SetCycle(e.machine, it->second);
    previousMs_.push_back(INT64_MIN);
  }
  const std::string_view time = Field(record, c.time);
  bool undecided = false;
  // The machine's previous time settles the autumn-hour choice; a rejected time leaves that
  // previous time unchanged.
  switch (clock_.Read(time, previousMs_[e.machine], e.ms, undecided)) {
    case TimeRead::Invalid:
      Error(line, TrArgs("\"%1\" nie jest czasem (np. 2024-03-31T06:00:00+02:00, 2024-03-31 06:00:00, 31.03.2024 "
                         "06:00): wiersz pominięty",
                         {time}));
      return false;
    case TimeRead::Nonexistent:
      Error(line, TrArgs("czas %1 nie istnieje w strefie czasowej (wiosenna zmiana czasu): wiersz pominięty", {time}));
      return false;
    case TimeRead::Ambiguous:
      // An ambiguous time is kept either way, with a warning only when the order could not decide.
      if (undecided)
        say_(EventSeverity::Warning, line,
             TrArgs("czas %1 powtarza się w jesiennej zmianie czasu, a kolejność wierszy maszyny tego nie rozstrzyga: "
                    "przyjęto %2",
                    {time, clock_.tookLater() ? Tr("drugie wystąpienie tej godziny")
                                              : Tr("pierwsze wystąpienie tej godziny")}));
      break;
    default: break;
  }
  // Stored even when it is earlier than the machine's last line.
  previousMs_[e.machine] = e.ms;
  const std::string_view state = Field(record, c.state);
  const int slot = states_.Find(state);
  // An unknown state keeps the line, counted as Nz.
  if (slot < 0) {
    Error(line, TrArgs("nieznany stan \"%1\": jego czas liczony jako nieoznaczony (Nz)", {state}));
    e.slot = slotNz;
  } else {
    e.slot = static_cast<uint8_t>(slot);
  }
  // An empty cell keeps the EventLine default; an unreadable one becomes -1 and is reported.
  const auto whole = [&](int column, const char* name, int64_t& out) {
    const std::string_view v = Field(record, column);
    if (v.empty()) return;
    if (!WholeNumber(v, out)) {
      out = -1;
      Error(line, TrArgs("%1: \"%2\" nie jest liczbą całkowitą nieujemną: pominięta", {name, v}));
    }
  };
  // a sub-reason changes no slot: one that is no number is only named
  int64_t reason = 0, kr = 0;
  const std::string_view reasonText = Field(record, c.reason);
  if (!reasonText.empty() && (!WholeNumber(reasonText, reason) || reason > INT32_MAX))
    say_(EventSeverity::Warning, line, TrArgs("powód \"%1\" nie jest numerem podprzyczyny: pominięty", {reasonText}));
  // The reason stays 0 unless it is 1 to INT32_MAX.
  e.reason = reason > 0 && reason <= INT32_MAX ? static_cast<int32_t>(reason) : 0;
  whole(c.pieces, "sztuki", e.pieces);
  whole(c.scrap, "braki", e.scrap);
  whole(c.kr, "kr", kr);
  // A kr outside 1 to 1,000,000, an unreadable -1 included, becomes 0.
  e.kr = kr > 0 && kr <= 1'000'000 ? static_cast<int32_t>(kr) : 0;
  const std::string_view occ = Field(record, c.occ);
  // An unreadable occ becomes 0.
  if (!occ.empty() && !PositiveNumber(occ, e.occ)) {
    e.occ = 0;
    Error(line, TrArgs("occ: \"%1\" nie jest czasem cyklu w sekundach: pominięty", {occ}));
  }
  return true;
}

EventLogReader::~EventLogReader() = default;

void EventLogReader::Start(TableSource& source) {
  // The first record must be the header; an empty log or a bad header stops the read.
  if (!source.Next(record_)) throw PlxError(Tr("dziennik jest pusty"));
  if (record_.bad) throw PlxError(TrArgs("nagłówek: %1", {record_.error.message}));
  // Kept for every Step.
  columns_ = std::make_unique<Columns>(ReadHeader(record_));
}

bool EventLogReader::Step(TableSource& source, EventShifts& events) {
  EventLine e;
  // Records are read until one makes a line, so Step returns once per accepted line; bad records
  // and rejected lines are reported and passed over, and lines_ counts every record after the
  // header.
  while (source.Next(record_)) {
    const int64_t line = record_.line;
    ++lines_;
    if (record_.bad) {
      Error(line, TrArgs("%1: wiersz pominięty", {record_.error.message}));
      continue;
    }
    if (!ReadLine(*columns_, record_, line, events, e)) continue;
    // With sortFirst the line is held back until the end instead of being added now.
    if (options_.sortFirst)
      sorted_.push_back(e);
    else
      events.Add(e);
    return true;
  }
  // At the end of the source, held lines are put in time order by a stable sort that keeps file
  // order for equal times, handed over, and their memory freed; a later call finds nothing and
  // returns false.
  std::stable_sort(sorted_.begin(), sorted_.end(), [](const EventLine& a, const EventLine& b) { return a.ms < b.ms; });
  for (const EventLine& line : sorted_) events.Add(line);
  sorted_.clear();
  sorted_.shrink_to_fit();
  return false;
}

void EventLogReader::Read(TableSource& source, EventShifts& events) {
  // Start reads the header and must come before any Step.
  Start(source);
  while (Step(source, events)) {
  }
}
