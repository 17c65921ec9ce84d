// The texts the command line prints, pinned whole: the plain report of one
// case, the plain comparison of the two stored sets, and the limit on the
// bad rows the batch names on standard error. Each is run as a user runs the
// program, with a parameter file of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/test_files.h"

namespace {

// Two stored sets; B changes the changeover mode, the cavity count and the
// cycle time as well.
const char* const kTwoSets =
    "[b0]\ntz=480\npp=30\npz=25\npzm=2\npzv=10\npnp=15\naw=40\nlaw=2\necp=320\ncount=9300\nbraki=120\nkr=1\nocc=2\n"
    "[b1]\ntz=600\npp=60\npz=40\npzm=1\npzv=15\npnp=20\naw=75\nlaw=3\necp=250\ncount=7200\nbraki=95\nkr=2\nocc=3.5\n";

class CliOutputs : public ::testing::Test {
 protected:
  ProgramRun Run(std::vector<std::string> args) {
    args.insert(args.end(), {"--sets-file", sets});
    return RunProgram(OEECALC_PROGRAM, args, {{"QT_QPA_PLATFORM", "offscreen"}});
  }

  TempFolder tmp;
  std::string sets = tmp / "sets.ini";  // missing unless a test writes it
};

TEST_F(CliOutputs, ReportOfTheDesignValues) {
  const ProgramRun r = Run({"report"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "Dane: tz=480 pp=35 pz=30 pzm=2 pzv=15 pnp=10 aw=45 law=2 ecp=300 count=9000 braki=200 kr=1 occ=2.00\n"
            "suma czasów: 07:00:00     czas nierozliczony ( czas zamówiony - suma ): 01:00:00\n"
            "\n"
            "\n"
            "Czas zamówiony:   Tz = 08:00:00\n"
            "Czas operacyjny:  89.58%   Top = 07:10:00   Rezerwa (Tz - Top) = 00:50:00\n"
            "                  Top = Tz - Tpp [00:35:00]  - Tpzn [00:15:00]\n"
            "Dostępność:       83.72%   Td = 06:00:00   Strata (Top - Td) = 01:10:00\n"
            "                  Td = Top - Tpnp [00:10:00]  - Taw [00:45:00]  - Tpzpn [00:15:00] \n"
            "Wykorzystanie:    83.33%   Tw = 05:00:00   Strata (Td - Tw) = 01:00:00\n"
            "Jakość:           97.78%   Produkt brutto = 9 000   Braki = 200\n"
            "OEE:              68.22%\n"
            "TEEP:             61.11%\n"
            "MTTR - średni czas awarii:             00:22:30\n"
            "MTBF - średni czas pomiędzy awariami:  04:00:00\n");
}

// A stored set, inputs over it (a failure count below its range is raised to
// 1) and the conversion to the product count.
TEST_F(CliOutputs, ReportOfAStoredSetWithInputsAndAConversion) {
  tmp.Write("sets.ini", kTwoSets);
  const ProgramRun r = Run({"report", "--set", "B", "--aw", "30", "--law", "0", "--convert", "count"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "Dane: tz=600 pp=60 pz=40 pzm=1 pzv=15 pnp=20 aw=30 law=1 ecp=250 count=8571 braki=95 kr=2 occ=3.50\n"
            "suma czasów: 06:40:00     czas nierozliczony ( czas zamówiony - suma ): 03:20:00\n"
            "\n"
            "\n"
            "Czas zamówiony:   Tz = 10:00:00\n"
            "Czas operacyjny:  90.00%   Top = 09:00:00   Rezerwa (Tz - Top) = 01:00:00\n"
            "                  Top = Tz - Tpp [01:00:00] \n"
            "Dostępność:       83.33%   Td = 07:30:00   Strata (Top - Td) = 01:30:00\n"
            "                  Td = Top - Tpnp [00:20:00]  - Taw [00:30:00]  - Tpz [00:40:00] \n"
            "Wykorzystanie:    55.56%   Tw = 04:10:00   Strata (Td - Tw) = 03:20:00\n"
            "Jakość:           98.89%   Produkt brutto = 8 571   Braki = 95\n"
            "OEE:              45.78%\n"
            "TEEP:             41.20%\n"
            "MTTR - średni czas awarii:             00:30:00\n"
            "MTBF - średni czas pomiędzy awariami:  10:00:00\n");
}

// The comparison computes each stored set without its failure count, so
// MTTR and MTBF read zero there, whatever "law" the set holds.
TEST_F(CliOutputs, SetsOfAStoredFile) {
  tmp.Write("sets.ini", kTwoSets);
  const ProgramRun r = Run({"sets"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "Dane - zestaw A\n"
            "Czas zamówiony:   Tz = 08:00:00\n"
            "Czas operacyjny:  90.63%   Top = 07:15:00   Rezerwa (Tz - Top) = 00:45:00\n"
            "                  Top = Tz - Tpp [00:30:00]  - Tpzn [00:15:00]\n"
            "Dostępność:       85.06%   Td = 06:10:00   Strata (Top - Td) = 01:05:00\n"
            "                  Td = Top - Tpnp [00:15:00]  - Taw [00:40:00]  - Tpzpn [00:10:00] \n"
            "Wykorzystanie:    86.49%   Tw = 05:20:00   Strata (Td - Tw) = 00:50:00\n"
            "Jakość:           98.71%   Produkt brutto = 9 300   Braki = 120\n"
            "OEE:              72.61%\n"
            "TEEP:             65.81%\n"
            "MTTR - średni czas awarii:             00:00:00\n"
            "MTBF - średni czas pomiędzy awariami:  00:00:00\n"
            "\n"
            "Dane - zestaw B\n"
            "Czas zamówiony:   Tz = 10:00:00\n"
            "Czas operacyjny:  90.00%   Top = 09:00:00   Rezerwa (Tz - Top) = 01:00:00\n"
            "                  Top = Tz - Tpp [01:00:00] \n"
            "Dostępność:       75.00%   Td = 06:45:00   Strata (Top - Td) = 02:15:00\n"
            "                  Td = Top - Tpnp [00:20:00]  - Taw [01:15:00]  - Tpz [00:40:00] \n"
            "Wykorzystanie:    61.73%   Tw = 04:10:00   Strata (Td - Tw) = 02:35:00\n"
            "Jakość:           98.68%   Produkt brutto = 7 200   Braki = 95\n"
            "OEE:              45.69%\n"
            "TEEP:             41.12%\n"
            "MTTR - średni czas awarii:             00:00:00\n"
            "MTBF - średni czas pomiędzy awariami:  00:00:00\n");
}

// The batch names at most the first 1000 bad rows, in order, then how many
// there were in all; the good rows between them are still computed.
TEST_F(CliOutputs, BatchNamesTheFirstThousandBadRows) {
  struct Case {
    int badRows;
    bool countLine;
  };
  for (const Case c : {Case{999, false}, Case{1000, false}, Case{1001, true}, Case{2345, true}}) {
    SCOPED_TRACE(c.badRows);
    // every odd data row is bad, every even one good
    const int rows = 2 * c.badRows - 1;
    std::string table = "id;tz\n";
    for (int i = 1; i <= rows; ++i)
      table += std::to_string(i) + (i % 2 ? ";x" + std::to_string(i) : std::string(";400")) + "\n";
    const std::string csv = tmp.Write("shifts.csv", table);
    const std::string out = tmp / "out.csv";
    const ProgramRun r = Run({"batch", csv, "--out", out});
    EXPECT_EQ(r.status, 1);

    std::string expected;
    for (int n = 0, i = 1; n < std::min(c.badRows, 1000); ++n, i += 2)
      expected += "oeecalc: batch: " + csv + ", wiersz " + std::to_string(i + 1) + ", kolumna 2: tz: 'x" +
                  std::to_string(i) + "' nie jest liczbą\n";
    if (c.countLine)
      expected += "oeecalc: batch: błędnych wierszy: " + std::to_string(c.badRows) + " (pokazano pierwsze 1000)\n";
    // after the line that names the inputs the table lacks
    const std::string missing = "oeecalc: batch: " + csv + ": tabela nie ma kolumn ";
    ASSERT_EQ(r.err.rfind(missing, 0), 0u) << r.err.substr(0, 200);
    EXPECT_EQ(r.err.substr(r.err.find('\n') + 1), expected);

    // the header and every row, the good ones computed
    const std::string written = ReadFile(out);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), rows + 1);
    EXPECT_NE(written.find("\n2;400;0;0;2;0;0;0;0;0;0;0;1;0.0;100.00;100.00;00.00;100.00;0.00;0.00;;;ok\n"),
              std::string::npos);
  }
}

}  // namespace
