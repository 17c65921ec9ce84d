// The batch command run in-process: small tables and what comes out of them,
// random rows against the report path, the roll-up against one report on the
// summed inputs, the two threads, files, options and output failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "app/cli/calc_cli.h"
#include "app/table/calc_batch.h"
#include "tests/support/batch_fixture.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// The names of the columns after the carried ones.
const std::string kOutputNames =
    "tz,pp,pz,pzm,pzv,pnp,aw,law,ecp,count,braki,kr,occ,COP,D,W,J,OEE,TEEP,MTTR,MTBF,status";
std::string WithSeparator(std::string s, char sep) {
  for (char& c : s)
    if (c == ',') c = sep;
  return s;
}

class Batch : public BatchFixture {};

// Separators, quotes, decimal commas, carried columns, empty cells and line
// ends: each small table and all that comes out of it. A row starts from
// nothing: what its cells leave out is zero.
TEST_F(Batch, SmallTables) {
  struct Case {
    const char* name;
    std::string input;
    std::string output;
    int status = 0;
    const char* err = "";
  };
  const std::string zero = Report({}) + ",ok";
  const Case cases[] = {
      {"carried columns keep their order, names in any case", "data,TZ,zmiana\n2024-01-01,,1\n2024-01-02,480,2\n",
       "data,zmiana," + kOutputNames + "\n2024-01-01,1," + zero + "\n2024-01-02,2," + Report({"--tz", "480"}) +
           ",ok\n"},
      {"semicolons with a decimal comma", "maszyna;occ;tz\nM-1;2,5;\n",
       WithSeparator("maszyna," + kOutputNames + "\n", ';') + "M-1;" + Report({"--occ", "2.5"}, ';') + ";ok\n"},
      {"tabs", "a\tkr\nx\t3\n",
       WithSeparator("a," + kOutputNames + "\n", '\t') + "x\t" + Report({"--kr", "3"}, '\t') + "\tok\n"},
      {"quoted cells are quoted again only where they must be",
       "\"uwaga, \"\"ważne\"\"\",\"tz\"\n\"a,b\",\"\"\n\"c\",\n",
       "\"uwaga, \"\"ważne\"\"\"," + kOutputNames + "\n\"a,b\"," + zero + "\nc," + zero + "\n"},
      {"blanks around names and in cells", " tz , pp ,x\n  , ,y\n", "x," + kOutputNames + "\ny," + zero + "\n"},
      {"byte-order mark and CR LF", "\xEF\xBB\xBFtz\r\n480\r\n",
       kOutputNames + "\r\n" + Report({"--tz", "480"}) + ",ok\r\n"},
      // a row cut off is refused, not completed with zeros
      {"fewer cells than the header", "x,tz,pp\ny\n",
       "x," + kOutputNames + "\ny,,,,,,,,,,,,,,,,,,,,,,mniej pól (1) niż w nagłówku (3)\n", 1,
       "wiersz 2, kolumna 2: mniej pól (1) niż w nagłówku (3)"},
      {"header only", "tz,pp\n", kOutputNames + "\n", 1, "tabela nie ma żadnego wiersza zmiany"},
  };
  for (const Case& c : cases) {
    const BatchRun r = Run(c.input);
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
    EXPECT_EQ(r.out, c.output) << c.name;
    if (*c.err)
      EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << "\n" << r.err;
    else
      EXPECT_EQ(ErrBesidesMissing(r.err), "") << c.name;
  }
}

// A value the engine cannot take is refused with the input, the value and
// the range; it is never bent into a field's range.
TEST_F(Batch, ValuesOutOfRangeAreRefused) {
  const BatchRun r =
      Run("tz;pp;pzm;occ;kr;law\n"
          "20000000;-5;9;2,345;0;0\n"
          "1e3;0;1;0,5;1;1\n"
          "600,0;12;1;999999;5;3\n");
  EXPECT_EQ(r.status, 1) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].substr(lines[1].find('"') + 1),
            "pp: '-5' poza zakresem 0–35791394; pzm: '9' poza zakresem 0–2; kr: '0' poza zakresem 1–2147483647\"");
  EXPECT_EQ(lines[2], Report({"--tz", "1000", "--pzm", "1", "--occ", "0.5", "--law", "1"}, ';') + ";ok");
  EXPECT_EQ(
      lines[3],
      Report({"--tz", "600", "--pp", "12", "--pzm", "1", "--occ", "999999", "--kr", "5", "--law", "3"}, ';') + ";ok");
  EXPECT_NE(r.err.find("wiersz 2, kolumna 2: pp: '-5' poza zakresem"), std::string::npos) << r.err;
}

TEST_F(Batch, StartsFromAStoredSet) {
  std::ofstream(sets) << "[b1]\ntz=600\npp=20\npz=40\npzm=1\npzv=5\npnp=30\naw=20\necp=350\ncount=8000\n"
                         "braki=50\nkr=2\nocc=4.5\n";
  const BatchRun r = Run("id,aw\n1,\n2,90\n", {"--set", "B"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "id," + kOutputNames + "\n1," + Report({"--set", "B"}) + ",ok\n2," +
                       Report({"--set", "B", "--aw", "90"}) + ",ok\n");
}

// One object a line: inputs and shares as numbers, times as texts, null
// where there is none, and which kind of row it is.
TEST_F(Batch, JsonLines) {
  const BatchRun r =
      Run("data,tz,law,aw,ecp,status\n\"a\"\"b\",480,2,45,300,x\nc,480,,,300,\n", {"--format", "jsonl", "--total"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u);
  const auto j = nlohmann::ordered_json::parse(lines[0]);
  EXPECT_EQ(j["data"], "a\"b");
  EXPECT_EQ(j["status_2"], "x");  // a carried column named like a result
  EXPECT_EQ(j["status"], "ok");
  EXPECT_EQ(j["kind"], "row");
  EXPECT_EQ(j["tz"], 480);
  EXPECT_EQ(j["occ"], 0.0);
  EXPECT_EQ(j["D"], 90.63);  // 435 of 480 minutes
  EXPECT_EQ(j["MTTR"], "00:22:30");
  EXPECT_EQ(j["MTBF"], "04:00:00");
  EXPECT_EQ(j.size(), 3u + 13u + 8u + 1u);
  const auto none = nlohmann::ordered_json::parse(lines[1]);
  EXPECT_TRUE(none["MTTR"].is_null() && none["MTBF"].is_null()) << lines[1];
  const auto total = nlohmann::ordered_json::parse(lines[2]);
  EXPECT_EQ(total["kind"], "total");
  EXPECT_EQ(total["law"], 2);
  EXPECT_TRUE(total["kr"].is_null() && total["occ"].is_null());
  EXPECT_EQ(total["MTBF"], "08:00:00");
  // the CSV header names the carried column as JSON does
  EXPECT_EQ(Lines(Run("status,tz\nx,1\n").out)[0], "status_2," + kOutputNames);
}

// A bad row is written with its error and named on stderr; the rows after it
// are computed and the roll-up leaves it out.
TEST_F(Batch, BadRowsDoNotStopTheRun) {
  const BatchRun r =
      Run("note,tz,pp\n"
          "a,abc,1\n"
          "b,1.5,2\n"
          "c,480,35,extra\n"
          "d,480,3\"5\n"
          "e,\"480\n"
          "f,480,\n"
          "g,,\n",
          {"--total"});
  EXPECT_EQ(r.status, 1);
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 9u) << r.out;
  const std::string noResults = ",,,,,,,,,";  // eight results, then the status
  EXPECT_EQ(lines[1], "a,abc,1,,,,,,,,,,," + noResults + "tz: 'abc' nie jest liczbą");
  EXPECT_EQ(lines[2], "b,1.5,2,,,,,,,,,,," + noResults + "tz: '1.5' nie jest liczbą całkowitą");
  EXPECT_EQ(lines[3], "c,480,35,,,,,,,,,,," + noResults + "więcej pól (4) niż w nagłówku (3)");
  EXPECT_EQ(lines[4], "d,480,\"3\"\"5\",,,,,,,,,,," + noResults + "cudzysłów w polu bez cudzysłowów");
  EXPECT_EQ(lines[5], "e,\"\"\"480\",,,,,,,,,,,," + noResults + "niezamknięty cudzysłów");
  EXPECT_EQ(lines[6], "f," + Report({"--tz", "480"}) + ",ok");
  EXPECT_EQ(lines[7].substr(0, 4), "g,0,");
  EXPECT_EQ(lines[8].substr(lines[8].rfind(',') + 1), "TOTAL: 2 wiersze");
  for (const char* where :
       {"wiersz 2, kolumna 2: tz: 'abc'", "wiersz 3, kolumna 2: tz: '1.5'", "wiersz 4, kolumna 4: więcej pól",
        "wiersz 5, kolumna 3, znak 8: cudzysłów", "wiersz 6, kolumna 2, znak 3: niezamknięty"})
    EXPECT_NE(r.err.find(where), std::string::npos) << where << "\n" << r.err;
}

// A machine's name pasted into a UTF-8 table from a program that writes
// Windows-1250 is the same machine, and its line is named.
TEST_F(Batch, AWindows1250NameInAUtf8TableIsReadAsSuch) {
  const BatchRun r = Run("maszyna;tz;ecp\nŁódź-1;480;400\n\xA3\xF3\x64\x9F-1;480;300\n", {"--group", "maszyna"});
  EXPECT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[2].rfind("Łódź-1;", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3].rfind("Łódź-1;", 0), 0u) << lines[3];
  EXPECT_NE(lines[3].find("GRUPA: Łódź-1: 2 wiersze"), std::string::npos) << lines[3];
  EXPECT_NE(r.err.find("bajty, które nie są UTF-8, odczytane jako Windows-1250 w wierszach 3\n"), std::string::npos)
      << r.err;
}

TEST_F(Batch, TablesThatCannotBeRead) {
  struct Case {
    std::string input;
    const char* message;
  };
  const Case cases[] = {
      {"", "brak wiersza nagłówka"},
      {"tz,TZ\n1,2\n", "kolumna tz występuje dwa razy"},
      {"a,\"b\n", "nagłówek: niezamknięty cudzysłów"},
  };
  for (const Case& c : cases) {
    const BatchRun r = Run(c.input);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // a stored set that cannot be read starts no row
  const std::string folder = tmp / "folder.ini";
  fs::create_directory(folder);
  const BatchRun fromUnreadableSet = Run("tz\n1\n", {"--set", "A", "--sets-file", folder});
  EXPECT_EQ(fromUnreadableSet.status, 1);
  EXPECT_EQ(fromUnreadableSet.out, "");
  EXPECT_EQ(fromUnreadableSet.err, "oeecalc: batch: nie można odczytać pliku \"" + folder + "\": to jest folder\n");
  const std::string missing = tmp / "missing.csv";
  const BatchRun r = Run("", {missing});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "oeecalc: batch: nie można otworzyć pliku \"" + missing + "\": nie ma takiego pliku ani folderu\n");
}

// Random rows, every cell possibly empty or out of range: each row the
// engine can take is what report --json gives for the same inputs, and is
// "Niespójne dane" exactly when its inputs as used are inconsistent; every
// other row is refused with its range.
TEST_F(Batch, RandomRowsEqualTheReport) {
  std::mt19937 rng(2024);
  const std::vector<std::string> names = {"tz",  "pp",  "pz", "pzm",   "pzv",   "pnp", "aw",
                                          "law", "ecp", "id", "count", "braki", "kr",  "occ"};
  bool outOfRange = false;
  auto value = [&](const std::string& name) -> std::string {
    const unsigned r = rng() % 100;
    if (r < 20) return "";
    if (name == "pzm") {
      const int m = static_cast<int>(rng() % 5) - 1;
      outOfRange = outOfRange || m < 0 || m > 2;
      return std::to_string(m);
    }
    if (name == "occ") return std::to_string(1 + rng() % 5000) + "." + std::to_string(rng() % 1000);
    if (r < 23) {
      outOfRange = true;
      return std::to_string(-1 - static_cast<int>(rng() % 50));
    }
    if (r < 26 && name != "count" && name != "braki") return std::to_string(9999980 + rng() % 20);
    if (name == "count" || name == "braki") return std::to_string(rng() % 30000);
    if (name == "law" || name == "kr") return std::to_string(1 + rng() % 11);
    return std::to_string(rng() % 1500);
  };
  for (const std::string set : {"", "A"}) {
    std::ofstream(sets) << "[b0]\ntz=500\npp=20\npz=40\npzm=1\npzv=5\npnp=30\naw=20\necp=350\ncount=8000\n";
    std::string input;
    for (const std::string& n : names) input += (input.empty() ? "" : ";") + n;
    input += "\n";
    std::vector<std::vector<std::string>> options;
    std::vector<bool> refused;
    for (int i = 0; i < 200; ++i) {
      std::vector<std::string> args;
      if (!set.empty()) args = {"--set", set};
      std::string line;
      outOfRange = false;
      for (const std::string& n : names) {
        std::string v = n == "id" ? std::to_string(i) : value(n);
        if (!v.empty() && n != "id") args.insert(args.end(), {"--" + n, v});
        if (n == "occ") std::replace(v.begin(), v.end(), '.', ',');  // a Polish spreadsheet
        line += (n == names.front() ? "" : ";") + v;
      }
      input += line + "\n";
      options.push_back(args);
      refused.push_back(outOfRange);
    }
    const BatchRun r = Run(input, set.empty() ? std::vector<std::string>{} : std::vector<std::string>{"--set", set});
    EXPECT_EQ(r.status, 1) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), options.size() + 1);
    int inconsistent = 0;
    for (size_t i = 0; i < options.size(); ++i) {
      const std::string& line = lines[i + 1];
      ASSERT_EQ(line.substr(0, line.find(';')), std::to_string(i));
      // the status after the id, 13 inputs and 8 results, quoted when it
      // holds the separator
      size_t statusAt = 0;
      for (int k = 0; k < 22; ++k) statusAt = line.find(';', statusAt) + 1;
      const size_t from = line.find(';') + 1;
      std::string status = line.substr(statusAt);
      if (!status.empty() && status[0] == '"') status = status.substr(1, status.size() - 2);
      if (refused[i]) {
        EXPECT_NE(status.find("poza zakresem"), std::string::npos) << "row " << i << ": " << line;
        continue;
      }
      EXPECT_EQ(line.substr(from, statusAt - 1 - from), Report(options[i], ';')) << "row " << i;
      const auto cells = Split(line.substr(from), ';');  // the inputs as used, in their order
      std::map<std::string, int64_t> in;
      const char* const kOrder[] = {"tz", "pp", "pz", "pzm", "pzv", "pnp", "aw", "law", "ecp", "count", "braki"};
      for (size_t k = 0; k < std::size(kOrder); ++k) in[kOrder[k]] = std::stoll(cells[k]);
      const bool wrong = in["pp"] + in["pz"] + in["pnp"] + in["aw"] + in["ecp"] > in["tz"] ||
                         in["braki"] > in["count"] || (in["pzm"] == 2 && in["pzv"] > in["pz"]);
      inconsistent += wrong;
      EXPECT_EQ(status.rfind("Niespójne dane: ", 0) == 0, wrong) << "row " << i << ": " << line;
      if (!wrong) {
        EXPECT_EQ(status, "ok") << "row " << i;
      }
    }
    EXPECT_GT(inconsistent, 0);
  }
}

// Rows that share the changeover mode roll up into one report on their sums;
// rows of different modes into the beyond-norm mode with each row's loss.
TEST_F(Batch, TotalIsOneReportOnTheSums) {
  std::mt19937 rng(5);
  const char* const kSummed[] = {"tz", "pp", "pz", "pzv", "pnp", "aw", "law", "ecp", "count", "braki"};
  for (const int mode : {0, 1, 2, 99}) {
    std::string input = "tz,pp,pz,pzm,pzv,pnp,aw,law,ecp,count,braki\n";
    std::map<std::string, int64_t> sum;
    int64_t lossPart = 0;
    for (int i = 0; i < 40; ++i) {
      const int m = mode == 99 ? static_cast<int>(rng() % 3) : mode;  // 99: mixed
      // consistent rows: their times within the ordered time, the scrap
      // within the parts, the part beyond the norm within the changeover
      std::map<std::string, int64_t> v = {
          {"tz", 700 + rng() % 500}, {"pp", rng() % 60},     {"pz", rng() % 60},   {"pnp", rng() % 60},
          {"aw", rng() % 90},        {"law", 1 + rng() % 4}, {"ecp", rng() % 400}, {"count", 300 + rng() % 9000},
          {"braki", rng() % 300}};
      v["pzv"] = static_cast<int64_t>(rng() % static_cast<unsigned>(v["pz"] + 1));
      for (const char* n : kSummed) sum[n] += v[n];
      lossPart += m == 1 ? v["pz"] : m == 2 ? v["pzv"] : 0;
      input += std::to_string(v["tz"]) + "," + std::to_string(v["pp"]) + "," + std::to_string(v["pz"]) + "," +
               std::to_string(m) + "," + std::to_string(v["pzv"]) + "," + std::to_string(v["pnp"]) + "," +
               std::to_string(v["aw"]) + "," + std::to_string(v["law"]) + "," + std::to_string(v["ecp"]) + "," +
               std::to_string(v["count"]) + "," + std::to_string(v["braki"]) + "\n";
    }
    const BatchRun r = Run(input, {"--total"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string total = Lines(r.out).back();
    std::vector<std::string> args;
    for (const char* n : kSummed) args.insert(args.end(), {std::string("--") + n, std::to_string(sum[n])});
    args.insert(args.end(), {"--pzm", std::to_string(mode == 99 ? 2 : mode)});
    if (mode == 99) args.insert(args.end(), {"--pzv", std::to_string(lossPart)});
    const auto expected = Split(Report(args), ',');
    const auto got = Split(total, ',');
    ASSERT_EQ(got.size(), 22u) << total;
    for (size_t k = 13; k < 21; ++k) EXPECT_EQ(got[k], expected[k]) << "mode " << mode << ", column " << k;
    EXPECT_EQ(got[0], std::to_string(sum["tz"]));
    EXPECT_EQ(got[3], mode == 99 ? "" : std::to_string(mode));
    EXPECT_EQ(got[11], "");  // kr and occ are not summed
    EXPECT_EQ(got[21], "TOTAL: 40 wierszy");
  }
}

TEST_F(Batch, BothThreadsWriteTheSameInOrder) {
  std::string input = "id;tz;pp;occ\n";
  for (int i = 0; i < 20000; ++i)
    input += std::to_string(i) + ";" + std::to_string(400 + i % 100) + ";" + (i % 7 == 0 ? "x" : "") + ";" +
             std::to_string(1 + i % 9) + "," + std::to_string(i % 100) + "\n";
  std::string outputs[2];
  for (int threads : {1, 2}) {
    BatchOptions o;
    o.threads = threads;
    o.total = true;
    o.setsFile = sets;
    std::istringstream in(input);
    std::ostringstream out, err;
    EXPECT_EQ(RunBatchWith(o, in, out, err, {}), 1);
    outputs[threads - 1] = out.str();
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  const auto lines = Lines(outputs[0]);
  ASSERT_EQ(lines.size(), 20002u);
  EXPECT_EQ(lines[19999].substr(0, 6), "19998;");
  EXPECT_NE(lines.back().find("TOTAL: 17142 wiersze"), std::string::npos) << lines.back();
}

TEST_F(Batch, OutputFiles) {
  const std::string csv = tmp.Write("in.csv", "id,tz\n1,\n2,500\n");
  const BatchRun toStdout = Run("", {csv});
  ASSERT_EQ(toStdout.status, 0) << toStdout.err;
  const std::string out = tmp / "out.csv";
  const BatchRun toFile = Run("", {csv, "--out", out});
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(ReadFile(out), toStdout.out);
  // the output may not replace the input: refused before it is read, the
  // input kept, no temporary file left
  const std::string table = ReadFile(csv);
  const BatchRun over = Run("", {csv, "--out", csv});
  EXPECT_EQ(over.status, 2);
  EXPECT_NE(over.err.find("--out: \"" + csv + "\" to plik wejścia"), std::string::npos) << over.err;
  EXPECT_EQ(ReadFile(csv), table);
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.dir()), fs::directory_iterator()), 2);

  // a link stays a link, and the file it points at gets the rows
  fs::create_symlink(out, tmp / "link.csv");
  ASSERT_EQ(Run("tz\n1\n", {"--out", tmp / "link.csv"}).status, 0);
  EXPECT_TRUE(fs::is_symlink(tmp / "link.csv"));
  EXPECT_EQ(ReadFile(out).substr(0, 3), "tz,");

  const std::string bad = tmp / "missing/out.csv";
  const BatchRun r = Run("tz\n1\n", {"--out", bad});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ErrBesidesMissing(r.err),
            "oeecalc: batch: nie można zapisać pliku \"" + bad + "\": nie ma takiego pliku ani folderu\n");

  // a read-only file is not replaced, not even by root
  const std::string kept = tmp.Write("kept.csv", "old\n");
  fs::permissions(kept, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const BatchRun readOnly = Run("tz\n1\n", {"--out", kept});
  EXPECT_EQ(readOnly.status, 1);
  EXPECT_EQ(ErrBesidesMissing(readOnly.err),
            "oeecalc: batch: nie można zapisać pliku \"" + kept + "\": brak uprawnień\n");
  EXPECT_EQ(ReadFile(kept), "old\n");
}

// A stream that takes nothing.
class FailingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST_F(Batch, FailedWriteOfTheOutputStream) {
  FailingBuffer buffer;
  std::ostream out(&buffer);
  std::istringstream in("tz\n1\n");
  std::ostringstream err;
  EXPECT_EQ(RunCommandLine({"batch", "--sets-file", sets}, in, out, err), 1);
  EXPECT_EQ(ErrBesidesMissing(err.str()), "oeecalc: batch: nie można zapisać wyniku na standardowe wyjście\n");
  std::istringstream help;
  EXPECT_EQ(RunCommandLine({"batch", "--help"}, help, out, err), 1);
}

TEST_F(Batch, CommandLine) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  const Case bad[] = {
      {{"--format", "xml"}, "--format"},
      {{"--bogus"}, "--bogus"},
      {{"--out"}, "--out"},
      {{"a.csv", "b.csv"}, "b.csv"},
      {{"--total=1"}, "--total"},
      {{"--threads", "3"}, "--threads"},
      {{"--set", "C"}, "--set"},
      {{"--picture="}, "--picture"},
      {{"--sets-file", ""}, "--sets-file"},
      {{"--picture", "t.jpg"}, "--picture"},
      {{"--json"}, "--json"},
  };
  for (const Case& c : bad) {
    const BatchRun r = Run("tz\n1\n", c.args);
    EXPECT_EQ(r.status, 2) << c.mentions;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  const BatchRun help = Run("", {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Użycie:\n  oeecalc batch", 0), 0u) << help.out;

  const CliParsed p = ParseCommandLine({"batch", "-", "--out=x.csv", "-format", "jsonl", "--set", "b", "--total"});
  ASSERT_TRUE(p.command) << p.error;
  EXPECT_EQ(p.args.argument->text, "-");
  EXPECT_EQ(p.args.Last("out")->text, "x.csv");
  EXPECT_EQ(p.args.Last("format")->text, "jsonl");
  EXPECT_EQ(p.args.Set(), 1);
  EXPECT_TRUE(p.args.Has("total"));
  EXPECT_TRUE(CommandLinePaints({"batch", "x.csv", "--picture", "t.png"}));
  EXPECT_TRUE(CommandLinePaints({"batch", "x.csv", "--picture", "T.SVG"}));
  EXPECT_FALSE(CommandLinePaints({"batch", "x.csv", "--total"}));
  EXPECT_FALSE(CommandLinePaints({"batch", "x.csv", "--picture", "t.jpg"}));
}

TEST(BatchTexts, RowsAndCycleTimes) {
  EXPECT_EQ(RowsText(1), "1 wiersz");
  EXPECT_EQ(RowsText(3), "3 wiersze");
  EXPECT_EQ(RowsText(12), "12 wierszy");
  EXPECT_EQ(RowsText(22), "22 wiersze");
  EXPECT_EQ(RowsText(115), "115 wierszy");
  for (const auto& [occ, text] : std::vector<std::pair<double, std::string>>{
           {2.0, "2.0"}, {2.35, "2.35"}, {0.1, "0.1"}, {999999, "999999.0"}, {123.05, "123.05"}}) {
    char buf[32];
    EXPECT_EQ(std::string(buf, PutCycleTime(buf, occ)), text);
    EXPECT_EQ(nlohmann::json(occ).dump(), text);  // as report --json prints it
  }
}

}  // namespace
