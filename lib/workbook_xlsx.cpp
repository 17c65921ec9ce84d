// The sheets of an .xlsx: the workbook part names them and their parts, the
// styles tell dates and times from numbers, the shared strings are held, and
// the sheet's part is parsed one row at a time.
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "lib/PlxError.h"
#include "lib/PlxTranslation.h"
#include "lib/workbook_parts.h"

namespace workbook {

namespace {

// The column of a cell reference ("B5" is 1), its row in row (0 for
// none); -1 when it is no reference.
int64_t ParseReference(std::string_view ref, int64_t& row) {
  int64_t column = 0;
  size_t i = 0;
  // Up to four capital letters are read as base-26 digits with A as 1, so "AB7" gives 1*26+2 = 28
  // and index 27; a fifth letter is left for the row parse, where it fails.
  for (; i < ref.size() && i < 4 && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) column = column * 26 + (ref[i] - 'A' + 1);
  // No letter at all, or a column past kMaxColumns, is no reference.
  if (i == 0 || column > static_cast<int64_t>(kMaxColumns)) return -1;
  row = 0;
  // A reference of letters only, such as the "F" of a range end, keeps row 0; text after the
  // letters must be a whole row number of at least 1 with nothing after it.
  if (i < ref.size()) {
    const auto [end, ec] = std::from_chars(ref.data() + i, ref.data() + ref.size(), row);
    if (ec != std::errc() || end != ref.data() + ref.size() || row < 1) return -1;
  }
  return column - 1;
}

// Turns a 0-based column back into its letters for messages: each step takes (c - 1) % 26 as the
// next letter from the right, so 26 gives c = 27 and "A", then c = 1 and "A", making "AA".
std::string ColumnName(size_t column) {
  std::string name;
  for (size_t c = column + 1; c > 0; c = (c - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
  return name;
}

// Decodes the "_x000D_" escapes Office Open XML writes characters as.
void DecodeEscapes(std::string& text) {
  // Text with no escape is returned untouched, without a copy.
  if (text.find("_x") == std::string::npos) return;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned code = 0;
    // An escape is "_x", exactly four hex digits and "_"; anything less is copied as plain text,
    // so a lone "_x" stays as written.
    if (text.compare(i, 2, "_x") == 0 && i + 7 <= text.size() && text[i + 6] == '_' &&
        std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16).ptr == text.data() + i + 6) {
      // The code point is written as UTF-8 in one to three bytes: "_x00E9_" gives 0xE9, which
      // becomes 0xC3 0xA9.
      if (code < 0x80) {
        out += static_cast<char>(code);
      } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
      }
      // Moves i onto the closing "_", which the loop's own step then passes.
      i += 6;
    } else {
      out += text[i];
    }
  }
  text = std::move(out);
}

// Text of an element up to this length is kept; more makes a row too long
// for the batch anyway.
constexpr size_t kMaxText = (size_t{1} << 20) + 1;

void Append(std::string& to, std::string_view text) {
  // Appends only what fits below kMaxText, so a string holds at most kMaxText bytes and later text
  // is dropped; being one byte past 1 MiB, a cut text is still longer than 1 MiB.
  if (to.size() < kMaxText) to.append(text.substr(0, kMaxText - to.size()));
}

// xl/workbook.xml: the sheets and their relationships, the date system.
class WorkbookPart : public XmlPart {
 public:
  using XmlPart::XmlPart;
  // One entry in each per sheet element, in the workbook's order, so a sheet's index in names is
  // its index in ids; a missing attribute gives an empty string rather than dropping the entry,
  // keeping the two aligned.
  std::vector<std::string> names, ids;
  bool date1904 = false;

 protected:
  void Start(std::string_view name, const char** a) override {
    if (name == "sheet") {
      const char* n = Attribute(a, "name");
      const char* id = Attribute(a, "id");
      names.emplace_back(n ? n : "");
      ids.emplace_back(id ? id : "");
    } else if (name == "workbookPr") {
      const char* d = Attribute(a, "date1904");
      // The 1904 date system is on only for "1" or "true"; any other value, or none, leaves it
      // off.
      date1904 = d && (std::string_view(d) == "1" || std::string_view(d) == "true");
    }
  }
  void End(std::string_view) override {}
};

// xl/_rels/workbook.xml.rels: the parts the workbook's relationships name.
class RelationsPart : public XmlPart {
 public:
  using XmlPart::XmlPart;
  std::unordered_map<std::string, std::string> targets;  // by id
  // Paths used when the relationships name no part of these types; a relationship whose Type ends
  // in /sharedStrings or /styles replaces them.
  std::string strings = "xl/sharedStrings.xml", styles = "xl/styles.xml";

 protected:
  void Start(std::string_view name, const char** a) override {
    if (name != "Relationship") return;
    const char* id = Attribute(a, "Id");
    const char* target = Attribute(a, "Target");
    const char* type = Attribute(a, "Type");
    if (!id || !target) return;
    // Targets become archive paths: a leading "/" is taken from the archive root, anything else is
    // relative to xl/, so "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml".
    std::string path = target[0] == '/' ? std::string(target + 1) : "xl/" + std::string(target);
    const std::string_view t = type ? type : "";
    if (t.ends_with("/sharedStrings")) strings = path;
    if (t.ends_with("/styles")) styles = path;
    // A repeated Id keeps its last target.
    targets[id] = std::move(path);
  }
  void End(std::string_view) override {}
};

// xl/styles.xml: what each cell style's number format shows.
class StylesPart : public XmlPart {
 public:
  using XmlPart::XmlPart;
  // One entry per xf in cellXfs, in order, so a cell's s attribute indexes it directly.
  std::vector<FormatKind> kinds;  // by style index

 protected:
  void Start(std::string_view name, const char** a) override {
    // The flags keep a numFmt outside numFmts and an xf outside cellXfs, such as those of
    // cellStyleXfs, from counting.
    if (name == "numFmts") inFormats_ = true;
    if (name == "cellXfs") inStyles_ = true;
    const char* id = Attribute(a, "numFmtId");
    int number = 0;
    // numFmtId is read from any element; when missing or unreadable it stays 0.
    if (id) std::from_chars(id, id + std::strlen(id), number);
    if (name == "numFmt" && inFormats_) {
      const char* code = Attribute(a, "formatCode");
      formats_[number] = KindOfFormat(code ? code : "");
    } else if (name == "xf" && inStyles_) {
      // A custom format overrides the built-in kind for its id only if its numFmt came earlier in
      // the part.
      const auto found = formats_.find(number);
      kinds.push_back(found != formats_.end() ? found->second : KindOfBuiltinFormat(number));
    }
  }
  void End(std::string_view name) override {
    if (name == "numFmts") inFormats_ = false;
    if (name == "cellXfs") inStyles_ = false;
  }

 private:
  std::unordered_map<int, FormatKind> formats_;
  bool inFormats_ = false, inStyles_ = false;
};

// The shared strings, one after another in one text.
struct SharedStrings {
  std::string text;
  std::vector<uint32_t> ends;
  // ends[i] is one past string i's last byte in text, so string i runs from the previous end; the
  // index is not checked here, so callers check it against ends.size().
  std::string_view operator[](size_t i) const {
    const uint32_t from = i == 0 ? 0 : ends[i - 1];
    return std::string_view(text).substr(from, ends[i] - from);
  }
};

// Fills a SharedStrings with one entry per si element, in order, so an entry's index is the number
// a cell of type s gives.
class StringsPart : public XmlPart {
 public:
  StringsPart(const ZipArchive& zip, const std::string& name, SharedStrings& strings)
      : XmlPart(zip, name, kMaxStringsPart), strings_(strings) {}

 protected:
  void Start(std::string_view name, const char**) override {
    // Each si starts a new string, and the text of all its runs' t elements is appended to it.
    if (name == "si") current_.clear();
    if (name == "rPh") phonetic_ = true;
    // The text of a t inside rPh, the phonetic reading, is not wanted.
    if (name == "t") wantText_ = !phonetic_;
  }
  void End(std::string_view name) override {
    if (name == "t") wantText_ = false;
    if (name == "rPh") phonetic_ = false;
    if (name == "si") {
      // The finished string is decoded and stored with its end offset; an si with no text still
      // gets an entry, so later indexes stay right.
      DecodeEscapes(current_);
      strings_.text += current_;
      strings_.ends.push_back(static_cast<uint32_t>(strings_.text.size()));
    }
  }
  // Each string is capped at kMaxText by Append.
  void Text(std::string_view text) override { Append(current_, text); }

 private:
  SharedStrings& strings_;
  std::string current_;
  bool phonetic_ = false;
};

// What the sheet part needs from the rest of the workbook; it is filled before the SheetPart is
// made and read by reference during parsing.
struct Book {
  SharedStrings strings;
  std::vector<FormatKind> styles;
  bool date1904 = false;
};

// A worksheet part, parsed a row at a time.
class SheetPart : public XmlPart {
 public:
  SheetPart(const ZipArchive& zip, const std::string& name, const Book& book)
      : XmlPart(zip, name, kMaxSheetPart), book_(book) {}

  // The next row with a non-empty cell into row; false at the end.
  bool NextRow(Row& row) {
    // The target row is kept in row_ for the callbacks; Parse is called until the end of a row
    // with a kept cell sets ready_ and pauses, so rows whose cells were all empty or left out are
    // passed over.
    row_ = &row;
    ready_ = false;
    while (!ready_)
      if (!Parse()) return false;
    return true;
  }
  // The column count from the dimension element's range end, 0 when it is absent or names a single
  // cell.
  size_t dimensionEnd() const { return dimensionEnd_; }

 protected:
  void Start(std::string_view name, const char** a) override {
    if (name == "c") {
      StartCell(a);
    } else if (name == "v") {
      wantText_ = true;
    } else if (name == "f") {
      formula_ = true;
    } else if (name == "t" && inline_) {
      // In an inline string only a t outside rPh carries the text.
      wantText_ = !phonetic_;
    } else if (name == "is") {
      inline_ = true;
    } else if (name == "rPh") {
      phonetic_ = true;
    } else if (name == "row") {
      const char* r = Attribute(a, "r");
      // A row without r follows the last one, so after row 7 it is row 8.
      int64_t number = rowNumber_ + 1;
      // rows come in their order: a row again or before the last is damage
      if (r && (std::from_chars(r, r + std::strlen(r), number).ec != std::errc() || number <= rowNumber_))
        Damaged(TrArgs("zły numer wiersza \"%1\"", {r}));
      rowNumber_ = number;
      nextColumn_ = 0;
      // The Row object is reused, so the previous row's cells and error are cleared here.
      row_->cells.clear();
      row_->error.clear();
      row_->number = number;
    } else if (name == "dimension") {
      int64_t row = 0;
      const char* ref = Attribute(a, "ref");
      const char* colon = ref ? std::strchr(ref, ':') : nullptr;
      // Only the end of the range gives the width: "A1:F200" gives column 5 and so dimensionEnd_
      // 6; without a colon dimensionEnd_ is left as it was.
      const int64_t last = colon ? ParseReference(colon + 1, row) : -1;
      if (last >= 0) dimensionEnd_ = static_cast<size_t>(last) + 1;
    }
  }

  void End(std::string_view name) override {
    if (name == "v" || name == "t") wantText_ = false;
    if (name == "v") hasValue_ = true;
    if (name == "is") inline_ = false;
    if (name == "rPh") phonetic_ = false;
    if (name == "c") EndCell();
    // A row with no kept cell is not handed out, and parsing goes on to the next row.
    if (name == "row" && !row_->cells.empty()) {
      ready_ = true;
      Pause();
    }
  }

  void Text(std::string_view text) override { Append(value_, text); }

 private:
  void StartCell(const char** a) {
    const char* ref = Attribute(a, "r");
    // A cell without r takes the column after the previous cell.
    int64_t column = static_cast<int64_t>(nextColumn_), row = 0;
    if (ref && (column = ParseReference(ref, row)) < 0) Damaged(TrArgs("zły adres komórki \"%1\"", {ref}));
    if (column >= static_cast<int64_t>(kMaxColumns))
      Damaged(TrArgs("za dużo kolumn w wierszu %1", {std::to_string(rowNumber_)}));
    column_ = static_cast<size_t>(column);
    const char* t = Attribute(a, "t");
    // A cell without t is a number.
    type_ = t ? t : "n";
    const char* s = Attribute(a, "s");
    style_ = 0;
    // A missing or unreadable style stays 0.
    if (s) std::from_chars(s, s + std::strlen(s), style_);
    value_.clear();
    // Value and flags are reset for each cell, so nothing carries over from the cell before.
    formula_ = hasValue_ = false;
  }

  void EndCell() {
    // Set before any early return, so a following cell without r still lands one column further
    // on.
    nextColumn_ = column_ + 1;
    // A formula whose result was not stored has no value to show: the cell is left out and only
    // the row's first such cell is named in row.error. Inline strings are exempt, as their text is
    // in is, not v.
    if (formula_ && !hasValue_ && type_ != "inlineStr") {
      if (row_->error.empty())
        row_->error = TrArgs("komórka %1: formuła bez zapisanej wartości (przelicz i zapisz skoroszyt)",
                             {ColumnName(column_) + std::to_string(rowNumber_)});
      return;
    }
    text_.clear();
    if (type_ == "s") {
      size_t index = 0;
      const auto [end, ec] = std::from_chars(value_.data(), value_.data() + value_.size(), index);
      // The value must be an index within the shared strings.
      if (ec != std::errc() || index >= book_.strings.ends.size())
        Damaged(TrArgs("komórka %1: brak tekstu wspólnego %2",
                       {ColumnName(column_) + std::to_string(rowNumber_), value_.substr(0, 20)}));
      text_ = book_.strings[index];
    } else if (type_ == "inlineStr" || type_ == "str" || type_ == "e") {
      // Text types take their value as written, with escapes decoded.
      text_.swap(value_);
      DecodeEscapes(text_);
    } else if (type_ == "b") {
      text_ = value_ == "1" || value_ == "true" ? "1" : "0";
    } else if (type_ == "d") {
      // A date IsoDateText can read is rewritten; one it cannot read is kept as written.
      if (!IsoDateText(value_, text_)) text_.swap(value_);
    } else {
      NumberCell();
    }
    // Empty text adds no cell; cells grows only up to the last column with text, leaving empty
    // strings between.
    if (text_.empty()) return;
    if (row_->cells.size() <= column_) row_->cells.resize(column_ + 1);
    row_->cells[column_].swap(text_);
  }

  void NumberCell() {
    double v = 0;
    // A leading "+" is skipped, as from_chars does not take one.
    const char* begin = value_.data() + (value_.starts_with('+') ? 1 : 0);
    const auto [end, ec] = std::from_chars(begin, value_.data() + value_.size(), v);
    // A value that is not one whole finite number, such as "1e400" or "12 kg", is kept as its
    // text.
    if (value_.empty() || ec != std::errc() || end != value_.data() + value_.size() || !std::isfinite(v)) {
      text_.swap(value_);
      return;
    }
    // A style outside the styles table counts as a plain number.
    const FormatKind kind = style_ < book_.styles.size() ? book_.styles[style_] : FormatKind::Number;
    if (kind == FormatKind::Time) return DurationText(v, text_);
    // A date serial that cannot be made into a date falls back to number text.
    if (kind == FormatKind::Date && SerialDateText(v, book_.date1904, text_)) return;
    NumberText(v, text_);
  }

  // The Book must outlive this part; XlsxReader declares book_ before sheet_, so it does.
  const Book& book_;
  Row* row_ = nullptr;
  bool ready_ = false;
  int64_t rowNumber_ = 0;
  size_t nextColumn_ = 0, column_ = 0, style_ = 0;
  size_t dimensionEnd_ = 0;
  std::string type_, value_, text_;
  bool formula_ = false, hasValue_ = false, inline_ = false, phonetic_ = false;
};

// The merged cells of a sheet, which its part lists after the rows.
class MergesPart : public XmlPart {
 public:
  // Reads the whole sheet part again from its start, apart from SheetPart, collecting mergeCell
  // ranges.
  MergesPart(const ZipArchive& zip, const std::string& name) : XmlPart(zip, name, kMaxSheetPart) {}
  struct Merge {
    // The merge's top row and its first and last 0-based columns; the rows below the top are not
    // kept.
    int64_t row;
    size_t first, last;
  };
  std::vector<Merge> merges;

 protected:
  void Start(std::string_view name, const char** a) override {
    // At most kMaxColumns merges are kept.
    if (name != "mergeCell" || merges.size() >= kMaxColumns) return;
    const char* ref = Attribute(a, "ref");
    const char* colon = ref ? std::strchr(ref, ':') : nullptr;
    if (!colon) return;
    int64_t row = 0, lastRow = 0;
    const int64_t first = ParseReference(std::string_view(ref, static_cast<size_t>(colon - ref)), row);
    const int64_t last = ParseReference(colon + 1, lastRow);
    // Only merges spanning more than one column of a numbered row are kept: "B2:D3" gives row 2,
    // columns 1 to 3, while "A1:A3" is dropped.
    if (first >= 0 && last > first && row >= 1)
      merges.push_back({row, static_cast<size_t>(first), static_cast<size_t>(last)});
  }
  void End(std::string_view) override {}
};

class XlsxReader : public SheetReader {
 public:
  // Parts are read in a fixed order: the workbook for the sheet's index and id, the relationships
  // for the part paths, then styles and shared strings, and only then the sheet part, so the Book
  // is complete before the first row.
  XlsxReader(const std::string& path, const std::string& sheet, const std::string& shown)
      : zip_(std::make_unique<ZipArchive>(path, shown)) {
    WorkbookPart workbook(*zip_, "xl/workbook.xml", kMaxOtherPart);
    workbook.Parse();
    const int index = FindSheet(sheet, workbook.names);
    if (index < 0) throw PlxError(MissingSheet(shown, sheet, workbook.names));
    book_.date1904 = workbook.date1904;
    // Without relationships, the n-th sheet in the workbook's order is taken to be sheetn.xml.
    std::string part = "xl/worksheets/sheet" + std::to_string(index + 1) + ".xml";
    if (zip_->Locate("xl/_rels/workbook.xml.rels") >= 0) {
      RelationsPart relations(*zip_, "xl/_rels/workbook.xml.rels", kMaxOtherPart);
      relations.Parse();
      // index is within ids, which has as many entries as names.
      const auto found = relations.targets.find(workbook.ids[static_cast<size_t>(index)]);
      if (found != relations.targets.end()) part = found->second;
      strings_ = relations.strings;
      styles_ = relations.styles;
    }
    // A missing styles or strings part leaves its table empty: every number then shows as a plain
    // number, and any shared string reference counts as damage.
    if (zip_->Locate(styles_) >= 0) {
      StylesPart styles(*zip_, styles_, kMaxOtherPart);
      styles.Parse();
      book_.styles = std::move(styles.kinds);
    }
    if (zip_->Locate(strings_) >= 0) {
      StringsPart strings(*zip_, strings_, book_.strings);
      strings.Parse();
    }
    // The part name is kept for MergesPart, which parses the part again.
    part_ = part;
    sheet_ = std::make_unique<SheetPart>(*zip_, part, book_);
  }

  bool NextRow(Row& row) override { return sheet_->NextRow(row); }
  uint64_t consumed() const override { return sheet_->unpacked(); }

  void SpreadMerges(Row& header) override {
    // a merged cell leaves the cells it covers empty: without an empty one
    // within the sheet's width there is nothing to spread
    const size_t width = std::max(header.cells.size(), sheet_->dimensionEnd());
    // Looks for an empty cell within width; a column past the end of header.cells also counts as
    // empty.
    bool gap = false;
    for (size_t c = 0; c < width && !gap; ++c) gap = c >= header.cells.size() || header.cells[c].empty();
    if (!gap) return;
    MergesPart merges(*zip_, part_);
    merges.Parse();
    for (const auto& m : merges.merges) {
      // Only merges on the header's own row whose first cell has text are spread.
      if (m.row != header.number || m.first >= header.cells.size() || header.cells[m.first].empty()) continue;
      if (header.cells.size() <= m.last) header.cells.resize(m.last + 1);
      // Each covered cell left empty gets the first cell's text, while one with its own text keeps
      // it; with A to C merged and A holding "Group", B and C become "Group".
      for (size_t c = m.first + 1; c <= m.last; ++c)
        if (header.cells[c].empty()) header.cells[c] = header.cells[m.first];
    }
  }

 private:
  std::unique_ptr<ZipArchive> zip_;
  Book book_;
  std::string strings_ = "xl/sharedStrings.xml", styles_ = "xl/styles.xml", part_;
  std::unique_ptr<SheetPart> sheet_;
};

}  // namespace

// Opening parses everything but the sheet's rows, and throws PlxError when the sheet is not in the
// workbook.
std::unique_ptr<SheetReader> OpenXlsx(const std::string& path, const std::string& sheet, const std::string& shown) {
  return std::make_unique<XlsxReader>(path, sheet, shown);
}

}  // namespace workbook
