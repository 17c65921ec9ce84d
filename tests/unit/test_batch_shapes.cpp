// The batch on small tables of tests/fixtures/batch/ with the shapes that
// real exports have and that a batch which starts a row from anything but
// nothing, or bends a cell into range, gets wrong: rows without failures,
// blank cells and missing columns, totals typed under the shifts, values out
// of range, inconsistent rows, grouped thousands, durations as time, dates
// as spreadsheets write them, group values with blanks and numbers, header
// names with symbols or like captions, separator lines and encodings as
// spreadsheets save them. Every
// figure is checked against a computation written here from the
// definitions, not by the batch's or the engine's functions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/batch_fixture.h"

namespace {

std::string Fixture(const std::string& name) { return std::string(OEE_SOURCE_DIR) + "/tests/fixtures/batch/" + name; }

const char* const kInputs[] = {"tz",  "pp",  "pz",    "pzm",   "pzv", "pnp", "aw",
                               "law", "ecp", "count", "braki", "kr",  "occ"};

// The figures of one case from its inputs (minutes and pieces) by the
// definitions: the stops that are no loss make the planned production
// time, the losses the run time; the mode says which part of the
// changeover is a loss.
struct Figures {
  double cop, d, w, j, oee;
  std::string mttr, mtbf;  // empty without a failure
};

std::string Clock(double seconds) {
  const auto s = static_cast<long long>(std::llround(seconds));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

Figures Compute(const std::vector<double>& x) {
  const double tz = x[0], pp = x[1], pz = x[2], pzm = x[3], pzv = x[4], pnp = x[5], aw = x[6], law = x[7], ecp = x[8],
               count = x[9], braki = x[10];
  const double reserve = pp + (pzm == 0 ? pz : pzm == 2 ? pz - pzv : 0);
  const double top = tz - reserve;
  const double run = top - pnp - aw - (pzm == 1 ? pz : pzm == 2 ? pzv : 0);
  Figures f{};
  f.cop = top / tz * 100;
  f.d = run / top * 100;
  f.w = ecp / run * 100;
  f.j = count > 0 ? (count - braki) / count * 100 : NAN;
  f.oee = f.d * f.w * f.j / 10000;
  if (law > 0) {
    f.mttr = Clock(aw * 60 / law);
    f.mtbf = Clock(tz * 60 / law);
  }
  return f;
}

// A row of the output: its kind, the start of its status, the inputs it
// used (none for a refused row), a carried cell it must hold.
struct Want {
  const char* kind;
  const char* status;
  std::vector<double> in;
  const char* column = nullptr;
  const char* value = nullptr;
};

struct Case {
  const char* file;
  std::vector<std::string> args;
  int status;
  std::vector<Want> rows;
  std::vector<const char*> err;  // parts of stderr
};

void CheckRow(const nlohmann::json& o, const Want& w, const std::string& where) {
  ASSERT_EQ(o["kind"], w.kind) << where;
  const std::string status = o["status"];
  EXPECT_EQ(status.rfind(w.status, 0), 0u) << where << ": " << status;
  if (w.column) {
    EXPECT_EQ(o[w.column], w.value) << where;
  }
  if (w.in.empty()) {
    EXPECT_TRUE(o["D"].is_null()) << where;
    return;
  }
  for (size_t k = 0; k < w.in.size(); ++k) {
    if (std::string(w.kind) != "row" && k >= 11) continue;  // kr and occ are not summed
    ASSERT_TRUE(o[kInputs[k]].is_number()) << where << " " << kInputs[k] << " " << o.dump();
    EXPECT_DOUBLE_EQ(o[kInputs[k]].get<double>(), w.in[k]) << where << " " << kInputs[k];
  }
  if (status.rfind("Niespójne", 0) == 0) {
    EXPECT_TRUE(o["D"].is_number()) << where;  // its figures are shown
    return;
  }
  const Figures f = Compute(w.in);
  EXPECT_NEAR(o["COP"].get<double>(), f.cop, 0.006) << where;
  EXPECT_NEAR(o["D"].get<double>(), f.d, 0.006) << where;
  EXPECT_NEAR(o["W"].get<double>(), f.w, 0.006) << where;
  if (!std::isnan(f.j)) {
    EXPECT_NEAR(o["J"].get<double>(), f.j, 0.051) << where;
    EXPECT_NEAR(o["OEE"].get<double>(), f.oee, 0.02) << where;
  }
  if (f.mttr.empty()) {
    EXPECT_TRUE(o["MTTR"].is_null() && o["MTBF"].is_null()) << where << " " << o.dump();
  } else {
    EXPECT_EQ(o["MTTR"], f.mttr) << where;
    EXPECT_EQ(o["MTBF"], f.mtbf) << where;
  }
}

class BatchShapes : public BatchFixture {};

TEST_F(BatchShapes, EachShapeGivesTheFiguresItMeansOrAnHonestRefusal) {
  const std::vector<double> zeroRow = {480, 0, 0, 2, 0, 0, 0, 0, 480, 100, 0, 1, 0};
  const Case cases[] = {
      // no failure is no failure, in a row and in the roll-up
      {"zero_failures.csv",
       {"--total"},
       0,
       {{"row", "ok", zeroRow},
        {"row", "ok", zeroRow},
        {"row", "ok", {480, 0, 0, 2, 0, 0, 60, 1, 420, 100, 0, 1, 0}},
        {"total", "TOTAL", {1440, 0, 0, 2, 0, 0, 60, 1, 1380, 300, 0}}},
       {"pzm pzv kr occ"}},
      // a blank cell and the columns the table lacks are zero, and said
      {"blank_and_missing.csv",
       {},
       0,
       {{"row", "ok", {480, 20, 0, 2, 0, 0, 0, 0, 400, 1000, 0, 1, 0}}},
       {"pz pzm pzv pnp aw law kr occ"}},
      // totals under the shifts, by a word or by their sums, are no shifts
      {"total_rows.csv",
       {"--total"},
       0,
       {{"row", "ok", {480, 0, 0, 2, 0, 0, 0, 0, 400, 1000, 0, 1, 0}},
        {"row", "ok", {480, 0, 0, 2, 0, 0, 0, 0, 380, 900, 0, 1, 0}},
        {"row", "ok", {480, 0, 0, 2, 0, 0, 0, 0, 300, 800, 0, 1, 0}},
        {"row", "ok", {480, 0, 0, 2, 0, 0, 0, 0, 200, 500, 0, 1, 0}},
        {"total", "TOTAL: 4", {1920, 0, 0, 2, 0, 0, 0, 0, 1280, 3200, 0}}},
       {"wiersz 4: wiersz sumy ('Suma')", "wiersz 7: dane równe sumom"}},
      // out of range: refused with the field, the value and the range; a
      // count the engine holds exactly is taken beyond the window's field
      {"out_of_range.csv",
       {"--total"},
       1,
       {{"row", "pp: '-5' poza zakresem 0–35791394", {}},
        {"row", "pzm: '5' poza zakresem 0–2", {}},
        {"row", "kr: '0' poza zakresem 1–2147483647", {}},
        {"row", "occ: '0' poza zakresem 0.01–999999.99", {}},
        {"row", "count: '20000000' poza zakresem 0–16777216", {}},
        {"row", "ok", {480, 0, 0, 2, 0, 0, 0, 0, 400, 12345678, 0, 1, 0.02}},
        {"total", "TOTAL: 1 wiersz", {480, 0, 0, 2, 0, 0, 0, 0, 400, 12345678, 0}}},
       {"wiersz 2, kolumna 3: pp"}},
      // inconsistent rows show their figures, say why, and stay out of TOTAL
      {"inconsistent.csv",
       {"--total"},
       1,
       {{"row",
         "Niespójne dane: suma czasów większa od czasu zamówionego o 00:20:00",
         {480, 100, 0, 2, 0, 0, 0, 0, 400, 1000, 10, 1, 0}},
        {"row",
         "Niespójne dane: braki większe od liczby sztuk o 200",
         {480, 0, 0, 2, 0, 0, 0, 0, 400, 1000, 1200, 1, 0}},
        {"row", "ok", {480, 30, 0, 2, 0, 0, 0, 0, 400, 1000, 10, 1, 0}},
        {"total", "TOTAL: 1 wiersz", {480, 30, 0, 2, 0, 0, 0, 0, 400, 1000, 10}}},
       {"wiersz 2: Niespójne dane"}},
      // thousands grouped with the mark that is not the file's decimal one
      {"thousands_dot.csv",
       {},
       0,
       {{"row", "ok", {480, 0, 0, 2, 0, 0, 0, 0, 400, 11000, 0, 1, 2.5}},
        {"row", "ok", {480, 0, 0, 2, 0, 0, 0, 0, 400, 1200, 0, 1, 2.5}}},
       {}},
      {"thousands_comma.csv", {}, 0, {{"row", "ok", {480, 0, 0, 2, 0, 0, 0, 0, 400, 11000, 0, 1, 0}}}, {}},
      // a file that shows no decimal mark: "11.000" cannot be told
      {"thousands_unknown.csv", {}, 1, {{"row", "count: '11.000': nie wiadomo", {}}}, {"count: '11.000'"}},
      // a row cut off before its last columns
      {"short_row.csv", {}, 1, {{"row", "mniej pól (3) niż w nagłówku (4)", {}}}, {"mniej pól"}},
      // durations as time
      {"clock_durations.csv", {}, 0, {{"row", "ok", {480, 30, 0, 2, 0, 0, 0, 0, 360, 0, 0, 1, 0}}}, {}},
      // a bracketed symbol names its input whatever the words around it; a
      // caption that is none is said with the closest name; a line of units
      {"symbols_and_units.csv",
       {},
       0,
       {{"row", "ok", {480, 0, 0, 2, 0, 0, 60, 0, 0, 1000, 0, 1, 0}}},
       {"\"Number of failures\" nie jest nazwą wejścia; najbliższa nazwa: law",
        "\"of which scrap\" nie jest nazwą wejścia; najbliższa nazwa: braki"}},
      // the separator line as spreadsheets save it again; UTF-16 without its mark
      {"sep_quoted.csv", {}, 0, {{"row", "ok", {480, 0, 0, 2, 0, 0, 0, 0, 400, 1000, 0, 1, 0}}}, {}},
      {"sep_repeated.csv", {}, 0, {{"row", "ok", {480, 0, 0, 2, 0, 0, 0, 0, 400, 1000, 0, 1, 0}}}, {}},
      {"utf16_no_bom.csv", {}, 0, {{"row", "ok", {480, 0, 0, 2, 0, 0, 0, 0, 400, 1000, 0, 1, 0}}}, {}},
      // dates as spreadsheets write them, the column named in another case
      {"dates.csv",
       {"--period", "day", "--date", "data", "--only-groups"},
       0,
       {{"group", "GRUPA", {480, 0, 0, 2, 0, 0, 0, 0, 400, 0, 0}, "Data", "2024-03-04"},
        {"group", "GRUPA", {480, 0, 0, 2, 0, 0, 0, 0, 300, 0, 0}, "Data", "2024-03-05"},
        {"group", "GRUPA", {480, 0, 0, 2, 0, 0, 0, 0, 200, 0, 0}, "Data", "2024-03-06"}},
       {}},
      // a date whose order of day and month is not said is refused with the hint
      {"dates_with_slashes.csv",
       {"--period", "day", "--date", "data"},
       1,
       {{"row", "data: '3/4/2024' nie jest datą", {}, "data", "3/4/2024"}},
       {"--date-format dmy|mdy"}},
      {"dates_with_slashes.csv",
       {"--period", "day", "--date", "data", "--only-groups", "--date-format", "mdy"},
       0,
       {{"group", "GRUPA", {480, 0, 0, 2, 0, 0, 0, 0, 400, 0, 0}, "data", "2024-03-04"}},
       {}},
      // group values without their blanks, numbers by value, Ł after L
      {"natural_groups.csv",
       {"--group", "m", "--only-groups"},
       0,
       {{"group", "GRUPA: L2: 1", {480, 0, 0, 2, 0, 0, 0, 0, 100, 0, 0}, "M", "L2"},
        {"group", "GRUPA: Ł1: 1", {480, 0, 0, 2, 0, 0, 0, 0, 200, 0, 0}, "M", "Ł1"},
        {"group", "GRUPA: M-2: 2", {960, 0, 0, 2, 0, 0, 0, 0, 600, 0, 0}, "M", "M-2"},
        {"group", "GRUPA: M-10: 1", {480, 0, 0, 2, 0, 0, 0, 0, 400, 0, 0}, "M", "M-10"}},
       {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {Fixture(c.file), "--format", "jsonl"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const BatchRun r = Run("", args);
    EXPECT_EQ(r.status, c.status) << c.file << "\n" << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), c.rows.size()) << c.file << "\n" << r.out << r.err;
    for (size_t i = 0; i < lines.size(); ++i)
      CheckRow(nlohmann::json::parse(lines[i]), c.rows[i], std::string(c.file) + " row " + std::to_string(i + 1));
    for (const char* part : c.err) EXPECT_NE(r.err.find(part), std::string::npos) << c.file << "\n" << r.err;
  }
}

// The same rows as CSV: no failure leaves MTTR and MTBF empty, not
// 00:00:00, which reads as a figure.
TEST_F(BatchShapes, NoFailureIsNoTimeInCsv) {
  const BatchRun r = Run("", {Fixture("zero_failures.csv"), "--total"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[1].find(";;ok"), std::string::npos) << lines[1];
  EXPECT_NE(lines[3].find(";01:00:00;08:00:00;ok"), std::string::npos) << lines[3];
  EXPECT_NE(lines[4].find(";01:00:00;24:00:00;TOTAL"), std::string::npos) << lines[4];
}

// Nothing to compute: no report, exit 1 with a message; an output over the
// input file is refused before it is read.
TEST_F(BatchShapes, NoRowOrTheInputAsOutputIsRefused) {
  const std::string pdf = tmp / "okres.pdf";
  for (const std::string& table : {std::string("m;tz\n"), std::string("m;tz\nM1;x\n")}) {
    const BatchRun r = Run(table, {"-", "--report", pdf});
    EXPECT_EQ(r.status, 1) << table;
    EXPECT_NE(r.err.find("raportu ani obrazu nie zapisano"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(pdf));
  }
  const std::string input = tmp.Write("zmiany.csv", "m;tz\nM1;480\n");
  const BatchRun r = Run("", {input, "--out", tmp.path() + "./zmiany.csv"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("to plik wejścia"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(input), "m;tz\nM1;480\n");
}

}  // namespace
