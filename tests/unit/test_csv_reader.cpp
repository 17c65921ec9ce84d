// The CSV reader: separators, quotes, line ends, broken records and the way
// it goes on after them, input that arrives in pieces, and numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lib/csv_reader.h"

namespace {

// Every record as "line: field|field|...", a bad one followed by
// " !line:column f<field> <message>".
std::string Dump(CsvReader& r) {
  std::string out;
  CsvRecord rec;
  // Next refills the same rec on each call and returns false once the input is used up, so the
  // loop reads every record exactly once.
  while (r.Next(rec)) {
    out += std::to_string(rec.line) + ":";
    for (size_t i = 0; i < rec.fields.size(); ++i) {
      // The bar goes only between fields, so a record of one empty field prints as just its line
      // number, as in the "3:" of the empty fields case.
      if (i) out += '|';
      out += rec.fields[i];
    }
    // A bad record still carries the fields as they were read; the error part is added after them.
    if (rec.bad)
      out += " !" + std::to_string(rec.error.at.line) + ":" + std::to_string(rec.error.at.column) + " f" +
             std::to_string(rec.error.field) + " " + rec.error.message;
    out += '\n';
  }
  return out;
}

// The input handed over in pieces of chunk bytes.
std::string DumpInPieces(const std::string& text, size_t chunk) {
  // pos lives in this function and Dump runs before it returns, so the captured reference is never
  // used after pos is gone.
  size_t pos = 0;
  CsvReader r([&](char* buffer, size_t capacity) {
    // The piece never exceeds the reader's capacity, and it drops to zero once the whole text has
    // been handed over.
    const size_t n = std::min({chunk, capacity, text.size() - pos});
    std::memcpy(buffer, text.data() + pos, n);
    pos += n;
    return n;
  });
  return Dump(r);
}

struct Case {
  const char* name;
  std::string input;
  char separator;
  std::string records;
};

// Error positions are 1-based and count characters, not bytes. In "ąę,\"ż\"x" the x after the
// closing quote is column 7, and the field number f2 is also 1-based. An unclosed quote is
// reported at the quote itself, as in 1:3. A record that follows a quoted line break is numbered
// by its own first line, as in 3:1|2|3.
const Case kCases[] = {
    {"commas", "a,b,c\n1,2,3\n", ',', "1:a|b|c\n2:1|2|3\n"},
    {"semicolons and CR LF", "a;b\r\n1,5;2\r\n", ';', "1:a|b\n2:1,5|2\n"},
    {"tabs, no last line end", "a\tb\n1\t2", '\t', "1:a|b\n2:1|2\n"},
    {"byte-order mark", "\xEF\xBB\xBFtz,pp\n1,2\n", ',', "1:tz|pp\n2:1|2\n"},
    {"quotes", "\"a,b\",\"c\"\"d\",\"e\nf\"\n1,2,3\n", ',', "1:a,b|c\"d|e\nf\n3:1|2|3\n"},
    {"empty fields", "a,,\n,,\n\"\"\n", ',', "1:a||\n2:||\n3:\n"},
    {"empty lines are skipped", "a\n\n\r\nb\n", ',', "1:a\n4:b\n"},
    {"header with a quoted separator", "a;\"b,c\";d\n1;2;3\n", ';', "1:a|b,c|d\n2:1|2|3\n"},
    {"equal counts take the comma", "a,b;c\n", ',', "1:a|b;c\n"},
    {"one column", "tz\n480\n", ',', "1:tz\n2:480\n"},
    {"CR after the last quote", "\"a\"\r", ',', "1:a\n"},
    {"empty input", "", ',', ""},
    {"only a byte-order mark", "\xEF\xBB\xBF", ',', ""},
    {"quote inside a field", "a,b\"c,d\n1,2,3\n", ',',
     "1:a|b\"c|d !1:4 f2 cudzysłów w polu bez cudzysłowów\n2:1|2|3\n"},
    {"text after the closing quote", "x,\"ab\"c,d\n", ',', "1:x|\"ab\"c|d !1:7 f2 tekst po cudzysłowie zamykającym\n"},
    {"quote never closed", "a,\"b,c\nd,e,f\n", ',', "1:a|\"b,c !1:3 f2 niezamknięty cudzysłów\n2:d|e|f\n"},
    {"closed in a later line and followed by text", "a,\"b\nc,\"d\",e\nf\n", ',',
     "1:a|\"b !1:3 f2 tekst po cudzysłowie zamykającym\n2:c|d|e\n3:f\n"},
    {"a field over two lines", "x,\"l1\r\nl2\",y\nz\n", ',', "1:x|l1\r\nl2|y\n3:z\n"},
    {"columns count characters", "ąę,\"ż\"x\n", ',', "1:ąę|\"ż\"x !1:7 f2 tekst po cudzysłowie zamykającym\n"},
    {"CR alone ends lines", "id;tz\r1;480\r\r2;\"a\rb\"\r", ';', "1:id|tz\n2:1|480\n4:2|a\nb\n"},
    {"a first line sep= names the separator", "sep=;\r\na,b;c\r\n1;2\r\n", ';', "2:a,b|c\n3:1|2\n"},
    {"sep= after a byte-order mark", "\xEF\xBB\xBFSEP=,\na;b\n", ',', "2:a;b\n"},
    {"a line break in a quoted header cell", "\"Data\nzmiany\";maszyna;tz\n1;2;3\n", ';',
     "1:Data\nzmiany|maszyna|tz\n3:1|2|3\n"},
    {"UTF-16 LE with its mark, tabs",
     std::string("\xFF\xFE"
                 "a\0\t\0\x7C\x01\n\0"
                 "1\0\t\0\x3D\xD8\x00\xDE\n\0",
                 18),
     '\t', "1:a|ż\n2:1|\xF0\x9F\x98\x80\n"},
    {"UTF-16 BE with its mark", std::string("\xFE\xFF\0a\0,\0b\0\n\xD8\0", 12), ',', "1:a|b\n2:\xEF\xBF\xBD\n"},
    {"Windows-1250: not UTF-8", "id;nazwa\n1;\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF \xA3\xA5\n", ';',
     "1:id|nazwa\n2:1|ąćęłńóśźż ŁĄ\n"},
    {"UTF-8 stays UTF-8, a byte that is not UTF-8 is Windows-1250", "a\nż\xB9\n", ',', "1:a\n2:żą\n"},
};

// Each case reads the whole input as one string; the separator is only checked when some record
// came out.
TEST(CsvReader, RecordsAndErrors) {
  for (const Case& c : kCases) {
    CsvReader r(c.input);
    EXPECT_EQ(Dump(r), c.records) << c.name;
    // Empty input, or input holding only a byte-order mark, yields no record to check a separator
    // against.
    if (!c.records.empty()) {
      EXPECT_EQ(r.separator(), c.separator) << c.name;
    }
  }
}

// Small pieces cut the byte-order mark, CR LF pairs, quotes and multibyte characters at every
// offset; the records must come out as from one piece.
TEST(CsvReader, InputInPiecesReadsTheSame) {
  for (const Case& c : kCases)
    for (size_t chunk : {1, 2, 3, 5, 7}) EXPECT_EQ(DumpInPieces(c.input, chunk), c.records) << c.name << " " << chunk;
  // zero bytes in every other place for a few bytes only: not UTF-16, however it arrives
  const std::string zeros("\0z\0t\0tz\0\0\0\x80;c-0nt\n48;1B", 23);
  CsvReader whole(zeros);
  const std::string once = Dump(whole);
  // The reference here is this reader's own reading of the whole input, not a hand-written result.
  EXPECT_NE(whole.encoding(), CsvEncoding::Utf16);
  for (size_t chunk : {1, 2, 3, 5}) EXPECT_EQ(DumpInPieces(zeros, chunk), once) << chunk;
  // and any mix of the characters that matter
  std::mt19937 rng(17);
  // A braced char array has no terminating zero, so sizeof kChars is 8 and every index hits a real
  // character.
  static constexpr char kChars[] = {'a', ',', ';', '"', '\n', '\r', '\t', 'b'};
  for (int i = 0; i < 3000; ++i) {
    // The fixed seed gives the same texts on every run, each 0 to 39 characters long.
    std::string text(rng() % 40, ' ');
    for (char& ch : text) ch = kChars[rng() % sizeof kChars];
    CsvReader whole(text);
    const std::string expected = Dump(whole);
    // ASSERT stops at the first mismatch and prints the text that caused it.
    for (size_t chunk : {1, 3}) ASSERT_EQ(DumpInPieces(text, chunk), expected) << text;
  }
}

TEST(CsvReader, Encodings) {
  struct E {
    std::string input;
    // encodingGuessed is true in one case only: Auto met a byte that is not UTF-8 in a file with
    // no UTF-8 letter, and took Windows-1250.
    CsvEncoding asked, used;
    bool guessed;
    std::string records;
  };
  const E cases[] = {
      {"a\n\xF3\n", CsvEncoding::Auto, CsvEncoding::Cp1250, true, "1:a\n2:ó\n"},
      {"a\nó\n", CsvEncoding::Auto, CsvEncoding::Utf8, false, "1:a\n2:ó\n"},
      {"a\n", CsvEncoding::Auto, CsvEncoding::Utf8, false, "1:a\n"},
      {"a\n\xC3\xB3\n", CsvEncoding::Cp1250, CsvEncoding::Cp1250, false, "1:a\n2:Ăł\n"},
      {"a\n\xF3\n", CsvEncoding::Utf8, CsvEncoding::Utf8, false, "1:a\n2:ó\n"},
      {std::string("a\0\n\0", 4), CsvEncoding::Utf16, CsvEncoding::Utf16, false, "1:a\n"},
  };
  for (const E& c : cases) {
    // The encoding is passed as the third argument and the separator as zero.
    CsvReader r(c.input, 0, c.asked);
    EXPECT_EQ(Dump(r), c.records) << c.input;
    EXPECT_EQ(r.encoding(), c.used) << c.input;
    EXPECT_EQ(r.encodingGuessed(), c.guessed) << c.input;
  }
  // a long ASCII start, then the first Windows-1250 letter far into the file
  std::string text = "a;b\n";
  for (int i = 0; i < 20000; ++i) text += "x;y\n";
  text += "\xB3;\xB9\n";
  CsvReader r(text);
  const std::string all = Dump(r);
  // On failure, the last 20 characters are printed.
  EXPECT_TRUE(all.ends_with("\n20002:ł|ą\n")) << all.substr(all.size() - 20);
  EXPECT_EQ(DumpInPieces(text, 7), all);
}

// A Windows-1250 name pasted into a UTF-8 table: read as Windows-1250 and its
// line named, whatever the line ends and however the input arrives; a UTF-8
// character cut between two pieces is not such a byte.
TEST(CsvReader, BytesThatAreNotUtf8InUtf8AreNamedByLine) {
  // lines holds the line numbers that recodedLines must report, in order.
  struct R {
    std::string input, records;
    std::vector<int64_t> lines;
  };
  const R cases[] = {
      {"m;n\nŁódź;1\n\xA3\xF3\x64\x9F;2\nŁ\xB9;3\n", "1:m|n\n2:Łódź|1\n3:Łódź|2\n4:Łą|3\n", {3, 4}},
      {"m;n\r\nż;1\r\n\"a\r\nb\";2\r\nx\xB3;3\r\n", "1:m|n\n2:ż|1\n3:a\r\nb|2\n5:xł|3\n", {5}},
      {"m;n\rż;1\r\rx\xB3;3\r", "1:m|n\n2:ż|1\n4:xł|3\n", {4}},
      {"m;n\nżółć;1\n", "1:m|n\n2:żółć|1\n", {}},
  };
  for (const R& c : cases)
    for (size_t chunk : {1, 2, 3, 64}) {
      // pos is declared inside the chunk loop, so each reader starts from the first byte.
      size_t pos = 0;
      CsvReader r([&](char* buffer, size_t capacity) {
        const size_t n = std::min({chunk, capacity, c.input.size() - pos});
        std::memcpy(buffer, c.input.data() + pos, n);
        pos += n;
        return n;
      });
      EXPECT_EQ(Dump(r), c.records) << c.input << " " << chunk;
      EXPECT_EQ(r.recodedLines(), c.lines) << c.input << " " << chunk;
      EXPECT_EQ(r.recodedLineCount(), static_cast<int64_t>(c.lines.size()));
      // Real UTF-8 letters keep the file UTF-8 even though single lines were recoded, unlike the
      // first Encodings case.
      EXPECT_EQ(r.encoding(), CsvEncoding::Utf8);
    }
}

TEST(CsvReader, SeparatorGivenAndLineEnds) {
  // The given comma wins over the semicolons, so "a;b" stays one field.
  CsvReader r(std::string_view("a;b,c\r\n1;2,3\r\n"), ',');
  EXPECT_EQ(Dump(r), "1:a;b|c\n2:1;2|3\n");
  EXPECT_TRUE(r.crlf());
  EXPECT_FALSE(r.decimalComma());
  CsvReader t(std::string_view("a\tb\n"));
  CsvRecord rec;
  // t's line end and decimal comma are checked only after a first record has been read.
  ASSERT_TRUE(t.Next(rec));
  EXPECT_TRUE(t.decimalComma());
  EXPECT_FALSE(t.crlf());
}

TEST(CsvReader, LocateFieldsAfterALineBreak) {
  CsvReader r(std::string_view("h1,h2,h3\na,\"x\ny\",b\n"));
  CsvRecord rec;
  ASSERT_TRUE(r.Next(rec));
  ASSERT_TRUE(r.Next(rec));
  ASSERT_EQ(rec.fields.size(), 3u);
  // Locate takes a 0-based index, so 2 is the third field. b follows y", on the record's second
  // line: y is 1, the quote 2, the comma 3, b 4.
  const CsvPosition b = r.Locate(rec, 2);
  EXPECT_EQ(b.line, 3);
  EXPECT_EQ(b.column, 4);
  EXPECT_EQ(r.Locate(rec, 1).column, 3);
  // 9 header bytes plus 10 record bytes make 19, the whole input.
  EXPECT_EQ(r.consumed(), 19u);
}

// A quote that is never closed is looked for at most one record's length
// ahead; then only its line is lost. A line longer than that is skipped.
TEST(CsvReader, LongInputAfterBrokenRecords) {
  std::string text = "a,\"b\n";
  std::string lines;
  for (int i = 0; i < 200000; ++i) lines += "x,y\n";
  text += lines + std::string(CsvReader::kMaxRecord + 10, 'z') + "\nq,r\n";
  CsvReader r(text);
  CsvRecord rec;
  ASSERT_TRUE(r.Next(rec));
  EXPECT_TRUE(rec.bad);
  EXPECT_EQ(rec.error.message, "niezamknięty cudzysłów");
  int good = 0;
  // The loop leaves the first bad record after the good ones in rec for the checks below.
  while (r.Next(rec) && !rec.bad) {
    ASSERT_EQ(rec.fields.size(), 2u);
    ++good;
  }
  EXPECT_EQ(good, 200000);
  EXPECT_EQ(rec.error.message, "wiersz dłuższy niż 1 MB");
  EXPECT_EQ(rec.line, 200002);
  ASSERT_TRUE(r.Next(rec));
  EXPECT_FALSE(rec.bad);
  EXPECT_EQ(rec.line, 200003);
  EXPECT_EQ(rec.fields[1], "r");
  EXPECT_FALSE(r.Next(rec));
  // Every byte is consumed, including the skipped overlong line.
  EXPECT_EQ(r.consumed(), text.size());
}

// The buffer starts small and grows for a record that does not fit it.
TEST(CsvReader, RecordsLongerThanTheFirstBuffer) {
  // Each of the two lines of the quoted field is longer than five first buffers.
  const std::string big(CsvReader::kFirstCapacity * 5 + 3, 'b');
  const std::string text = "id,note\n1,\"" + big + "\n" + big + "\"\n2,short\n";
  size_t at = 0;
  CsvReader r([&](char* buffer, size_t capacity) {
    // Pieces are at most 4096 bytes, so the buffer has to grow across many reads to hold the
    // record.
    const size_t n = std::min({capacity, text.size() - at, size_t{4096}});
    std::memcpy(buffer, text.data() + at, n);
    at += n;
    return n;
  });
  CsvRecord rec;
  ASSERT_TRUE(r.Next(rec));
  ASSERT_TRUE(r.Next(rec));
  ASSERT_FALSE(rec.bad) << rec.error.message;
  EXPECT_EQ(rec.fields[1], big + "\n" + big);
  ASSERT_TRUE(r.Next(rec));
  EXPECT_EQ(rec.line, 4);
  EXPECT_EQ(rec.fields[1], "short");
  EXPECT_FALSE(r.Next(rec));
  EXPECT_EQ(r.consumed(), text.size());
}

TEST(CsvNumber, SpreadsheetNumbers) {
  struct N {
    const char* text;
    bool comma;
    bool ok;
    double value;
  };
  // With comma set, both a comma and a dot are accepted as the decimal mark. A group separator
  // must be followed by exactly three digits ("1 44" and "12 3456" fail), and out-of-range, inf,
  // nan and hex texts are refused.
  const N cases[] = {
      {"480", false, true, 480},
      {" 2.5 ", false, true, 2.5},
      {"2,5", true, true, 2.5},
      {"2.5", true, true, 2.5},
      {"2,5", false, false, 0},
      {"+5", false, true, 5},
      {"-5", false, true, -5},
      {"1e3", false, true, 1000},
      {".5", false, true, 0.5},
      {"5.", false, true, 5},
      {"", false, false, 0},
      {"  ", true, false, 0},
      {"abc", false, false, 0},
      {"1 000", true, true, 1000},
      {"inf", false, false, 0},
      {"nan", false, false, 0},
      {"0x10", false, false, 0},
      {"1,234,5", true, false, 0},
      {"+-1", false, false, 0},
      {"--1", false, false, 0},
      {"1e400", false, false, 0},
      {"12a", false, false, 0},
      {"\t7\t", true, true, 7},
      {"-0,25", true, true, -0.25},
      {"11 469", false, true, 11469},
      {"1\xC2\xA0"
       "440,5",
       true, true, 1440.5},
      {"2\xE2\x80\xAF"
       "000\xE2\x80\xAF"
       "000",
       false, true, 2e6},
      {"1 44", false, false, 0},
      {"12 3456", false, false, 0},
      {"1 000,5", false, false, 0},
      {" -1 000 ", false, true, -1000},
  };
  for (const N& c : cases) {
    // v is preset to -99 and only checked on success; what a failed parse leaves there is not
    // tested.
    double v = -99;
    EXPECT_EQ(ParseCsvNumber(c.text, c.comma, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace
