// "batch --report" as the manager reads it: the heading (title, dates,
// counts in their plural forms), the groups worst first with the gap to the
// target and the share of the lost time, the partial periods marked, the
// groups over the whole period and the shifts compared, each figure read
// back with pdftotext and held against the batch's own rows.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "tests/support/painting_commands.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_output.h"

namespace {

std::vector<std::string> Fields(const std::string& line, char separator) {
  std::vector<std::string> f;
  std::string cell;
  for (char c : line) {
    if (c == separator)
      f.push_back(std::exchange(cell, {}));
    else
      cell.push_back(c);
  }
  f.push_back(cell);
  return f;
}

// Three lines, two shifts, from Thursday 2024-03-07 to Sunday 2024-03-24:
// week 10 has four days of the eighteen, weeks 11 and 12 seven each.
std::string Shifts() {
  std::ostringstream f;
  f << "data,linia,zmiana,tz,pp,pz,pzm,pnp,aw,law,ecp,count,braki,occ\n";
  for (int day = 7; day <= 24; ++day)
    for (int line = 1; line <= 3; ++line)
      for (int shift = 1; shift <= 2; ++shift) {
        const int aw = (day * 7 + line * 13 + shift * 5) % 50, pnp = (day * 3 + line * 11) % 30;
        const int ecp = 480 - 30 - 20 - aw - pnp - 10 * line - 5 * shift;
        f << "2024-03-" << (day < 10 ? "0" : "") << day << ",L" << line << "," << shift << ",480,30,20,1," << pnp << ","
          << aw << "," << (aw > 0) << "," << ecp << "," << ecp * 30 << "," << (day + line) % 40 << ",2\n";
      }
  return f.str();
}

// The rows of a group table on the page: the cells after the name, by name.
// A name stands at the start of its line, followed by blanks or " *".
std::map<std::string, std::vector<std::string>> TableRows(const std::string& text, const std::string& from,
                                                          const std::string& to) {
  std::map<std::string, std::vector<std::string>> rows;
  const size_t begin = text.find(from), end = text.find(to, begin);
  std::istringstream lines(text.substr(begin, end - begin));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> cells;
    for (std::string w; words >> w;) cells.push_back(w);
    // a group's name: "L1," "2024-W10" or "L1" or "2"; then the figures
    size_t k = 0;
    std::string name;
    while (k < cells.size() && (name.empty() || name.back() == ',')) name += (name.empty() ? "" : " ") + cells[k++];
    if (k < cells.size() && cells[k] == "*") name += " *", ++k;
    if (cells.size() - k >= 8 && std::isdigit(static_cast<unsigned char>(cells[k][0])))
      rows[name] = std::vector<std::string>(cells.begin() + static_cast<long>(k), cells.end());
  }
  return rows;
}

class PeriodRanking : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(csv) << Shifts(); }
  int Call(std::vector<std::string> args, std::string* out = nullptr) {
    return RunPainting(std::move(args), tmp / "sets.ini", err, out);
  }
  // The group rows the batch writes: by their values joined with ", "
  // (period last), their cells by column name.
  std::map<std::string, std::map<std::string, std::string>> BatchRows(const std::vector<std::string>& grouping) {
    std::vector<std::string> args{"batch", csv, "--only-groups"};
    args.insert(args.end(), grouping.begin(), grouping.end());
    std::string out;
    EXPECT_EQ(Call(args, &out), 0) << err.str();
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    const std::vector<std::string> header = Fields(line, ',');
    std::map<std::string, std::map<std::string, std::string>> rows;
    while (std::getline(lines, line)) {
      const std::vector<std::string> f = Fields(line, ',');
      std::map<std::string, std::string> cells;
      for (size_t k = 0; k < header.size() && k < f.size(); ++k) cells[header[k]] = f[k];
      std::string name;
      for (const char* c : {"linia", "zmiana", "data"})
        if (!cells[c].empty() && std::find(grouping.begin(), grouping.end(), c) != grouping.end())
          name += (name.empty() ? "" : ", ") + cells[c];
      if (cells["data"].find("-W") != std::string::npos && name.find(cells["data"]) == std::string::npos)
        name += ", " + cells["data"];
      rows[name] = cells;
    }
    return rows;
  }
  // numeric: the C library's LC_NUMERIC while the report is made, as a
  // user's environment may set it
  std::string Report(std::vector<std::string> options, const char* numeric = "C") {
    std::vector<std::string> args{"batch", csv, "--report", pdf};
    args.insert(args.end(), options.begin(), options.end());
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, numeric);
    EXPECT_EQ(Call(args), 0) << err.str();
    std::setlocale(LC_NUMERIC, saved.c_str());
    return Tool("pdftotext -layout '" + pdf + "' -");
  }
  // A figure of the page, with its decimal comma.
  static double Number(std::string s) {
    std::replace(s.begin(), s.end(), ',', '.');
    return std::stod(s);
  }
  static std::string Comma(std::string s) {
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
  }
  TempFolder tmp;
  const std::string csv = tmp / "zmiany.csv";
  const std::string pdf = tmp / "okres.pdf";
  std::ostringstream err;
};

}  // namespace

// The heading: the title (also the document's), the dates the rows cover,
// the grouping and the counts, a count with its noun in the right form.
TEST_F(PeriodRanking, HeadingSaysTitleDatesGroupingAndCounts) {
  const std::string text = Report({"--group", "linia", "--period", "week", "--date", "data", "--title", "Tłocznia"});
  EXPECT_NE(text.find("Tłocznia"), std::string::npos) << text;
  EXPECT_NE(Tool("pdfinfo '" + pdf + "'").find("Title:           Tłocznia\n"), std::string::npos);
  EXPECT_NE(text.find("okres 2024-03-07 – 2024-03-24; grupy: linia; okres: tydzień (data)"), std::string::npos) << text;
  EXPECT_NE(text.find("108 zmian wczytanych: obliczone 108, odrzucone 0, pominięte wiersze sum 0"), std::string::npos)
      << text;
  // without a date column: the file; 2–4 and 22–24 take the second form
  for (const auto& [rows, said] : std::vector<std::pair<int, std::string>>{{1, "1 zmiana wczytana"},
                                                                           {3, "3 zmiany wczytane"},
                                                                           {12, "12 zmian wczytanych"},
                                                                           {22, "22 zmiany wczytane"}}) {
    std::ofstream f(csv);
    f << "tz,ecp,count\n";
    for (int k = 0; k < rows; ++k) f << "480,400,1000\n";
    f.close();
    const std::string t = Report({});
    EXPECT_NE(t.find("plik " + csv + " (bez kolumny daty)"), std::string::npos) << t;
    EXPECT_NE(t.find(said + ": obliczone " + std::to_string(rows)), std::string::npos) << said << "\n" << t;
  }
}

// The groups worst first (best first with --sort best), each with the gap
// to the target that its OEE as the batch writes it gives, and shares of the
// lost time that add up to the whole; the partial week marked.
TEST_F(PeriodRanking, GroupsWorstFirstWithGapSharesAndPartialWeeks) {
  const std::vector<std::string> grouping = {"--group", "linia", "--period", "week", "--date", "data"};
  const auto batch = BatchRows(grouping);
  for (const char* target : {"0", "100.5", "-3"}) EXPECT_EQ(Call({"batch", csv, "--target", target}), 2) << target;
  // a decimal comma in the C library's numbers changes no figure
  const bool comma = std::setlocale(LC_NUMERIC, "pl_PL.UTF-8") != nullptr;
  std::setlocale(LC_NUMERIC, "C");
  for (const char* sort : {"worst", "best"}) {
    std::vector<std::string> options = grouping;
    options.insert(options.end(), {"--target", "62.5", "--sort", sort});
    const std::string text = Report(options, comma && std::string(sort) == "best" ? "pl_PL.UTF-8" : "C");
    const auto rows = TableRows(text, "Grupy według OEE", "czerwony znacznik");
    ASSERT_EQ(rows.size(), 9u) << text;
    double shares = 0;
    for (const auto& [name, cells] : rows) {
      const bool partial = name.size() > 2 && name.substr(name.size() - 2) == " *";
      EXPECT_EQ(partial, name.find("2024-W10") != std::string::npos) << name;
      const std::string key = partial ? name.substr(0, name.size() - 2) : name;
      ASSERT_TRUE(batch.count(key)) << key;
      const auto& b = batch.at(key);
      // Zmiany D W J OEE TEEP do-celu straty udział
      const char* const names[] = {"D", "W", "J", "OEE", "TEEP"};
      for (size_t k = 0; k < 5; ++k) EXPECT_EQ(cells[1 + k], Comma(b.at(names[k]))) << key << " " << names[k];
      char gap[32];
      std::snprintf(gap, sizeof gap, "%+.2f", std::stod(b.at("OEE")) - 62.5);
      EXPECT_EQ(cells[6], Comma(gap)) << key;
      shares += Number(cells[8]);
    }
    EXPECT_NEAR(shares, 100, 0.05 * 9);  // each rounded to a tenth
    // the order on the page: by OEE, worst or best first
    std::vector<double> oee;
    const size_t begin = text.find("Grupy według OEE");
    for (size_t at = text.find("\n L", begin); at != std::string::npos && at < text.find("czerwony", begin);
         at = text.find("\n L", at + 1)) {
      const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
      for (const auto& [name, cells] : rows)
        if (line.find(" " + name + " ") == 0 || line.find(" " + name) == 0) {
          oee.push_back(Number(cells[4]));
          break;
        }
    }
    ASSERT_EQ(oee.size(), 9u);
    for (size_t k = 1; k < oee.size(); ++k)
      EXPECT_TRUE(std::string(sort) == "worst" ? oee[k - 1] <= oee[k] : oee[k - 1] >= oee[k]) << sort << " " << k;
    EXPECT_NE(text.find(std::string("Grupy według OEE, ") + (std::string(sort) == "worst" ? "najgorsze" : "najlepsze") +
                        " najpierw"),
              std::string::npos);
  }
}

// With --period and --group a page ranks the lines over the whole period and
// compares the shifts: their figures are the batch's rows of --group linia
// and --group zmiana without a period.
TEST_F(PeriodRanking, WholePeriodAndShiftsAreTheBatchsRows) {
  const std::string text = Report({"--group", "linia", "--period", "week", "--date", "data", "--target", "60"});
  EXPECT_EQ(Tool("pdfinfo '" + pdf + "' | grep Pages"), "Pages:           3\n");
  const auto whole = TableRows(text, "Grupy w całym okresie", "czerwony znacznik");
  const auto shifts = TableRows(text, "Zmiany w całym okresie (kolumna zmiana)", "Grupy w całym okresie");
  const std::pair<const std::map<std::string, std::vector<std::string>>*, std::string> tables[] = {{&whole, "linia"},
                                                                                                   {&shifts, "zmiana"}};
  for (const auto& [rows, column] : tables) {
    const auto batch = BatchRows({"--group", column});
    ASSERT_EQ(rows->size(), batch.size()) << column << "\n" << text;
    for (const auto& [name, cells] : *rows) {
      ASSERT_TRUE(batch.count(name)) << name;
      const auto& b = batch.at(name);
      const char* const names[] = {"D", "W", "J", "OEE", "TEEP"};
      for (size_t k = 0; k < 5; ++k) EXPECT_EQ(cells[1 + k], Comma(b.at(names[k]))) << name << " " << names[k];
      char gap[32];
      std::snprintf(gap, sizeof gap, "%+.2f", std::stod(b.at("OEE")) - 60);
      EXPECT_EQ(cells[6], Comma(gap)) << name;
    }
  }
  // the shifts in their order
  EXPECT_LT(text.find("\n 1 ", text.find("Zmiany w całym")), text.find("\n 2 ", text.find("Zmiany w całym")));
}

// The cascade of a period gives its durations in hours, never in days
// (108 shifts of 480 minutes are 864 hours), and its numbers with the
// decimal comma of Polish.
TEST_F(PeriodRanking, CascadeDurationsAreHoursAndItsNumbersPolish) {
  const std::string text = Report({"--group", "linia"});
  const size_t from = text.find("Kaskada OEE okresu");
  const std::string cascade = text.substr(from, text.find("Wskaźniki okresu") - from);
  EXPECT_FALSE(std::regex_search(cascade, std::regex("[0-9][.][0-9]"))) << cascade;
  EXPECT_TRUE(std::regex_search(cascade, std::regex("OEE: [0-9]+,[0-9][0-9]%"))) << cascade;
  EXPECT_NE(cascade.find("Tz = 864:00:00"), std::string::npos) << cascade;
  EXPECT_FALSE(std::regex_search(cascade, std::regex("[0-9]D [0-9][0-9]:"))) << cascade;
}
