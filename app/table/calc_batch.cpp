/*
 * Runs the batch command: it reads a table of shifts, computes each row as report does, writes the
 * rows and their roll-ups as CSV, JSON lines or a workbook, and paints any pictures and period
 * report asked for. RunBatchWith reads the header into a BatchLayout, then ReadAll drives a
 * Reading that fills BatchBlocks with cells, inputs, figures and errors while adding the good,
 * consistent rows to the BatchTotal and the BatchGroups. A put callback turns each block into text
 * with BatchWriter and hands it to the output or to an XlsxSink. With two threads, a BlockQueue of
 * three blocks carries them from a worker that reads to the caller's thread that writes; the
 * totals and groups are touched only by the worker until it is joined. After the last block come
 * the group and TOTAL rows, the counts on stderr and exit status 1 when any row is bad or none was
 * computed.
 */
#include "app/table/calc_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "app/command/cli_output.h"
#include "app/model/calc_model.h"
#include "app/reports/period_data.h"
#include "app/table/batch_files.h"
#include "app/table/batch_report.h"
#include "app/table/batch_workbook.h"
#include "lib/PlxError.h"
#include "lib/PlxTranslation.h"
#include "lib/PlxWholeFile.h"
#include "lib/table_source.h"
#include "lib/uPLXL_Strings.h"

using batch_files::Input;
using batch_files::Output;

namespace {

// A block ends at this many rows, cells or bytes of cells, whichever comes
// first, so that the blocks in flight stay small whatever the table's shape;
// with the longest row a block can hold (a record of up to 1 MB, its cells
// written twice for a bad row) its 32-bit cell offsets stay far from wrapping.
constexpr size_t kBlockRows = 8192;
// About a million cells or 4 MiB of cell text per block.
constexpr size_t kBlockCells = size_t{1} << 20;
constexpr size_t kBlockBytes = size_t{4} << 20;
static_assert(kBlockBytes + 4 * CsvReader::kMaxRecord < (uint64_t{1} << 32));
// Rows beyond this are still counted; only their stderr lines are dropped.
constexpr size_t kMaxNotes = 1000;                      // bad rows named on stderr
// Inputs of at least 16 MiB get the progress line on a terminal.
constexpr uint64_t kProgressFrom = uint64_t{16} << 20;  // input bytes

// Reads records into blocks: cells, inputs, figures, and what is wrong with a
// bad row.
class Reading {
 public:
  // rowsWritten: the rows go out with their cells and figures; otherwise
  // only the roll-ups take them, which need their slots, not their figures.
  Reading(TableSource& reader, const BatchLayout& layout, const CalcInputs& start, BatchTotal* total,
          BatchGroups* groups, bool streaming, bool rowsWritten)
      : reader_(reader),
        layout_(layout),
        rows_(layout, start, reader.decimalComma(), reader.numbers() == TableNumbers::Point),
        total_(total),
        groups_(groups),
        streaming_(streaming),
        rowsWritten_(rowsWritten) {
    std::array<bool, kCalcInputCount> present{};
    for (int i = 0; i < kCalcInputCount; ++i)
      present[static_cast<size_t>(i)] = layout.columnOf(static_cast<CalcInput>(i)) >= 0;
    // The running sums are told which inputs the table has columns for.
    sums_ = RunningSums(present);
  }

  // False when the input has no more rows. Streaming, a block ends also
  // where the rows read so far are all there is for now.
  bool Fill(BatchBlock& b) {
    // The block is cleared and reused, keeping its buffers' capacity from earlier fills.
    b.Clear();
    // Next is tested last, so no record is read and then dropped once a limit is reached. When
    // streaming, the first row of a block may wait for input, but further rows are read only while
    // the reader reports a buffered line, so a block goes out rather than waiting for more data.
    while (b.rows.size() < kBlockRows && b.cellEnds.size() < kBlockCells && b.text.size() < kBlockBytes &&
           (!streaming_ || b.rows.empty() || reader_.LineBuffered()) && reader_.Next(record_))
      Add(b);
    b.consumed = reader_.consumed();
    // A block holding only skipped records still counts as more, so its skipped count reaches put;
    // false comes only when nothing at all was read.
    return !b.rows.empty() || b.skipped != 0;
  }

 private:
  // No cell with more than blanks in it: a line of separators as
  // spreadsheets write unused rows.
  bool Empty() const {
    // A record with a CSV error is never empty, so its error is reported rather than lost among
    // skipped lines.
    if (record_.bad) return false;
    for (std::string_view f : record_.fields) {
      for (char c : f)
        if (c != ' ' && c != '\t') return false;
    }
    return true;
  }

  // The carried cell that says the row is a total, or none.
  const std::string_view* TotalWord() const {
    for (size_t c : layout_.carried())
      if (c < record_.fields.size() && IsTotalWord(record_.fields[c])) return &record_.fields[c];
    return nullptr;
  }

  // A row that is a total, not a shift: left out and said.
  void SkipTotal(BatchBlock& b, const std::string& why) {
    ++b.totals;
    // The sums start over, so the next total is compared only with the rows after this one.
    sums_.Reset();
    b.remarks.push_back(TrArgs("wiersz %1: %2: pominięty, nie jest zmianą", {std::to_string(record_.line), why}));
  }

  // A line of units under the header ("[min]", "[szt.]", "(s)"): every
  // cell with something in it in brackets.
  bool UnitsLine() const {
    if (record_.bad) return false;
    bool any = false;
    for (std::string_view f : record_.fields) {
      f = TrimmedCell(f);
      if (f.empty()) continue;
      // Every non-empty cell must be fully enclosed in [] or (), and at least one such cell is
      // needed: "[min];;(s)" qualifies, ";;" does not.
      if (f.size() < 2 || !((f.front() == '[' && f.back() == ']') || (f.front() == '(' && f.back() == ')')))
        return false;
      any = true;
    }
    return any;
  }

  void Add(BatchBlock& b) {
    const bool first = first_;
    // first_ is cleared even when this record is empty, so a units line is recognized only as the
    // very first record after the header.
    first_ = false;
    if (Empty() || (first && UnitsLine())) {
      ++b.skipped;
      return;
    }
    if (const std::string_view* word = TotalWord()) {
      SkipTotal(b, TrArgs("wiersz sumy (%1)", {QuotedCell(*word)}));
      return;
    }
    BatchBlock::Row row;
    // The index of the first cell this row will add to the block; the writer finds the row's cells
    // from here.
    row.firstCell = static_cast<uint32_t>(b.cellEnds.size());
    const auto& fields = record_.fields;

    std::string error, note;  // the status, and the line on stderr with the places
    // A record the CSV reader could not split has no inputs parsed; its status is the reader's
    // message, placed at the reader's line and character.
    if (record_.bad) {
      const CsvError& e = record_.error;
      error = e.message;
      note = TrArgs("%1, znak %2: %3",
                    {Place(e.at.line, static_cast<size_t>(e.field)), std::to_string(e.at.column), error});
    } else {
      // Apply leaves its per-column errors in errors_; the group key is still built after a
      // failure, so a bad date is reported alongside the other errors.
      const bool good = rows_.Apply(record_, row.in, errors_);
      const auto cell = [&](size_t k) {
        const size_t c = layout_.carried()[k];
        return c < fields.size() ? fields[c] : std::string_view();
      };
      std::string dateError;
      // A date that cannot be read is placed at the date column's position in the whole record,
      // and the list is sorted by column so all messages come in column order.
      if (groups_ && !groups_->Key(cell, key_, dateError)) {
        errors_.emplace_back(layout_.carried()[static_cast<size_t>(groups_->date())], std::move(dateError));
        std::sort(errors_.begin(), errors_.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      }
      // A wrong field count is added after the sort, so it always comes last; its column is the
      // first missing field, or the first field past the header.
      if (fields.size() > layout_.columns())
        errors_.emplace_back(layout_.columns(),
                             TrArgs("więcej pól (%1) niż w nagłówku (%2)",
                                    {std::to_string(fields.size()), std::to_string(layout_.columns())}));
      else if (fields.size() < layout_.columns())
        errors_.emplace_back(fields.size(), TrArgs("mniej pól (%1) niż w nagłówku (%2)",
                                                   {std::to_string(fields.size()), std::to_string(layout_.columns())}));
      for (const auto& [column, message] : errors_) {
        error += (error.empty() ? "" : "; ") + message;
        // Only the first error is given its full place, and later ones give just their column,
        // numbered from 1. Errors at columns 2 and 5 give "wiersz L, kolumna 3: …; kolumna 6: …".
        // A column past the end takes the line of the record's last field.
        note += (note.empty() ? Place(reader_.LineOf(record_, std::min(column, fields.size() - 1)), column + 1)
                              : "; " + TrArgs("kolumna %1", {std::to_string(column + 1)})) +
                ": " + message;
      }
      if (good && errors_.empty()) {
        // A good row whose inputs IsTotal finds equal to the sums of the rows since the last total
        // is taken as a total row and left out, without being added to the sums.
        if (sums_.IsTotal(row.in)) {
          SkipTotal(b, Tr("dane równe sumom wierszy powyżej"));
          return;
        }
        sums_.Add(row.in);
        // The full figures are needed only for rows that are written; otherwise Fill sets just the
        // counter slots the roll-ups read.
        if (rowsWritten_)
          rows_.Compute(row.in, row.num);
        else
          rows_.Fill(row.in);
        // Inconsistency judges the inputs against the times just filled, so it must follow Compute
        // or Fill.
        error = Inconsistency(row.in, rows_.times());
        if (!error.empty()) {
          // its figures are shown as the window shows them, in no roll-up
          row.figures = true;
          ++b.inconsistent;
          // Such a row's stderr line names only its line, replacing any place text.
          note = TrArgs("wiersz %1", {std::to_string(record_.line)}) + ": " + error;
        } else {
          // Adding here, after Compute or Fill, hands the roll-ups the counters of this very row.
          if (total_) total_->Add(row.in, rows_.counters());
          if (groups_) groups_->Add(key_, row.in, rows_.counters());
        }
      }
    }
    // Carried cells are stored for every row, good or bad, when rows are written; an absent cell
    // is stored empty.
    if (rowsWritten_)
      for (size_t c : layout_.carried()) b.AddCell(c < fields.size() ? fields[c] : std::string_view());
    if (!error.empty()) {
      // A bad row without figures also keeps the raw cells of the written inputs after its carried
      // ones, so its output repeats what was read; a column missing from the table or the record
      // gives an empty cell.
      if (!row.figures && rowsWritten_) {
        for (CalcInput f : layout_.written()) {
          const int c = layout_.columnOf(f);
          b.AddCell(c >= 0 && static_cast<size_t>(c) < fields.size() ? fields[static_cast<size_t>(c)]
                                                                     : std::string_view());
        }
      }
      // notes and errors grow together, so row.error indexes both.
      row.error = static_cast<int32_t>(b.errors.size());
      b.notes.push_back(std::move(note));
      b.errors.push_back(std::move(error));
    }
    // Every row that reaches here is kept in the block, bad ones included, so the output has one
    // line per shift row.
    b.rows.push_back(row);
  }

  static std::string Place(int64_t line, size_t column) {
    return TrArgs("wiersz %1, kolumna %2", {std::to_string(line), std::to_string(column)});
  }

  TableSource& reader_;
  const BatchLayout& layout_;
  BatchRows rows_;
  BatchTotal* total_;
  BatchGroups* groups_;
  bool streaming_;
  bool rowsWritten_;
  CsvRecord record_;
  BatchRows::Errors errors_;
  std::string key_;    // of the row's group
  RunningSums sums_;   // of the rows since the last total
  bool first_ = true;  // the next record is the first after the header
};

// Blocks handed from the reading thread to the writing one, in order.
class BlockQueue {
 public:
  // All blocks exist from the start, so at most this many are in flight and memory stays bounded.
  explicit BlockQueue(size_t blocks) {
    for (size_t i = 0; i < blocks; ++i) free_.push_back(std::make_unique<BatchBlock>());
  }
  std::unique_ptr<BatchBlock> TakeFree() { return Take(free_); }
  std::unique_ptr<BatchBlock> TakeFull() { return Take(full_); }
  void PutFree(std::unique_ptr<BatchBlock> b) { Put(free_, std::move(b)); }
  // null: no more blocks
  void PutFull(std::unique_ptr<BatchBlock> b) { Put(full_, std::move(b)); }
  void Stop() {
    std::lock_guard<std::mutex> lock(m_);
    stopped_ = true;
    cv_.notify_all();
  }

 private:
  using List = std::vector<std::unique_ptr<BatchBlock>>;
  std::unique_ptr<BatchBlock> Take(List& list) {
    std::unique_lock<std::mutex> lock(m_);
    // Take blocks until its list has a block or Stop was called; it returns null only when the
    // list is empty.
    cv_.wait(lock, [&] { return !list.empty() || stopped_; });
    if (list.empty()) return nullptr;
    auto b = std::move(list.front());
    // The lists never hold more than the few blocks made, so erasing the front is cheap.
    list.erase(list.begin());
    return b;
  }
  void Put(List& list, std::unique_ptr<BatchBlock> b) {
    std::lock_guard<std::mutex> lock(m_);
    list.push_back(std::move(b));
    // Both threads wait on one condition variable for different lists, so every waiter is woken.
    cv_.notify_all();
  }
  std::mutex m_;
  std::condition_variable cv_;
  List free_, full_;
  bool stopped_ = false;
};

// The progress line on a terminal: rows, rows per second and, for a file,
// the percentage done.
class Progress {
 public:
  Progress(std::ostream& err, uint64_t size) : err_(err), size_(size), start_(Clock::now()), last_(start_) {}
  void Update(uint64_t rows, uint64_t consumed) {
    const auto now = Clock::now();
    // Redraws at most four times a second. Since the first redraw comes 250 ms after the start,
    // the rate never divides by zero.
    if (now - last_ < std::chrono::milliseconds(250)) return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    err_ << "\roeecalc: batch: " << RowsText(static_cast<int64_t>(rows)) << ", "
         << TrArgs("%1 wierszy/s", {std::to_string(static_cast<uint64_t>(static_cast<double>(rows) / seconds))});
    // A size of 0 (unknown, as on a pipe) shows no percentage; the value is capped at 100.
    if (size_ > 0) err_ << ", " << std::min<uint64_t>(consumed * 100 / size_, 100) << "%";
    // Trailing blanks cover the rest of a longer line drawn before.
    err_ << "   " << std::flush;
    shown_ = true;
  }
  void Clear() {
    // Carriage return plus the ANSI erase-to-end-of-line sequence removes the progress line, but
    // only if one was drawn.
    if (shown_) err_ << "\r\x1b[K" << std::flush;
  }

 private:
  using Clock = std::chrono::steady_clock;
  std::ostream& err_;
  uint64_t size_;
  Clock::time_point start_, last_;
  bool shown_ = false;
};

// Seconds with two decimals and the language's decimal separator.
std::string SecondsText(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f s", s);
  std::string t = buf;
  // 1.5 becomes "1.50 s", or "1,50 s" where the decimal mark is a comma.
  std::replace(t.begin(), t.end(), '.', DecimalMark());
  return t;
}

// The roll-ups asked for: the carried columns of --group and --date by their
// header names (blanks around ignored); null for none. Throws UsageError
// for a name that is no carried column.
std::unique_ptr<BatchGroups> Groups(const BatchOptions& o, const BatchLayout& layout, const std::string& source) {
  // Without --group or --period there are no groups, and null leaves the rows in no group.
  if (o.group.empty() && o.period == BatchPeriod::None) return nullptr;
  auto find = [&](std::string_view name) -> size_t {
    const auto trimmed = [](std::string_view s) {
      while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
      while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
      return s;
    };
    const auto& names = layout.carriedNames();
    // An exact match of the trimmed name wins over a match that ignores letter case, so "Data"
    // picks "Data" even when "DATA" is also carried.
    for (size_t k = 0; k < names.size(); ++k)
      if (trimmed(names[k]) == trimmed(name)) return k;
    const std::string upper = Utf8UpperCase(trimmed(name));
    for (size_t k = 0; k < names.size(); ++k)
      if (Utf8UpperCase(trimmed(names[k])) == upper) return k;
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + ("\"" + ShownText(n) + "\"");
    // The message lists the carried names, so the user can see what can be chosen.
    throw UsageError(source + ": " + TrArgs("nie ma kolumny \"%1\" wśród kolumn przeniesionych", {ShownText(name)}) +
                     (list.empty() ? std::string() : " (" + list + ")"));
  };
  std::vector<size_t> columns;
  // --group is split at commas, and each piece is trimmed inside find: "Linia, Zmiana" names two
  // columns. The last piece runs to the end, because comma - from with npos yields the rest.
  for (size_t from = 0; !o.group.empty();) {
    const size_t comma = o.group.find(',', from);
    columns.push_back(find(std::string_view(o.group).substr(from, comma - from)));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  // The date column is looked up like a group column and may also be one of them.
  const int date = o.period == BatchPeriod::None ? -1 : static_cast<int>(find(o.date));
  return std::make_unique<BatchGroups>(std::move(columns), date, o.period,
                                       date >= 0 ? layout.carriedNames()[static_cast<size_t>(date)] : std::string(),
                                       o.dateOrder, o.maxGroups);
}

// A stream buffer that takes everything and keeps nothing.
struct NullBuffer : std::streambuf {
  // Returning c rather than EOF reports success, so the stream stays good and writes to it cost
  // nothing.
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Fills blocks from reading and hands each to put, in order: in this thread,
// or with two, reading, parsing and computing in one thread and put (the
// texts and writing) in this one. A failure of either is thrown here.
void ReadAll(Reading& reading, int threads, const std::function<void(const BatchBlock&)>& put) {
  if (threads == 1) {
    // With one thread, each block is filled and written in turn, reusing a single block.
    BatchBlock block;
    while (reading.Fill(block)) put(block);
    return;
  }
  // Three blocks let one be filled while one is written and one waits.
  BlockQueue queue(3);
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      for (;;) {
        auto b = queue.TakeFree();
        // Null comes only after Stop, when the writer has failed.
        if (!b) return;
        // When the input is done, the last block taken is just dropped.
        if (!reading.Fill(*b)) break;
        queue.PutFull(std::move(b));
      }
    } catch (...) {
      // The worker's exception is kept for the caller's thread to rethrow.
      failure = std::current_exception();
    }
    // The null block always follows, even after a failure, so the writing loop ends.
    queue.PutFull(nullptr);
  });
  try {
    while (auto b = queue.TakeFull()) {
      put(*b);
      queue.PutFree(std::move(b));
    }
  } catch (...) {
    // put failed: Stop wakes a worker waiting for a free block, and it is joined before
    // rethrowing, since destroying a joinable std::thread terminates the program.
    queue.Stop();
    worker.join();
    throw;
  }
  worker.join();
  // failure is read only after the join, so the two threads never touch it at once.
  if (failure) std::rethrow_exception(failure);
}

// What the rows were: for the closing line, the exit status and the report.
struct RowCounts {
  uint64_t rows = 0, bad = 0, skipped = 0, totals = 0, inconsistent = 0;
};

// The closing line on err.
void SayCounts(std::ostream& err, const BatchOptions& o, const std::string& source, const RowCounts& n,
               double seconds) {
  // Read counts every record after the header (rows plus skipped empty and total rows), and
  // computed is rows less bad, so inconsistent rows count as bad.
  MessageLine(err, o.command)
      << ShownText(source) << ": "
      << TrArgs("wczytano %1: obliczono %2, pominięto pustych %3 i sum %4, błędnych %5 (w tym niespójnych %6); czas %7",
                {RowsText(static_cast<int64_t>(n.rows + n.skipped + n.totals)), std::to_string(n.rows - n.bad),
                 std::to_string(n.skipped), std::to_string(n.totals), std::to_string(n.bad),
                 std::to_string(n.inconsistent), SecondsText(seconds)})
      << "\n";
}

// Writes the group rows and the TOTAL row through text to output (the last
// of them left in text); model->oee then holds the TOTAL when it is wanted.
// The groups' figures for the report when it is wanted.
// emit(true) hands the roll-up rows written so far to the output.
std::vector<GroupFigures> WriteRollups(const BatchOptions& o, const BatchWriter& writer, TextBuffer& text,
                                       const std::function<void(bool)>& emit, const BatchTotal& total,
                                       const BatchGroups* groups, Tcalc_model& model, bool wantTotal, bool wantReport) {
  std::vector<GroupFigures> figures;
  if (groups) {
    // Groups come sorted by their values unless --group-order input asks for first appearance.
    const std::vector<const BatchGroups::Group*> ordered = groups->Ordered(!o.groupsInInputOrder);
    if (wantReport) figures.reserve(ordered.size());
    for (const BatchGroups::Group* g : ordered) {
      // model.oee is reused for every group, and only figures are computed; texts are not needed
      // for a group row.
      g->total.Compute(model.statusc, model.oee, false);
      writer.GroupRow(text, *groups, *g, model.oee);
      // Every 1 MiB of group text is handed on, so many groups do not pile up in the buffer.
      if (text.size() >= (size_t{1} << 20)) emit(true);
      if (wantReport)
        figures.push_back({g, RollupNumbers(model.oee), g->total.LostTime(model.oee).sum(), g->total.rows()});
    }
  }
  if (wantTotal) {
    // TOTAL is computed last and with its texts, so model->oee holds it for Paint; it is written
    // as a row only with --total.
    total.Compute(model.statusc, model.oee);
    if (o.total) writer.Total(text, total, model.oee);
  }
  return figures;
}

// Paints what is asked for: the TOTAL's picture, the period report and its
// pictures.
void Paint(const BatchOptions& o, const CliPainters& painters, Tcalc_model& model, const std::string& source,
           const RowCounts& n, const BatchTotal& total, const BatchGroups* groups, std::vector<GroupFigures>& figures,
           bool wantReport) {
  if (!o.picture.empty()) {
    if (!painters.render) throw PlxError("--picture: " + std::string(Tr("rysowanie niedostępne w tej wersji")));
    // The picture is drawn from model, which holds the TOTAL at this point.
    painters.render(model, CliPicture::Main, o.picture);
  }
  if (wantReport) {
    if (!painters.period) throw PlxError("--report: " + std::string(Tr("rysowanie niedostępne w tej wersji")));
    PeriodReportData data;
    data.source = ShownText(source);
    data.read = static_cast<int64_t>(n.rows);
    data.refused = static_cast<int64_t>(n.bad);
    // The report's skipped count is the total rows left out, not the empty lines.
    data.skipped = static_cast<int64_t>(n.totals);
    GatherReport(data, o, total, groups, figures, model);
    painters.period(data, {o.report, o.trend, o.pareto});
  }
}

// Says once which inputs the table has no column for, and what they are.
void MissingInputs(std::ostream& err, const BatchOptions& o, const BatchLayout& layout, const std::string& source) {
  std::string missing;
  for (int i = 0; i < kCalcInputCount; ++i) {
    const auto f = static_cast<CalcInput>(i);
    // Optional inputs without a column are not mentioned; they are simply not written.
    if (layout.columnOf(f) < 0 && !InputField(f).optional)
      missing += (missing.empty() ? "" : " ") + std::string(InputField(f).name);
  }
  if (missing.empty()) return;
  // With --set, missing inputs take the set's values; otherwise 0, with pzm 2 and kr 1.
  MessageLine(err, o.command) << ShownText(source) << ": "
                              << (o.set >= 0
                                      ? TrArgs("tabela nie ma kolumn %1: wartości z zestawu %2",
                                               {missing, o.set == 0 ? "A" : "B"})
                                      : TrArgs("tabela nie ma kolumn %1: w każdym wierszu 0 (pzm 2, kr 1)", {missing}))
                              << "\n";
}

// An output that names the input file (also through a link or another
// path) would destroy what it is made from: refused before anything is read.
void RefuseOutputsOverInput(const BatchOptions& o) {
  struct stat input {};
  // Standard input, a missing input or one that is not a regular file cannot be overwritten by an
  // output, so no check is made.
  if (o.input == "-" || ::stat(o.input.c_str(), &input) != 0 || !S_ISREG(input.st_mode)) return;
  const std::pair<const char*, const std::string*> outputs[] = {{"--out", &o.out},
                                                                {"--report", &o.report},
                                                                {"--trend", &o.trend},
                                                                {"--pareto", &o.pareto},
                                                                {"--picture", &o.picture}};
  for (const auto& [option, path] : outputs) {
    struct stat st {};
    // An output that does not exist yet cannot be the input.
    if (path->empty() || *path == "-" || ::stat(path->c_str(), &st) != 0) continue;
    // Device and inode identify the file itself, so hard links, other paths and symbolic links
    // (which stat follows) to the input are all caught.
    if (st.st_dev == input.st_dev && st.st_ino == input.st_ino)
      throw UsageError(std::string(option) + ": " +
                       TrArgs("\"%1\" to plik wejścia; zapis zniszczyłby dane", {ShownText(*path)}));
  }
}

}  // namespace

std::unique_ptr<TableSource> CsvSource(batch_files::Input& input, const BatchOptions& o) {
  // Delegates to OpenTable, so this also opens a workbook when the content is one.
  return OpenTable(input, o.encoding, o.sheet);
}

int RunBatchWith(const BatchOptions& o, std::istream& in, std::ostream& out, std::ostream& err,
                 const CliPainters& painters, const TableSourceMaker& makeSource) {
  const auto started = std::chrono::steady_clock::now();
  // Runs first, so nothing is read or created when an output would overwrite the input.
  RefuseOutputsOverInput(o);
  // the start values, as report starts
  auto model = std::make_unique<Tcalc_model>(o.setsFile, o.namedSetsFile);
  PrepareCase(*model);
  if (o.set >= 0) model->LoadSet(static_cast<uint8_t>(o.set));
  // rows started from defaults in place of the stored set would be figures of
  // another case: nothing is computed
  model->ThrowIfSetsUnreadable();
  // without a set a row starts from nothing: the window's design values are
  // no part of a shift
  const CalcInputs start = o.set >= 0 ? model->in : BatchStart();

  Input input(o.input, in);
  input.Open();
  const std::unique_ptr<TableSource> source = makeSource(input, o);
  TableSource& reader = *source;
  CsvRecord header;
  // A table must have at least its header; a header the CSV reader could not split is refused too.
  if (!reader.Next(header)) throw PlxError(input.name() + ": " + Tr("brak wiersza nagłówka"));
  if (header.bad) throw PlxError(input.name() + ": " + TrArgs("nagłówek: %1", {header.error.message}));
  BatchLayout layout;
  std::vector<std::string> headerNotes;
  // Init throws for a repeated input or no input column; its notes about look-alike carried names
  // go to stderr before any row.
  layout.Init(header.fields, input.name(), &headerNotes);
  for (const std::string& note : headerNotes)
    MessageLine(err, o.command) << ShownText(input.name()) << ": " << note << "\n";
  MissingInputs(err, o, layout, input.name());

  // no --out with --report: the rows go nowhere and are not made
  const bool discard = o.out.empty();
  NullBuffer nullBuffer;
  std::ostream nowhere(&nullBuffer);
  // When discarding, Output writes to a stream that keeps nothing, so it needs no file.
  Output output(discard ? std::string("-") : o.out, discard ? nowhere : out);
  output.Open(input);
  TextBuffer text;
  // a workbook is made of the CSV text of its rows
  const bool xlsx = o.format == BatchFormat::Xlsx;
  // A workbook is made from CSV written with ',' and LF line ends, matching how XlsxSink parses it
  // back; other outputs keep the input's separator and line ends.
  const BatchWriter writer(layout, xlsx ? BatchFormat::Csv : o.format, xlsx ? ',' : reader.separator(),
                           !xlsx && reader.crlf());
  const std::unique_ptr<XlsxSink> book =
      xlsx && !discard ? std::make_unique<XlsxSink>(layout.carried().size(), layout.written().size()) : nullptr;
  // Each hand-off empties the text buffer; rollups only sets the workbook's bold.
  const std::function<void(bool)> emit = [&](bool rollups) {
    if (book)
      book->Add(text.view(), rollups);
    else
      output.Write(text.view());
    text.clear();
  };
  // The header goes first, so it is row 0 of a workbook and is made bold there.
  writer.Header(text);

  const bool wantReport = !o.report.empty() || !o.trend.empty() || !o.pareto.empty();
  // The total is computed for --picture and for the reports, even when no TOTAL row is written.
  const bool wantTotal = o.total || !o.picture.empty() || wantReport;
  BatchTotal total;
  std::unique_ptr<BatchGroups> groups = Groups(o, layout, input.name());
  // The shift column is used only when there are groups and a report is wanted.
  if (const int shift = ShiftColumn(layout); groups && wantReport && shift >= 0)
    groups->setShiftColumn(shift, layout.carriedNames()[static_cast<size_t>(shift)]);
  const bool streaming = input.streaming();
  Reading reading(reader, layout, start, wantTotal ? &total : nullptr, groups.get(), streaming,
                  !o.onlyGroups && !discard);
  const bool errTerminal = &err == &std::cerr && ::isatty(STDERR_FILENO);
  // on standard input the progress line shares the terminal with nothing else
  const bool terminal =
      errTerminal && (input.size() >= kProgressFrom || (streaming && (o.out != "-" || !::isatty(STDOUT_FILENO))));
  Progress progress(err, input.size());
  RowCounts n;

  // writes one block; throws when the output fails
  auto put = [&](const BatchBlock& b) {
    if (!o.onlyGroups && !discard) writer.Rows(text, b);
    for (const std::string& note : b.notes)
      if (n.bad++ < kMaxNotes) MessageLine(err, o.command) << ShownText(input.name()) << ", " << note << "\n";
    for (const std::string& remark : b.remarks)
      if (n.totals++ < kMaxNotes) MessageLine(err, o.command) << ShownText(input.name()) << ", " << remark << "\n";
    n.rows += b.rows.size();
    n.skipped += b.skipped;
    n.inconsistent += b.inconsistent;
    if (terminal) progress.Update(n.rows, input.bytesRead());
    // From a file, text is handed on in pieces of about 1 MiB; when streaming, every block goes
    // out and, unless it becomes a workbook, is flushed, so the output keeps pace with the input.
    if (!streaming && text.size() < (size_t{1} << 20)) return;
    emit(false);
    if (streaming && !book) output.Flush();
  };

  const unsigned cores = std::thread::hardware_concurrency();
  // The default is two threads with at least two cores; hardware_concurrency can return 0, which
  // gives one.
  ReadAll(reading, o.threads != 0 ? o.threads : (cores >= 2 ? 2 : 1), put);
  if (terminal) progress.Clear();

  // The remaining shift rows go out before the roll-ups, not bold.
  emit(false);
  std::vector<GroupFigures> figures =
      WriteRollups(o, writer, text, emit, total, groups.get(), *model, wantTotal, wantReport);
  emit(true);
  // The workbook is closed and copied to the output before the output itself finishes.
  if (book) book->Finish(output);
  output.Finish();
  if (n.bad > kMaxNotes)
    MessageLine(err, o.command) << TrArgs("błędnych wierszy: %1 (pokazano pierwsze %2)",
                                          {std::to_string(n.bad), std::to_string(kMaxNotes)})
                                << "\n";
  for (const std::string& remark : reader.Remarks())
    MessageLine(err, o.command) << ShownText(input.name()) << ": " << remark << "\n";
  if (output.inPlace())
    MessageLine(err, o.command) << ShownText(o.out) << ": "
                                << Tr("folder nie przyjmuje pliku tymczasowego, plik zapisany w miejscu") << "\n";
  // The closing line is printed with --summary, and always when stderr is a terminal.
  if (o.summary || errTerminal)
    SayCounts(err, o, input.name(), n,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  // no figure of the period: nothing to paint, and no page that shows none
  if (n.rows == n.bad) {
    MessageLine(err, o.command)
        << ShownText(input.name()) << ": "
        << (n.rows == 0 ? Tr("tabela nie ma żadnego wiersza zmiany") : Tr("żaden wiersz nie został obliczony"))
        << (wantReport || !o.picture.empty() ? std::string("; ") + Tr("raportu ani obrazu nie zapisano") : "") << "\n";
    // Nothing is painted when no row was computed, and the status is 1.
    return 1;
  }

  Paint(o, painters, *model, input.name(), n, total, groups.get(), figures, wantReport);
  // Any bad row, including inconsistent ones, gives status 1 even though the rest was written.
  return n.bad > 0 ? 1 : 0;
}

BatchOptions BatchOptionsOf(const CliArgs& a, const CliContext& c) {
  BatchOptions o;
  if (a.argument) o.input = a.argument->text;
  if (const CliValue* v = a.Last("out")) o.out = v->text;
  // An explicit --format wins; otherwise an --out ending in .xlsx chooses the workbook.
  if (const CliValue* v = a.Last("format"))
    o.format = v->text == "csv" ? BatchFormat::Csv : v->text == "xlsx" ? BatchFormat::Xlsx : BatchFormat::Jsonl;
  else if (IsXlsxPath(o.out))
    o.format = BatchFormat::Xlsx;
  if (const CliValue* v = a.Last("sheet")) o.sheet = v->text;
  o.set = a.Set().value_or(-1);
  o.total = a.Has("total");
  if (const CliValue* v = a.Last("picture")) o.picture = v->text;
  // Only "1" and "2" are offered, so the first character is the count.
  if (const CliValue* v = a.Last("threads")) o.threads = static_cast<int>(v->text[0] - '0');
  if (const CliValue* v = a.Last("encoding"))
    o.encoding = v->text == "cp1250"   ? CsvEncoding::Cp1250
                 : v->text == "utf-16" ? CsvEncoding::Utf16
                                       : CsvEncoding::Utf8;
  o.summary = a.Has("summary");
  if (const CliValue* v = a.Last("group")) o.group = v->text;
  if (const CliValue* v = a.Last("date")) o.date = v->text;
  if (const CliValue* v = a.Last("date-format"))
    o.dateOrder = v->text == "dmy" ? DateOrder::DayFirst : DateOrder::MonthFirst;
  if (const CliValue* v = a.Last("period")) {
    o.period = v->text == "day"     ? BatchPeriod::Day
               : v->text == "week"  ? BatchPeriod::Week
               : v->text == "month" ? BatchPeriod::Month
                                    : BatchPeriod::Year;
    // --period and --date need each other; either one alone is a usage error.
    if (o.date.empty()) throw UsageError("--period: " + TrArgs("potrzebna kolumna daty (--date %1)", {Tr("KOLUMNA")}));
  } else if (!o.date.empty()) {
    throw UsageError("--date: " + std::string(Tr("bez --period nie ma czego grupować")));
  }
  o.onlyGroups = a.Has("only-groups");
  // --only-groups with nothing to roll up would write nothing but the header, so it is refused.
  if (o.onlyGroups && o.group.empty() && o.period == BatchPeriod::None && !o.total)
    throw UsageError("--only-groups: " + std::string(Tr("potrzebne --group, --period albo --total")));
  if (const CliValue* v = a.Last("group-order")) o.groupsInInputOrder = v->text == "input";
  if (const CliValue* v = a.Last("max-groups")) {
    if (v->number < 1) throw UsageError("--max-groups: " + std::string(Tr("potrzebna liczba od 1")));
    // Values from 1e18 up mean no limit, which also keeps the double-to-integer conversion in
    // range.
    o.maxGroups = v->number >= 1e18 ? UINT64_MAX : static_cast<uint64_t>(v->number);
  }
  if (const CliValue* v = a.Last("report")) o.report = v->text;
  if (const CliValue* v = a.Last("trend")) o.trend = v->text;
  if (const CliValue* v = a.Last("pareto")) o.pareto = v->text;
  if (const CliValue* v = a.Last("title")) o.title = v->text;
  if (const CliValue* v = a.Last("target")) {
    // Written this way, the test also refuses NaN, for which both comparisons are false.
    if (!(v->number > 0 && v->number <= 100))
      throw UsageError("--target: " + TrArgs("%1 nie jest udziałem procentowym (0–100)", {v->text}));
    o.target = v->number;
  }
  if (const CliValue* v = a.Last("sort")) o.sortBest = v->text == "best";
  // the report instead of the rows, unless --out asks for them too
  if (!o.report.empty() && !a.Has("out")) o.out.clear();
  o.setsFile = c.setsFile;
  // Tells the model whether the sets file was named rather than being the default one.
  o.namedSetsFile = !c.defaultSetsFile;
  return o;
}

namespace {

int RunBatchCommand(const CliArgs& a, CliContext& c) {
  return RunBatchWith(BatchOptionsOf(a, c), c.in, c.out, c.err, c.painters);
}

}  // namespace

CliCommand BatchCommand(const std::string& png, const std::string& svg) {
  CliCommand c;
  c.name = "batch";
  c.argument = CliOption{TrNoop("wejście"), OptionKind::Path, {}, TrNoop("PLIK|-")};
  c.options = {
      {"out", OptionKind::Path, {}, TrNoop("PLIK|-"), TrNoop("wynik do pliku (domyślnie standardowe wyjście)")},
      {"format",
       OptionKind::Choice,
       {"csv", "jsonl", "xlsx"},
       {},
       TrNoop("CSV z separatorem wejścia, jeden obiekt JSON na wiersz albo skoroszyt xlsx (także gdy --out kończy się "
              "na .xlsx)")},
      {"sheet", OptionKind::Text, {}, TrNoop("NAZWA|NUMER"), TrNoop("arkusz skoroszytu wejścia (domyślnie pierwszy)")},
      {"set", OptionKind::SetName, {}, {}, TrNoop("wartości startowe z zapisanego zestawu zamiast zera")},
      {"total", OptionKind::Flag, {}, {}, TrNoop("wiersz TOTAL: obliczenie na sumach czasów i ilości dobrych wierszy")},
      {"picture", OptionKind::Path, {png, svg}, {}, TrNoop("obraz wyniku dla sumy (PNG lub SVG, jak render)")},
      {"threads", OptionKind::Choice, {"1", "2"}, {}, TrNoop("wątki obliczeń (domyślnie 2, gdy są dwa rdzenie)")},
      {"encoding",
       OptionKind::Choice,
       {"utf-8", "cp1250", "utf-16"},
       {},
       TrNoop("kodowanie wejścia (domyślnie: UTF-16 po znaczniku BOM, UTF-8, a tekst, który nie jest UTF-8, "
              "jako Windows-1250)")},
      {"summary",
       OptionKind::Flag,
       {},
       {},
       TrNoop("wiersz podsumowania na standardowym wyjściu błędów (na terminalu zawsze)")},
      {"group",
       OptionKind::Text,
       {},
       TrNoop("KOLUMNA[,KOLUMNA...]"),
       TrNoop("wiersz sumy dla każdej wartości (lub zestawu wartości) kolumn przeniesionych, po wierszach")},
      {"period",
       OptionKind::Choice,
       {"day", "week", "month", "year"},
       {},
       TrNoop("grupy także według dnia, tygodnia ISO (2024-W10), miesiąca lub roku kolumny --date")},
      {"date",
       OptionKind::Text,
       {},
       TrNoop("KOLUMNA"),
       TrNoop("kolumna daty dla --period (2024-03-04, 2024/03/04, 4.03.2024 lub liczba seryjna arkusza, także z "
              "godziną)")},
      {"date-format",
       OptionKind::Choice,
       {"dmy", "mdy"},
       {},
       TrNoop("kolejność dnia i miesiąca w datach takich jak 3/4/2024 (bez niej są odrzucane)")},
      {"only-groups", OptionKind::Flag, {}, {}, TrNoop("tylko wiersze grup (i TOTAL), bez wierszy zmian")},
      {"group-order",
       OptionKind::Choice,
       {"values", "input"},
       {},
       TrNoop("kolejność grup: według wartości (domyślnie) albo pierwszego wystąpienia")},
      {"max-groups",
       OptionKind::WholeNumber,
       {},
       {},
       TrNoop("najwięcej grup (domyślnie 500000); więcej przerywa przetwarzanie z komunikatem")},
      {"report",
       OptionKind::Path,
       {".pdf"},
       {},
       TrNoop("raport okresu PDF: kaskada TOTAL, Pareto strat, trend OEE, grupy (wiersze tylko z --out)")},
      {"trend", OptionKind::Path, {png, svg}, {}, TrNoop("trend OEE w okresach jako obraz (PNG lub SVG)")},
      {"pareto", OptionKind::Path, {png, svg}, {}, TrNoop("Pareto strat czasu okresu jako obraz (PNG lub SVG)")},
      {"title", OptionKind::Text, {}, TrNoop("TEKST"), TrNoop("tytuł raportu okresu (np. zakład i wydział)")},
      {"target",
       OptionKind::Number,
       {},
       TrNoop("PROCENT"),
       TrNoop("cel OEE w raporcie okresu: linia, luka, znaczniki")},
      {"sort",
       OptionKind::Choice,
       {"worst", "best"},
       {},
       TrNoop("kolejność grup w raporcie okresu: najgorsze (domyślnie) albo najlepsze najpierw")},
  };
  c.summary = TrNoop("oblicza każdy wiersz tabeli zmian (CSV lub skoroszyt)");
  c.help = TrNoop(
      "Oblicza każdy wiersz tabeli zmian tak jak polecenie report.\n"
      "Wejście: CSV (separator \",\", \";\" lub tabulator, rozpoznany z nagłówka albo z wiersza \"sep=\";\n"
      "  przy \";\" i tabulatorze także przecinek dziesiętny; cyfry grupowane po trzy, np. \"11 469\",\n"
      "  albo kropką lub przecinkiem, który nie jest znakiem dziesiętnym pliku; czasy także jako 8:00);\n"
      "  końce wierszy LF, CR LF lub CR; UTF-8, UTF-16 ze znacznikiem BOM lub Windows-1250;\n"
      "  bez pliku lub \"-\": standardowe wejście. Wynik zawsze w UTF-8.\n"
      "  Albo skoroszyt .xlsx, .ods lub .xls, rozpoznany po zawartości: pierwszy arkusz lub --sheet,\n"
      "  liczby, daty i czasy takie, jak zapisane w skoroszycie.\n"
      "Nagłówek: dowolne z nazw danych polecenia report (oeecalc report --help; wielkość liter\n"
      "  bez znaczenia), podpisy pól okna lub ich symbole ([TZ], [Tpp], ...); pozostałe kolumny\n"
      "  przechodzą do wyniku bez zmian. Puste pole i brakująca kolumna: 0 (pzm 2, kr 1), z --set\n"
      "  wartość zestawu. Wiersz bez żadnej wartości (same separatory) i wiersz sumy są pomijane.\n"
      "Wynik: kolumny przeniesione, dane tak jak użyte (te, których nie ma w oknie, tylko gdy tabela\n"
      "  ma ich kolumnę), COP D W J OEE TEEP MTTR MTBF status.\n"
      "Błędny wiersz (także wartość spoza zakresu pola) trafia do wyniku z opisem każdego błędu\n"
      "  w kolumnie status; wiersz niespójny (czasy ponad czas zamówiony, braki ponad sztuki)\n"
      "  z wynikami, lecz poza sumami; kod wyjścia 1.\n");
  // Tells the command line that the command paints when any picture or report option is given.
  c.paints = [](const CliArgs& a) { return a.Has("picture") || a.Has("report") || a.Has("trend") || a.Has("pareto"); };
  c.run = RunBatchCommand;
  c.examples = {{TrNoop("oeecalc batch zmiany.xlsx --sheet Marzec --total --out wyniki.xlsx"),
                 TrNoop("każda zmiana arkusza i wiersz TOTAL do skoroszytu")},
                {TrNoop("oeecalc batch zmiany.csv --date Data --period week --only-groups"),
                 TrNoop("tylko sumy tygodni według kolumny Data")},
                {TrNoop("oeecalc batch zmiany.csv --date Data --period month --report okres.pdf"),
                 TrNoop("raport PDF miesięcy: kaskada, Pareto strat i trend OEE")}};
  return c;
}
