// The CSV reader of the batch command. It must read the same records whether
// the input comes at once or in small pieces (also through its decoding of
// UTF-16 and Windows-1250, and of CR line ends), and a table of good records
// written back with quotes must read as the same fields.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "lib/csv_reader.h"
#include "lib/uPLXL_Strings.h"

namespace {

struct Read {
  std::vector<std::vector<std::string>> fields;
  std::vector<int64_t> lines;
  std::vector<std::string> errors;  // "" for a good record
  char separator = 0;
};

Read ReadAll(CsvReader& reader, uint64_t size) {
  Read r;
  CsvRecord rec;
  while (reader.Next(rec)) {
    r.fields.emplace_back(rec.fields.begin(), rec.fields.end());
    r.lines.push_back(rec.line);
    FUZZ_CHECK(rec.line >= 1 && !rec.fields.empty());
    if (rec.bad) {
      FUZZ_CHECK(!rec.error.message.empty() && rec.error.at.line >= rec.line && rec.error.at.column >= 1);
      r.errors.push_back(rec.error.message + "@" + std::to_string(rec.error.at.line) + ":" +
                         std::to_string(rec.error.at.column));
    } else {
      r.errors.emplace_back();
    }
    FUZZ_CHECK(reader.consumed() <= 3 * size);  // decoded text: up to three bytes for one
  }
  r.separator = reader.separator();
  FUZZ_CHECK(reader.encoding() != CsvEncoding::Auto);
  return r;
}

bool operator==(const Read& a, const Read& b) {
  return a.fields == b.fields && a.lines == b.lines && a.errors == b.errors && a.separator == b.separator;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  CsvReader whole(text);
  const Read once = ReadAll(whole, size);

  // the same bytes in pieces of 1 to 640 bytes, as a pipe may give them (a
  // record is parsed again from its start after every piece, so pieces that
  // are all tiny would make long inputs slow to fuzz)
  static constexpr size_t kPieces[] = {1, 2, 3, 5, 7, 64, 640};
  size_t at = 0, step = 0;
  CsvReader pieces([&](char* buffer, size_t capacity) {
    const size_t n = std::min({capacity, text.size() - at, kPieces[step++ % std::size(kPieces)]});
    std::copy_n(text.data() + at, n, buffer);
    at += n;
    return n;
  });
  FUZZ_CHECK(ReadAll(pieces, size) == once);

  bool allGood = !once.fields.empty();
  for (const std::string& e : once.errors) allGood = allGood && e.empty();
  // A first record of one field "sep=X" ("SEP=;;;" too; data here: its line
  // was not the first) is, quoted on the first line, the separator line
  // spreadsheets write, which the reader takes as such.
  const bool separatorLine =
      allGood && once.fields.front().size() == 1 && SameTextAscii(once.fields.front()[0].substr(0, 4), "sep=");
  if (allGood && !separatorLine) {
    std::string quoted;
    for (const auto& record : once.fields) {
      for (size_t i = 0; i < record.size(); ++i) {
        if (i) quoted += once.separator;
        quoted += '"';
        for (char c : record[i]) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += '"';
      }
      quoted += "\r\n";
    }
    // the fields are UTF-8 (decoded, or bytes as they were in a UTF-8 text)
    CsvReader back(quoted, once.separator, CsvEncoding::Utf8);
    FUZZ_CHECK(ReadAll(back, quoted.size()).fields == once.fields);
  }

  return 0;
}
