// The command "events": a state log's shifts run through the batch's
// pipeline, and its rows read back by the batch to the same figures.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/command/cli_command.h"
#include "app/table/events_source.h"
#include "tests/support/batch_fixture.h"
#include "tests/support/test_files.h"

namespace {

// Each run gets its own temporary folder for the sets file, so no run sees settings left by
// another. The batch options are taken by value, so setting setsFile leaves the caller's copy as
// it was.
BatchRun Events(const std::string& log, const EventsOptions& e, BatchOptions b = {}) {
  TempFolder home;
  b.setsFile = home / "sets.ini";
  std::istringstream in(log);
  std::ostringstream out, err;
  const int status = RunEventsWith(b, e, in, out, err, {});
  return {status, out.str(), err.str()};
}

// The rows of events as the batch computes them when it reads them back.
BatchRun ReadBack(const std::string& rows) {
  TempFolder home;
  BatchOptions b;
  b.setsFile = home / "sets.ini";
  std::istringstream in(rows);
  std::ostringstream out, err;
  // The rows written by Events go in as the batch's input, so this pass computes its figures from
  // the row text alone.
  const int status = RunBatchWith(b, in, out, err, {});
  return {status, out.str(), err.str()};
}

// The cells of a CSV line by the header's names.
std::map<std::string, std::string> Cells(const std::string& header, const std::string& line, char sep) {
  // Names and cells are paired by position up to the shorter list. A name without a cell is absent
  // from the map, and reading it later with operator[] gives an empty string.
  const auto names = Split(header, sep), cells = Split(line, sep);
  std::map<std::string, std::string> m;
  for (size_t i = 0; i < names.size() && i < cells.size(); ++i) m[names[i]] = cells[i];
  return m;
}

// Semicolon-separated, with a header; each state lasts until the machine's next row. M1 runs from
// 22:00 to 06:00 of the next day. M2 has two rows over the same span. Piece counts, 1200 and 2000,
// are given on only some rows.
const char* const kLog =
    "czas;maszyna;stan;sztuki\n"
    "2024-05-06 22:00;M1;Ep;0\n"
    "2024-05-06 23:00;M1;PN;1200\n"
    "2024-05-06 23:20;M1;Ep;\n"
    "2024-05-07 01:00;M1;AW;2000\n"
    "2024-05-07 01:30;M1;PZ;\n"
    "2024-05-07 02:30;M1;Ep;\n"
    "2024-05-07 06:00;M1;PP;\n"
    "2024-05-06 22:00;M2;PP;\n"
    "2024-05-07 06:00;M2;Ep;\n";

TEST(EventsCommand, ShiftsAreComputedAsTheBatchComputesThem) {
  TempFolder files;
  EventsOptions e;
  e.zone = "Europe/Warsaw";
  // The norm is in milliseconds: 15 minutes are 900000.
  e.slicing.changeoverNormMs = 15 * 60'000;
  e.machinesFile = files.Write("machines.csv", "maszyna;occ;kr\nM1;6;1\nM2;2,5;2\n");
  const BatchRun r = Events(kLog, e);
  EXPECT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  // The header plus one row per machine.
  ASSERT_EQ(lines.size(), 3u) << r.out;
  auto m1 = Cells(lines[0], lines[1], ';');
  // The test does not fix the order of the two machines' rows, so the M1 row is looked for in
  // either line.
  if (m1["maszyna"] != "M1") m1 = Cells(lines[0], lines[2], ';');
  EXPECT_EQ(m1["data"], "2024-05-06");
  EXPECT_EQ(m1["zmiana"], "3");
  // 22:00 to 06:00 is 480 minutes.
  EXPECT_EQ(m1["tz"], "480");
  // PN lasts from 23:00 to 23:20, which is 20 minutes; AW from 01:00 to 01:30 gives aw 30; and PZ
  // from 01:30 to 02:30 gives pz 60.
  EXPECT_EQ(m1["pnp"], "20");
  EXPECT_EQ(m1["aw"], "30");
  EXPECT_EQ(m1["law"], "1");
  EXPECT_EQ(m1["pz"], "60");
  // With the 15-minute norm, a pz of 60 is expected to show as pzv 45.
  EXPECT_EQ(m1["pzv"], "45");
  EXPECT_EQ(m1["ecp"], "320");  // 3200 cycles of 6 s
  // The Ep spans are 60, 100 and 210 minutes, 370 in all; less the 320 of ecp this leaves the 50
  // of mp.
  EXPECT_EQ(m1["mp"], "50");
  // 1200 + 2000 pieces.
  EXPECT_EQ(m1["count"], "3200");
  EXPECT_EQ(m1["occ"], "6.0");
  EXPECT_EQ(m1["uwagi"], "");

  // the rows read back by the batch give the same figures
  const BatchRun again = ReadBack(r.out);
  EXPECT_EQ(again.status, 0) << again.err;
  const auto back = Lines(again.out);
  ASSERT_EQ(back.size(), 3u);
  // Rows are matched by position, so the read-back rows must come in the same order as the written
  // ones.
  for (size_t i = 1; i < 3; ++i) {
    auto first = Cells(lines[0], lines[i], ';');
    auto second = Cells(back[0], back[i], ';');
    for (const char* name : {"tz", "pp", "pz", "pzv", "pnp", "aw", "law", "ecp", "COP", "OEE", "TEEP", "status"})
      EXPECT_EQ(first[name], second[name]) << name << " of row " << i;
  }
}

// States that change within a minute: the row is exact to the second, and
// the batch reads its "H:MM:SS" durations back to the same figures.
TEST(EventsCommand, SecondsOfTheLogReachTheFiguresAndComeBack) {
  TempFolder files;
  EventsOptions e;
  e.zone = "Europe/Warsaw";
  e.machinesFile = files.Write("m.csv", "maszyna;occ;kr\nM1;6;1\n");
  const BatchRun r = Events(
      "czas;maszyna;stan;sztuki\n2024-05-06 06:00:00;M1;Ep;\n2024-05-06 07:10:30;M1;AW;4000\n"
      "2024-05-06 07:20:00;M1;Ep;\n2024-05-06 14:00:00;M1;Ep;\n",
      e);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  auto row = Cells(lines[0], lines[1], ';');
  // a breakdown of 9 min 30 s in 480 min: availability 470.5 / 480
  EXPECT_EQ(row["aw"], "0:09:30");
  // 470.5 / 480 = 0.98021, printed as 98.02.
  EXPECT_EQ(row["D"], "98.02");
  // 4000 cycles of 6 s are 400 min of the 470 min 30 s of work
  EXPECT_EQ(row["ecp"], "400");
  // 470.5 − 400 = 70.5 minutes, written as 1:10:30.
  EXPECT_EQ(row["mp"], "1:10:30") << "micro stops: the rest of the work";
  EXPECT_EQ(row["W"], "85.02");  // 400 / 470.5

  const BatchRun again = ReadBack(r.out);
  EXPECT_EQ(again.status, 0) << again.err;
  // Lines is applied to the read-back output twice, once for the header and once for the row.
  auto back = Cells(Lines(again.out)[0], Lines(again.out)[1], ';');
  for (const char* name : {"aw", "ecp", "mp", "D", "W", "OEE", "MTTR", "status"})
    EXPECT_EQ(back[name], row[name]) << name;
}

// The unknown state makes the exit status 1 and is named in the error, yet the row for the span is
// still written; the error's row number counts the header as row 1.
TEST(EventsCommand, AnUnknownStateIsAFailedRunWithItsRowsWritten) {
  EventsOptions e;
  e.zone = "Europe/Warsaw";
  const BatchRun r =
      Events("czas;maszyna;stan\n2024-05-06 06:00;M1;Ep\n2024-05-06 07:00;M1;XYZ\n2024-05-06 08:00;M1;Ep\n", e);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("wiersz 3: nieznany stan \"XYZ\""), std::string::npos) << r.err;
  ASSERT_EQ(Lines(r.out).size(), 2u);
  auto row = Cells(Lines(r.out)[0], Lines(r.out)[1], ';');
  // 06:00 to 08:00 is 120 minutes; no machines file is set, so uwagi also carries the note about
  // the cycle time.
  EXPECT_EQ(row["tz"], "120");
  EXPECT_EQ(row["uwagi"],
            "część zmiany 06:00:00–08:00:00 | brak czasu cyklu: cały czas pracy jako efektywny (wykorzystanie 100 %)");
}

// The command as its entry reads it.
BatchRun Command(std::vector<std::string> args, const std::string& sets) {
  // Arguments go through the parsing the entry uses, so bad options surface as a thrown UsageError
  // rather than as a status.
  const CliCommand command = EventsCommand(".png", ".svg");
  const CliArgs a = ParseArguments(command, args, {command});
  std::istringstream in;
  std::ostringstream out, err;
  const CliPainters painters;
  CliContext c{in, out, err, painters, sets, false, false};
  const int status = command.run(a, c);
  return {status, out.str(), err.str()};
}

TEST(EventsCommand, TheEntryTakesTheLogsOptionsAndRefusesBadOnes) {
  TempFolder files;
  const std::string log = files.Write("log.csv", kLog), sets = files / "sets.ini";
  const std::string machines = files.Write("machines.csv", "maszyna;occ;kr\nM1;6;1\nM2;2,5;2\n");
  // The log and machines of the first test, now given through options; --changeover-norm takes
  // minutes.
  const BatchRun r = Command({log, "--zone", "Europe/Warsaw", "--changeover-norm", "15", "--machines", machines,
                              "--pzm", "1", "--group", "maszyna", "--total"},
                             sets);
  EXPECT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 6u) << r.out;  // the header, two shifts, two groups, TOTAL
  auto m1 = Cells(lines[0], lines[1], ';');
  if (m1["maszyna"] != "M1") m1 = Cells(lines[0], lines[2], ';');
  EXPECT_EQ(m1["pzv"], "45");
  EXPECT_EQ(m1["pzm"], "1");
  EXPECT_EQ(m1["ecp"], "320");
  // TOTAL comes last, after the two group rows.
  EXPECT_EQ(lines[5].substr(0, 6), "TOTAL;");

  // Each list fails on one option: an unknown zone, the shift times 14:00,06:00, a local 02:30
  // that Europe/Warsaw skips when its clocks move forward, and a negative norm.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{log, "--zone", "Europe/Nowhere"},
                                              {log, "--shifts", "14:00,06:00"},
                                              {log, "--zone", "Europe/Warsaw", "--until", "2024-03-31 02:30"},
                                              {log, "--changeover-norm", "-5"}})
    EXPECT_THROW(Command(bad, sets), UsageError) << bad[1];
}

}  // namespace
