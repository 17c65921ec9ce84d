// The durations that are not fields of the window: maintenance (pm), setting
// up (us) and its part beyond the standard (usv), micro stops (mp) and the two
// technological breaks (pt1, pt2), as "report" and "batch" take them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/cli/calc_cli.h"
#include "tests/support/batch_fixture.h"
#include "tests/support/test_files.h"

namespace {

class SlotInputs : public BatchFixture {
 protected:
  BatchRun Call(std::vector<std::string> args) {
    args.insert(args.end(), {"--sets-file", sets});
    std::ostringstream out, err;
    const int status = RunCommandLine(args, out, err);
    return {status, out.str(), err.str()};
  }
  nlohmann::json ReportJson(std::vector<std::string> args) {
    args.insert(args.begin(), {"report", "--json", "--explain"});
    const BatchRun r = Call(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out);
  }
  static std::string Step(const nlohmann::json& j, const std::string& name, const char* key) {
    for (const auto& s : j["explain"])
      if (s["name"] == name) return s[key];
    return "(no step " + name + ")";
  }
};

// A shift of 480 minutes with 30 of planned stops, 20 of unplanned stops, 10
// of breakdowns and 300 of net run time: Top 450, Td 420 with no setting up.
const std::vector<std::string> kShift = {"--tz",  "480",   "--pp",    "30",   "--pz",    "0",     "--pzv",
                                         "0",     "--pnp", "20",      "--aw", "10",      "--law", "1",
                                         "--ecp", "300",   "--count", "100",  "--braki", "0"};

// Each input against Top, Td, the time of total availability (Tz less
// every stop that is not run time) and the sum of times, worked out by hand
// in minutes from where the engine counts its slot: maintenance is planned
// time; setting up goes where the changeover mode puts changeover; micro
// stops and breaks stay in the run time (as the unaccounted rest does), so
// they change no figure, only the sum.
TEST_F(SlotInputs, ReportCountsEachSlotWhereTheEngineDoes) {
  struct Case {
    std::vector<std::string> args;
    int top, td, total, sum;
    const char* topFormula;
  };
  const Case cases[] = {
      {{"--pzm", "1"}, 450, 420, 420, 360, "Top = Tz - (Tpp)"},
      {{"--pzm", "1", "--pm", "40"}, 410, 380, 380, 400, "Top = Tz - (Tpp + Tpm)"},
      {{"--pzm", "0", "--us", "25"}, 425, 395, 395, 385, "Top = Tz - (Tpp + Tpz + Tus)"},
      {{"--pzm", "1", "--us", "25"}, 450, 395, 395, 385, "Top = Tz - (Tpp)"},
      {{"--pzm", "2", "--us", "25", "--usv", "10"}, 435, 395, 395, 385, "Top = Tz - (Tpp + Tpzn + Tusn)"},
      // beyond the standard without the standard mode: only a part of us
      {{"--pzm", "0", "--us", "25", "--usv", "10"}, 425, 395, 395, 385, "Top = Tz - (Tpp + Tpz + Tus)"},
      {{"--pzm", "1", "--mp", "20"}, 450, 420, 420, 380, "Top = Tz - (Tpp)"},
      {{"--pzm", "1", "--pt1", "15", "--pt2", "5"}, 450, 420, 420, 380, "Top = Tz - (Tpp)"},
      {{"--pzm", "2", "--maintenance", "20", "--setting-time", "30", "--setting-excess", "5", "--micro-stops", "7",
        "--tech-break-1", "8", "--tech-break-2", "9"},
       405,
       370,
       370,
       434,
       "Top = Tz - (Tpp + Tpm + Tpzn + Tusn)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = kShift;
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const nlohmann::json j = ReportJson(args);
    EXPECT_EQ(j["COP"]["Sec"], c.top * 60);
    EXPECT_EQ(j["D"]["Sec"], c.td * 60);
    EXPECT_EQ(j["D"]["total_sec"], c.total * 60);
    EXPECT_EQ(j["W"]["Sec"], 300 * 60);
    EXPECT_NEAR(j["COP"]["Procent"].get<double>(), 100.0 * c.top / 480, 1e-3);
    EXPECT_NEAR(j["D"]["Procent"].get<double>(), 100.0 * c.td / c.top, 1e-3);
    EXPECT_NEAR(j["W"]["Procent"].get<double>(), 100.0 * 300 / c.td, 1e-3);
    const int h = c.sum / 60, m = c.sum % 60;
    const std::string sum = "suma czasów: " + std::string(h < 10 ? "0" : "") + std::to_string(h) + ":" +
                            (m < 10 ? "0" : "") + std::to_string(m) + ":00";
    EXPECT_NE(j["summaryText"].get<std::string>().find(sum), std::string::npos) << j["summaryText"];
    EXPECT_EQ(Step(j, "Czas operacyjny", "formula"), c.topFormula);
  }
}

// The new durations count in the sum against the ordered time.
TEST_F(SlotInputs, TheyCountInTheSumOfTimes) {
  for (const char* input : {"--pm", "--us", "--mp", "--pt1", "--pt2"}) {
    std::vector<std::string> args = kShift;
    args.insert(args.end(), {input, "130"});  // 360 + 130: ten minutes over
    const nlohmann::json j = ReportJson(args);
    EXPECT_NE(
        j["summaryText"].get<std::string>().find("Niespójne dane  suma czasów większa od czasu zamówionego o 00:10:00"),
        std::string::npos)
        << input << ": " << j["summaryText"];
  }
  // the part beyond the standard lies within the setting time
  std::vector<std::string> args = kShift;
  args.insert(args.end(), {"--us", "120", "--usv", "100"});
  EXPECT_EQ(ReportJson(args)["summaryText"].get<std::string>().find("Niespójne"), std::string::npos);
}

// Zero or not given, they leave every output of report as it was; given,
// the text, the JSON and the steps name them.
TEST_F(SlotInputs, ReportNamesThemOnlyWhenNotZero) {
  const std::vector<std::string> zeros = {"--pm", "0", "--us",  "0", "--usv", "0",
                                          "--mp", "0", "--pt1", "0", "--pt2", "0"};
  for (std::vector<std::string> args : {std::vector<std::string>{"report"},
                                        {"report", "--json"},
                                        {"report", "--explain"},
                                        {"report", "--json", "--explain", "--pzm", "0"}}) {
    const BatchRun plain = Call(args);
    args.insert(args.end(), zeros.begin(), zeros.end());
    const BatchRun zero = Call(args);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(zero.out, plain.out);
    EXPECT_EQ(plain.out.find("Tpm"), std::string::npos);
    EXPECT_EQ(plain.out.find("Mikro"), std::string::npos);
  }
  const BatchRun given = Call({"report", "--explain", "--mp", "20", "--pt2", "5", "--us", "10"});
  EXPECT_NE(given.out.find(" occ=2.00 us=10 mp=20 pt2=5\n"), std::string::npos) << given.out;
  EXPECT_NE(given.out.find("Mikro postoje i przerwy technologiczne: "), std::string::npos);
  EXPECT_NE(given.out.find("; Tmp + Tpt2 = 00:20:00 + 00:05:00: 00:25:00\n"), std::string::npos) << given.out;
  EXPECT_NE(given.out.find("Dc = (Tz - (Tpp + Tpz + Tus + Tpnp + Taw)) / Tz"), std::string::npos);
  const nlohmann::json j = ReportJson({"--pt1", "3"});
  EXPECT_EQ(j["inputs"]["pt1"], 3);
  EXPECT_FALSE(j["inputs"].contains("pt2"));
}

// A stored set keeps the window's keys: the durations the window has no
// field for are not stored, and a report of the set starts them from zero.
TEST_F(SlotInputs, StoredSetsKeepTheirKeys) {
  ASSERT_EQ(Call({"store", "A", "--pm", "30", "--mp", "5", "--tz", "470"}).status, 0);
  std::ifstream file(sets);
  std::stringstream text;
  text << file.rdbuf();
  for (const char* key : {"pm=", "us=", "usv=", "mp=", "pt1=", "pt2="})
    EXPECT_EQ(text.str().find(std::string("\n") + key), std::string::npos) << key << "\n" << text.str();
  EXPECT_NE(text.str().find("\ntz=470"), std::string::npos) << text.str();
  const nlohmann::json j = ReportJson({"--set", "A"});
  EXPECT_FALSE(j["inputs"].contains("pm"));
  EXPECT_EQ(j["inputs"]["tz"], 470);
}

// The batch reads them by name, alias, caption or symbol; a row is the
// report of its inputs, and the output carries exactly the columns given.
TEST_F(SlotInputs, BatchReadsTheColumns) {
  const std::string headers[] = {
      "id;tz;pp;pnp;aw;law;ecp;count;pm;us;usv;mp;pt1;pt2",
      "id;tz;pp;pnp;aw;law;ecp;count;Maintenance;Setting time;Setting excess;Micro stops;Tech break 1;Tech break 2",
      "id;tz;pp;pnp;aw;law;ecp;count;Konserwacja [Tpm];Czas ustawiania;[Tuspn];Mikro postoje;Przerwa technologiczna "
      "1;Pauza [Tpt2]",
  };
  const std::string rows = "1;480;30;20;10;1;300;100;40;25;10;20;15;5\n2;480;0;0;0;0;200;50;10;60;30;5;5;5\n";
  const std::vector<std::vector<std::string>> args = {
      {"--tz", "480",  "--pp", "30",   "--pnp", "20",    "--aw", "10",   "--law", "1",     "--ecp", "300",   "--count",
       "100",  "--pm", "40",   "--us", "25",    "--usv", "10",   "--mp", "20",    "--pt1", "15",    "--pt2", "5"},
      {"--tz", "480", "--ecp", "200", "--count", "50", "--law", "0", "--pm",  "10",
       "--us", "60",  "--usv", "30",  "--mp",    "5",  "--pt1", "5", "--pt2", "5"}};
  for (const std::string& header : headers) {
    SCOPED_TRACE(header);
    const BatchRun r = Run(header + "\n" + rows);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0],
              "id;tz;pp;pz;pzm;pzv;pnp;aw;law;ecp;count;braki;kr;occ;pm;us;usv;mp;pt1;pt2;COP;D;W;J;OEE;TEEP;MTTR;MTBF;"
              "status");
    EXPECT_EQ(lines[1], "1;" + Report(args[0], ';') + ";ok");
    EXPECT_EQ(lines[2], "2;" + Report(args[1], ';') + ";ok");
    EXPECT_EQ(r.err.find("pm"), std::string::npos) << r.err;
  }
  // one of them only: its column alone, zero where empty
  const BatchRun one = Run("tz,ecp,mp\n480,300,\n480,300,20\n");
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(Split(Lines(one.out)[0], ',').size(), 13u + 1 + 9);
  EXPECT_NE(Lines(one.out)[1].find(",1,0.0,0,"), std::string::npos) << one.out;
  EXPECT_NE(Lines(one.out)[2].find(",1,0.0,20,"), std::string::npos) << one.out;
}

// A row whose times pass the ordered time, or whose setting up beyond the
// standard passes the setting up, is inconsistent; the TOTAL of rows in
// different modes puts each row's setting up where its own mode counts it.
TEST_F(SlotInputs, BatchChecksAndSumsThem) {
  const BatchRun bad = Run("id;tz;ecp;mp;pt1;us;usv\n1;480;400;50;40;0;0\n2;480;300;0;0;10;20\n");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("Niespójne dane: suma czasów większa od czasu zamówionego o 00:10:00"), std::string::npos)
      << bad.out;
  EXPECT_NE(bad.out.find("Niespójne dane: czas ustawiania ponad normę większy od czasu ustawiania o 00:10:00"),
            std::string::npos)
      << bad.out;

  // 960 minutes; 60 of setting up planned (mode 0), 90 a loss (mode 1):
  // Top 900, Td 810, COP 93.75 %, D 90.00 %
  const BatchRun mixed = Run("id;tz;pzm;us;ecp;pm\n1;480;1;90;300;0\n2;480;0;60;300;0\n", {"--total"});
  EXPECT_EQ(mixed.status, 0) << mixed.err;
  const std::vector<std::string> total = Split(Lines(mixed.out).back(), ';');
  ASSERT_EQ(total.size(), 1u + 13 + 2 + 9) << mixed.out;
  EXPECT_EQ(total[0], "TOTAL");
  EXPECT_EQ(total[4], "");      // pzm: the modes differ
  EXPECT_EQ(total[14], "0");    // pm
  EXPECT_EQ(total[15], "150");  // us
  EXPECT_EQ(total[16], "93.75");
  EXPECT_EQ(total[17], "90.00");

  // one mode: the TOTAL's figures are one report on the summed inputs
  const BatchRun same =
      Run("id;tz;pzm;us;usv;pm;mp;ecp\n1;480;2;90;30;10;5;300\n2;480;2;60;10;20;0;250\n", {"--total"});
  EXPECT_EQ(same.status, 0) << same.err;
  const std::vector<std::string> sums = Split(Lines(same.out).back(), ';');
  const std::vector<std::string> report = Split(Report({"--tz", "960", "--pzm", "2", "--us", "150", "--usv", "40",
                                                        "--pm", "30", "--mp", "5", "--ecp", "550", "--law", "0"},
                                                       ';'),
                                                ';');
  ASSERT_EQ(sums.size(), 1u + 17 + 9) << same.out;
  ASSERT_EQ(report.size(), 17u + 8);
  EXPECT_EQ(std::vector<std::string>(sums.begin() + 14, sums.begin() + 26),
            std::vector<std::string>(report.begin() + 13, report.end()))
      << same.out;
  EXPECT_EQ(sums.back(), "TOTAL: 2 wiersze");
}

}  // namespace
