// How a table's cell becomes an input of a shift: the values the batch starts
// a row from, the range each input takes (the engine's, not the window's
// fields'), numbers with grouped thousands and durations written as time,
// rows that are totals rather than shifts, and what makes a row's figures
// inconsistent. No GUI and no Qt.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/calc_model.h"

// The values a row starts from without a stored set: every duration, count
// and failure count zero, one cavity, the changeover mode 2 (the part beyond
// the standard is a loss; with no such part, no changeover is a loss), no
// cycle time.
CalcInputs BatchStart();

// The range of values an input of a row takes: whatever the engine computes
// exactly. Durations in minutes up to what a 32-bit count of seconds holds,
// counts up to 2^24 (the engine's scrap is a float), the changeover mode
// 0-2, at least one cavity, a cycle time of at least 0.01 s.
struct BatchRange {
  double min, max;
};
BatchRange BatchRangeOf(CalcInput f);

// The decimal mark the file writes, told by its cells: unknown until a
// number shows it ("2,5" a comma, "2.35" a point; a point when the
// separator is a comma, which leaves no comma for decimals).
class FileDecimalMark {
 public:
  explicit FileDecimalMark(bool commaAllowed) : mark_(commaAllowed ? 0 : '.') {}
  // Learns from a cell of a number field.
  void Learn(std::string_view cell);
  char mark() const { return mark_; }  // 0 while unknown

 private:
  char mark_;
};

// The value of a cell of an input, or the message why it has none (in the
// language in use, naming the input, the cell and, for a value out of
// range, the range). Whole numbers may be grouped by threes with the mark
// that is not the file's decimal mark ("11.000" where "2,5" is a decimal);
// a grouping that could be a decimal is refused. A duration may be written
// as hours and minutes ("8:00", "08:00", "8:00:00").
struct CellValue {
  bool ok = false;
  double value = 0;  // a duration's whole minutes
  int seconds = 0;   // and its seconds ("8:00:30")
  std::string error;
};
CellValue ReadInputCell(CalcInput f, std::string_view cell, bool decimalComma, const FileDecimalMark& mark);

// A carried cell that says its row is a total ("Suma", "Razem", "Ogółem",
// "Total", "Sum", "Grand total"; any letter case, blanks and a colon after
// it ignored).
bool IsTotalWord(std::string_view cell);

// Inputs summed over the rows since the last total, to tell a row that adds
// them up.
class RunningSums {
 public:
  RunningSums() = default;
  // present: the inputs the table has.
  explicit RunningSums(const std::array<bool, kCalcInputCount>& present);
  // The row's inputs equal the sums of two or more rows before it, in
  // every input the table has that can be summed, and not all are zero.
  bool IsTotal(const CalcInputs& in) const;
  void Add(const CalcInputs& in);
  void Reset() {
    sums_.fill(0);
    rows_ = 0;
  }

 private:
  struct Summed {
    CalcInput input;
    bool duration;  // summed in seconds
  };
  std::vector<Summed> inputs_;                   // the inputs present that can be summed
  std::array<int64_t, kCalcInputCount> sums_{};  // of each of inputs_, in its order
  int64_t rows_ = 0;
};

// What makes the figures of a row inconsistent, as the window's "Niespójne
// dane" says it: the times add up to more than the ordered time, the
// changeover beyond the standard is more than the changeover, the scrap is
// more than the parts made. Empty when nothing. times: the row's, as
// FillCase gives them.
std::string Inconsistency(const CalcInputs& in, const CaseTimes& times);
