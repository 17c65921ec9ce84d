// The sheets of an .ods: every table of content.xml one after another, the
// chosen one parsed a row at a time, cells with their typed values
// (office:value, date-value, time-value, boolean-value) or their text.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "lib/PlxError.h"
#include "lib/PlxTranslation.h"
#include "lib/workbook_parts.h"

namespace workbook {

namespace {

// Qualified names arrive as the namespace, "|" and the local name, which is why each prefix ends
// in "|".
constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0|";
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0|";
constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0|";
// The rows a sheet may have: more than any spreadsheet program writes.
constexpr int64_t kMaxRows = int64_t{1} << 24;
constexpr size_t kMaxText = (size_t{1} << 20) + 1;

// The value of an attribute in a namespace, nullptr when absent.
const char* NsAttribute(const char** attributes, std::string_view ns, std::string_view local) {
  // attributes is a null-terminated list of name/value pairs; the length check together with
  // prefix and suffix ensures that the name is exactly ns followed by local.
  for (const char** a = attributes; *a; a += 2) {
    const std::string_view name = *a;
    if (name.size() == ns.size() + local.size() && name.starts_with(ns) && name.ends_with(local)) return a[1];
  }
  return nullptr;
}

int64_t Count(const char* text, int64_t none) {
  int64_t n = none;
  // Absent gives none; a value that is not a number or is below 1 gives 1, so "3" gives 3 while
  // "0" and "x" give 1.
  if (text && (std::from_chars(text, text + std::strlen(text), n).ec != std::errc() || n < 1)) n = 1;
  return n;
}

class ContentPart : public XmlPart {
 public:
  ContentPart(const ZipArchive& zip, const std::string& sheet)
      : XmlPart(zip, "content.xml", kMaxSheetPart, true), sheet_(sheet) {}

  // Parsing resumes until End pauses with a row ready, and that row is then handed out repeatLeft_
  // times. The result is false once the chosen table has ended or the content is exhausted; if the
  // content ends without any chosen table, the error lists the sheet names seen.
  bool NextRow(Row& row) {
    if (repeatLeft_ == 0) {
      ready_ = false;
      while (!ready_) {
        if (sheetDone_) return false;
        if (!Parse()) {
          if (!found_) throw PlxError(MissingSheet(zip().shown(), sheet_, names_));
          return false;
        }
      }
    }
    --repeatLeft_;
    if (repeatLeft_ == 0) {
      // Only the last copy of a repeated row takes the cells by swap; earlier copies copy them, so
      // each keeps the full row. Numbers rise by 1, so a row at position 4 repeated 3 times yields
      // rows 5, 6 and 7.
      row.cells.swap(current_.cells);
    } else {
      row.cells = current_.cells;
    }
    row.number = current_.number++;
    row.error = current_.error;
    row.spans = current_.spans;
    return true;
  }

 protected:
  void Start(std::string_view name, const char** a) override {
    // A table nested inside the chosen one is ignored; every other table name is recorded in order
    // for Chosen and for the error message.
    if (name == "table" && !inTable_) {
      const char* n = NsAttribute(a, kTable, "name");
      names_.emplace_back(n ? n : "");
      inTable_ = Chosen();
      found_ = found_ || inTable_;
      return;
    }
    if (!inTable_) return;
    if (name == "table-row") {
      rowRepeat_ = Count(NsAttribute(a, kTable, "number-rows-repeated"), 1);
      // The number counts from the rows already passed, including repeated empty ones.
      current_.number = rowNumber_ + 1;
      current_.cells.clear();
      current_.error.clear();
      current_.spans.clear();
      column_ = 0;
    } else if (name == "table-cell" || name == "covered-table-cell") {
      StartCell(a, name == "covered-table-cell");
    } else if (name == "annotation") {
      // Annotations are tracked by depth, and their text is kept out of the cell.
      ++annotation_;
      wantText_ = false;
    } else if (inCell_ && annotation_ == 0) {
      if (name == "p") {
        // Paragraphs after the first are joined with a newline.
        if (paragraphs_++ > 0) AppendText("\n");
        wantText_ = true;
      } else if (name == "s" && wantText_) {
        const int64_t spaces = Count(NsAttribute(a, kText, "c"), 1);
        // The space count is capped at 1000 per element.
        AppendText(std::string(static_cast<size_t>(std::min<int64_t>(spaces, 1000)), ' '));
      } else if (name == "tab" && wantText_) {
        AppendText("\t");
      } else if (name == "line-break" && wantText_) {
        AppendText("\n");
      }
    }
  }

  void End(std::string_view name) override {
    if (!inTable_) return;
    if (name == "table") {
      inTable_ = false;
      sheetDone_ = true;
      // Parsing stops at the end of the chosen table, so later sheets are never read.
      Pause();  // the rows of the sheet chosen are all read
    } else if (name == "annotation") {
      --annotation_;
    } else if (name == "p") {
      wantText_ = false;
    } else if (name == "table-cell" || name == "covered-table-cell") {
      EndCell();
    } else if (name == "table-row") {
      // Empty rows are not handed out, but they still advance rowNumber_ by their repeat so that
      // later row numbers match the sheet.
      rowNumber_ += rowRepeat_;
      if (rowNumber_ > kMaxRows) Damaged(TrArgs("więcej niż %1 wierszy", {std::to_string(kMaxRows)}));
      if (current_.cells.empty()) return;
      repeatLeft_ = rowRepeat_;
      ready_ = true;
      Pause();
    }
  }

  void Text(std::string_view text) override { AppendText(text); }

 private:
  bool Chosen() const {
    const size_t index = names_.size() - 1;
    // An empty sheet picks the first table. Otherwise a table matches by its exact name, or when
    // sheet_ is entirely a number equal to its 1-based position, so "2" picks whichever comes
    // first: a table named "2" or the second table.
    if (sheet_.empty()) return index == 0;
    if (names_[index] == sheet_) return true;
    int64_t number = 0;
    const auto [end, ec] = std::from_chars(sheet_.data(), sheet_.data() + sheet_.size(), number);
    return ec == std::errc() && end == sheet_.data() + sheet_.size() && number == static_cast<int64_t>(index) + 1;
  }

  void AppendText(std::string_view text) {
    // Text stops growing at kMaxText bytes; the rest is cut.
    if (text_.size() < kMaxText) text_.append(text.substr(0, kMaxText - text_.size()));
  }

  // A typed value is rendered here into value_ and is shown instead of the paragraph text; a
  // string cell uses string-value when present, otherwise its text. Percentages and currencies
  // take the number path, so 0.25 shows "0.25". Only "true" gives "1".
  void StartCell(const char** a, bool covered) {
    inCell_ = true;
    paragraphs_ = 0;
    text_.clear();
    value_.clear();
    cellRepeat_ = Count(NsAttribute(a, kTable, "number-columns-repeated"), 1);
    span_ = covered ? 1 : Count(NsAttribute(a, kTable, "number-columns-spanned"), 1);
    covered_ = covered;
    const char* type = NsAttribute(a, kOffice, "value-type");
    const std::string_view t = type ? type : "";
    bool ok = true;
    if (t == "float" || t == "percentage" || t == "currency") {
      const char* v = NsAttribute(a, kOffice, "value");
      double number = 0;
      ok = v && std::from_chars(v, v + std::strlen(v), number).ec == std::errc() && std::isfinite(number);
      if (ok) NumberText(number, value_);
    } else if (t == "date") {
      const char* v = NsAttribute(a, kOffice, "date-value");
      ok = v && IsoDateText(v, value_);
    } else if (t == "time") {
      const char* v = NsAttribute(a, kOffice, "time-value");
      ok = v && IsoDurationText(v, value_);
    } else if (t == "boolean") {
      const char* v = NsAttribute(a, kOffice, "boolean-value");
      ok = v != nullptr;
      value_ = v && std::string_view(v) == "true" ? "1" : "0";
    } else if (t == "string") {
      const char* v = NsAttribute(a, kOffice, "string-value");
      typed_ = v != nullptr;
      if (v) value_ = v;
      return;
    }
    typed_ = !t.empty();
    if (!ok) Damaged(TrArgs("komórka typu %1 bez wartości", {std::string(t)}));
    // Only the first untyped formula cell of a row is reported, since without a stored value the
    // cell would read as empty.
    if (t.empty() && NsAttribute(a, kTable, "formula") && current_.error.empty())
      current_.error = TrArgs("kolumna %1: formuła bez zapisanej wartości (przelicz i zapisz skoroszyt)",
                              {std::to_string(column_ + 1)});
  }

  void EndCell() {
    inCell_ = false;
    wantText_ = false;
    std::string& text = typed_ ? value_ : text_;
    const size_t first = column_;
    // Repeats advance column_ even for empty or covered cells, so the following cells land in the
    // right columns; the repeat is capped at 2^32 first.
    column_ += static_cast<size_t>(std::min<int64_t>(cellRepeat_, int64_t{1} << 32));
    if (text.empty() || covered_) return;
    if (column_ > kMaxColumns) Damaged(TrArgs("więcej niż %1 kolumn", {std::to_string(kMaxColumns)}));
    // Only cells with text grow the row, so empty cells at the end add nothing.
    current_.cells.resize(column_);
    for (size_t c = first; c < column_; ++c) current_.cells[c] = text;
    if (span_ > 1) current_.spans.emplace_back(first, static_cast<size_t>(std::min<int64_t>(span_, kMaxColumns)));
  }

  std::string sheet_;
  std::vector<std::string> names_;
  bool inTable_ = false, found_ = false, sheetDone_ = false, ready_ = false;
  bool inCell_ = false, covered_ = false, typed_ = false;
  int annotation_ = 0, paragraphs_ = 0;
  int64_t rowNumber_ = 0, rowRepeat_ = 1, repeatLeft_ = 0, cellRepeat_ = 1, span_ = 1;
  size_t column_ = 0;
  std::string text_, value_;
  Row current_;
};

class OdsReader : public SheetReader {
 public:
  OdsReader(const std::string& path, const std::string& sheet, const std::string& shown)
      : zip_(std::make_unique<ZipArchive>(path, shown)) {
    if (zip_->Locate("META-INF/manifest.xml") >= 0 &&
        ReadSmallPart(*zip_, "META-INF/manifest.xml").find("encryption-data") != std::string::npos)
      throw PlxError(Protected(shown));
    content_ = std::make_unique<ContentPart>(*zip_, sheet);
  }

  // Once the content reports its end, ended_ stays true and later calls return false without
  // parsing again.
  bool NextRow(Row& row) override { return !ended_ && (ended_ = !content_->NextRow(row), !ended_); }
  uint64_t consumed() const override { return content_->unpacked(); }

  // The text of a merged header cell is copied into the empty cells it spans, up to kMaxColumns,
  // so every column under a merged heading gets a name; cells that already hold text keep it.
  void SpreadMerges(Row& header) override {
    for (const auto& [first, count] : header.spans) {
      if (first >= header.cells.size() || header.cells[first].empty()) continue;
      const size_t end = std::min(first + count, kMaxColumns);
      if (header.cells.size() < end) header.cells.resize(end);
      for (size_t c = first + 1; c < end; ++c)
        if (header.cells[c].empty()) header.cells[c] = header.cells[first];
    }
  }

 private:
  std::unique_ptr<ZipArchive> zip_;
  std::unique_ptr<ContentPart> content_;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<SheetReader> OpenOds(const std::string& path, const std::string& sheet, const std::string& shown) {
  return std::make_unique<OdsReader>(path, sheet, shown);
}

}  // namespace workbook
