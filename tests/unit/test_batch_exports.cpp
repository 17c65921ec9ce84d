// The batch command on tables shaped as plants export them: one small file
// of tests/fixtures/batch/ for each shape that used to give wrong figures or
// lose rows without a word, each checked against report on the inputs the
// file means; then faults and sizes: read errors, wide headers, cells that
// are not text, every error of a row, a roll-up over no row, rows that
// arrive one by one through a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>

#include <unistd.h>
#include <csignal>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <tuple>

#include "app/cli/calc_cli.h"
#include "app/table/calc_batch.h"
#include "lib/uPLXL_Strings.h"
#include "tests/support/batch_fixture.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& name) { return std::string(OEE_SOURCE_DIR) + "/tests/fixtures/batch/" + name; }

class BatchExports : public BatchFixture {};

// Each file: the rows it holds, each as its carried cells and the report
// options that compute it; what stderr must say.
TEST_F(BatchExports, FilesAsPlantsExportThem) {
  struct Row {
    std::string carried;  // the carried cells with their separator after them
    std::vector<std::string> report;
  };
  struct Case {
    const char* file;
    char sep;
    std::vector<Row> rows;
    const char* err;  // a part of stderr, or "" for none
  };
  const Case cases[] = {
      // unused rows of separators and blanks are no shifts
      {"blank_rows.csv", ';', {{"1;", {"--tz", "480", "--pp", "30"}}}, ""},
      // the "Macintosh" CSV: lines end with CR alone
      {"cr_line_ends.csv", ';', {{"1;", {"--tz", "480", "--pp", "30"}}, {"2;", {}}}, ""},
      // "Unicode text": UTF-16 LE with its mark, tabs; written as UTF-8
      {"utf16.csv", '\t', {{"M-ż\t", {"--tz", "400", "--pp", "30"}}}, ""},
      // a Polish spreadsheet's CSV in Windows-1250, written as UTF-8
      {"cp1250.csv", ';', {{"Łódź-1;", {"--tz", "400"}}}, "odczytany jako Windows-1250"},
      // the separator named on a first line that is no header
      {"sep_line.csv", ';', {{"", {"--tz", "400", "--pp", "30"}}}, ""},
      // the separator from the whole first record, across a quoted line break
      {"header_line_break.csv", ';', {{"2024-03-04;M-1;", {"--tz", "400"}}}, ""},
      // the window's captions and symbols name inputs; a name with a unit is said
      {"captions.csv", ';', {{"x;", {"--tz", "400", "--pp", "20", "--aw", "5", "--kr", "2"}}}, "\"tz [min]\""},
  };
  for (const Case& c : cases) {
    const BatchRun r = Run("", {Fixture(c.file), "--total"});
    EXPECT_EQ(r.status, 0) << c.file << "\n" << r.err;
    // the rows and the total are the last lines, after a header of one line
    // or more (a quoted line break)
    const auto lines = Lines(r.out);
    ASSERT_GE(lines.size(), c.rows.size() + 2) << c.file << "\n" << r.out;
    const size_t first = lines.size() - c.rows.size() - 1;
    EXPECT_EQ(first, std::string(c.file) == "header_line_break.csv" ? 2u : 1u) << c.file;
    for (size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(lines[first + i], c.rows[i].carried + Report(c.rows[i].report, c.sep) + c.sep + "ok") << c.file;
    EXPECT_NE(lines.back().find("TOTAL: " + RowsText(static_cast<int64_t>(c.rows.size()))), std::string::npos)
        << c.file;
    if (*c.err)
      EXPECT_NE(r.err.find(c.err), std::string::npos) << c.file << "\n" << r.err;
    else
      EXPECT_EQ(ErrBesidesMissing(r.err), "") << c.file;
  }
  // the same Windows-1250 letters as JSON: correct UTF-8
  const BatchRun j = Run("", {Fixture("cp1250.csv"), "--format", "jsonl"});
  EXPECT_EQ(nlohmann::json::parse(j.out)["maszyna"], "Łódź-1");
  // said as the encoding to read, it is not guessed
  const BatchRun said = Run("", {Fixture("cp1250.csv"), "--encoding", "cp1250"});
  EXPECT_EQ(said.status, 0);
  EXPECT_EQ(ErrBesidesMissing(said.err), "");
  EXPECT_EQ(Lines(said.out).at(1).substr(0, 10), "Łódź-1;");
}

TEST_F(BatchExports, ATableWithoutInputsIsRefused) {
  const BatchRun r = Run("", {Fixture("no_inputs.csv")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  for (const char* part : {"żadna kolumna nagłówka nie jest wejściem", "tz pp pz", "[Tpp]"})
    EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
}

// A stream that gives its text, then fails to read.
class FailingAfter : public std::streambuf {
 public:
  explicit FailingAfter(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  int_type underflow() override { throw std::ios_base::failure("read error"); }

 private:
  std::string text_;
};

TEST_F(BatchExports, ReadErrorsAreErrors) {
  std::string table = "id;tz\n";
  for (int i = 0; i < 3000; ++i) table += std::to_string(i) + ";4";  // the last row cut in the middle
  for (const std::string& text : {table, std::string()}) {
    FailingAfter buffer(text);
    std::istream in(&buffer);
    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine({"batch", "--sets-file", sets}, in, out, err), 1);
    EXPECT_EQ(err.str(), "oeecalc: batch: nie można odczytać standardowego wejścia\n") << err.str();
  }
  // a folder as the program's standard input
  const std::string command = std::string(OEECALC_PROGRAM) + " batch --sets-file " + sets + " - < " +
                              tmp.dir().string() + " 2>" + (tmp / "err.txt") + " >/dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
  EXPECT_EQ(ReadFile(tmp / "err.txt"), "oeecalc: batch: nie można odczytać standardowego wejścia: to jest folder\n");
}

// 4,000 carried columns of one name and one more named like a result: every
// JSON key is another, numbered in order.
TEST_F(BatchExports, ManySameNamesAsJsonKeys) {
  std::string header, row;
  for (int i = 0; i < 4000; ++i) header += ",", row += ",";
  header += "status,status_2,tz\n";
  row += "a,b,\n";
  const BatchRun r = Run(header + row, {"--format", "jsonl"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::ordered_json::parse(r.out);
  EXPECT_EQ(j.size(), 4000u + 2 + 13 + 9 + 1);  // and the kind of row
  // the first 3,999 numbered from 2, the last one keeps its name
  EXPECT_EQ(j.begin().key(), "_2");
  EXPECT_EQ(std::next(j.begin()).key(), "_3");
  EXPECT_EQ(j["_4000"], "");
  EXPECT_EQ(std::next(j.begin(), 3999).key(), "");
  EXPECT_EQ(j["status_3"], "a");  // status_2 is a carried name of its own
  EXPECT_EQ(j["status_2"], "b");
  EXPECT_EQ(j["status"], "ok");
}

// Cells that hold a NUL or a line break are quoted in messages on one line;
// a byte that is not UTF-8 in UTF-8 text is read as Windows-1250 (0xFF: "˙")
// and its line named; what is written is valid UTF-8.
TEST_F(BatchExports, MessagesQuoteCellsSafely) {
  const std::string bad = std::string("\"1\xFF\x00\n2\"", 7);
  const BatchRun r = Run("id;tz;pp\nó\xFF;" + bad + ";x y\n", {"--encoding", "utf-8"});
  EXPECT_EQ(r.status, 1);
  const std::string status = "tz: '1˙\\x00\\n2' nie jest liczbą; pp: 'x y' nie jest liczbą";
  EXPECT_NE(r.out.find(";\"" + status + "\"\n"), std::string::npos) << r.out;  // quoted for its ";"
  EXPECT_EQ(r.out.find("\n1"), std::string::npos);
  EXPECT_EQ(r.out.substr(r.out.find('\n') + 1, 5), "ó˙;");
  EXPECT_EQ(
      ErrBesidesMissing(r.err),
      "oeecalc: batch: standardowe wejście, wiersz 2, kolumna 2: tz: '1˙\\x00\\n2' nie jest "
      "liczbą; kolumna 3: pp: 'x y' nie jest liczbą\n"
      "oeecalc: batch: standardowe wejście: bajty, które nie są UTF-8, odczytane jako Windows-1250 w wierszach 2\n"
      "oeecalc: batch: standardowe wejście: żaden wiersz nie został obliczony\n");
  EXPECT_EQ(SanitizeUtf8(r.err), r.err);
  EXPECT_EQ(SanitizeUtf8(r.out), r.out);
}

TEST_F(BatchExports, ATotalOverNoRowShowsNoFigures) {
  const BatchRun r = Run("id;tz\n1;x\n", {"--total"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Lines(r.out).back(), "TOTAL;;;;;;;;;;;;;;;;;;;;;;TOTAL: żaden wiersz nie został obliczony");
}

TEST_F(BatchExports, SummaryLine) {
  const BatchRun r = Run("id;tz\n1;\n;\n2;x\n3;400\n", {"--summary"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("oeecalc: batch: standardowe wejście: wczytano 4 wiersze: obliczono 2, pominięto pustych 1 i "
                       "sum 0, błędnych 1 (w tym niespójnych 0); czas "),
            std::string::npos)
      << r.err;
}

// A producer that writes a row and waits: its result comes back before the
// next row is written, on one thread and on two.
TEST_F(BatchExports, RowsThroughAPipeComeBackOneByOne) {
  for (const char* threads : {"1", "2"}) {
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::dup2(toChild[0], 0);
      ::dup2(fromChild[1], 1);
      ::close(toChild[1]);
      ::close(fromChild[0]);
      ::execl(OEECALC_PROGRAM, OEECALC_PROGRAM, "batch", "--sets-file", sets.c_str(), "--threads", threads,
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    std::string got;
    // waits up to 20 s for the lines that are due; never for more
    auto readLines = [&](size_t lines) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (static_cast<size_t>(std::count(got.begin(), got.end(), '\n')) < lines &&
             std::chrono::steady_clock::now() < until) {
        pollfd p{fromChild[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(fromChild[0], buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
      }
      return static_cast<size_t>(std::count(got.begin(), got.end(), '\n'));
    };
    auto write = [&](const std::string& s) {
      ASSERT_EQ(::write(toChild[1], s.data(), s.size()), static_cast<ssize_t>(s.size()));
    };
    write("id;tz\n1;400\n");
    EXPECT_EQ(readLines(2), 2u) << threads << ": " << got;
    write("2;410\n;\n");  // an empty row last, skipped
    EXPECT_EQ(readLines(3), 3u) << threads << ": " << got;
    ::close(toChild[1]);
    readLines(4);
    ::close(fromChild[0]);
    // the command ends by itself, within 20 s
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << threads << ": the command did not end";
        break;
      }
      ::usleep(10000);
    }
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Lines(got).size(), 3u);
  }
}

TEST_F(BatchExports, GroupedThousands) {
  const BatchRun r =
      Run("tz;count;braki\n480;11 469;1\xC2\xA0"
          "200\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out).at(1), Report({"--tz", "480", "--count", "11469", "--braki", "1200"}, ';') + ";ok");
}

}  // namespace

namespace {

TEST(BatchPeriods, DatesAndTheirPeriods) {
  struct D {
    const char* text;
    const char* day;
    const char* week;
    const char* month;
  };
  const D dates[] = {
      {"2024-03-04", "2024-03-04", "2024-W10", "2024-03"},
      {"04.03.2024", "2024-03-04", "2024-W10", "2024-03"},
      {" 2024-03-10 06:00 ", "2024-03-10", "2024-W10", "2024-03"},
      {"2024-03-11T00:00:00", "2024-03-11", "2024-W11", "2024-03"},
      {"31.12.2015", "2015-12-31", "2015-W53", "2015-12"},
      {"2016-01-03", "2016-01-03", "2015-W53", "2016-01"},
      {"2016-01-04", "2016-01-04", "2016-W01", "2016-01"},
      {"2024-12-30", "2024-12-30", "2025-W01", "2024-12"},
      {"2021-01-03", "2021-01-03", "2020-W53", "2021-01"},
      {"29.02.2024", "2024-02-29", "2024-W09", "2024-02"},
      // as spreadsheets also write them: slashes, no leading zeros, a serial number
      {"2024/03/04", "2024-03-04", "2024-W10", "2024-03"},
      {"4.3.2024 6:00", "2024-03-04", "2024-W10", "2024-03"},
      {"45355", "2024-03-04", "2024-W10", "2024-03"},
      {"1", "1899-12-31", "1899-W52", "1899-12"},
  };
  for (const D& d : dates) {
    int y = 0, m = 0, day = 0;
    ASSERT_TRUE(ParseBatchDate(d.text, y, m, day)) << d.text;
    EXPECT_EQ(PeriodLabel(BatchPeriod::Day, y, m, day), d.day);
    EXPECT_EQ(PeriodLabel(BatchPeriod::Week, y, m, day), d.week) << d.text;
    EXPECT_EQ(PeriodLabel(BatchPeriod::Month, y, m, day), d.month);
    EXPECT_EQ(PeriodLabel(BatchPeriod::Year, y, m, day), std::string(d.day).substr(0, 4));
  }
  for (const char* bad : {"", "2024-02-30", "29.02.2023", "2024-13-01", "3/4/2024", "2024-03.04", "2024-03-04x", "abc",
                          "0", "2958466", "45355.5"}) {
    int y = 0, m = 0, d = 0;
    EXPECT_FALSE(ParseBatchDate(bad, y, m, d)) << bad;
  }
  // "3/4/2024" in the order said
  for (const auto& [order, month, day] :
       {std::tuple{DateOrder::DayFirst, 4, 3}, std::tuple{DateOrder::MonthFirst, 3, 4}}) {
    int y = 0, m = 0, d = 0;
    ASSERT_TRUE(ParseBatchDate("3/4/2024 06:00", y, m, d, order));
    EXPECT_EQ(std::tuple(y, m, d), std::tuple(2024, month, day));
    EXPECT_FALSE(ParseBatchDate("13/13/2024", y, m, d, order));
  }
}

// Every group row is one computation on its group's summed inputs; rows of
// a date that cannot be read are errors and in no group.
TEST_F(BatchExports, GroupsByMachineAndWeek) {
  std::mt19937 rng(3);
  const char* const kSummed[] = {"tz", "pp", "pz", "pzv", "pnp", "aw", "law", "ecp", "count", "braki"};
  const std::pair<const char*, const char*> kDates[] = {{"2015-12-31", "2015-W53"},
                                                        {"03.01.2016", "2015-W53"},
                                                        {"2016-01-04 06:00", "2016-W01"},
                                                        {"2016-01-10", "2016-W01"}};
  std::string input = "data;maszyna;uwagi;tz;pp;pz;pzm;pzv;pnp;aw;law;ecp;count;braki\n";
  std::map<std::pair<std::string, std::string>, std::map<std::string, int64_t>> sums;
  std::vector<std::pair<std::string, std::string>> firstSeen;
  for (int i = 0; i < 120; ++i) {
    const std::string machine = "M-" + std::to_string(1 + rng() % 3);
    const auto& [date, week] = kDates[rng() % 4];
    // consistent rows, which every roll-up takes
    std::map<std::string, int64_t> v = {
        {"tz", 700 + rng() % 500}, {"pp", rng() % 60},     {"pz", rng() % 60},   {"pnp", rng() % 60},
        {"aw", rng() % 90},        {"law", 1 + rng() % 4}, {"ecp", rng() % 400}, {"count", 300 + rng() % 9000},
        {"braki", rng() % 300}};
    v["pzv"] = static_cast<int64_t>(rng() % static_cast<unsigned>(v["pz"] + 1));
    const bool badDate = i % 17 == 5;
    input += (badDate ? std::string("2016-02-30") : std::string(date)) + ";" + machine + ";x";
    for (const char* n : kSummed) {
      input += ";" + std::to_string(v[n]);
      if (std::string(n) == "pz") input += ";2";
    }
    input += "\n";
    if (badDate) continue;
    const std::pair<std::string, std::string> key{machine, week};
    if (!sums.count(key)) firstSeen.push_back(key);
    for (const char* n : kSummed) sums[key][n] += v[n];
    sums[key]["rows"] += 1;
  }
  for (const bool inputOrder : {false, true}) {
    std::vector<std::string> args = {"--group", "maszyna", "--period", "week", "--date", "data", "--only-groups"};
    if (inputOrder) args.insert(args.end(), {"--group-order", "input"});
    const BatchRun r = Run(input, args);
    EXPECT_EQ(r.status, 1);  // the bad dates
    EXPECT_NE(r.err.find("kolumna 1: data: '2016-02-30' nie jest datą"), std::string::npos) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), sums.size() + 1) << r.out;
    std::vector<std::pair<std::string, std::string>> order = firstSeen;
    if (!inputOrder) std::sort(order.begin(), order.end());
    for (size_t g = 0; g < order.size(); ++g) {
      const auto& [machine, week] = order[g];
      auto& s = sums[{machine, week}];
      std::vector<std::string> report;
      for (const char* n : kSummed) report.insert(report.end(), {std::string("--") + n, std::to_string(s[n])});
      report.insert(report.end(), {"--pzm", "2"});
      // the inputs as summed (kr and occ empty), then the results of report
      std::istringstream fields(Report(report, ';'));
      std::string expected = week + ";" + machine + ";";
      int k = 0;
      for (std::string f; std::getline(fields, f, ';'); ++k) expected += ";" + (k == 11 || k == 12 ? "" : f);
      expected += ";GRUPA: " + machine + ", " + week + ": " + RowsText(s["rows"]);
      EXPECT_EQ(lines[g + 1], expected);
    }
  }
}

// More distinct groups than --max-groups stop the batch with a message, and
// the file asked for is not written; as many as the limit are computed.
TEST_F(BatchExports, GroupsAboveTheLimitStopTheBatch) {
  const std::string input = "maszyna;tz;ecp\nM-1;480;400\nM-2;480;300\nM-1;480;200\nM-3;480;100\n";
  const std::string out = tmp / "groups.csv";
  const BatchRun refused = Run(input, {"--group", "maszyna", "--max-groups", "2", "--out", out});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("więcej niż 2 grup"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("--max-groups"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(out));
  const BatchRun taken = Run(input, {"--group", "maszyna", "--max-groups", "3", "--only-groups"});
  EXPECT_EQ(taken.status, 0) << taken.err;
  EXPECT_EQ(Lines(taken.out).size(), 4u) << taken.out;
  EXPECT_EQ(Run(input, {"--group", "maszyna", "--max-groups", "0"}).status, 2);
}

}  // namespace

namespace {

// A file that may be written in a folder that takes no temporary file is
// written in place, and said so; not when it is also the input. Run as
// another user when the test runs as root, whom permissions do not stop.
TEST_F(BatchExports, WritesInPlaceInAReadOnlyFolder) {
  const fs::path folder = tmp / "ro";
  fs::create_directory(folder);
  const std::string in = tmp.Write("in.csv", "tz\n480\n");
  std::ofstream(folder / "out.csv") << std::string(500, 'x') << "\n";
  std::ofstream(folder / "in.csv") << "tz\n480\n";
  for (const char* f : {"out.csv", "in.csv"})
    fs::permissions(folder / f,
                    fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
  const auto readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec;
  fs::permissions(tmp.dir(), readable);
  fs::permissions(in, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(folder, ::geteuid() == 0 ? readable : fs::perms::owner_read | fs::perms::owner_exec);
  const std::string as = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  auto run = [&](const std::string& input, const std::string& out) {
    const std::string command = as + OEECALC_PROGRAM + " batch --sets-file " + (tmp / "none.ini") + " " + input +
                                " --out " + out + " 2>" + (tmp / "err.txt");
    return WEXITSTATUS(std::system(command.c_str()));
  };
  EXPECT_EQ(run(in, folder / "out.csv"), 0);
  EXPECT_EQ(ReadFile(folder / "out.csv"), Run("tz\n480\n").out);
  EXPECT_EQ(ErrBesidesMissing(ReadFile(tmp / "err.txt")),
            "oeecalc: batch: " + (folder / "out.csv").string() +
                ": folder nie przyjmuje pliku tymczasowego, plik zapisany w miejscu\n");
  // the input as its own output is refused before it is read
  EXPECT_EQ(run(folder / "in.csv", folder / "in.csv"), 2);
  EXPECT_EQ(ReadFile(folder / "in.csv"), "tz\n480\n");
  EXPECT_NE(ReadFile(tmp / "err.txt").find("to plik wejścia"), std::string::npos) << ReadFile(tmp / "err.txt");
  fs::permissions(folder, fs::perms::owner_all);
}

}  // namespace
