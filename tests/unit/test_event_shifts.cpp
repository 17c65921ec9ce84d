// Machine state logs sliced into shifts: small logs whose slots per shift are
// worked out by hand below (midnight, a state across shifts, lines out of
// order, duplicates, unknown states, the two changes of the clocks in
// Europe/Warsaw, the norms of changeover and setting up, counters), and a
// generated log against a slicing second by second that uses the C library's
// time zones instead of the slicer's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "lib/PlxError.h"
#include "lib/table_source.h"
#include "mes/event_log.h"
#include "mes/event_shifts.h"
#include "tests/support/test_files.h"

namespace {

constexpr const char* kZone = "Europe/Warsaw";

struct Said {
  EventSeverity severity;
  int64_t line;
  std::string text;
};

struct Sliced {
  std::map<std::tuple<std::string, std::string, int>, ShiftRecord> rows;  // machine, date, shift
  std::vector<Said> said;
  bool errors = false;
};

struct LogSetup {
  EventOptions options;
  std::string shifts = "06:00,14:00,22:00";
  MachineCycles cycles;
  StateCatalogue states;
  bool sortFirst = false;
};

CsvReader::Source SourceOf(const std::string& text) {
  auto pos = std::make_shared<size_t>(0);
  return [&text, pos](char* buffer, size_t capacity) {
    const size_t n = std::min(capacity, text.size() - *pos);
    std::memcpy(buffer, text.data() + *pos, n);
    *pos += n;
    return n;
  };
}

Sliced Slice(const std::string& log, const LogSetup& setup = {}) {
  Sliced out;
  const ShiftCalendar calendar(kZone, ParseShiftStarts(setup.shifts));
  const auto say = [&](EventSeverity s, int64_t line, const std::string& text) { out.said.push_back({s, line, text}); };
  EventShifts* events = nullptr;
  EventShifts core(
      calendar, setup.options,
      [&](const ShiftRecord& r) {
        const auto key =
            std::make_tuple(events->MachineName(r.machine), ShiftCalendar::DayText(r.shift.localDay), r.shift.number);
        EXPECT_TRUE(out.rows.emplace(key, r).second) << "a shift written twice";
      },
      say);
  events = &core;
  EventLogReader reader(setup.states, setup.cycles, calendar.zone(), say, {setup.sortFirst});
  CsvTableSource source(SourceOf(log), CsvEncoding::Auto);
  reader.Read(source, core);
  core.Finish();
  out.errors = reader.errors() || core.errors();
  return out;
}

// The slots of a shift that are not 0, as "Ep=3600 PN=60".
std::string Slots(const ShiftRecord& r) {
  static const char* const kCodes[] = {"PP", "PM", "PZ",  "US",  "PN",   "AW",  "Ep",
                                       "Mp", "Nz", "Pt1", "Pt2", "PZpn", "USpn"};
  std::string s;
  for (size_t i = 0; i < r.seconds.size(); ++i)
    if (r.seconds[i] != 0) s += (s.empty() ? "" : " ") + std::string(kCodes[i]) + "=" + std::to_string(r.seconds[i]);
  return s;
}

const ShiftRecord& Row(const Sliced& s, const std::string& machine, const std::string& day, int number) {
  const auto it = s.rows.find({machine, day, number});
  if (it == s.rows.end()) {
    ADD_FAILURE() << "no row " << machine << " " << day << "/" << number;
    static const ShiftRecord none;
    return none;
  }
  return it->second;
}

std::string Notes(const ShiftRecord& r) {
  std::string s;
  for (const auto& n : r.notes) s += n + "|";
  return s;
}

// The lines said (severity, line) with a text containing part.
bool SaidAt(const Sliced& s, EventSeverity severity, int64_t line, const std::string& part) {
  for (const auto& m : s.said)
    if (m.severity == severity && m.line == line && m.text.find(part) != std::string::npos) return true;
  return false;
}

TEST(EventShifts, StatesRunAcrossMidnightAndShiftBoundaries) {
  const Sliced s = Slice(
      "czas;maszyna;stan\n"
      "2024-05-06 21:00:00;M1;Ep\n"
      "2024-05-06 23:30:00;M1;PN\n"
      "2024-05-07 00:30:00;M1;Ep\n"
      "2024-05-07 07:00:00;M1;PZ\n");
  ASSERT_EQ(s.rows.size(), 3u);
  // 21:00-22:00 of the afternoon shift, logged only from 21:00
  const ShiftRecord& a = Row(s, "M1", "2024-05-06", 2);
  EXPECT_EQ(Slots(a), "Ep=3600");
  EXPECT_EQ(a.tz, 3600);
  EXPECT_TRUE(a.partial);
  EXPECT_NE(Notes(a).find("część zmiany 21:00:00–22:00:00"), std::string::npos) << Notes(a);
  // the night shift is labelled by the day it starts on and runs past midnight
  const ShiftRecord& n = Row(s, "M1", "2024-05-06", 3);
  EXPECT_EQ(Slots(n), "PN=3600 Ep=25200");
  EXPECT_EQ(n.tz, 28800);
  EXPECT_FALSE(n.partial);
  EXPECT_NE(Notes(n).find("brak czasu cyklu"), std::string::npos);
  // the log ends at its latest line: the changeover at 07:00 lasts nothing
  const ShiftRecord& m = Row(s, "M1", "2024-05-07", 1);
  EXPECT_EQ(Slots(m), "Ep=3600");
  EXPECT_TRUE(m.partial);
  EXPECT_FALSE(s.errors);
}

constexpr const char* kOutOfOrder =
    "time;machine;state\n"                // 1
    "2024-05-06T06:00:00+02:00;M1;Ep\n"   // 2
    "2024-05-06T08:00:00+02:00;M1;PN\n"   // 3
    "2024-05-06T07:00:00+02:00;M1;AW\n"   // 4 sorted in
    "2024-05-06T08:00:00+02:00;M1;PN\n"   // 5 the same as 3: counted once
    "2024-05-06T09:00:00+02:00;M1;PP\n"   // 6 replaced by 7
    "2024-05-06T09:00:00+02:00;M1;Ep\n"   // 7
    "2024-05-06T15:00:00+02:00;M1;Ep\n"   // 8 writes shift 1
    "2024-05-06T10:00:00+02:00;M1;PN\n";  // 9 older than shift 1: refused

TEST(EventShifts, LinesOutOfOrderDuplicatesAndOneInstant) {
  LogSetup setup;
  setup.options.untilMs = int64_t{1715004000} * 1000;  // 2024-05-06 16:00 local
  const Sliced s = Slice(kOutOfOrder, setup);
  const ShiftRecord& first = Row(s, "M1", "2024-05-06", 1);

  EXPECT_EQ(Slots(first), "PN=3600 AW=3600 Ep=21600");
  EXPECT_EQ(first.failures, 1);
  EXPECT_FALSE(first.partial);
  const ShiftRecord& second = Row(s, "M1", "2024-05-06", 2);
  EXPECT_EQ(Slots(second), "Ep=7200");
  EXPECT_TRUE(second.partial);
  EXPECT_TRUE(SaidAt(s, EventSeverity::Warning, 6, "wiersz 7"));
  EXPECT_TRUE(SaidAt(s, EventSeverity::Error, 9, "2024-05-06/1"));
  EXPECT_EQ(s.said.size(), 2u) << "the exact duplicate is not named";
  EXPECT_TRUE(s.errors);

  // read whole first, the late line is sorted in too
  setup.sortFirst = true;
  const Sliced sorted = Slice(kOutOfOrder, setup);
  EXPECT_EQ(Slots(Row(sorted, "M1", "2024-05-06", 1)), "PN=18000 AW=3600 Ep=7200");
  EXPECT_EQ(Slots(Row(sorted, "M1", "2024-05-06", 2)), "PN=3600 Ep=3600");
  EXPECT_FALSE(sorted.errors);
  EXPECT_EQ(sorted.said.size(), 1u);

  // before anything of the machine is written, an earlier line opens the shift before
  const Sliced early = Slice(
      "czas;maszyna;stan\n"
      "2024-05-06 06:05:00;M1;PN\n"
      "2024-05-06 05:50:00;M1;AW\n"
      "2024-05-06 06:30:00;M1;Ep\n");
  EXPECT_EQ(Slots(Row(early, "M1", "2024-05-05", 3)), "AW=600");
  const ShiftRecord& next = Row(early, "M1", "2024-05-06", 1);
  EXPECT_EQ(Slots(next), "PN=1500 AW=300");
  EXPECT_EQ(next.failures, 0);
  EXPECT_FALSE(early.errors);
}

TEST(EventShifts, UnknownStatesCountAsUnmarkedAndNamesOfEitherLanguage) {
  LogSetup setup;
  char path[] = "/tmp/oee_states_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::ofstream(path) << "kod;stan\nRUN;Ep\nST-9;Awaria\n";
  setup.states.ReadPlantCodes(path);
  std::remove(path);
  const Sliced s = Slice(
      "Maszyna,Czas,Stan,Powód,Zmiana\n"
      "M1,06.05.2024 06:00,run,brak materiału\n"
      "M1,06.05.2024 06:10,st-9,4\n"
      "M1,06.05.2024 06:20,XX,\n"
      "M1,06.05.2024 06:30,planned stop,\n"
      "M1,06.05.2024 06:40,Przezbrajanie,\n"
      "M1,06.05.2024 06:50,pt1,\n"
      "M1,06.05.2024 07:00,EP,\n",
      setup);
  EXPECT_EQ(Slots(Row(s, "M1", "2024-05-06", 1)), "PP=600 PZ=600 AW=600 Ep=600 Nz=600 Pt1=600");
  EXPECT_TRUE(SaidAt(s, EventSeverity::Error, 4, "\"XX\""));
  EXPECT_TRUE(SaidAt(s, EventSeverity::Warning, 1, "\"Zmiana\" nie jest kolumną"));
  EXPECT_TRUE(SaidAt(s, EventSeverity::Warning, 2, "\"brak materiału\""));
  EXPECT_EQ(s.said.size(), 3u);
  EXPECT_TRUE(s.errors);
}

TEST(EventShifts, TheNightsOfTheClockChangesInWarsaw) {
  // spring: 02:00 is 03:00, the night shift lasts 7 h
  const Sliced spring = Slice(
      "czas;maszyna;stan\n"
      "2024-03-30 22:00:00;S;Ep\n"
      "2024-03-31 01:00:00;S;PN\n"
      "2024-03-31 03:30:00;S;Ep\n"
      "2024-03-31 02:30:00;S;AW\n"  // no such local time: refused
      "2024-03-31 06:00:00;S;Ep\n");
  const ShiftRecord& night = Row(spring, "S", "2024-03-30", 3);
  EXPECT_EQ(night.tz, 7 * 3600);
  EXPECT_FALSE(night.partial);
  // 22:00-01:00 work, 01:00-03:30 (1.5 h of clock time less the lost hour) a stop
  EXPECT_EQ(Slots(night), "PN=5400 Ep=19800");
  EXPECT_TRUE(SaidAt(spring, EventSeverity::Error, 5, "nie istnieje"));
  EXPECT_EQ(spring.said.size(), 1u);
  EXPECT_EQ(spring.rows.size(), 1u);

  // autumn: 03:00 is 02:00 again, the night shift lasts 9 h
  const Sliced s = Slice(
      "czas;maszyna;stan\n"
      "2024-10-26 22:00:00;A;Ep\n"
      "2024-10-27 02:30:00;A;PN\n"  // the first 02:30 (00:30 UTC), named: the second would fit too
      "2024-10-27 02:15:00;A;AW\n"  // before it: the second 02:15 (01:15 UTC)
      "2024-10-27 03:00:00;A;Ep\n"
      "2024-10-27T02:40:00+01:00;B;Ep\n"  // exact: the second 02:40
      "2024-10-27 02:50:00;B;PN\n"        // after it: the second 02:50
      "2024-10-27 06:00:00;A;Ep\n"
      "2024-10-27 06:00:00;B;Ep\n");
  const ShiftRecord& autumn = Row(s, "A", "2024-10-26", 3);
  EXPECT_EQ(autumn.tz, 9 * 3600);
  EXPECT_FALSE(autumn.partial);
  // 20:00-00:30 UTC work, 00:30-01:15 a stop, 01:15-02:00 a failure, 02:00-05:00 work
  EXPECT_EQ(Slots(autumn), "PN=2700 AW=2700 Ep=27000");
  EXPECT_EQ(autumn.failures, 1);
  // B starts within the night shift at 01:40 UTC
  const ShiftRecord& b = Row(s, "B", "2024-10-26", 3);
  EXPECT_EQ(Slots(b), "PN=11400 Ep=600");
  EXPECT_TRUE(b.partial);
  EXPECT_TRUE(SaidAt(s, EventSeverity::Warning, 3, "pierwsze wystąpienie"));
  EXPECT_EQ(s.said.size(), 1u) << s.said.back().text;
}

TEST(EventShifts, ARepeatedHourTheOrderCannotDecideIsNamed) {
  const Sliced s = Slice(
      "czas;maszyna;stan\n"
      "2024-10-27 02:30:00;M1;Ep\n"
      "2024-10-27 04:00:00;M1;PN\n");
  EXPECT_TRUE(SaidAt(s, EventSeverity::Warning, 2, "pierwsze wystąpienie"));
  EXPECT_FALSE(s.errors);
  // the first 02:30 (00:30 UTC) until 04:00 (03:00 UTC)
  EXPECT_EQ(Slots(Row(s, "M1", "2024-10-26", 3)), "Ep=9000");
}

TEST(EventShifts, NormsAreUsedFirstAndTheRestFallsWhereItIs) {
  LogSetup setup;
  setup.options.changeoverNormMs = 30 * 60'000;
  setup.options.setupNormMs = 10 * 60'000;
  const Sliced s = Slice(
      "czas;maszyna;stan\n"
      "2024-05-06 13:00:00;M1;Ep\n"
      "2024-05-06 13:30:00;M1;PZ\n"  // 75 min: 30 in shift 1 within the norm, 45 beyond in shift 2
      "2024-05-06 14:45:00;M1;US\n"  // 25 min: 15 beyond
      "2024-05-06 15:10:00;M1;PZ\n"  // a new changeover: 40 min, 10 beyond
      "2024-05-06 15:50:00;M1;Ep\n"
      "2024-05-06 21:30:00;M1;AW\n"  // a failure across 22:00 counts in shift 2
      "2024-05-06 22:30:00;M1;Ep\n"
      "2024-05-06 22:40:00;M1;AW\n"
      "2024-05-06 22:50:00;M1;AW\n"  // the same failure goes on
      "2024-05-06 23:00:00;M1;Ep\n",
      setup);
  EXPECT_EQ(Slots(Row(s, "M1", "2024-05-06", 1)), "PZ=1800 Ep=1800");
  const ShiftRecord& second = Row(s, "M1", "2024-05-06", 2);
  EXPECT_EQ(Slots(second), "PZ=5100 US=1500 AW=1800 Ep=20400 PZpn=3300 USpn=900");
  EXPECT_EQ(second.failures, 1);
  const ShiftRecord& night = Row(s, "M1", "2024-05-06", 3);
  EXPECT_EQ(Slots(night), "AW=3000 Ep=600");
  EXPECT_EQ(night.failures, 1);
}

TEST(EventShifts, CountersIdealCycleAndMicroStops) {
  LogSetup setup;
  setup.options.cumulativeCounters = true;
  setup.cycles["M1"] = MachineCycle{30, 2};
  setup.options.untilMs = int64_t{1715032800} * 1000;  // 2024-05-07 00:00 local
  const Sliced s = Slice(
      "czas;maszyna;stan;sztuki;braki\n"
      "2024-05-06 06:00:00;M1;Ep;1000;10\n"
      "2024-05-06 10:00:00;M1;Ep;1300;12\n"
      "2024-05-06 13:59:59;M1;Ep;1500;15\n"
      "2024-05-06 14:30:00;M1;Ep;1600;15\n"
      "2024-05-06 15:00:00;M1;Ep;20;0\n"  // reset: counting starts again from it
      "2024-05-06 16:00:00;M1;Ep;120;4\n"
      "2024-05-06 22:00:00;M1;Ep;99999999;4\n",  // more parts than the time holds
      setup);
  const ShiftRecord& first = Row(s, "M1", "2024-05-06", 1);
  EXPECT_EQ(first.pieces, 500);
  EXPECT_EQ(first.scrap, 5);
  // 250 cycles of 30 s are effective, the rest of the work is micro stops
  EXPECT_EQ(Slots(first), "Ep=7500 Mp=21300");
  const ShiftRecord& second = Row(s, "M1", "2024-05-06", 2);
  EXPECT_EQ(second.pieces, 200);
  EXPECT_EQ(second.scrap, 4);
  EXPECT_EQ(Slots(second), "Ep=3000 Mp=25800");
  EXPECT_TRUE(SaidAt(s, EventSeverity::Warning, 6, "licznik sztuk 20"));
  EXPECT_TRUE(SaidAt(s, EventSeverity::Warning, 6, "licznik braków 0"));
  const ShiftRecord& night = Row(s, "M1", "2024-05-06", 3);
  EXPECT_EQ(Slots(night), "Ep=7200");
  EXPECT_NE(Notes(night).find("przycięty"), std::string::npos) << Notes(night);
  EXPECT_FALSE(s.errors);
}

TEST(EventShifts, PiecesBelongToTheShiftOfTheirLineAndMillisecondsAddUp) {
  LogSetup setup;
  setup.options.untilMs = int64_t{1714968004} * 1000;  // 2024-05-06 06:00:04 local
  const Sliced s = Slice(
      "czas;maszyna;stan;sztuki;occ;kr\n"
      "2024-05-06 05:59:58.250;M1;Ep;7;;\n"
      "2024-05-06 06:00:00.000;M1;Ep;5;2,5;1\n"
      "2024-05-06 06:00:01.500;M1;PN;;;\n"
      "2024-05-06 06:00:03.000;M1;AW;;;\n"
      "2024-05-06 06:00:04.000;M1;AW;3;;\n",  // at the end of the log: no time, but its parts
      setup);
  const ShiftRecord& before = Row(s, "M1", "2024-05-05", 3);
  EXPECT_EQ(before.pieces, 7);
  EXPECT_EQ(before.tz, 2);  // 1.75 s
  const ShiftRecord& r = Row(s, "M1", "2024-05-06", 1);
  EXPECT_EQ(r.pieces, 8);
  EXPECT_EQ(r.tz, 4);
  // 1.5 s work, 1.5 s stop, 1 s failure: the second left over goes to the earlier slot
  EXPECT_EQ(r.seconds[slotPN] + r.seconds[slotAW] + r.seconds[slotEp] + r.seconds[slotMp], 4);
  EXPECT_EQ(r.seconds[slotPN], 2);
  EXPECT_EQ(r.seconds[slotAW], 1);
  EXPECT_EQ(r.seconds[slotEp], 1);  // 8 parts of 2.5 s: 20 s of ideal time capped at the 1 s of work
  EXPECT_NE(Notes(r).find("przycięty"), std::string::npos);
}

TEST(EventShifts, ABadHeaderOrZoneOrShiftListIsRefused) {
  EXPECT_THROW(Slice("czas;stan\n2024-05-06 06:00;Ep\n"), PlxError);
  EXPECT_THROW(Slice(""), PlxError);
  EXPECT_THROW(ShiftCalendar("Europe/Nowhere", {360}), PlxError);
  for (const char* bad : {"", "6", "06:00,05:00", "06:00,06:00", "24:00", "06:0", "06:00;14:00", "a6:00"})
    EXPECT_THROW(ParseShiftStarts(bad), PlxError) << bad;
  EXPECT_EQ(ParseShiftStarts("6:00, 18:30"), (std::vector<int32_t>{360, 1110}));
}

TEST(EventShifts, TimesOfTheLog) {
  LogClock clock(ShiftCalendar(kZone, {0}).zone());
  struct Case {
    const char* text;
    TimeRead read;
    int64_t ms;
  };
  const Case cases[] = {
      {"2024-05-06T06:00:00Z", TimeRead::Exact, 1714975200000},
      {"2024-05-06T08:00:00.5+02:00", TimeRead::Exact, 1714975200500},
      {"2024-05-06 06:00:00.123456-0130", TimeRead::Exact, 1714980600123},
      {"2024-05-06 08:00:00", TimeRead::Local, 1714975200000},
      {"06.05.2024 08:00", TimeRead::Local, 1714975200000},
      {"6.5.2024 8:00:01,25", TimeRead::Local, 1714975201250},
      {"2024-01-15 08:00", TimeRead::Local, 1705302000000},  // winter time, an hour's offset
      {"2024-03-31 02:30:00", TimeRead::Nonexistent, 0},
      {"2024-02-30 08:00", TimeRead::Invalid, 0},
      {"2024-05-06", TimeRead::Invalid, 0},
      {"2024-05-06 25:00", TimeRead::Invalid, 0},
      {"9999-05-06 08:00", TimeRead::Invalid, 0},
      {"2024-05-06 08:00:00 CET", TimeRead::Invalid, 0},
      {"yesterday", TimeRead::Invalid, 0},
  };
  for (const Case& c : cases) {
    int64_t ms = 0;
    bool undecided = false;
    EXPECT_EQ(clock.Read(c.text, INT64_MIN, ms, undecided), c.read) << c.text;
    if (c.read == TimeRead::Exact || c.read == TimeRead::Local) {
      EXPECT_EQ(ms, c.ms) << c.text;
    }
  }
}

// ---------------------------------------------------------------------------
// A generated log against a slicing second by second
// ---------------------------------------------------------------------------

// The C library's time zone for the test, put back after it.
class TzGuard {
 public:
  explicit TzGuard(const char* zone) : env_(std::make_unique<EnvGuard>("TZ", zone)) { tzset(); }
  ~TzGuard() {
    env_.reset();
    tzset();
  }

 private:
  std::unique_ptr<EnvGuard> env_;
};

// The UTC second of a local time by the C library.
int64_t LocalToUtc(int y, int mo, int d, int h, int mi) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

struct GeneratedLine {
  int64_t t;
  int machine;
  int slot;
  int pieces;
};

// Lines of 4 machines from begin to until, mostly work and changeovers.
std::vector<GeneratedLine> GeneratedLines(int64_t begin, int64_t until, std::mt19937& random) {
  std::vector<GeneratedLine> lines;
  for (int64_t t = begin; t < until;) {
    const int machine = static_cast<int>(random() % 4);
    const int slot = random() % 3 == 0 ? static_cast<int>(random() % 11) : (random() % 2 ? slotPZ : slotEp);
    const int pieces = static_cast<int>(random() % 50);
    lines.push_back({t, machine, slot, pieces});
    t += 1 + static_cast<int64_t>(random() % 1800);
  }
  return lines;
}

// The log's text, its times in three ways: UTC, local with its offset, and
// local without one where the local time names one instant. Some lines of a
// machine come after its next line of the same shift (to be sorted in), some
// twice (to be counted once).
std::string GeneratedLog(const std::vector<GeneratedLine>& lines, const std::vector<int64_t>& starts,
                         std::mt19937& random) {
  const char* const kCodes[] = {"PP", "PM", "PZ", "US", "PN", "AW", "Ep", "Mp", "Nz", "Pt1", "Pt2"};
  const auto shiftOf = [&](int64_t t) { return std::upper_bound(starts.begin(), starts.end(), t) - starts.begin(); };
  std::vector<size_t> order(lines.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (size_t i = 0; i < order.size(); ++i) {
    if (random() % 8 != 0) continue;
    size_t j = i + 1;
    while (j < order.size() && lines[order[j]].machine != lines[order[i]].machine) ++j;
    if (j < order.size() && shiftOf(lines[order[i]].t) == shiftOf(lines[order[j]].t)) std::swap(order[i], order[j]);
  }
  std::string log = "timestamp;machine;state;count\n";
  for (const size_t i : order) {
    const GeneratedLine& l = lines[i];
    const std::time_t t = l.t;
    std::tm tm{};
    char text[40];
    switch (random() % 3) {
      case 0:
        gmtime_r(&t, &tm);
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
        break;
      case 1:
        localtime_r(&t, &tm);
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &tm);
        break;
      default: {
        localtime_r(&t, &tm);
        std::tm again = tm;
        again.tm_isdst = tm.tm_isdst == 0 ? 1 : 0;  // the same clock time with the other offset
        const bool twice = std::mktime(&again) != t && again.tm_hour == tm.tm_hour && again.tm_min == tm.tm_min;
        std::strftime(text, sizeof text, twice ? "%Y-%m-%dT%H:%M:%S%z" : "%d.%m.%Y %H:%M:%S", &tm);
      }
    }
    const std::string row = std::string(text) + ";M" + std::to_string(l.machine) + ";" + kCodes[l.slot] + ";" +
                            std::to_string(l.pieces) + "\n";
    log += row;
    if (random() % 20 == 0) log += row;
  }
  return log;
}

// One machine's shifts second by second: the state of its line before, the
// shift the second is in (by index of starts).
struct BySecond {
  int64_t first = -1;
  std::map<size_t, std::array<int64_t, 13>> slots;
  std::map<size_t, int> failures, pieces;
};

BySecond SliceBySecond(const std::vector<GeneratedLine>& lines, const std::vector<int64_t>& starts, int64_t until,
                       int machine, int64_t norm) {
  const auto shiftOf = [&](int64_t t) {
    return static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), t) - starts.begin() - 1);
  };
  BySecond b;
  for (const GeneratedLine& l : lines)
    if (l.machine == machine && b.first < 0) b.first = l.t;
  size_t next = 0;
  int state = -1, before = -1;
  int64_t run = 0;
  for (int64_t t = b.first; t < until; ++t) {
    for (; next < lines.size() && lines[next].t <= t; ++next) {
      if (lines[next].machine != machine) continue;
      state = lines[next].slot;
      b.pieces[shiftOf(t)] += lines[next].pieces;
    }
    const size_t shift = shiftOf(t);
    auto& slots = b.slots[shift];
    ++slots[static_cast<size_t>(state)];
    if (state == slotAW && before != slotAW) ++b.failures[shift];
    run = state == slotPZ ? (before == slotPZ ? run + 1 : 1) : 0;
    if (state == slotPZ && run > norm) ++slots[slotPZpn];
    before = state;
  }
  return b;
}

TEST(EventShifts, AGeneratedLogAgreesWithASlicingSecondBySecond) {
  const TzGuard tz(kZone);
  // the shift starts from 2024-10-25 to 2024-10-29 (the autumn change in between)
  std::vector<int64_t> starts;
  std::vector<std::string> days;
  for (int d = 25; d <= 29; ++d) {
    for (int h : {6, 14, 22}) {
      starts.push_back(LocalToUtc(2024, 10, d, h, 0));
      days.push_back("2024-10-" + std::to_string(d));
    }
  }
  ASSERT_EQ(starts[6] - starts[5], 9 * 3600) << "the C library has no autumn change";
  const int64_t begin = starts[1] + 1234, until = starts[12] + 4321;
  std::mt19937 random(7);
  const auto lines = GeneratedLines(begin, until, random);
  LogSetup setup;
  setup.options.untilMs = until * 1000;
  setup.options.changeoverNormMs = 20 * 60'000;
  const Sliced s = Slice(GeneratedLog(lines, starts, random), setup);
  EXPECT_FALSE(s.errors);

  for (int machine = 0; machine < 4; ++machine) {
    const std::string name = "M" + std::to_string(machine);
    const BySecond b = SliceBySecond(lines, starts, until, machine, 20 * 60);
    for (const auto& [shift, expected] : b.slots) {
      const ShiftRecord& r = Row(s, name, days[shift], static_cast<int>(shift % 3) + 1);
      const std::string where = name + " " + days[shift] + "/" + std::to_string(shift % 3 + 1);
      EXPECT_EQ(r.seconds, expected) << where;
      EXPECT_EQ(r.tz, std::min(starts[shift + 1], until) - std::max(starts[shift], b.first)) << where;
      EXPECT_EQ(r.failures, b.failures.count(shift) ? b.failures.at(shift) : 0) << where;
      EXPECT_EQ(r.pieces, b.pieces.count(shift) ? b.pieces.at(shift) : 0) << where;
    }
    const auto rows =
        std::count_if(s.rows.begin(), s.rows.end(), [&](const auto& row) { return std::get<0>(row.first) == name; });
    EXPECT_EQ(static_cast<size_t>(rows), b.slots.size()) << name;
  }
}

}  // namespace
