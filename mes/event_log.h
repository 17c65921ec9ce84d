// The reading of a machine state log: its header (Polish or English names in
// any order), its states (the catalogue's codes and names, or a plant's own
// codes), its times (ISO 8601 exact with an offset, or local in a time zone)
// and its numbers, line by line into EventShifts. No Qt.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "lib/table_source.h"
#include "mes/event_shifts.h"

// The slot of a state's text.
class StateCatalogue {
 public:
  // The short codes PP … Pt2 and the states' names in Polish and English, in
  // any letter case.
  StateCatalogue();
  // A plant's own code for a slot (a code or name as above).
  void Add(std::string_view code, uint8_t slot);
  // Reads a file of lines "code;slot" (or separated by "," or a tab; a first
  // line "kod;stan" or "code;state" is a header). Throws PlxError naming the
  // file and line.
  void ReadPlantCodes(const std::string& path);
  // The slot; -1 for a text that is no state.
  int Find(std::string_view text) const;

 private:
  TextMap<uint8_t> slots_;  // keys in upper case
  // The texts found so far as they were written (a log uses few), -1 for
  // none; up to kSeenTexts of them.
  mutable TextMap<int> seen_;
  static constexpr size_t kSeenTexts = 4096;
};

using MachineCycles = std::unordered_map<std::string, MachineCycle>;
// A table "maszyna;occ;kr" (a header naming maszyna/machine, occ and kr;
// kr may be left out: 1). Throws PlxError naming the file and line.
MachineCycles ReadMachineCycles(const std::string& path);

// The times of a log.
enum class TimeRead {
  Exact,        // with an offset or Z
  Local,        // a local time, the one instant it names in the zone
  Ambiguous,    // a local time of the repeated autumn hour
  Nonexistent,  // a local time in the spring gap
  Invalid,      // not a time
};

class LogClock {
 public:
  explicit LogClock(const date::time_zone* zone) : zone_(zone) {}
  // The instant of a text (milliseconds since 1970 UTC; further digits of a
  // fraction are cut off): "2024-03-31T02:30:00+02:00", "…Z", "2024-03-31
  // 02:30:00", "31.03.2024 02:30", with a fraction of a second or without
  // seconds; years 1970 to 2199. A repeated local hour is taken as the earlier instant unless
  // that is before previousMs (the machine's line before; INT64_MIN: none),
  // then as the later. undecided: the order could not decide, as when the
  // machine's line before is older than the hour's first pass (or there is
  // none, or both instants are before it); a line after one in the first
  // pass is taken to go on in it.
  TimeRead Read(std::string_view text, int64_t previousMs, int64_t& ms, bool& undecided);
  // The last repeated hour read was taken as its second pass.
  bool tookLater() const { return tookLater_; }

 private:
  const date::time_zone* zone_;
  // The last offset found and the UTC seconds it holds for, away from its ends.
  int64_t beginS_ = 0, endS_ = -1, offsetS_ = 0;
  bool tookLater_ = false;
};

struct EventLogOptions {
  bool sortFirst = false;  // read the whole log first, then slice it in time order
};

class EventLogReader {
 public:
  EventLogReader(const StateCatalogue& states, const MachineCycles& cycles, const date::time_zone* zone,
                 EventShifts::Say say, EventLogOptions options = {});
  ~EventLogReader();
  // Reads every line of source into events (and leaves events to be
  // finished). Throws PlxError when the log cannot be read or its header
  // lacks a column it needs.
  void Read(TableSource& source, EventShifts& events);
  // The same a step at a time: the header, then one line per Step (false at
  // the end of the log; with sortFirst the lines go to events only then).
  void Start(TableSource& source);
  bool Step(TableSource& source, EventShifts& events);

  bool errors() const { return errors_; }
  int64_t lines() const { return lines_; }

 private:
  struct Columns;
  Columns ReadHeader(const CsvRecord& header) const;
  bool ReadLine(const Columns& c, const CsvRecord& record, int64_t line, EventShifts& events, EventLine& e);
  void Error(int64_t line, const std::string& text);

  const StateCatalogue& states_;
  const MachineCycles& cycles_;
  LogClock clock_;
  EventShifts::Say say_;
  EventLogOptions options_;
  std::vector<int64_t> previousMs_;  // of each machine's line before
  std::unique_ptr<Columns> columns_;
  CsvRecord record_;
  std::vector<EventLine> sorted_;  // with sortFirst, the whole log
  bool errors_ = false;
  int64_t lines_ = 0;
};
