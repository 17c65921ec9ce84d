/*
 * Turns parsed records into calculator inputs, computes each row's OEE figures, sums rows into
 * roll-ups for the TOTAL and the groups, and writes rows as CSV or JSON lines. BatchRows::Apply
 * fills a CalcInputs from a record's cells, and BatchRows::Compute runs the figures-only
 * calculation on it. BatchTotal::Add sums each row, Merge joins partial sums, and
 * BatchTotal::Compute runs the calculation over the sums. BatchWriter fixes column names and JSON
 * keys once at construction. Each of its writers reserves room with RowRoom, writes through a raw
 * pointer with Begin and Field, then passes the pointer that EndRow returns to out.Done.
 */
#include "app/table/batch_rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "app/command/cli_command.h"
#include "app/table/batch_cells.h"
#include "lib/PlxTranslation.h"
#include "lib/uPLXL.h"
#include "mes/uMES_OEE.h"

namespace {

// Names of the columns after the inputs, in the order Results writes them, with status last.
// Results writes the first kResultCount - 1 of them, which is why callers add that many to the
// field index.
constexpr const char* kResultNames[] = {"COP", "D", "W", "J", "OEE", "TEEP", "MTTR", "MTBF", "status"};
// JSON lines only: which kind of row an object is
constexpr const char* kKindName = "kind";
constexpr size_t kResultCount = std::size(kResultNames);

// The texts 00 to 99 back to back, so the pair for v starts at offset 2 * v; for example, 42 is
// read at offset 84.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes v in decimal with no terminator and returns the end. The caller must have room, and 24
// bytes covers any int64_t, whose longest text is 20 characters.
char* PutInt(char* p, int64_t v) {
  if (v >= 0 && v < 100) {  // most counts of a shift are small
    if (v < 10) {
      *p = static_cast<char>('0' + v);
      return p + 1;
    }
    // A value from 10 to 99 copies its two digits from the table; 7 was written as a single
    // character above.
    std::memcpy(p, kPairs + 2 * v, 2);
    return p + 2;
  }
  return std::to_chars(p, p + 24, v).ptr;
}

// Digits with an optional minus and nothing else, as a whole number: what
// ParseCsvNumber gives for them, without its general path.
bool ParseWhole(std::string_view s, int64_t& out) {
  const bool negative = !s.empty() && s[0] == '-';
  const size_t from = negative ? 1 : 0;
  // A sign alone, an empty text or more than 15 digits goes to the general path. Up to 15 digits,
  // v * 10 + d cannot overflow.
  if (s.size() == from || s.size() - from > 15) return false;
  int64_t v = 0;
  for (size_t i = from; i < s.size(); ++i) {
    // The unsigned subtraction wraps characters below '0' to large values, so one comparison
    // rejects bytes on either side of the digits.
    const auto d = static_cast<unsigned>(s[i] - '0');
    if (d > 9) return false;
    v = v * 10 + d;
  }
  out = negative ? -v : v;
  return true;
}

// The text of a JSON string without its quotes, at most six bytes for each
// byte of s; bytes that are not UTF-8 become U+FFFD.
char* PutJsonText(char* p, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      *p++ = static_cast<char>(c);
    } else if (c == '"' || c == '\\') {
      *p++ = '\\';
      *p++ = static_cast<char>(c);
    } else if (c < 0x20) {
      *p++ = '\\';
      switch (c) {
        case '\n': *p++ = 'n'; break;
        case '\r': *p++ = 'r'; break;
        case '\t': *p++ = 't'; break;
        default:
          std::memcpy(p, "u00", 3);
          p[3] = kHex[c >> 4];
          p[4] = kHex[c & 15];
          p += 5;
      }
    } else if (const size_t n = Utf8CharLength(s, i)) {
      std::memcpy(p, s.data() + i, n);
      p += n;
      i += n - 1;
    } else {
      // A byte that starts no valid sequence becomes the three bytes of U+FFFD, which stays within
      // the six-byte bound.
      std::memcpy(p, "\xEF\xBF\xBD", 3);
      p += 3;
    }
  }
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------

std::string ShownText(std::string_view text) {
  // Makes a cell readable in messages. Printable ASCII is returned unchanged. Other text passes
  // through SanitizeUtf8, then control bytes and DEL become escapes, while bytes from 0x80 up stay
  // as they are.
  static constexpr char kHex[] = "0123456789abcdef";
  // printable ASCII, the usual machine name or date, stays as it is
  if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) return std::string(text);
  const std::string valid = SanitizeUtf8(text);
  std::string s;
  s.reserve(valid.size());
  for (char ch : valid) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7F) {
      s += ch;
    } else if (c == '\n') {
      s += "\\n";
    } else if (c == '\r') {
      s += "\\r";
    } else if (c == '\t') {
      s += "\\t";
    } else {
      // For example, byte 0x01 becomes \x01.
      s += "\\x";
      s += kHex[c >> 4];
      s += kHex[c & 15];
    }
  }
  return s;
}

// Cells over 40 bytes are cut, and an ellipsis follows the closing text. The loop steps back over
// continuation bytes (10xxxxxx) so the cut never splits a character: if byte 40 continues a
// two-byte character, n becomes 39 and that whole character is dropped.
std::string QuotedCell(std::string_view cell) {
  constexpr size_t kMax = 40;
  if (cell.size() <= kMax) return "'" + ShownText(cell) + "'";
  size_t n = kMax;
  while (n > 0 && (static_cast<unsigned char>(cell[n]) & 0xC0) == 0x80) --n;
  return "'" + ShownText(cell.substr(0, n)) + "…'";
}

// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------

void BatchBlock::Clear() {
  // Empties the block and zeroes its counters so it can hold the next batch of rows.
  rows.clear();
  text.clear();
  cellEnds.clear();
  errors.clear();
  notes.clear();
  remarks.clear();
  skipped = 0;
  totals = 0;
  inconsistent = 0;
}

// All cells share one string. cellEnds holds each cell's end offset as a uint32_t, so a cell is
// located without a view per cell.
void BatchBlock::AddCell(std::string_view cell) {
  text.append(cell);
  cellEnds.push_back(static_cast<uint32_t>(text.size()));
}

// For example, cells "ab", "" and "c" give text "abc" with ends 2, 2, 3; Cell(1) runs from 2 to 2
// and is empty.
std::string_view BatchBlock::Cell(uint32_t i) const {
  const uint32_t from = i == 0 ? 0 : cellEnds[i - 1];
  return std::string_view(text).substr(from, cellEnds[i] - from);
}

// ---------------------------------------------------------------------------

namespace {

// How a roll-up sums its inputs: a duration that alone fills a slot is the
// sum of that slot (FillCase put it there in seconds), so only the others are
// added row by row.
struct TotalPlan {
  // For each input, the time slot whose sum stands for that input's sum. A slot is used only when
  // exactly one minute input names it; claims counts the minute inputs per slot. An input that
  // shares its slot, or has none, is listed in added and summed row by row. pzm, kr and occ are
  // neither slotted nor added.
  std::array<int, kCalcInputCount> slot{};  // -1: added row by row (or not summed)
  std::array<CalcInput, kCalcInputCount> added{};
  size_t addedCount = 0;
  TotalPlan() {
    std::array<int, 16> claims{};
    for (int i = 0; i < kCalcInputCount; ++i) {
      const CalcInputField& field = InputField(static_cast<CalcInput>(i));
      if (field.minutes && field.slot >= 0) ++claims[static_cast<size_t>(field.slot)];
    }
    for (int i = 0; i < kCalcInputCount; ++i) {
      const auto f = static_cast<CalcInput>(i);
      const CalcInputField& field = InputField(f);
      slot[static_cast<size_t>(i)] = -1;
      if (f == CalcInput::pzm || f == CalcInput::kr || f == CalcInput::occ) continue;
      if (field.minutes && field.slot >= 0 && claims[static_cast<size_t>(field.slot)] == 1)
        slot[static_cast<size_t>(i)] = field.slot;
      else
        added[addedCount++] = f;
    }
  }
};

// Built once, on first use, as a function-local static.
const TotalPlan& Plan() {
  static const TotalPlan plan;
  return plan;
}

}  // namespace

// A slotted input reads the slot's sum; any other input reads inputs_, which Add never changes for
// pzm, kr and occ.
int64_t BatchTotal::sum(CalcInput f) const {
  const int slot = Plan().slot[static_cast<size_t>(f)];
  return slot >= 0 ? slots_[static_cast<size_t>(slot)] : inputs_[static_cast<size_t>(f)];
}

// The first row's pzm becomes the mode, and any later row with another pzm marks the total as
// mixed.
void BatchTotal::Add(const CalcInputs& in, const TSVCountersClass& sc) {
  const auto& t = sc.STData.times;
  if (rows_ == 0)
    mode_ = in.pzm;
  else if (in.pzm != mode_)
    mixed_ = true;
  ++rows_;
  const TotalPlan& plan = Plan();
  const auto& durations = DurationInputs();
  for (size_t k = 0; k < plan.addedCount; ++k) {
    const auto i = static_cast<size_t>(plan.added[k]);
    inputs_[i] += SummedValue(in, plan.added[k], durations[i]);
  }
  for (size_t i = 0; i < slots_.size(); ++i) slots_[i] += t[i];
  // setting up is counted as the changeover is (FillCase)
  if (in.pzm == 1) lossPart_ += t[slotPZ] + t[slotUS];
  if (in.pzm == 2) lossPart_ += t[slotPZpn] + t[slotUSpn];
  if (in.pzm < 0 || in.pzm > 2) neither_ += t[slotPZ] + t[slotUS];
  failures_ += in.law;
  products_ += in.count;
  scrap_ += in.braki;
  // Scrap time is scrap count times occ divided by kr; for example, 10 scrapped with occ 30 and kr
  // 2 gives 150 seconds.
  scrapSeconds_ += static_cast<double>(in.braki) * in.occ / in.kr;
}

// Changeover, unplanned and breakdown losses come from the sums. Speed loss comes from the
// computed figures in o, clamped at zero, and quality loss from the summed scrap seconds.
BatchTotal::Losses BatchTotal::LostTime(const TMesOEE& o) const {
  Losses l;
  l.changeover = static_cast<double>(lossPart_);
  l.unplanned = static_cast<double>(slots_[slotPN]);
  l.breakdowns = static_cast<double>(slots_[slotAW]);
  l.speed = static_cast<double>(std::max<int64_t>(0, o.D.Sec - o.W.Sec));
  l.quality = scrapSeconds_;
  return l;
}

void BatchTotal::Merge(const BatchTotal& other) {
  // An empty total is skipped so that its unset mode cannot mark the result as mixed.
  if (other.rows_ == 0) return;
  if (rows_ == 0)
    mode_ = other.mode_;
  else if (other.mode_ != mode_)
    mixed_ = true;
  mixed_ = mixed_ || other.mixed_;
  rows_ += other.rows_;
  for (size_t i = 0; i < inputs_.size(); ++i) inputs_[i] += other.inputs_[i];
  for (size_t i = 0; i < slots_.size(); ++i) slots_[i] += other.slots_[i];
  lossPart_ += other.lossPart_;
  neither_ += other.neither_;
  failures_ += other.failures_;
  products_ += other.products_;
  scrap_ += other.scrap_;
  scrapSeconds_ += other.scrapSeconds_;
}

// Rebuilds the counters from the sums and runs the calculation; o reads them through the
// status_time pointer set below.
void BatchTotal::Compute(TSVCountersClass& sc, TMesOEE& o, bool texts) const {
  sc.Reset();
  auto& t = sc.STData.times;
  t = slots_;
  if (mixed_) {
    // one mode that holds them all: the changeover and setting up together
    // in the beyond-norm mode with each row's loss as the part beyond the
    // norm; rows without a mode as setting-up time that counts as neither
    t[slotPZ] += t[slotUS] - neither_;
    t[slotPZpn] = lossPart_;
    t[slotUS] = neither_;
    t[slotUSpn] = 0;
    o.dwe.przezbrajanie_tryb = 2;
    o.dwe.ustawianie_tryb = 4;
  } else {
    // A single mode's low byte sets both the changeover and the setting-up mode.
    o.dwe.przezbrajanie_tryb = static_cast<uint8_t>(mode_ & 0xFF);
    o.dwe.ustawianie_tryb = o.dwe.przezbrajanie_tryb;
  }
  // The failure count is capped at the int32_t maximum because the counter field is 32-bit.
  sc.STData.counts[slotAW] = static_cast<int32_t>(std::min<int64_t>(failures_, std::numeric_limits<int32_t>::max()));
  sc.CData.dt_d[0] = products_;
  sc.CData.dt_s[0] = static_cast<float>(scrap_);
  o.dwe.status_time = &sc;
  if (texts)
    o.calc();
  else
    o.calcNumbers(false);  // the figures only: no share of the counter object is read
}

// ---------------------------------------------------------------------------

BatchRows::BatchRows(const BatchLayout& layout, const CalcInputs& start, bool decimalComma, bool commaSeparated)
    : start_(start), decimalComma_(decimalComma), mark_(!commaSeparated) {
  // The calculator reads its counters from sc_, which Fill refills for each row.
  oee_.dwe.status_time = &sc_;
  for (int i = 0; i < kCalcInputCount; ++i) {
    const auto f = static_cast<CalcInput>(i);
    // Only inputs with a column in the layout are read, each with the range its fast path accepts.
    if (layout.columnOf(f) >= 0) present_.push_back({static_cast<size_t>(layout.columnOf(f)), f, BatchRangeOf(f)});
  }
}

// in starts from start_, so an absent, blank or failing cell leaves that input's start value.
bool BatchRows::Apply(const CsvRecord& record, CalcInputs& in, Errors& errors) {
  in = start_;
  errors.clear();
  // Until mark_ reports a mark, it learns from the cells of each record; for the rest of the batch
  // it stays as learnt.
  if (!mark_.mark()) {
    for (const Present& p : present_)
      if (p.column < record.fields.size()) mark_.Learn(record.fields[p.column]);
  }
  for (const auto& [c, f, range] : present_) {
    if (c >= record.fields.size()) continue;
    const std::string_view cell = record.fields[c];
    // A cell that is empty, or that starts with a space or tab and trims to nothing, counts as
    // blank.
    if (cell.empty() || ((cell[0] == ' ' || cell[0] == '\t') && TrimmedCell(cell).empty())) continue;
    int64_t whole = 0;
    // An in-range whole number is stored directly, and seconds[f] keeps its start value. occ is
    // excluded because it is not an integer. An out-of-range number falls through, so
    // ReadInputCell reports its error.
    if (f != CalcInput::occ && ParseWhole(cell, whole)) {  // the common case, quickly
      if (whole >= range.min && whole <= range.max) {
        *IntField(in, f) = static_cast<int32_t>(whole);
        continue;
      }
    }
    const CellValue v = ReadInputCell(f, cell, decimalComma_, mark_);
    if (!v.ok) {
      errors.emplace_back(c, v.error);
    } else if (f == CalcInput::occ) {
      in.occ = v.value;
    } else {
      *IntField(in, f) = static_cast<int32_t>(v.value);
      in.seconds[static_cast<size_t>(f)] = static_cast<uint8_t>(v.seconds);
    }
  }
  // Errors are ordered by column, so they read left to right whatever order present_ has.
  std::sort(errors.begin(), errors.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  return errors.empty();
}

void BatchRows::Fill(const CalcInputs& in) {
  // FillCase sets sc_ and oee_ from the inputs; the breakdown count is set after it.
  times_ = FillCase(sc_, oee_, in);
  sc_.STData.counts[slotAW] = in.law;
}

void BatchRows::Compute(const CalcInputs& in, RowNumbers& out) {
  Fill(in);
  // Figures only: no texts are built for a row.
  oee_.calcNumbers(false);
  out.cop = oee_.COP.Procent;
  out.d = oee_.D.Procent;
  out.w = oee_.W.Procent;
  out.j = oee_.J.Procent;
  out.oee = oee_.OEE.AsSingle;
  out.teep = oee_.OEE.TotalAsSingle;
  out.mttr = oee_.UR.MTTR;
  out.mtbf = oee_.UR.MTBF;
  // Results writes MTTR and MTBF as null when this count is zero.
  out.failures = in.law;
}

// ---------------------------------------------------------------------------

char* PutCycleTime(char* p, double occ) {
  // held with two decimals: the shortest text that reads back as it
  const auto hundredths = static_cast<int64_t>(std::llround(occ * 100));
  // Rounded to hundredths, the tenths digit always follows the point and the hundredths digit only
  // when it is nonzero: 12.5 gives "12.5", 12.05 gives "12.05", and 12 gives "12.0".
  p = PutInt(p, hundredths / 100);
  *p++ = '.';
  const int64_t rest = std::llabs(hundredths % 100);
  *p++ = static_cast<char>('0' + rest / 10);
  if (rest % 10 != 0) *p++ = static_cast<char>('0' + rest % 10);
  return p;
}

std::string RowsText(int64_t n) {
  // The translation picks the singular or plural form by n.
  return TrNArgs("%1 wiersz", "%1 wierszy", static_cast<uint64_t>(n), {std::to_string(n)});
}

// Makes room for n more bytes and returns the write position, which is after the bytes in use.
// Growth at least doubles the capacity, or gives the needed size plus 64 KiB; for example, from
// empty, n = 100 gives 65636. Pointers from earlier calls are invalid after growth.
char* TextBuffer::Room(size_t n) {
  if (size_ + n > cap_) {
    const size_t cap = std::max(cap_ * 2, size_ + n + (size_t{1} << 16));
    std::unique_ptr<char[]> bigger(new char[cap]);
    if (size_) std::memcpy(bigger.get(), buf_.get(), size_);
    buf_ = std::move(bigger);
    cap_ = cap;
  }
  return buf_.get() + size_;
}

BatchWriter::BatchWriter(const BatchLayout& layout, BatchFormat format, char separator, bool crlf)
    : layout_(layout), format_(format), sep_(separator), eol_(crlf ? "\r\n" : "\n"), oee_(TMOEE_WE().oee_format) {
  // A byte that forces CSV quoting: the separator, the quote, CR or LF.
  for (unsigned char c : {static_cast<unsigned char>(sep_), static_cast<unsigned char>('"'),
                          static_cast<unsigned char>('\n'), static_cast<unsigned char>('\r')})
    special_[c] = true;
  std::vector<std::string> names = layout_.carriedNames();
  for (CalcInput f : layout_.written()) names.emplace_back(InputField(f).name);
  for (const char* r : kResultNames) names.emplace_back(r);
  names.emplace_back(kKindName);
  // a carried column named like another column gets a number, in CSV and
  // JSON alike: the first one not taken, counted on from the last number
  // its name got
  std::unordered_map<std::string, size_t> count;
  // Counts cover every column and the kind key, so a carried column clashing with any of them is
  // renamed.
  for (const std::string& n : names) ++count[n];
  std::unordered_map<std::string, int> nextNumber;
  // Only carried columns are renamed, and the last of equal carried names keeps its name. For
  // carried "x", "x", the first becomes x_2. A carried "OEE" becomes OEE_2, or OEE_3 if OEE_2 is
  // already taken.
  for (size_t i = 0; i < layout_.carriedNames().size(); ++i) {
    if (count[names[i]] <= 1) continue;
    const std::string& name = layout_.carriedNames()[i];
    int& k = nextNumber.try_emplace(name, 2).first->second;
    --count[names[i]];
    for (;; ++k) {
      std::string numbered = name + "_" + std::to_string(k);
      if (count.find(numbered) != count.end() && count[numbered] > 0) continue;
      names[i] = std::move(numbered);
      ++count[names[i]];
      ++k;
      break;
    }
  }
  names.pop_back();  // the kind is no column of CSV
  names_ = names;
  if (format_ != BatchFormat::Jsonl) return;
  names.emplace_back(kKindName);
  for (size_t i = 0; i < names.size(); ++i) {
    // Each key is sized for six bytes per name byte plus the comma or brace, the quotes and the
    // colon. The first key opens the object.
    std::string key(names[i].size() * 6 + 8, '\0');
    char* p = key.data();
    *p++ = i == 0 ? '{' : ',';
    *p++ = '"';
    p = PutJsonText(p, names[i]);
    std::memcpy(p, "\":", 2);
    key.resize(static_cast<size_t>(p + 2 - key.data()));
    // The total key length, which RowRoom reserves for every row.
    keyBytes_ += key.size();
    keys_.push_back(std::move(key));
  }
}

// bytes is the cell text of the row; the other terms bound the separators, keys and figures each
// row adds.
char* BatchWriter::RowRoom(TextBuffer& out, size_t bytes) const {
  // quoting doubles a cell at worst, escaping for JSON makes six bytes of one
  const size_t inputs = layout_.written().size();
  const size_t fields = layout_.carried().size() + inputs + kResultCount + 1;
  return out.Room(bytes * 6 + keyBytes_ + fields * 6 + 2 * oee_.maxLength() + 4 * 140 + 2 * kDurationTextMax +
                  inputs * 24 + 32);
}

char* BatchWriter::PutSeconds(char* p, int64_t seconds) const {
  // Whole minutes are written as a count of minutes, so 480 s gives "8".
  if (seconds % 60 == 0) return PutInt(p, seconds / 60);
  // "8:00:30": what a duration column takes back, quoted in JSON
  if (format_ == BatchFormat::Jsonl) *p++ = '"';
  p = PutInt(p, seconds / 3600);
  // Minutes and seconds each get two digits: 28830 s gives "8:00:30".
  for (const int64_t part : {seconds / 60 % 60, seconds % 60}) {
    *p++ = ':';
    *p++ = static_cast<char>('0' + part / 10);
    *p++ = static_cast<char>('0' + part % 10);
  }
  if (format_ == BatchFormat::Jsonl) *p++ = '"';
  return p;
}

// JSON writes the field's prepared key, which includes the comma. CSV writes the separator before
// every field but the first.
char* BatchWriter::Begin(char* p, size_t index) const {
  if (format_ == BatchFormat::Jsonl) {
    const std::string& key = keys_[index];
    std::memcpy(p, key.data(), key.size());
    return p + key.size();
  }
  if (index > 0) *p++ = sep_;
  return p;
}

// In CSV, a missing value is an empty field.
char* BatchWriter::Null(char* p) const {
  if (format_ == BatchFormat::Jsonl) {
    std::memcpy(p, "null", 4);
    p += 4;
  }
  return p;
}

char* BatchWriter::EndRow(char* p, std::string_view kind) const {
  if (format_ == BatchFormat::Jsonl) {
    // JSON adds the kind as the last key before closing the object; CSV ignores the kind.
    p = Field(p, keys_.size() - 1, kind);
    *p++ = '}';
  }
  std::memcpy(p, eol_.data(), eol_.size());
  return p + eol_.size();
}

char* BatchWriter::Field(char* p, size_t index, std::string_view value) const {
  p = Begin(p, index);
  // In JSON, every Field value is a string.
  if (format_ == BatchFormat::Jsonl) {
    *p++ = '"';
    p = PutJsonText(p, value);
    *p++ = '"';
    return p;
  }
  bool plain = true;
  // A CSV cell is quoted only when it holds a special byte, and inner quotes are doubled: a"b
  // becomes "a""b".
  for (char c : value) plain = plain && !special_[static_cast<unsigned char>(c)];
  if (plain) {
    if (!value.empty()) std::memcpy(p, value.data(), value.size());  // an empty view may have no data
    return p + value.size();
  }
  *p++ = '"';
  for (char c : value) {
    if (c == '"') *p++ = '"';
    *p++ = c;
  }
  *p++ = '"';
  return p;
}

void BatchWriter::Header(TextBuffer& out) const {
  // JSON lines carry their names as keys, so only CSV gets a header line.
  if (format_ == BatchFormat::Jsonl) return;
  size_t bytes = 0;
  for (const std::string& name : names_) bytes += name.size();
  char* p = RowRoom(out, bytes + 128);
  for (size_t index = 0; index < names_.size(); ++index) p = Field(p, index, names_[index]);
  out.Done(EndRow(p, {}));
}

char* BatchWriter::Results(char* p, size_t index, const RowNumbers& n) const {
  const std::pair<const FixedPicture*, float> shares[] = {{&Percent2(), n.cop}, {&Percent2(), n.d}, {&Percent2(), n.w},
                                                          {&Percent1(), n.j},   {&oee_, n.oee},     {&oee_, n.teep}};
  for (const auto& [picture, value] : shares) {
    p = Begin(p, index++);
    char* start = p;
    p = picture->Put(p, value);
    // If a picture writes nothing, the field is written as null.
    if (p > start && p[-1] == '%') --p;  // the share without its "%"
    if (p == start) {
      p = Null(p);
    } else if (format_ == BatchFormat::Jsonl) {
      // a JSON number has no leading zeros ("00.00" is 0.00)
      char* digits = start + (*start == '-' ? 1 : 0);
      char* from = digits;
      while (from + 1 < p && from[0] == '0' && from[1] >= '0' && from[1] <= '9') ++from;
      if (from > digits) {
        std::memmove(digits, from, static_cast<size_t>(p - from));
        p -= from - digits;
      }
    }
  }
  for (int64_t t : {n.mttr, n.mtbf}) {
    // without a failure there is no time to repair nor between failures
    if (n.failures == 0) {
      p = Null(Begin(p, index++));
      continue;
    }
    if (format_ == BatchFormat::Jsonl) {
      p = Begin(p, index++);
      *p++ = '"';
      // In JSON, the duration is a quoted string because its text is no number.
      p = PutSecTcDGM(p, Low32(t));
      *p++ = '"';
    } else {
      p = PutSecTcDGM(Begin(p, index++), Low32(t));
    }
  }
  return p;
}

// The computed figures in RowNumbers order, with the failure count taken from UR.Awarii.
RowNumbers RollupNumbers(const TMesOEE& o) {
  return {o.COP.Procent,       o.D.Procent, o.W.Procent, o.J.Procent, o.OEE.AsSingle,
          o.OEE.TotalAsSingle, o.UR.MTTR,   o.UR.MTBF,   o.UR.Awarii};
}

std::array<std::string, 8> RollupTexts(const RowNumbers& n) {
  // the pictures of BatchWriter::Results
  static const FixedPicture oee(TMOEE_WE().oee_format);
  const std::pair<const FixedPicture*, float> shares[] = {{&Percent2(), n.cop}, {&Percent2(), n.d}, {&Percent2(), n.w},
                                                          {&Percent1(), n.j},   {&oee, n.oee},      {&oee, n.teep}};
  std::array<std::string, 8> texts;
  // Sized for the longest picture text or the longest duration.
  std::vector<char> storage(std::max<size_t>(oee.maxLength(), 256) + kDurationTextMax);
  char* const buf = storage.data();
  size_t k = 0;
  for (const auto& [picture, value] : shares) {
    char* p = picture->Put(buf, value);
    if (p > buf && p[-1] == '%') --p;
    texts[k++].assign(buf, p);
  }
  for (int64_t t : {n.mttr, n.mtbf})
    if (n.failures != 0) texts[k++].assign(buf, PutSecTcDGM(buf, Low32(t)));
  return texts;
}

void BatchWriter::Rows(TextBuffer& out, const BatchBlock& block, size_t from) const {
  const size_t carried = layout_.carried().size();
  const std::vector<CalcInput>& inputs = layout_.written();
  for (size_t r = from; r < block.rows.size(); ++r) {
    const BatchBlock::Row& row = block.rows[r];
    // A row that has an error and no figures repeats its input cells as given, writes null figures
    // and shows the error as its status.
    const bool cells = row.error >= 0 && !row.figures;  // the inputs' cells as they were given
    const uint32_t firstCell = row.firstCell;
    const uint32_t lastCell =
        row.firstCell + static_cast<uint32_t>(carried) + (cells ? static_cast<uint32_t>(inputs.size()) : 0);
    // The byte size of the row's cells from the offsets; for example, firstCell 10 with 3 carried
    // cells spans cellEnds[12] - cellEnds[9].
    size_t bytes =
        (lastCell == 0 ? 0 : block.cellEnds[lastCell - 1]) - (firstCell == 0 ? 0 : block.cellEnds[firstCell - 1]);
    if (row.error >= 0) bytes += block.errors[static_cast<size_t>(row.error)].size();
    char* p = RowRoom(out, bytes);
    size_t index = 0;
    uint32_t cell = firstCell;
    for (; index < carried; ++index) p = Field(p, index, block.Cell(cell++));
    if (cells) {
      // the cells as they were given, no results
      for (size_t i = 0; i < inputs.size(); ++i) {
        const std::string_view c = block.Cell(cell++);
        // In JSON, an empty input cell becomes null rather than an empty string.
        p = format_ == BatchFormat::Jsonl && c.empty() ? Null(Begin(p, index++)) : Field(p, index++, c);
      }
      for (size_t k = 0; k + 1 < kResultCount; ++k) p = Null(Begin(p, index++));
      p = Field(p, index, block.errors[static_cast<size_t>(row.error)]);
      out.Done(EndRow(p, "row"));
      continue;
    }
    // Inputs are written as read: occ as a cycle time, cells given with seconds as durations, and
    // the rest as whole numbers.
    for (CalcInput f : inputs) {
      p = Begin(p, index++);
      if (f == CalcInput::occ)
        p = PutCycleTime(p, row.in.occ);
      else if (row.in.seconds[static_cast<size_t>(f)] != 0)
        p = PutSeconds(p, InputSeconds(row.in, f));
      else
        p = PutInt(p, *IntField(row.in, f));
    }
    p = Results(p, index, row.num);
    index += kResultCount - 1;
    // A row with figures still shows its error, when it has one, in place of "ok".
    p = Field(p, index, row.error >= 0 ? std::string_view(block.errors[static_cast<size_t>(row.error)]) : "ok");
    out.Done(EndRow(p, "row"));
  }
}

void BatchWriter::Total(TextBuffer& out, const BatchTotal& total, const TMesOEE& o) const {
  const std::string status =
      "TOTAL: " + (total.rows() == 0 ? std::string(Tr("żaden wiersz nie został obliczony")) : RowsText(total.rows()));
  std::vector<std::string_view> carried(layout_.carried().size());
  // The TOTAL label goes in the first carried column, and the other carried columns stay empty.
  if (!carried.empty()) carried[0] = "TOTAL";
  Rollup(out, carried, total, o, status, "total");
}

void BatchWriter::GroupRow(TextBuffer& out, const BatchGroups& groups, const BatchGroups::Group& g,
                           const TMesOEE& o) const {
  std::vector<std::string_view> carried(layout_.carried().size());
  std::string values;
  for (size_t k = 0; k < g.values.size(); ++k) {
    // The group's values fill their grouping columns; a value beyond those goes to the date
    // column.
    const size_t column = k < groups.columns().size() ? groups.columns()[k] : static_cast<size_t>(groups.date());
    carried[column] = g.values[k];
    values += (k ? ", " : "") + ShownText(g.values[k]);
  }
  Rollup(out, carried, g.total, o, TrArgs("GRUPA: %1: %2", {values, RowsText(g.total.rows())}), "group");
}

void BatchWriter::Rollup(TextBuffer& out, const std::vector<std::string_view>& carried, const BatchTotal& total,
                         const TMesOEE& o, const std::string& status, std::string_view kind) const {
  size_t bytes = status.size() + 8;
  for (std::string_view c : carried) bytes += c.size();
  char* p = RowRoom(out, bytes);
  size_t index = 0;
  for (std::string_view c : carried) p = Field(p, index++, c);
  // An empty roll-up writes null for every input and figure, leaving only its status.
  if (total.rows() == 0) {
    for (size_t k = 0; k + 1 < layout_.written().size() + kResultCount; ++k) p = Null(Begin(p, index++));
    out.Done(EndRow(Field(p, index, status), kind));
    return;
  }
  for (CalcInput f : layout_.written()) {
    p = Begin(p, index++);
    // pzm shows the total's mode whenever mode() is at least -1. Minute inputs show their summed
    // seconds, other inputs their sums, and kr, occ and the remaining pzm case null.
    if (f == CalcInput::pzm && total.mode() >= -1) {
      p = PutInt(p, total.mode());
    } else if (InputField(f).minutes) {
      p = PutSeconds(p, total.sum(f));
    } else if (f != CalcInput::pzm && f != CalcInput::kr && f != CalcInput::occ) {
      p = PutInt(p, total.sum(f));
    } else {
      p = Null(p);
    }
  }
  p = Results(p, index, RollupNumbers(o));
  index += kResultCount - 1;
  out.Done(EndRow(Field(p, index, status), kind));
}
