/*
 * Builds a CSV table's closing remarks from its reader: an encoding guessed from the bytes, and
 * the lines whose bytes were recoded from Windows-1250.
 */
#include "lib/table_source.h"

#include "lib/PlxTranslation.h"

std::vector<std::string> CsvTableSource::Remarks() const {
  std::vector<std::string> remarks;
  if (reader_.encodingGuessed())
    remarks.push_back(TrArgs("tekst nie jest w UTF-8, odczytany jako %1", {CsvEncodingName(reader_.encoding())}));
  if (reader_.recodedLineCount() > 0) {
    std::string lines;
    for (const int64_t line : reader_.recodedLines()) lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    // Only the first lines are listed, so 14 recoded lines with ten listed add a note of 4 more.
    const auto more = reader_.recodedLineCount() - static_cast<int64_t>(reader_.recodedLines().size());
    if (more > 0) lines += " " + TrArgs("(i %1 więcej)", {std::to_string(more)});
    remarks.push_back(TrArgs("bajty, które nie są UTF-8, odczytane jako Windows-1250 w wierszach %1", {lines}));
  }
  return remarks;
}
