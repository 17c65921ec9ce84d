// A machine state log sliced into shifts: each line starts a state of its
// machine that lasts until the machine's next line (or the end of the log),
// and the time is cut at the shifts' boundaries, to the millisecond, into the
// thirteen slots of the counters. A finished shift is handed on as soon as no
// later line can change it, so the memory grows with the machines (and the
// lines of one open shift each), not with the length of the log. No Qt.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mes/uMES_Class_Tools.h"

namespace date {
class time_zone;
}

// One shift: the instants it starts and ends at (milliseconds since
// 1970-01-01 UTC), the local date it starts on (days since 1970-01-01) and
// its number of the day (1-based).
struct ShiftSpan {
  int64_t startMs = 0;
  int64_t endMs = 0;
  int32_t localDay = 0;
  int32_t number = 0;
};

// The shifts of a day as local start times in a time zone. A shift lasts
// until the next start, the last until the first start of the next day, in
// true elapsed time: across a change of the clocks it is an hour shorter or
// longer. A start that falls into the spring gap begins at the change.
class ShiftCalendar {
 public:
  // startMinutes: minutes after local midnight, ascending, each below 1440.
  // zone: an IANA name; empty: the system's. Throws PlxError for an unknown
  // zone or no start.
  ShiftCalendar(const std::string& zone, std::vector<int32_t> startMinutes);

  // The shift that holds the instant.
  ShiftSpan At(int64_t ms) const;
  // The shift that follows.
  ShiftSpan After(const ShiftSpan& shift) const;
  // "YYYY-MM-DD" of a local day; "HH:MM:SS" (with ".mmm" when not whole) of
  // an instant in the zone.
  static std::string DayText(int32_t localDay);
  std::string LocalClockText(int64_t ms) const;

  const date::time_zone* zone() const { return zone_; }
  const std::vector<int32_t>& starts() const { return starts_; }

 private:
  int64_t StartOf(int64_t localDay, size_t k) const;
  ShiftSpan Span(int64_t localDay, size_t k) const;

  const date::time_zone* zone_ = nullptr;
  std::vector<int32_t> starts_;
  mutable ShiftSpan lastFrom_{}, lastNext_{};  // After's last answer: every machine asks the same
};

// "06:00,14:00,22:00" as minutes after midnight; throws PlxError for a text
// that is not a list of ascending times.
std::vector<int32_t> ParseShiftStarts(std::string_view text);

// A machine's ideal cycle: seconds per cycle and parts per cycle.
struct MachineCycle {
  double occ = 0;  // 0: not known
  int32_t kr = 1;
};

// One line of the log, as the reader makes it.
struct EventLine {
  int64_t ms = 0;       // the instant, milliseconds since 1970-01-01 UTC
  int64_t line = 0;     // the line of the log, for the messages
  int64_t pieces = -1;  // negative: none on the line
  int64_t scrap = -1;
  double occ = 0;  // a cycle time on the line (0: none); from it on the machine's
  int32_t kr = 0;  // cavities on the line (0: none)
  int32_t reason = 0;
  uint32_t machine = 0;  // EventShifts::MachineId
  uint8_t slot = slotNz;
};

// A finished shift of one machine. The slots PP … Pt2 add up to tz; PZpn
// and USpn are the shares of PZ and US beyond the norm.
struct ShiftRecord {
  uint32_t machine = 0;
  ShiftSpan shift;
  int64_t fromMs = 0, toMs = 0;  // the part the log covers
  bool partial = false;
  std::array<int64_t, 13> seconds{};
  int64_t tz = 0;
  int32_t failures = 0;  // failure runs that start in the shift
  int64_t pieces = 0, scrap = 0;
  MachineCycle cycle;
  std::vector<std::string> notes;  // for the row's status, in the chosen language
};

struct EventOptions {
  int64_t changeoverNormMs = -1;  // negative: no norm, no beyond-norm share
  int64_t setupNormMs = -1;
  bool cumulativeCounters = false;  // pieces and scrap are counter readings
  int64_t untilMs = INT64_MIN;      // the end of the log; INT64_MIN: its latest line
};

enum class EventSeverity { Warning, Error };

// A hash of texts that finds a std::string key by a std::string_view.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class T>
using TextMap = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;

class EventShifts {
 public:
  using Emit = std::function<void(const ShiftRecord&)>;
  using Say = std::function<void(EventSeverity, int64_t line, const std::string& text)>;

  EventShifts(const ShiftCalendar& calendar, const EventOptions& options, Emit emit, Say say);

  // The number of a machine for EventLine::machine, the same for the same name.
  uint32_t MachineId(std::string_view name);
  const std::string& MachineName(uint32_t id) const { return machines_[id].name; }
  size_t machineCount() const { return machines_.size(); }
  // The cycle a machine starts with (the lines' occ and kr replace it).
  void SetCycle(uint32_t id, MachineCycle cycle) { machines_[id].cycle = cycle; }

  void Add(const EventLine& line);
  // Writes every shift still open up to the end of the log.
  void Finish();

  int64_t latestMs() const { return latestMs_; }
  bool errors() const { return errors_; }

 private:
  struct Machine {
    std::string name;
    MachineCycle cycle;
    bool started = false;
    bool wrote = false;  // a shift of the machine is written
    ShiftSpan shift;
    int64_t fromMs = 0;
    std::vector<EventLine> lines;  // the open shift's, in the order they came
    bool sorted = true;
    bool carrying = false;  // a state runs into the open shift
    uint8_t carrySlot = slotNz;
    uint8_t runSlot = 0xFF;  // the slot of the last time counted
    int64_t runMs = 0;       // of a changeover or setting-up run so far
    int64_t lastPieces = -1, lastScrap = -1;
  };
  struct Tally;

  // Writes the open shift up to endMs; atEnd: the end of the log, whose
  // lines at endMs belong to it.
  void Close(Machine& m, int64_t endMs, bool atEnd = false);
  void TakeOrder(Machine& m);
  void Count(Machine& m, Tally& t, uint8_t slot, int64_t fromMs, int64_t toMs) const;
  void CountParts(Machine& m, Tally& t, const EventLine& e);
  int64_t Increase(Machine& m, int64_t& last, int64_t reading, int64_t line, bool scrap);
  void Write(Machine& m, const Tally& t, int64_t endMs);

  const ShiftCalendar& calendar_;
  EventOptions options_;
  Emit emit_;
  Say say_;
  std::vector<Machine> machines_;
  TextMap<uint32_t> ids_;
  int64_t latestMs_ = INT64_MIN;
  int64_t linesAfterEnd_ = 0, firstAfterEnd_ = 0;
  bool errors_ = false;
};

// Milliseconds to whole seconds so that they add up as their sum rounds:
// each slot is cut down to whole seconds and the seconds left over go to the
// largest remainders (the earlier slot on a tie). Only PP … Pt2.
std::array<int64_t, 13> RoundedSlots(const std::array<int64_t, 13>& ms, int64_t totalSeconds);
