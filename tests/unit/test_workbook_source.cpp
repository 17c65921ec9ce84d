// Workbooks read as tables: each kind of cell of an .xlsx and an .ods as the
// text the row model reads, sheets by name and number, the texts of numbers,
// dates and durations, and the workbooks that are refused. The fixtures are
// made by scripts/make-workbook-fixtures.sh.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "lib/PlxError.h"
#include "lib/workbook_parts.h"
#include "lib/workbook_source.h"

namespace {

const std::string kDir = std::string(OEE_SOURCE_DIR) + "/tests/fixtures/workbooks/";

// The records of a sheet: "line: field|field|..." and " BAD message" for a
// bad one.
std::vector<std::string> Records(const std::string& file, WorkbookKind kind, const std::string& sheet = {}) {
  WorkbookTableSource source(kDir + file, kind, sheet, file);
  std::vector<std::string> rows;
  CsvRecord r;
  while (source.Next(r)) {
    std::string row = std::to_string(r.line) + ":";
    for (size_t i = 0; i < r.fields.size(); ++i) row += (i ? "|" : " ") + std::string(r.fields[i]);
    if (r.bad) row += " BAD " + r.error.message;
    rows.push_back(row);
  }
  return rows;
}

std::string Refusal(const std::string& file, const std::string& sheet = {}) {
  try {
    std::ifstream in(kDir + file, std::ios::binary);
    std::string head(8, '\0');
    head.resize(static_cast<size_t>(in.read(head.data(), 8).gcount()));
    const WorkbookKind kind = WorkbookKindOf(head, kDir + file, file);
    Records(file, kind, sheet);
  } catch (const PlxError& e) {
    return e.what();
  }
  return "read";
}

}  // namespace

// Shared, inline and rich text (phonetic runs left out, _xHHHH_ decoded), a
// formula's cached value and one without (the row's error), booleans, an
// error value, dates with and without a time, a time of day and elapsed
// hours as durations, Excel's 29 February 1900, a percentage as the number
// it is, sparse rows and cells without an address, an empty row left out, a
// merged header cell naming both its columns.
TEST(WorkbookSource, XlsxCells) {
  const std::vector<std::string> expected = {
      "1: Data|Linia |tz|ecp|occ|law|Uwagi|Uwagi",
      "2: 2024-03-04|M-1 & \"x\"|480|6:40:00|2.5|1|a|2",
      "3: 2024-03-05 06:00:00||480||0.1|||0",
      "5: 30:00:00||||#DIV/0!||| BAD komórka C5: formuła bez zapisanej wartości (przelicz i zapisz skoroszyt)",
      "6: 1900-02-28|1900-02-29|1900-03-01|0.855||||",
      "8: bez adresu|-0.5|||123456789012|0.0000001||",
  };
  EXPECT_EQ(Records("cells.xlsx", WorkbookKind::Xlsx), expected);
  // the same serials in the 1904 system
  const auto dates1904 = Records("date1904.xlsx", WorkbookKind::Xlsx);
  ASSERT_EQ(dates1904.size(), expected.size());
  EXPECT_EQ(dates1904[1].substr(0, 14), "2: 2028-03-05|");
  EXPECT_EQ(dates1904[2].substr(0, 23), "3: 2028-03-06 06:00:00|");
  EXPECT_EQ(dates1904[4].substr(0, 35), "6: 1904-02-29|1904-03-01|1904-03-02");
}

// The same cells through LibreOffice's .xls: numbers, text and dates as
// libfreexl gives them, a time past a day with its days (which libfreexl
// drops: they come from the cell's record), booleans (which it leaves out),
// and a row with a formula, whose value it does not give, bad.
TEST(WorkbookSource, XlsCells) {
  const std::string formula =
      " BAD komórka %1: formuła, której wartości biblioteka .xls nie podaje; zapisz skoroszyt jako .xlsx";
  auto bad = [&formula](const std::string& cell) { return std::string(formula).replace(formula.find("%1"), 2, cell); };
  const std::vector<std::string> expected = {
      "1: Data|Linia |tz|ecp||law|Uwagi" + bad("E1"),
      "2: 2024-03-04|M_x002D_1 & \"x\"|480|6:40:00|2.5||a" + bad("F2"),
      "3: 2024-03-05 06:00:00||480||0.1||" + bad("H3"),
      "5: 30:00:00||||||" + bad("C5"),
      "6: 1900-02-28|1900-02-29|1900-03-01|0.855|||",
      "8: bez adresu|-0.5|||123456789012|0.0000001|",
  };
  EXPECT_EQ(Records("cells.xls", WorkbookKind::Xls), expected);
}

// Typed values (float, percentage, date, time, boolean), text of several
// paragraphs with spaces and spans (a comment left out), repeated cells and
// rows, a spanned header cell, a formula without a value.
TEST(WorkbookSource, OdsCells) {
  const std::vector<std::string> expected = {
      "1: Data|Linia|tz|ecp|Uwagi|Uwagi|law",
      "2: 2024-03-04|L1  a\nb|480|26:40:00|0.855|0.855|1",
      "6: 2024-03-05 06:30:00||2||||",
      "7: 2024-03-05 06:30:00||2||||",
      "8: |0.1||||| BAD kolumna 1: formuła bez zapisanej wartości (przelicz i zapisz skoroszyt)",
  };
  EXPECT_EQ(Records("cells.ods", WorkbookKind::Ods), expected);
}

TEST(WorkbookSource, SheetsByNameOrNumber) {
  const std::vector<std::string> second = {"2: |drugi"};
  EXPECT_EQ(Records("cells.xlsx", WorkbookKind::Xlsx, "Inne dane"), second);
  EXPECT_EQ(Records("cells.xlsx", WorkbookKind::Xlsx, "2"), second);
  EXPECT_EQ(Records("cells.ods", WorkbookKind::Ods, "Drugi"), std::vector<std::string>{"1: drugi"});
  EXPECT_EQ(Records("plain.xls", WorkbookKind::Xls, "Pusty"), std::vector<std::string>{});
  EXPECT_EQ(Refusal("cells.xlsx", "3"), "cells.xlsx: nie ma arkusza \"3\"; arkusze: 1 \"Zmiany\", 2 \"Inne dane\"");
  EXPECT_EQ(Refusal("cells.ods", "Trzeci"),
            "cells.ods: nie ma arkusza \"Trzeci\"; arkusze: 1 \"Pierwszy\", 2 \"Drugi\"");
}

// Each refused with its reason, at once and in little memory (the bomb
// stops at kRatioFrom bytes).
TEST(WorkbookSource, RefusedWorkbooks) {
  const std::pair<const char*, const char*> cases[] = {
      {"encrypted.xlsx", "encrypted.xlsx: skoroszyt jest chroniony hasłem"},                  // entries of the ZIP
      {"encrypted_package.xlsx", "encrypted_package.xlsx: skoroszyt jest chroniony hasłem"},  // the whole file
      {"encrypted.ods", "encrypted.ods: skoroszyt jest chroniony hasłem"},
      {"damaged.xlsx", "damaged.xlsx: uszkodzony plik ZIP skoroszytu"},
      {"missing_part.xlsx", "missing_part.xlsx: skoroszyt bez części xl/worksheets/sheet1.xml"},
      {"bad_xml.xlsx", "bad_xml.xlsx: część xl/worksheets/sheet1.xml jest uszkodzona (wiersz XML 1: mismatched tag)"},
      {"bomb.xlsx", "bomb.xlsx: część xl/worksheets/sheet1.xml rozpakowuje się ponad 800 razy"},
      {"not_workbook.zip", "not_workbook.zip: plik ZIP nie jest skoroszytem (.xlsx ani .ods)"},
      {"damaged.xls", "damaged.xls: plik OLE2 nie jest skoroszytem .xls albo jest uszkodzony"},
      // libfreexl reads past a buffer on it: the child that reads it dies, not the program
      {"freexl_overread.xls", "freexl_overread.xls: plik OLE2 nie jest skoroszytem .xls albo jest uszkodzony"},
  };
  for (const auto& [file, message] : cases) EXPECT_EQ(Refusal(file).rfind(message, 0), 0u) << Refusal(file);
}

TEST(WorkbookSource, CellTexts) {
  using namespace workbook;
  std::string t;
  const std::pair<double, const char*> numbers[] = {
      {480, "480"}, {2.5, "2.5"}, {0.1, "0.1"}, {-0.0, "0"}, {1e21, "1000000000000000000000"}, {1e-7, "0.0000001"}};
  for (const auto& [v, text] : numbers) {
    NumberText(v, t);
    EXPECT_EQ(t, text);
  }
  const std::tuple<double, bool, const char*> dates[] = {
      {1, false, "1900-01-01"},
      {59, false, "1900-02-28"},
      {60, false, "1900-02-29"},
      {61, false, "1900-03-01"},
      {45355.75, false, "2024-03-04 18:00:00"},
      {0, true, "1904-01-01"},
      {45355.99999999, false, "2024-03-05"},  // rounded to the second
  };
  for (const auto& [serial, date1904, text] : dates) {
    ASSERT_TRUE(SerialDateText(serial, date1904, t)) << serial;
    EXPECT_EQ(t, text);
  }
  EXPECT_FALSE(SerialDateText(-1, false, t));
  EXPECT_FALSE(SerialDateText(0, false, t));
  EXPECT_FALSE(SerialDateText(3e6, false, t));
  DurationText(1.5, t);
  EXPECT_EQ(t, "36:00:00");
  const std::pair<const char*, const char*> durations[] = {
      {"PT8H00M00S", "8:00:00"}, {"P1DT2H", "26:00:00"}, {"PT0.5S", "0:00:01"}, {"-PT1H", "-1:00:00"}};
  for (const auto& [iso, text] : durations) {
    ASSERT_TRUE(IsoDurationText(iso, t)) << iso;
    EXPECT_EQ(t, text);
  }
  EXPECT_FALSE(IsoDurationText("P1M", t));  // months have no fixed length
  EXPECT_FALSE(IsoDateText("2024-02-30", t));
  const std::pair<const char*, FormatKind> formats[] = {
      {"General", FormatKind::Number},        {"0.00%", FormatKind::Number},  {"[Red]0.00", FormatKind::Number},
      {"[Magenta]#,##0", FormatKind::Number}, {"\"h\"0", FormatKind::Number}, {"yyyy-mm-dd", FormatKind::Date},
      {"d.m.yy h:mm", FormatKind::Date},      {"mmm", FormatKind::Date},      {"h:mm AM/PM", FormatKind::Time},
      {"[h]:mm:ss", FormatKind::Time},        {"[mm]:ss", FormatKind::Time},  {"mm:ss", FormatKind::Time},
      {"[$-415]dddd", FormatKind::Date},
  };
  for (const auto& [code, kind] : formats) EXPECT_EQ(KindOfFormat(code), kind) << code;
}
