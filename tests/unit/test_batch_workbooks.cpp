// The batch on workbooks: an .xlsx, .ods and .xls of the same shifts give the
// rows the same table as CSV gives, from a file or standard input, whatever
// the file is called; --sheet; a workbook written with --out is read back to
// the same rows, and is what a spreadsheet expects (typed cells, a bold,
// frozen and filtered header, bold roll-ups, the sheet's name).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "lib/workbook_parts.h"
#include "lib/workbook_source.h"
#include "tests/support/batch_fixture.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

const std::string kDir = std::string(OEE_SOURCE_DIR) + "/tests/fixtures/workbooks/";

// The shifts of plain.xlsx (and its .ods and .xls) as CSV.
const std::string kPlainCsv =
    "Data,Linia,tz,ecp,aw,law,count,braki,occ\n"
    "2024-03-04,L1,480,6:40,30,2,100,3,2.5\n"
    "2024-03-05,L2,480,300,,,90,,1.25\n"
    "2024-03-12,L1,450,420,5,1,150,10,2\n";

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The column of each name in a CSV output's header, and its rows.
struct Table {
  std::map<std::string, size_t> column;
  std::vector<std::vector<std::string>> rows;
};
Table Parse(const std::string& csv) {
  Table t;
  const std::vector<std::string> lines = Lines(csv);
  const std::vector<std::string> header = Split(lines.at(0), ',');
  for (size_t c = 0; c < header.size(); ++c) t.column[header[c]] = c;
  for (size_t i = 1; i < lines.size(); ++i) t.rows.push_back(Split(lines[i], ','));
  return t;
}

class BatchWorkbooks : public BatchFixture {};

}  // namespace

TEST_F(BatchWorkbooks, EachKindGivesTheRowsOfTheSameTableAsCsv) {
  const BatchRun csv = Run(kPlainCsv, {"--date", "Data", "--period", "week"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  for (const char* name : {"plain.xlsx", "plain.ods", "plain.xls"}) {
    SCOPED_TRACE(name);
    // by content: the same bytes under a name that says nothing
    const std::string renamed = tmp / "zmiany.dat";
    fs::copy_file(kDir + name, renamed, fs::copy_options::overwrite_existing);
    const BatchRun file = Run("", {renamed, "--date", "Data", "--period", "week"});
    EXPECT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(file.out, csv.out);
    // standard input, which is copied aside first
    const BatchRun in = Run(FileText(kDir + name), {"--date", "Data", "--period", "week"});
    EXPECT_EQ(in.out, csv.out) << in.err;
  }
}

TEST_F(BatchWorkbooks, Sheets) {
  const BatchRun missing = Run("", {kDir + "plain.xlsx", "--sheet", "Maj"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("nie ma arkusza \"Maj\"; arkusze: 1 \"Zmiany\", 2 \"Pusty\""), std::string::npos)
      << missing.err;
  EXPECT_EQ(Run("", {kDir + "plain.xlsx", "--sheet", "1"}).out, Run("", {kDir + "plain.xlsx"}).out);
  const BatchRun csv = Run(kPlainCsv, {"--sheet", "1"});
  EXPECT_EQ(csv.status, 2);
  EXPECT_NE(csv.err.find("--sheet: standardowe wejście nie jest skoroszytem"), std::string::npos) << csv.err;
}

// Written, read back: every shift's inputs and figures are those of the CSV
// run, and the cells are typed as a spreadsheet shows them.
TEST_F(BatchWorkbooks, WrittenWorkbookIsReadBackToTheSameRows) {
  const std::string book = tmp / "wyniki.xlsx";
  const BatchRun csv = Run(kPlainCsv, {"--total"});
  const BatchRun written = Run(kPlainCsv, {"--total", "--out", book});
  ASSERT_EQ(written.status, 0) << written.err;
  const BatchRun back = Run("", {book});
  ASSERT_EQ(back.status, 0) << back.err;
  const Table a = Parse(csv.out), b = Parse(back.out);
  ASSERT_EQ(b.rows.size(), 3u) << back.out;  // the TOTAL row is left out
  for (size_t r = 0; r < b.rows.size(); ++r)
    for (const std::string& name : Split(
             "Data,Linia,tz,pp,pz,pzm,pzv,pnp,aw,law,ecp,count,braki,kr,occ,COP,D,W,J,OEE,TEEP,MTTR,MTBF,status", ','))
      EXPECT_EQ(b.rows[r].at(b.column.at(name)), a.rows[r].at(a.column.at(name))) << name << " row " << r;
  // the written cells: shares as fractions, durations, text
  WorkbookTableSource source(book, WorkbookKind::Xlsx, {}, book);
  CsvRecord rec;
  ASSERT_TRUE(source.Next(rec));
  ASSERT_TRUE(source.Next(rec));
  EXPECT_EQ(rec.fields[2], "480");       // tz
  EXPECT_EQ(rec.fields[14], "2.5");      // occ
  EXPECT_EQ(rec.fields[15], "1");        // COP 100.00
  EXPECT_EQ(rec.fields[16], "0.9375");   // D 93.75
  EXPECT_EQ(rec.fields[21], "0:15:00");  // MTTR
  EXPECT_EQ(rec.fields[22], "4:00:00");  // MTBF
  EXPECT_EQ(rec.fields[23], "ok");
  // a carried cell is a number only where it reads back as the same text
  const std::string codes = tmp / "kody.xlsx";
  ASSERT_EQ(Run("Kod,tz\n007,480\n2.5,480\n1e5,480\n", {"--out", codes}).status, 0);
  const Table kody = Parse(Run("", {codes}).out);
  ASSERT_EQ(kody.rows.size(), 3u);
  EXPECT_EQ(kody.rows[0][0], "007");
  EXPECT_EQ(kody.rows[1][0], "2.5");
  EXPECT_EQ(kody.rows[2][0], "1e5");
  const workbook::ZipArchive zip(book, book);
  const std::string sheet = workbook::ReadSmallPart(zip, "xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find("state=\"frozen\""), std::string::npos);
  EXPECT_NE(sheet.find("<autoFilter ref=\"A1:X5\"/>"), std::string::npos) << sheet.substr(0, 2000);
  EXPECT_NE(workbook::ReadSmallPart(zip, "xl/workbook.xml").find("name=\"Zmiany\""), std::string::npos);
  const std::string styles = workbook::ReadSmallPart(zip, "xl/styles.xml");
  EXPECT_NE(styles.find("formatCode=\"0.00%\""), std::string::npos);
  EXPECT_NE(styles.find("formatCode=\"[h]:mm:ss\""), std::string::npos);
}
