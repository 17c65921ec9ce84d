/*
 * Implements the shift calendar of a time zone and the slicing of a machine state log into shift
 * records. A reader gets a number per machine from MachineId and passes each line to Add, which
 * keeps the lines of the machine's open shift. When a line reaches past the end of that shift, Add
 * closes it and every shift in between. Close sorts the kept lines and counts each state up to the
 * next line or the shift's end, then carries the last state into the next shift. Write rounds the
 * times to seconds, splits working time into ideal and lost time and hands the record to emit;
 * Finish closes what is still open once the log is read.
 */
#include "mes/event_shifts.h"

#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

#include "lib/PlxError.h"
#include "lib/PlxTranslation.h"

namespace {

using Ms = std::chrono::milliseconds;
constexpr int64_t kDayMs = 86'400'000;

// Rounds toward minus infinity rather than toward zero: FloorDiv(-1, 1000) is 0 - 1 = -1, so
// instants before 1970 and negative local times fall on the right day or second.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Half up to whole seconds: 1500 gives 2, -500 gives 0, -501 gives -1.
int64_t RoundMs(int64_t ms) { return FloorDiv(ms + 500, 1000); }

// Compares everything but the instant, the log line and the machine; TakeOrder uses it only to
// decide whether a replaced line deserves a warning.
bool SameLine(const EventLine& a, const EventLine& b) {
  return a.slot == b.slot && a.reason == b.reason && a.pieces == b.pieces && a.scrap == b.scrap && a.occ == b.occ &&
         a.kr == b.kr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The shifts of a time zone
// ---------------------------------------------------------------------------

ShiftCalendar::ShiftCalendar(const std::string& zone, std::vector<int32_t> startMinutes)
    : starts_(std::move(startMinutes)) {
  if (starts_.empty()) throw PlxError(Tr("brak godzin rozpoczęcia zmian"));
  try {
    // Both calls throw std::runtime_error for a zone they cannot find, which is turned into a
    // message naming the given zone or the system's.
    zone_ = zone.empty() ? date::current_zone() : date::locate_zone(zone);
  } catch (const std::runtime_error& e) {
    throw PlxError(zone.empty() ? TrArgs("nie można ustalić strefy czasowej systemu: %1", {e.what()})
                                : TrArgs("nieznana strefa czasowa \"%1\" (np. Europe/Warsaw)", {zone}));
  }
}

int64_t ShiftCalendar::StartOf(int64_t localDay, size_t k) const {
  // Local midnight of the day plus the start's minutes. choose::earliest takes the first pass of a
  // repeated hour and, for a time in the spring gap, the instant of the change.
  const date::local_time<Ms> local{Ms{localDay * kDayMs + int64_t{starts_[k]} * 60'000}};
  return zone_->to_sys(local, date::choose::earliest).time_since_epoch().count();
}

ShiftSpan ShiftCalendar::Span(int64_t localDay, size_t k) const {
  ShiftSpan s;
  s.startMs = StartOf(localDay, k);
  // The day's last shift ends at the next day's first start: with starts 06:00,14:00,22:00, shift
  // 3 of a day runs from 22:00 to 06:00 of the day after.
  s.endMs = k + 1 < starts_.size() ? StartOf(localDay, k + 1) : StartOf(localDay + 1, 0);
  s.localDay = static_cast<int32_t>(localDay);
  s.number = static_cast<int32_t>(k + 1);
  return s;
}

ShiftSpan ShiftCalendar::At(int64_t ms) const {
  const auto local = zone_->to_local(date::sys_time<Ms>{Ms{ms}});
  const int64_t day = FloorDiv(local.time_since_epoch().count(), kDayMs);
  // Tries the starts from latest to earliest over days day+1 down to day-2, so the first start not
  // after the instant with an end after it is its shift. With the starts above, 03:00 local is
  // found in shift 3 of the day before.
  for (int64_t d = day + 1; d >= day - 2; --d) {
    for (size_t k = starts_.size(); k-- > 0;) {
      if (StartOf(d, k) <= ms) {
        ShiftSpan s = Span(d, k);
        if (s.endMs > ms) return s;
      }
    }
  }
  return Span(day, 0);  // not reached: some start of the days around is before the instant
}

ShiftSpan ShiftCalendar::After(const ShiftSpan& shift) const {
  // Every machine asks for the same next shift in turn. The number check keeps the default cache,
  // with number 0, from ever matching.
  if (shift.startMs == lastFrom_.startMs && shift.number == lastFrom_.number && lastFrom_.number != 0) return lastNext_;
  ShiftSpan next = shift;
  do {
    int64_t day = next.localDay;
    // number is 1-based, so as an index it already names the following start; past the last start
    // it wraps to the next day's first.
    size_t k = static_cast<size_t>(next.number);
    if (k == starts_.size()) {
      k = 0;
      ++day;
    }
    next = Span(day, k);
  } while (next.endMs <= next.startMs);  // two starts in one spring gap
  lastFrom_ = shift;
  lastNext_ = next;
  return next;
}

std::string ShiftCalendar::DayText(int32_t localDay) {
  const date::year_month_day ymd{date::sys_days{date::days{localDay}}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return text;
}

std::string ShiftCalendar::LocalClockText(int64_t ms) const {
  const int64_t local = zone_->to_local(date::sys_time<Ms>{Ms{ms}}).time_since_epoch().count();
  // Milliseconds into the local day, floored so that times before 1970 stay between 0 and a day.
  const int64_t inDay = local - FloorDiv(local, kDayMs) * kDayMs;
  const int64_t s = inDay / 1000;
  char text[24];
  if (inDay % 1000 == 0)
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                  static_cast<int>(s % 60));
  else
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                  static_cast<int>(s % 60), static_cast<int>(inDay % 1000));
  return text;
}

std::vector<int32_t> ParseShiftStarts(std::string_view text) {
  std::vector<int32_t> starts;
  const auto refuse = [&] {
    return PlxError(TrArgs("\"%1\" nie jest listą godzin rozpoczęcia zmian rosnąco (np. 06:00,14:00,22:00)", {text}));
  };
  size_t at = 0;
  // Runs while at <= size, so the item after the last comma is read too. An empty text or a
  // trailing comma yields an empty item, which fails the colon check and throws.
  while (at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    std::string_view item = text.substr(at, comma - at);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    const size_t colon = item.find(':');
    // Takes "H:MM" or "HH:MM": one or two digits before the colon and exactly two after it.
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || item.size() != colon + 3) throw refuse();
    int32_t h = 0, m = 0;
    for (size_t i = 0; i < item.size(); ++i) {
      if (i == colon) continue;
      if (item[i] < '0' || item[i] > '9') throw refuse();
      int32_t& v = i < colon ? h : m;
      v = v * 10 + (item[i] - '0');
    }
    if (h > 23 || m > 59) throw refuse();
    const int32_t minutes = h * 60 + m;
    // Starts must strictly ascend, so a repeated time is refused as well.
    if (!starts.empty() && minutes <= starts.back()) throw refuse();
    starts.push_back(minutes);
    // After the last item comma equals size, so at becomes size + 1 and the loop ends.
    at = comma + 1;
  }
  return starts;
}

// ---------------------------------------------------------------------------
// Slicing
// ---------------------------------------------------------------------------

std::array<int64_t, 13> RoundedSlots(const std::array<int64_t, 13>& ms, int64_t totalSeconds) {
  std::array<int64_t, 13> s{};
  std::array<int64_t, 13> rest{};
  int64_t left = totalSeconds;
  for (size_t i = slotPP; i <= slotPt2; ++i) {
    // Every slot is cut down to whole seconds; left keeps what the floors still lack of
    // totalSeconds.
    s[i] = FloorDiv(ms[i], 1000);
    rest[i] = ms[i] - s[i] * 1000;
    left -= s[i];
  }
  std::array<size_t, 11> order{};
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Ranks by the milliseconds cut off, largest first, with stable_sort keeping the earlier index
  // first on a tie. Example: 1600, 2700 and 700 ms with a total of 5 s give floors 1, 2 and 0,
  // leaving 2; the remainders 700, 700 and 600 send them to the second and third, giving 1, 3 and
  // 1.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rest[a] > rest[b]; });
  for (size_t i = 0; left > 0 && i < order.size(); ++i, --left) ++s[order[i]];
  return s;
}

struct EventShifts::Tally {
  std::array<int64_t, 13> ms{};
  int32_t failures = 0;
  int64_t pieces = 0, scrap = 0;
};

EventShifts::EventShifts(const ShiftCalendar& calendar, const EventOptions& options, Emit emit, Say say)
    : calendar_(calendar), options_(options), emit_(std::move(emit)), say_(std::move(say)) {}

uint32_t EventShifts::MachineId(std::string_view name) {
  if (const auto it = ids_.find(name); it != ids_.end()) return it->second;
  // A new id is the machine's index in machines_; the transparent hash lets find take the
  // string_view without building a string.
  const auto id = static_cast<uint32_t>(machines_.size());
  ids_.emplace(std::string(name), id);
  machines_.emplace_back();
  machines_.back().name = std::string(name);
  return id;
}

void EventShifts::Add(const EventLine& e) {
  // Lines past untilMs are only counted; the line number of the first is kept for the single
  // warning in Finish.
  if (options_.untilMs != INT64_MIN && e.ms > options_.untilMs) {
    if (linesAfterEnd_++ == 0) firstAfterEnd_ = e.line;
    return;
  }
  Machine& m = machines_[e.machine];
  latestMs_ = std::max(latestMs_, e.ms);
  // While nothing of the machine is written, an earlier line moves the open shift back to its own.
  // A line appended behind lines already kept leaves them out of order, so sorted is cleared.
  if (!m.started || (e.ms < m.shift.startMs && !m.wrote)) {
    // the first line, or a line before it while nothing of the machine is written
    m.started = true;
    m.shift = calendar_.At(e.ms);
    m.fromMs = e.ms;
    m.sorted = m.lines.empty();
    m.lines.push_back(e);
    return;
  }
  // A line before the open shift would change a record already emitted, so it is dropped and
  // reported as an error.
  if (e.ms < m.shift.startMs) {
    errors_ = true;
    const ShiftSpan written = calendar_.At(e.ms);
    say_(EventSeverity::Error, e.line,
         TrArgs("maszyna %1: wiersz starszy niż zapisana już zmiana %2/%3: pominięty (opcja --sort-log czyta najpierw "
                "cały dziennik)",
                {m.name, ShiftCalendar::DayText(written.localDay), std::to_string(written.number)}));
    return;
  }
  // Closes every shift the line has passed, empty ones included, so a state carried through them
  // is written shift by shift.
  while (e.ms >= m.shift.endMs) {
    Close(m, m.shift.endMs);
    m.shift = calendar_.After(m.shift);
    m.fromMs = m.shift.startMs;
  }
  if (!m.lines.empty() && e.ms < m.lines.back().ms) m.sorted = false;
  if (e.ms < m.fromMs) m.fromMs = e.ms;
  m.lines.push_back(e);
}

void EventShifts::Finish() {
  const int64_t until = options_.untilMs != INT64_MIN ? options_.untilMs : latestMs_;
  for (Machine& m : machines_) {
    if (!m.started) continue;
    // Writes the whole shifts up to the end of the log, then the part of the last one that is
    // covered.
    while (m.shift.endMs <= until) {
      Close(m, m.shift.endMs);
      m.shift = calendar_.After(m.shift);
      m.fromMs = m.shift.startMs;
    }
    if (until > m.fromMs) {
      Close(m, until, true);
    } else {
      // lines at the very end: a state of no length, but their parts are named
      for (const EventLine& e : m.lines)
        if (e.pieces > 0 || e.scrap > 0)
          say_(EventSeverity::Warning, e.line,
               TrArgs("maszyna %1: sztuki wiersza w chwili końca dziennika nie należą do żadnej zmiany", {m.name}));
      m.lines.clear();
    }
  }
  if (linesAfterEnd_ > 0)
    say_(EventSeverity::Warning, firstAfterEnd_,
         TrArgs("pominięte wiersze po końcu dziennika (--until): %1, pierwszy w tym wierszu",
                {std::to_string(linesAfterEnd_)}));
}

// Sorts the open shift's lines in; of lines at one instant the last one in
// the log stays.
void EventShifts::TakeOrder(Machine& m) {
  auto& lines = m.lines;
  if (!m.sorted)
    std::stable_sort(lines.begin(), lines.end(), [](const EventLine& a, const EventLine& b) { return a.ms < b.ms; });
  m.sorted = true;
  size_t w = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (w > 0 && lines[w - 1].ms == lines[i].ms) {
      if (!SameLine(lines[w - 1], lines[i]))
        say_(EventSeverity::Warning, lines[w - 1].line,
             TrArgs("maszyna %1: wiersz %2 z tą samą chwilą zastępuje ten wiersz",
                    {m.name, std::to_string(lines[i].line)}));
      lines[w - 1] = lines[i];
    } else {
      if (w != i) lines[w] = lines[i];
      ++w;
    }
  }
  lines.resize(w);
}

void EventShifts::Count(Machine& m, Tally& t, uint8_t slot, int64_t fromMs, int64_t toMs) const {
  const int64_t len = toMs - fromMs;
  if (len <= 0) return;
  t.ms[slot] += len;
  // A failure counts only where an AW run begins; runSlot outlives the shift, so a failure running
  // over a boundary counts once.
  if (slot == slotAW && m.runSlot != slotAW) ++t.failures;
  if (slot == slotPZ || slot == slotUS) {
    if (m.runSlot != slot) m.runMs = 0;
    const int64_t norm = slot == slotPZ ? options_.changeoverNormMs : options_.setupNormMs;
    if (norm >= 0)
      t.ms[slot == slotPZ ? slotPZpn : slotUSpn] +=
          std::max<int64_t>(0, m.runMs + len - norm) - std::max<int64_t>(0, m.runMs - norm);
    m.runMs += len;
  }
  m.runSlot = slot;
}

int64_t EventShifts::Increase(Machine& m, int64_t& last, int64_t reading, int64_t line, bool scrap) {
  // The first reading is only a base. A reading below the one before is taken as a reset: warned,
  // counted as 0 and made the new base (100 then 130 adds 30; then 5 adds nothing).
  if (last < 0) {
    last = reading;
    return 0;
  }
  if (reading >= last) {
    const int64_t d = reading - last;
    last = reading;
    return d;
  }
  const std::string now = std::to_string(reading), before = std::to_string(last);
  say_(EventSeverity::Warning, line,
       scrap ? TrArgs("maszyna %1: licznik braków %2 mniejszy niż poprzedni odczyt %3: wyzerowany, liczony od nowa",
                      {m.name, now, before})
             : TrArgs("maszyna %1: licznik sztuk %2 mniejszy niż poprzedni odczyt %3: wyzerowany, liczony od nowa",
                      {m.name, now, before}));
  last = reading;
  return 0;
}

void EventShifts::CountParts(Machine& m, Tally& t, const EventLine& e) {
  // A line's cycle time and cavities replace the machine's from then on, including for the shift
  // being written.
  if (e.occ > 0) m.cycle.occ = e.occ;
  if (e.kr > 0) m.cycle.kr = e.kr;
  if (options_.cumulativeCounters) {
    if (e.pieces >= 0) t.pieces += Increase(m, m.lastPieces, e.pieces, e.line, false);
    if (e.scrap >= 0) t.scrap += Increase(m, m.lastScrap, e.scrap, e.line, true);
  } else {
    if (e.pieces > 0) t.pieces += e.pieces;
    if (e.scrap > 0) t.scrap += e.scrap;
  }
}

void EventShifts::Close(Machine& m, int64_t endMs, bool atEnd) {
  TakeOrder(m);
  Tally t;
  int64_t cursor = m.fromMs;
  // A state carried in counts from fromMs to the first line; without one, time before the first
  // line counts nowhere.
  bool have = m.carrying;
  uint8_t slot = m.carrySlot;
  size_t used = 0;
  // the log's last lines start no time, but their parts count
  for (; used < m.lines.size() && (m.lines[used].ms < endMs || (atEnd && m.lines[used].ms == endMs)); ++used) {
    const EventLine& e = m.lines[used];
    if (have) Count(m, t, slot, cursor, e.ms);
    cursor = e.ms;
    slot = e.slot;
    have = true;
    CountParts(m, t, e);
  }
  if (have) Count(m, t, slot, cursor, endMs);
  m.carrying = have;
  m.carrySlot = slot;
  Write(m, t, endMs);
  m.wrote = true;
  m.lines.erase(m.lines.begin(), m.lines.begin() + static_cast<std::ptrdiff_t>(used));
}

void EventShifts::Write(Machine& m, const Tally& t, int64_t endMs) {
  ShiftRecord r;
  // The record names the machine by its index, which is also its id.
  r.machine = static_cast<uint32_t>(&m - machines_.data());
  r.shift = m.shift;
  r.fromMs = m.fromMs;
  r.toMs = endMs;
  r.partial = m.fromMs > m.shift.startMs || endMs < m.shift.endMs;
  r.tz = RoundMs(endMs - m.fromMs);
  r.seconds = RoundedSlots(t.ms, r.tz);
  // The beyond-norm shares are rounded apart from the others and never exceed their own slot's
  // seconds.
  r.seconds[slotPZpn] = std::min(RoundMs(t.ms[slotPZpn]), r.seconds[slotPZ]);
  r.seconds[slotUSpn] = std::min(RoundMs(t.ms[slotUSpn]), r.seconds[slotUS]);
  r.failures = t.failures;
  r.pieces = t.pieces;
  r.scrap = t.scrap;
  r.cycle = m.cycle;
  if (r.partial)
    r.notes.push_back(
        TrArgs("część zmiany %1–%2", {calendar_.LocalClockText(r.fromMs), calendar_.LocalClockText(r.toMs)}));
  int64_t& ep = r.seconds[slotEp];
  if (m.cycle.occ > 0 && m.cycle.kr > 0) {
    // the ideal time of the parts made, in whole cycles as the window converts them
    const double cycles = std::nearbyint(static_cast<double>(r.pieces) / m.cycle.kr);
    auto ideal = static_cast<int64_t>(std::nearbyint(m.cycle.occ * cycles));
    if (ideal > ep) {
      r.notes.push_back(
          TrArgs("czas idealny sztuk %1 s dłuższy niż czas pracy %2 s: przycięty (czas cyklu wydaje się "
                 "za długi)",
                 {std::to_string(ideal), std::to_string(ep)}));
      ideal = ep;
    }
    r.seconds[slotMp] += ep - ideal;
    ep = ideal;
  } else if (ep > 0) {
    r.notes.push_back(Tr("brak czasu cyklu: cały czas pracy jako efektywny (wykorzystanie 100 %)"));
  }
  emit_(r);
}
