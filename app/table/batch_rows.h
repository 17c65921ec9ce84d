// The rows of "oeecalc batch": where the columns of a table of shifts go,
// each row computed as "report" computes it, the texts of its results, and
// the roll-up of the whole table. No GUI and no Qt.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/model/calc_model.h"
#include "app/table/batch_cells.h"
#include "lib/PlxError.h"
#include "lib/PlxTranslation.h"
#include "lib/csv_reader.h"
#include "lib/fixed_picture.h"

enum class BatchFormat { Csv, Jsonl, Xlsx };

// A cell as a message quotes it: in single quotes, cut to a readable length,
// bytes that are not UTF-8 as U+FFFD and control characters escaped ("\n",
// "\x00"), so that it cannot break the message's line or encoding.
std::string QuotedCell(std::string_view cell);
// Text for a message: not UTF-8 as U+FFFD, control characters escaped.
std::string ShownText(std::string_view text);

// The columns of the input: the inputs of "report" by name, by the caption
// of the window's field in Polish or English or by its symbol ("tz",
// "Postoje planowane [Tpp]", "Planned stops", "[Tpp]"; any letter case,
// blanks around ignored), or by the symbol in brackets anywhere in the name
// ("Failures [Taw]"), every other column carried through.
class BatchLayout {
 public:
  // From the header's fields; throws PlxError naming source (the input) when
  // an input repeats, UsageError when no column names an input. A carried
  // name that looks like an input's ("tz [min]") gets a line in notes.
  void Init(const std::vector<std::string_view>& header, const std::string& source,
            std::vector<std::string>* notes = nullptr);

  size_t columns() const { return input_.size(); }
  // The input of a column of the input, -1 for a carried one.
  int input(size_t column) const { return input_[column]; }
  // The column of an input, -1 when the table has none.
  int columnOf(CalcInput f) const { return column_[static_cast<size_t>(f)]; }
  // The inputs the output writes, in the order of the inputs: the window's
  // fields always, an optional input only when the table has its column.
  const std::vector<CalcInput>& written() const { return written_; }
  // The carried columns in their order: their columns and names.
  const std::vector<size_t>& carried() const { return carried_; }
  const std::vector<std::string>& carriedNames() const { return carriedNames_; }

 private:
  // Notes on the carried columns named almost like an input.
  void NoteLookalikes(const std::vector<std::string_view>& header, std::vector<std::string>& notes) const;

  std::vector<int> input_;
  std::array<int, kCalcInputCount> column_{};
  std::vector<CalcInput> written_;
  std::vector<size_t> carried_;
  std::vector<std::string> carriedNames_;
};

// The figures of a row that its texts are made of.
struct RowNumbers {
  float cop = 0, d = 0, w = 0, j = 0, oee = 0, teep = 0;
  int64_t mttr = 0, mtbf = 0;
  int64_t failures = 0;  // none: no MTTR and MTBF, which are not 00:00:00
};

// The rows read, their cells, inputs and figures, handed from the reading
// to the writing in blocks.
struct BatchBlock {
  struct Row {
    uint32_t firstCell = 0;  // carried cells, then for a bad row the inputs' cells
    int32_t error = -1;      // index into errors, -1 for a good row
    bool figures = false;    // a row with an error whose figures are shown (inconsistent)
    CalcInputs in;
    RowNumbers num;
  };
  std::vector<Row> rows;
  std::string text;                  // the cells one after another
  std::vector<uint32_t> cellEnds;    // where each cell ends in text
  std::vector<std::string> errors;   // the status of the bad rows
  std::vector<std::string> notes;    // for stderr: where each error is
  uint64_t consumed = 0;             // input bytes read up to the block's end
  uint64_t skipped = 0;              // records with no non-empty cell, not rows
  uint64_t totals = 0;               // rows that are totals of the rows above, not shifts
  uint64_t inconsistent = 0;         // rows whose figures are inconsistent (among the errors)
  std::vector<std::string> remarks;  // for stderr: rows left out that are no errors

  void Clear();
  void AddCell(std::string_view cell);
  std::string_view Cell(uint32_t i) const;
};

// The sums of the good rows and the roll-up computed on them: slots,
// failures, products and scrap added up, and the OEE calculation run once on
// the sums (not an average of the rows' percentages).
class BatchTotal {
 public:
  // Adds a row whose slots the counter object holds after FillCase.
  void Add(const CalcInputs& in, const TSVCountersClass& sc);
  // Fills the pair with the sums and computes it with every text. When the
  // rows share the changeover mode the sums go in as they are, which is one
  // "report" on the summed inputs; otherwise each row's changeover is put
  // where its mode counts it (reserve, loss, or neither).
  // Without texts only the figures are computed (what a roll-up row shows).
  void Compute(TSVCountersClass& sc, TMesOEE& o, bool texts = true) const;

  int64_t rows() const { return rows_; }
  // The summed inputs: durations in seconds, pieces; the shared mode or -2 when the
  // modes differ.
  int64_t sum(CalcInput f) const;
  int32_t mode() const { return mixed_ ? -2 : mode_; }

  // The lost time of the roll-up by cause, in seconds, o computed on it:
  // the changeover its rows' modes count as a loss, the unplanned stops, the
  // breakdowns, the speed loss (available time less the time used) and the
  // quality loss (the scrap at each row's cycle time per piece).
  struct Losses {
    double changeover = 0, unplanned = 0, breakdowns = 0, speed = 0, quality = 0;
    double sum() const { return changeover + unplanned + breakdowns + speed + quality; }
  };
  Losses LostTime(const TMesOEE& o) const;
  // Adds the rows of another roll-up, as if they had been added here.
  void Merge(const BatchTotal& other);

 private:
  int64_t rows_ = 0;
  std::array<int64_t, kCalcInputCount> inputs_{};
  std::array<int64_t, 13> slots_{};  // as they are
  int64_t lossPart_ = 0;             // of the changeover and setting up counted as a loss
  int64_t neither_ = 0;              // of the changeover and setting up of rows without a mode
  int64_t failures_ = 0;
  double products_ = 0;
  double scrap_ = 0;
  double scrapSeconds_ = 0;  // the scrap at the rows' cycle times per piece
  int32_t mode_ = 0;
  bool mixed_ = false;
};

// The calendar period of a roll-up by date.
enum class BatchPeriod { None, Day, Week, Month, Year };

// The date of a cell: "2024-03-04", "2024/3/4", "04.03.2024", "4.3.2024" or
// a spreadsheet's serial number of days (1 is 1899-12-31), blanks around,
// and a time after it (" 06:00", "T06:00:00") ignored. False when it is
// none, also for "3/4/2024" unless order says which is the day.
// The order of day and month in a date such as "3/4/2024", which the date
// cannot tell: unknown (such a date is refused), day first, month first.
enum class DateOrder { Unknown, DayFirst, MonthFirst };
bool ParseBatchDate(std::string_view text, int& year, int& month, int& day, DateOrder order = DateOrder::Unknown);
// The label of the period of a date: "2024-03-04", "2024-W10" (ISO week,
// Monday first, in its ISO year), "2024-03" or "2024".
std::string PeriodLabel(BatchPeriod period, int year, int month, int day);

// A cell without the blanks around it.
std::string_view TrimmedCell(std::string_view s);
// The order of group values: numbers within them by value (M-2 before
// M-10), letters by the Polish alphabet (Ł after L), case aside.
bool NaturalLess(std::string_view a, std::string_view b);

// Roll-ups by the values of some carried columns and by the period of a
// date column: one BatchTotal for each distinct tuple, kept in the order of
// first appearance. Memory grows with the groups, not the rows.
class BatchGroups {
 public:
  // columns and date: indexes into the layout's carried columns (date -1
  // for none).
  // dateName: the date column's name, for its messages; order: of day and
  // month in "3/4/2024".
  // maxGroups: more distinct keys than this throw PlxError.
  BatchGroups(std::vector<size_t> columns, int date, BatchPeriod period, std::string dateName = {},
              DateOrder order = DateOrder::Unknown, uint64_t maxGroups = UINT64_MAX)
      : columns_(std::move(columns)),
        date_(date),
        period_(period),
        dateName_(std::move(dateName)),
        order_(order),
        maxGroups_(maxGroups) {}

  // The key of a row from its carried cells (cell(i) the i-th carried cell);
  // false, with the message, when its date cannot be read.
  template <class Cell>
  bool Key(const Cell& cell, std::string& key, std::string& error) const;
  // Throws PlxError when the key would be one group more than maxGroups.
  void Add(const std::string& key, const CalcInputs& in, const TSVCountersClass& sc);

  struct Group {
    std::string key;                  // as Key made it
    std::vector<std::string> values;  // of the columns, then the period's label
    BatchTotal total;
  };
  // The groups in the order of first appearance, or sorted by their values.
  std::vector<const Group*> Ordered(bool sorted) const;
  const std::vector<size_t>& columns() const { return columns_; }
  int date() const { return date_; }
  BatchPeriod period() const { return period_; }
  bool empty() const { return groups_.empty(); }
  // The rows added rolled up also by the value of one more carried column,
  // the shift's (-1: none), whatever the groups are.
  void setShiftColumn(int column, std::string name) { shift_ = column, shiftName_ = std::move(name); }
  int shiftColumn() const { return shift_; }
  const std::string& shiftName() const { return shiftName_; }
  const std::unordered_map<std::string, BatchTotal>& shifts() const { return shifts_; }
  // The first and the last date of the rows added, as yyyymmdd; 0: none.
  int32_t dayFrom() const { return dayFrom_; }
  int32_t dayTo() const { return dayTo_; }

 private:
  std::vector<size_t> columns_;
  int date_;
  BatchPeriod period_;
  std::string dateName_;
  DateOrder order_;
  uint64_t maxGroups_;
  // The groups by their keys: open addressing, a power of two long and at
  // most half full, each slot the key's hash and its group's number from 1
  // (0 for an empty slot); a group found takes one comparison of its key.
  struct Slot {
    uint32_t hash = 0;
    uint32_t group = 0;
  };
  std::vector<Slot> slots_;
  void Grow();
  // Notes a row added to a group in what is kept beside the groups: the days
  // covered and the roll-up of its shift.
  void NoteRow(const CalcInputs& in, const TSVCountersClass& sc);
  std::deque<Group> groups_;                  // grows without moving its groups
  mutable std::string lastDate_, lastLabel_;  // the last date read and its period
  mutable int32_t keyDay_ = 0;                // the date of the last key, yyyymmdd
  int32_t dayFrom_ = 0, dayTo_ = 0;
  int shift_ = -1;
  std::string shiftName_;
  mutable std::string keyShift_;  // the shift of the last key
  std::unordered_map<std::string, BatchTotal> shifts_;
  // the roll-up of the last shift added and its value: the rows of a shift
  // mostly come together (the map's elements stay where they are)
  BatchTotal* shiftTotal_ = nullptr;
  std::string shiftOfTotal_;
};

template <class Cell>
bool BatchGroups::Key(const Cell& cell, std::string& key, std::string& error) const {
  key.clear();
  for (size_t c : columns_) {
    key += TrimmedCell(cell(c));
    key += '\x1F';
  }
  if (date_ >= 0) {
    const std::string_view text = cell(static_cast<size_t>(date_));
    if (text != lastDate_) {  // rows of one date mostly come together
      int y = 0, m = 0, d = 0;
      if (!ParseBatchDate(text, y, m, d, order_)) {
        error = TrArgs("%1: %2 nie jest datą (2024-03-04, 2024/03/04, 4.03.2024 lub liczba seryjna arkusza)",
                       {ShownText(dateName_), QuotedCell(text)});
        // "3/4/2024": which is the day, only the user can say
        const size_t slash = text.find('/');
        if (order_ == DateOrder::Unknown && slash != std::string_view::npos && slash <= 2)
          error += "; " + std::string(Tr("kolejność dnia i miesiąca podaje --date-format dmy|mdy"));
        return false;
      }
      lastDate_ = text;
      lastLabel_ = PeriodLabel(period_, y, m, d);
      keyDay_ = y * 10000 + m * 100 + d;
    }
    key += lastLabel_;
  }
  if (shift_ >= 0) keyShift_.assign(TrimmedCell(cell(static_cast<size_t>(shift_))));
  return true;
}

// Applies a row's cells to the start values and computes it, as "report"
// applies its options and computes.
class BatchRows {
 public:
  // commaSeparated: the file's separator is a comma, so its decimal mark is
  // a point.
  BatchRows(const BatchLayout& layout, const CalcInputs& start, bool decimalComma, bool commaSeparated);

  // The inputs of a record; false with every wrong cell: its column and
  // message, in the order of the columns.
  using Errors = std::vector<std::pair<size_t, std::string>>;
  // A blank cell keeps the start value; a value outside the input's range
  // (BatchRangeOf) is an error, never limited into it.
  bool Apply(const CsvRecord& record, CalcInputs& in, Errors& errors);
  // The figures of a case; the counter object then holds its slots.
  void Compute(const CalcInputs& in, RowNumbers& out);
  // Only the counter object's slots of a case, for a roll-up.
  void Fill(const CalcInputs& in);
  const TSVCountersClass& counters() const { return sc_; }
  // The times of the last row filled, summed as FillCase sums them.
  const CaseTimes& times() const { return times_; }

 private:
  struct Present {
    size_t column;
    CalcInput input;
    BatchRange range;
  };
  std::vector<Present> present_;  // the inputs the table has, with their columns and ranges
  CalcInputs start_;
  bool decimalComma_;
  FileDecimalMark mark_;  // learnt from the rows as they come
  TSVCountersClass sc_;
  TMesOEE oee_;
  CaseTimes times_{};
};

// Text written through a pointer into room made beforehand.
class TextBuffer {
 public:
  // Room for n more bytes; write there, then Done with the end.
  char* Room(size_t n);
  void Done(char* end) { size_ = static_cast<size_t>(end - buf_.get()); }
  std::string_view view() const { return {buf_.get(), size_}; }
  size_t size() const { return size_; }
  void clear() { size_ = 0; }

 private:
  std::unique_ptr<char[]> buf_;
  size_t size_ = 0;
  size_t cap_ = 0;
};

// The texts of the output: CSV with the input's separator or JSON lines.
class BatchWriter {
 public:
  BatchWriter(const BatchLayout& layout, BatchFormat format, char separator, bool crlf);

  void Header(TextBuffer& out) const;
  // The rows of block from the row from on.
  void Rows(TextBuffer& out, const BatchBlock& block, size_t from = 0) const;
  // The roll-up row: "TOTAL" in the first carried column, the summed inputs,
  // the figures of o and how many rows it covers; over no row only a status
  // that says so.
  void Total(TextBuffer& out, const BatchTotal& total, const TMesOEE& o) const;
  // The roll-up row of a group: its values in their carried columns (the
  // period's label in the date column), the summed inputs, the figures of o,
  // status "GRUPA: values: N wierszy".
  void GroupRow(TextBuffer& out, const BatchGroups& groups, const BatchGroups::Group& g, const TMesOEE& o) const;

 private:
  // Room for a row whose cells take bytes.
  char* RowRoom(TextBuffer& out, size_t bytes) const;
  // A field that may need quoting or escaping; the start and end of one that
  // needs neither (numbers and times).
  char* Field(char* p, size_t index, std::string_view value) const;
  char* Begin(char* p, size_t index) const;
  // JSON: null where CSV leaves a field empty.
  char* Null(char* p) const;
  // A duration in whole minutes, or with its seconds as "8:00:30".
  char* PutSeconds(char* p, int64_t seconds) const;
  char* Results(char* p, size_t index, const RowNumbers& n) const;
  // A roll-up row with the given carried cells and status.
  void Rollup(TextBuffer& out, const std::vector<std::string_view>& carried, const BatchTotal& total, const TMesOEE& o,
              const std::string& status, std::string_view kind) const;
  // JSON: the kind of row, the last key ("row", "group", "total").
  char* EndRow(char* p, std::string_view kind) const;

  const BatchLayout& layout_;
  BatchFormat format_;
  char sep_;
  std::string_view eol_;
  // JSON: the quoted key and colon of each column
  std::vector<std::string> keys_;
  std::vector<std::string> names_;  // of the columns, a carried one renamed where it repeats another
  size_t keyBytes_ = 0;
  FixedPicture oee_;        // the picture of OEE and TEEP
  bool special_[256] = {};  // bytes that make a CSV field quoted
};

// The cycle time as report --json prints it ("2.0", "2.35"), at p with room
// for 24 bytes.
char* PutCycleTime(char* p, double occ);
// The figures of a roll-up computed in o, as its row is written from them.
RowNumbers RollupNumbers(const TMesOEE& o);
// The figures of a roll-up as the batch writes them, in the order of the
// result columns: COP D W J OEE TEEP (shares without "%") MTTR MTBF.
std::array<std::string, 8> RollupTexts(const RowNumbers& n);
inline std::array<std::string, 8> RollupTexts(const TMesOEE& o) { return RollupTexts(RollupNumbers(o)); }

// A count of rows in the language in use ("1 wiersz", "3 wiersze",
// "5 wierszy"; "1 row", "5 rows").
std::string RowsText(int64_t n);
