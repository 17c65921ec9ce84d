/*
 * Turns a batch table's text cells into the engine's shift inputs, with ranges from BatchRangeOf.
 * ReadInputCell tries, in order, digits grouped by thousands, then a clock-style duration, then a
 * plain CSV number, before the whole-number and range checks. A FileDecimalMark fed earlier cells
 * through Learn decides whether a grouping is ambiguous. RunningSums gathers the summable inputs
 * of each row through Add. IsTotal compares a later row with those sums, and Reset starts over
 * after a total. IsTotalWord spots total rows by a label, and Inconsistency lists contradictions
 * among a row's figures.
 */
#include "app/table/batch_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "app/table/batch_rows.h"
#include "lib/PlxTranslation.h"
#include "lib/csv_reader.h"
#include "lib/uPLXL.h"
#include "lib/uPLXL_Strings.h"

namespace {

// The most minutes whose seconds a 32-bit count holds.
constexpr double kMaxMinutes = 35791394;
// The largest count a float (the engine's scrap) holds exactly.
constexpr double kMaxCount = 16777216;
constexpr double kMaxWhole = std::numeric_limits<int32_t>::max();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "8:00", "08:00" or "8:00:00": minutes and seconds of two digits below 60.
bool ParseClock(std::string_view s, int64_t& minutes, int& seconds) {
  int64_t h = 0;
  size_t i = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    // At most seven hour digits, so h stays under 10,000,000.
    if (i >= 7) return false;
    h = h * 10 + (s[i] - '0');
  }
  if (i == 0) return false;
  int parts[2] = {0, 0};
  int n = 0;
  while (i < s.size()) {
    // Each part must be ':' followed by two digits, and at most two parts are allowed. "8" and
    // "8:0" are refused. "8:00:30" gives 480 minutes and 30 seconds.
    if (n == 2 || s[i] != ':' || i + 3 > s.size() || !IsDigit(s[i + 1]) || !IsDigit(s[i + 2])) return false;
    parts[n] = (s[i + 1] - '0') * 10 + (s[i + 2] - '0');
    if (parts[n] > 59) return false;
    ++n;
    i += 3;
  }
  if (n == 0) return false;
  minutes = h * 60 + parts[0];
  seconds = parts[1];
  return true;
}

// Digits grouped by threes with one mark ("11.000", "1,234,567"): the mark
// and the number without it; 0 when the text is not so.
char Grouped(std::string_view s, int64_t& value, int& marks) {
  const bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  size_t first = 0;
  while (first < s.size() && IsDigit(s[first])) ++first;
  // One to three leading digits, then groups of a mark and three digits, so the rest is a multiple
  // of four long. For example, "1,234,567" has first=1 and a rest of 8.
  if (first == 0 || first > 3 || first == s.size() || (s.size() - first) % 4 != 0) return 0;
  const char mark = s[first];
  if (mark != '.' && mark != ',') return 0;
  int64_t v = 0;
  marks = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (i >= first && (i - first) % 4 == 0) {
      if (s[i] != mark) return 0;
      ++marks;
    } else if (IsDigit(s[i])) {
      v = v * 10 + (s[i] - '0');
    } else {
      return 0;
    }
  }
  // More than four marks is refused. A '+' sign is dropped and a '-' sign negates the value.
  if (marks > 4) return 0;
  value = negative ? -v : v;
  return mark;
}

std::string NumberText(double v) {
  char buf[32];
  // Whole values print with no decimals and others with two, so range messages read "35791394" or
  // "0.01".
  if (v == std::floor(v))
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace

CalcInputs BatchStart() {
  CalcInputs in;
  for (int i = 0; i < kCalcInputCount; ++i)
    if (int32_t* f = IntField(in, static_cast<CalcInput>(i))) *f = 0;
  in.kr = 1;
  in.pzm = 2;
  in.occ = 0;
  return in;
}

BatchRange BatchRangeOf(CalcInput f) {
  // every duration up to kMaxMinutes; the others in the order of the inputs:
  // pzm law count braki kr occ
  if (InputField(f).minutes) return {0, kMaxMinutes};
  switch (f) {
    case CalcInput::pzm: return {0, 2};
    case CalcInput::law: return {0, kMaxWhole};
    case CalcInput::count:
    case CalcInput::braki: return {0, kMaxCount};
    case CalcInput::kr: return {1, kMaxWhole};
    default: return {0.01, 999999.99};  // the cycle time
  }
}

void FileDecimalMark::Learn(std::string_view cell) {
  // Once known, the mark never changes. It starts as '.' when a comma cannot be a decimal mark.
  if (mark_) return;
  cell = TrimmedCell(cell);
  if (!cell.empty() && (cell[0] == '-' || cell[0] == '+')) cell.remove_prefix(1);
  size_t i = 0;
  while (i < cell.size() && IsDigit(cell[i])) ++i;
  if (i == 0 || i == cell.size() || (cell[i] != '.' && cell[i] != ',')) return;
  const char mark = cell[i];
  size_t digits = 0;
  for (size_t k = i + 1; k < cell.size(); ++k) {
    if (!IsDigit(cell[k])) return;
    ++digits;
  }
  // three digits after the mark may be thousands
  if (digits > 0 && digits != 3) mark_ = mark;
}

CellValue ReadInputCell(CalcInput f, std::string_view cell, bool decimalComma, const FileDecimalMark& mark) {
  CellValue r;
  const char* name = InputField(f).name;
  const std::string_view text = TrimmedCell(cell);
  double v = 0;
  bool parsed = false;
  // occ skips grouping and clock parsing and goes straight to the plain number reader.
  if (f != CalcInput::occ) {
    int64_t grouped = 0;
    int marks = 0;
    int64_t minutes = 0;
    int seconds = 0;
    if (const char m = Grouped(text, grouped, marks)) {
      // A grouping is refused when its mark is the file's decimal mark, or when the mark is still
      // unknown and there is only one group: "11.000" could be 11.0. "1.234.567" passes, since a
      // decimal has only one mark.
      if (m == mark.mark() || (!mark.mark() && marks == 1)) {
        r.error = TrArgs("%1: %2: nie wiadomo, czy to tysiące, czy część ułamkowa (znak dziesiętny pliku: %3)",
                         {name, QuotedCell(cell), mark.mark() ? std::string(1, mark.mark()) : Tr("nieznany")});
        return r;
      }
      v = static_cast<double>(grouped);
      parsed = true;
    } else if (InputField(f).minutes && text.find(':') != std::string_view::npos &&
               ParseClock(text, minutes, seconds)) {
      v = static_cast<double>(minutes);
      r.seconds = seconds;
      parsed = true;
    }
  }
  if (!parsed) {
    if (!ParseCsvNumber(cell, decimalComma, v)) {
      r.error = TrArgs("%1: %2 nie jest liczbą", {name, QuotedCell(cell)});
      return r;
    }
    // Every input except occ must be whole. occ is rounded to two decimals, so 1.234 becomes 1.23.
    if (f != CalcInput::occ && v != std::floor(v)) {
      r.error = TrArgs("%1: %2 nie jest liczbą całkowitą", {name, QuotedCell(cell)});
      return r;
    }
    if (f == CalcInput::occ) v = std::round(v * 100.0) / 100.0;
  }
  const BatchRange range = BatchRangeOf(f);
  // Written as a negation, so a NaN fails the range check too.
  if (!(v >= range.min && v <= range.max)) {
    r.error =
        TrArgs("%1: %2 poza zakresem %3–%4", {name, QuotedCell(cell), NumberText(range.min), NumberText(range.max)});
    return r;
  }
  r.ok = true;
  r.value = v;
  return r;
}

bool IsTotalWord(std::string_view cell) {
  // most cells are no such word by their first letter or their length:
  // answered without a copy
  if (cell.empty() || cell.size() > 16) return false;
  const char c = cell.front();
  // The letters are the initials of the total words. A leading blank or tab passes because
  // trimming follows. Cells over 16 bytes are refused before any copy.
  if (c != ' ' && c != '\t' && !std::strchr("SsRrOoTtGg", c)) return false;
  cell = TrimmedCell(cell);
  if (!cell.empty() && cell.back() == ':') cell = TrimmedCell(cell.substr(0, cell.size() - 1));
  // The size counts bytes, so "OGÓŁEM" is 8 long and "GRAND TOTAL" 11.
  if (cell.size() < 3 || cell.size() > 12) return false;
  static constexpr std::string_view kWords[] = {"SUMA", "RAZEM", "OGÓŁEM", "TOTAL", "SUM", "GRAND TOTAL"};
  const std::string upper = Utf8UpperCase(cell);
  for (std::string_view w : kWords)
    if (upper == w) return true;
  return false;
}

namespace {

// pzm, kr and occ stay out of the sums, so a total row is recognized by the other inputs alone.
bool Summable(CalcInput f) { return f != CalcInput::pzm && f != CalcInput::kr && f != CalcInput::occ; }

}  // namespace

RunningSums::RunningSums(const std::array<bool, kCalcInputCount>& present) {
  const auto& durations = DurationInputs();
  for (int i = 0; i < kCalcInputCount; ++i) {
    const auto f = static_cast<CalcInput>(i);
    if (present[static_cast<size_t>(i)] && Summable(f)) inputs_.push_back({f, durations[static_cast<size_t>(i)]});
  }
}

bool RunningSums::IsTotal(const CalcInputs& in) const {
  // A total needs at least two rows since the last Reset. For example, rows of 100 and 200 minutes
  // followed by a row of 300 match.
  if (rows_ < 2) return false;
  bool nonzero = false;
  for (size_t k = 0; k < inputs_.size(); ++k) {
    const int64_t v = SummedValue(in, inputs_[k].input, inputs_[k].duration);
    if (v != sums_[k]) return false;
    nonzero = nonzero || v != 0;
  }
  // A row matching sums that are all zero is not taken as a total.
  return nonzero;
}

void RunningSums::Add(const CalcInputs& in) {
  ++rows_;
  for (size_t k = 0; k < inputs_.size(); ++k) sums_[k] += SummedValue(in, inputs_[k].input, inputs_[k].duration);
}

std::string Inconsistency(const CalcInputs& in, const CaseTimes& times) {
  std::string s;
  const auto add = [&s](const std::string& part) {
    // The first part gets the "Niespójne dane: " prefix, and later parts are joined with "; ".
    s += (s.empty() ? Tr("Niespójne dane") + std::string(": ") : "; ") + part;
  };
  const auto excess = [&in](int64_t seconds, CalcInput within) {
    // The excess is capped at INT32_MAX seconds before SecToGMS formats it.
    return mytime.SecToGMS(static_cast<int32_t>(std::min<int64_t>(seconds - InputSeconds(in, within), kMaxWhole)));
  };
  if (times.inconsistent())
    add(TrArgs("suma czasów większa od czasu zamówionego o %1", {excess(times.sum, CalcInput::tz)}));
  // The beyond-standard checks apply only in changeover mode 2.
  if (in.pzm == 2 && InputSeconds(in, CalcInput::pzv) > InputSeconds(in, CalcInput::pz))
    add(TrArgs("czas przezbrajania ponad normę większy od czasu przezbrajania o %1",
               {excess(InputSeconds(in, CalcInput::pzv), CalcInput::pz)}));
  if (in.pzm == 2 && InputSeconds(in, CalcInput::usv) > InputSeconds(in, CalcInput::us))
    add(TrArgs("czas ustawiania ponad normę większy od czasu ustawiania o %1",
               {excess(InputSeconds(in, CalcInput::usv), CalcInput::us)}));
  if (in.braki > in.count) add(TrArgs("braki większe od liczby sztuk o %1", {std::to_string(in.braki - in.count)}));
  return s;
}
