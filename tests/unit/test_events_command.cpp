// The command "events": a state log's shifts run through the batch's
// pipeline, and its rows read back by the batch to the same figures.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "app/events_source.h"
#include "tests/support/batch_fixture.h"
#include "tests/support/test_files.h"

namespace {

BatchRun Events(const std::string& log, const EventsOptions& e, BatchOptions b = {}) {
  TempFolder home;
  b.setsFile = home / "sets.ini";
  std::istringstream in(log);
  std::ostringstream out, err;
  const int status = RunEventsWith(b, e, in, out, err, {});
  return {status, out.str(), err.str()};
}

// The cells of a CSV line by the header's names.
std::map<std::string, std::string> Cells(const std::string& header, const std::string& line, char sep) {
  const auto names = Split(header, sep), cells = Split(line, sep);
  std::map<std::string, std::string> m;
  for (size_t i = 0; i < names.size() && i < cells.size(); ++i) m[names[i]] = cells[i];
  return m;
}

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
  e.slicing.changeoverNormMs = 15 * 60'000;
  e.machinesFile = files.Write("machines.csv", "maszyna;occ;kr\nM1;6;1\nM2;2,5;2\n");
  const BatchRun r = Events(kLog, e);
  EXPECT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  auto m1 = Cells(lines[0], lines[1], ';');
  if (m1["maszyna"] != "M1") m1 = Cells(lines[0], lines[2], ';');
  EXPECT_EQ(m1["data"], "2024-05-06");
  EXPECT_EQ(m1["zmiana"], "3");
  EXPECT_EQ(m1["tz"], "480");
  EXPECT_EQ(m1["pnp"], "20");
  EXPECT_EQ(m1["aw"], "30");
  EXPECT_EQ(m1["law"], "1");
  EXPECT_EQ(m1["pz"], "60");
  EXPECT_EQ(m1["pzv"], "45");
  EXPECT_EQ(m1["ecp"], "320");  // 3200 cycles of 6 s
  EXPECT_EQ(m1["mp"], "0:50:00");
  EXPECT_EQ(m1["count"], "3200");
  EXPECT_EQ(m1["occ"], "6.0");
  EXPECT_EQ(m1["uwagi"], "");

  // the rows read back by the batch give the same figures
  TempFolder home;
  BatchOptions b;
  b.setsFile = home / "sets.ini";
  std::istringstream in(r.out);
  std::ostringstream again, err;
  EXPECT_EQ(RunBatchWith(b, in, again, err, {}), 0) << err.str();
  const auto back = Lines(again.str());
  ASSERT_EQ(back.size(), 3u);
  for (size_t i = 1; i < 3; ++i) {
    auto first = Cells(lines[0], lines[i], ';');
    auto second = Cells(back[0], back[i], ';');
    for (const char* name : {"tz", "pp", "pz", "pzv", "pnp", "aw", "law", "ecp", "COP", "OEE", "TEEP", "status"})
      EXPECT_EQ(first[name], second[name]) << name << " of row " << i;
  }
}

TEST(EventsCommand, AnUnknownStateIsAFailedRunWithItsRowsWritten) {
  EventsOptions e;
  e.zone = "Europe/Warsaw";
  const BatchRun r =
      Events("czas;maszyna;stan\n2024-05-06 06:00;M1;Ep\n2024-05-06 07:00;M1;XYZ\n2024-05-06 08:00;M1;Ep\n", e);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("wiersz 3: nieznany stan \"XYZ\""), std::string::npos) << r.err;
  ASSERT_EQ(Lines(r.out).size(), 2u);
  auto row = Cells(Lines(r.out)[0], Lines(r.out)[1], ';');
  EXPECT_EQ(row["tz"], "120");
  EXPECT_EQ(row["uwagi"],
            "część zmiany 06:00:00–08:00:00 | brak czasu cyklu: cały czas pracy jako efektywny (wykorzystanie 100 %)");
}

}  // namespace
