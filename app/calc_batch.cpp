#include "app/calc_batch.h"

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
#include <iostream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "app/calc_cli.h"
#include "app/calc_model.h"
#include "app/cli_output.h"
#include "app/period_data.h"
#include "lib/PlxError.h"
#include "lib/PlxTranslation.h"
#include "lib/PlxWholeFile.h"
#include "lib/uPLXL_Strings.h"

namespace {

// A block ends at this many rows, cells or bytes of cells, whichever comes
// first, so that the blocks in flight stay small whatever the table's shape;
// with the longest row a block can hold (a record of up to 1 MB, its cells
// written twice for a bad row) its 32-bit cell offsets stay far from wrapping.
constexpr size_t kBlockRows = 8192;
constexpr size_t kBlockCells = size_t{1} << 20;
constexpr size_t kBlockBytes = size_t{4} << 20;
static_assert(kBlockBytes + 4 * CsvReader::kMaxRecord < (uint64_t{1} << 32));
constexpr size_t kMaxNotes = 1000;                      // bad rows named on stderr
constexpr uint64_t kProgressFrom = uint64_t{16} << 20;  // input bytes

// Where the rows come from: a file, the process's standard input (read
// through its descriptor, so that a read error is told from the end), or
// another stream. Every read error throws PlxError.
class Input {
 public:
  Input(const std::string& path, std::istream& stream) : path_(path), stream_(stream) {}
  ~Input() {
    if (fd_ >= 0 && path_ != "-") ::close(fd_);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Throws PlxError when the file cannot be opened.
  void Open() {
    struct stat st {};
    if (path_ == "-") {
      if (&stream_ != &std::cin) return;
      fd_ = STDIN_FILENO;
      if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = static_cast<uint64_t>(st.st_size);
      streaming_ = !S_ISREG(st.st_mode);
      return;
    }
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) errno = EISDIR;
    if (fd_ < 0 || S_ISDIR(st.st_mode)) throw PlxError(FileFailure(FileAction::Open, path_, errno));
    if (S_ISREG(st.st_mode)) size_ = static_cast<uint64_t>(st.st_size);
    streaming_ = !S_ISREG(st.st_mode);
  }

  size_t Read(char* buffer, size_t capacity) {
    if (fd_ < 0) {
      stream_.read(buffer, static_cast<std::streamsize>(capacity));
      if (stream_.bad()) throw PlxError(Tr("nie można odczytać standardowego wejścia"));
      return static_cast<size_t>(stream_.gcount());
    }
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, capacity);
      if (n >= 0) {
        read_ += static_cast<uint64_t>(n);
        return static_cast<size_t>(n);
      }
      if (errno == EINTR) continue;
      if (path_ == "-") throw PlxError(WithReason(Tr("nie można odczytać standardowego wejścia"), errno));
      throw PlxError(FileFailure(FileAction::Read, path_, errno));
    }
  }

  std::string name() const { return path_ == "-" ? Tr("standardowe wejście") : path_; }
  uint64_t size() const { return size_; }  // 0 when not a regular file
  // Bytes read so far (from the reading thread; for the progress line).
  uint64_t bytesRead() const { return read_; }
  // A pipe or a terminal: rows are written as they come.
  bool streaming() const { return streaming_; }
  // The file read, for the output not to write over it in place.
  bool Same(int fd) const {
    struct stat a {
    }, b{};
    return fd_ >= 0 && ::fstat(fd_, &a) == 0 && ::fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  }

 private:
  std::string path_;
  std::istream& stream_;
  int fd_ = -1;
  uint64_t size_ = 0;
  std::atomic<uint64_t> read_{0};
  bool streaming_ = false;
};

// Where the rows go: the command's output stream, or a file that is replaced
// only when everything is written (see TFileReplacement); a device or a pipe,
// also behind a link, is written where it is. A file that may be written in
// a folder that takes no temporary file is written in place (over its old
// text, cut to the new length at the end), unless it is the input.
class Output {
 public:
  Output(const std::string& path, std::ostream& stream) : path_(path), stream_(stream) {}
  ~Output() { Abandon(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Writes the file where it is (its folder takes no temporary file).
  bool inPlace() const { return inPlace_; }

  // Each throws PlxError when the output cannot be written.
  void Open(const Input& input) {
    if (path_ == "-") return;
    struct stat st {};
    const bool exists = ::stat(path_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
      device_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (device_ >= 0) return;
    } else if (file_.Open(path_)) {
      return;
    } else if (exists && (errno == EACCES || errno == EPERM || errno == EROFS) && PermitsWriting(path_)) {
      const int failed = errno;
      const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd >= 0 && input.Same(fd)) {
        ::close(fd);
        throw PlxError(TrArgs("%1 (folder nie przyjmuje pliku tymczasowego, a zapis w miejscu zniszczyłby wejście)",
                              {FileFailure(FileAction::Write, path_, failed)}));
      }
      if (fd >= 0) {
        device_ = fd;
        inPlace_ = true;
        return;
      }
    }
    Failed();
  }

  void Write(std::string_view data) {
    const int fd = Fd();
    if (fd < 0) {
      stream_.write(data.data(), static_cast<std::streamsize>(data.size()));
      if (!stream_) throw PlxError(Tr(kStdoutFailure));
      return;
    }
    while (!data.empty()) {
      const ssize_t n = ::write(fd, data.data(), data.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Failed();
      data.remove_prefix(static_cast<size_t>(n));
    }
  }

  // Hands what is written on at once (a pipe or a terminal reads it).
  void Flush() {
    if (Fd() < 0) {
      stream_.flush();
      if (!stream_) throw PlxError(Tr(kStdoutFailure));
    }
  }

  void Finish() {
    if (Fd() < 0) {
      stream_.flush();
      if (!stream_) throw PlxError(Tr(kStdoutFailure));
      return;
    }
    bool ok = true;
    if (device_ >= 0) {
      if (inPlace_) {
        const off_t end = ::lseek(device_, 0, SEEK_CUR);
        ok = end >= 0 && ::ftruncate(device_, end) == 0;
      }
      ok = ::close(device_) == 0 && ok;
      device_ = -1;
    } else {
      ok = file_.Commit();
    }
    if (!ok) Failed();
  }

  void Abandon() {
    if (device_ >= 0) ::close(device_);
    device_ = -1;
    file_.Abandon();
  }

 private:
  int Fd() const { return device_ >= 0 ? device_ : file_.fd(); }
  [[noreturn]] void Failed() const { throw PlxError(FileFailure(FileAction::Write, path_, errno)); }

  std::string path_;
  std::ostream& stream_;
  int device_ = -1;
  bool inPlace_ = false;
  TFileReplacement file_;
};

// Reads records into blocks: cells, inputs, figures, and what is wrong with a
// bad row.
class Reading {
 public:
  Reading(CsvReader& reader, const BatchLayout& layout, const TCalcInputs& start, BatchTotal* total,
          BatchGroups* groups, bool streaming)
      : reader_(reader),
        layout_(layout),
        rows_(layout, start, reader.decimalComma()),
        total_(total),
        groups_(groups),
        streaming_(streaming) {}

  // False when the input has no more rows. Streaming, a block ends also
  // where the rows read so far are all there is for now.
  bool Fill(BatchBlock& b) {
    b.Clear();
    while (b.rows.size() < kBlockRows && b.cellEnds.size() < kBlockCells && b.text.size() < kBlockBytes &&
           (!streaming_ || b.rows.empty() || reader_.LineBuffered()) && reader_.Next(record_))
      Add(b);
    b.consumed = reader_.consumed();
    return !b.rows.empty() || b.skipped != 0;
  }

 private:
  // No cell with more than blanks in it: a line of separators as
  // spreadsheets write unused rows.
  bool Empty() const {
    if (record_.bad) return false;
    for (std::string_view f : record_.fields) {
      for (char c : f)
        if (c != ' ' && c != '\t') return false;
    }
    return true;
  }

  void Add(BatchBlock& b) {
    if (Empty()) {
      ++b.skipped;
      return;
    }
    BatchBlock::Row row;
    row.firstCell = static_cast<uint32_t>(b.cellEnds.size());
    const auto& fields = record_.fields;
    for (size_t c : layout_.carried()) b.AddCell(c < fields.size() ? fields[c] : std::string_view());

    std::string error, note;  // the status, and the line on stderr with the places
    if (record_.bad) {
      const CsvError& e = record_.error;
      error = e.message;
      note = TrArgs("%1, znak %2: %3",
                    {Place(e.at.line, static_cast<size_t>(e.field)), std::to_string(e.at.column), error});
    } else {
      const bool good = rows_.Apply(record_, row.in, errors_);
      const auto cell = [&](size_t k) {
        const size_t c = layout_.carried()[k];
        return c < fields.size() ? fields[c] : std::string_view();
      };
      std::string dateError;
      if (groups_ && !groups_->Key(cell, key_, dateError)) {
        errors_.emplace_back(layout_.carried()[static_cast<size_t>(groups_->date())], std::move(dateError));
        std::sort(errors_.begin(), errors_.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      }
      if (fields.size() > layout_.columns())
        errors_.emplace_back(layout_.columns(),
                             TrArgs("więcej pól (%1) niż w nagłówku (%2)",
                                    {std::to_string(fields.size()), std::to_string(layout_.columns())}));
      for (const auto& [column, message] : errors_) {
        error += (error.empty() ? "" : "; ") + message;
        note += (note.empty() ? Place(reader_.Locate(record_, column).line, column + 1)
                              : "; " + TrArgs("kolumna %1", {std::to_string(column + 1)})) +
                ": " + message;
      }
      if (good && errors_.empty()) {
        rows_.Compute(row.in, row.num);
        if (total_) total_->Add(row.in, rows_.counters());
        if (groups_) groups_->Add(key_, row.in, rows_.counters());
      }
    }
    if (!error.empty()) {
      for (int i = 0; i < kCalcInputCount; ++i) {
        const int c = layout_.columnOf(static_cast<CalcInput>(i));
        b.AddCell(c >= 0 && static_cast<size_t>(c) < fields.size() ? fields[static_cast<size_t>(c)]
                                                                   : std::string_view());
      }
      row.error = static_cast<int32_t>(b.errors.size());
      b.notes.push_back(std::move(note));
      b.errors.push_back(std::move(error));
    }
    b.rows.push_back(row);
  }

  static std::string Place(int64_t line, size_t column) {
    return TrArgs("wiersz %1, kolumna %2", {std::to_string(line), std::to_string(column)});
  }

  CsvReader& reader_;
  const BatchLayout& layout_;
  BatchRows rows_;
  BatchTotal* total_;
  BatchGroups* groups_;
  bool streaming_;
  CsvRecord record_;
  BatchRows::Errors errors_;
  std::string key_;  // of the row's group
};

// Blocks handed from the reading thread to the writing one, in order.
class BlockQueue {
 public:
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
    cv_.wait(lock, [&] { return !list.empty() || stopped_; });
    if (list.empty()) return nullptr;
    auto b = std::move(list.front());
    list.erase(list.begin());
    return b;
  }
  void Put(List& list, std::unique_ptr<BatchBlock> b) {
    std::lock_guard<std::mutex> lock(m_);
    list.push_back(std::move(b));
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
    if (now - last_ < std::chrono::milliseconds(250)) return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    err_ << "\roeecalc: batch: " << RowsText(static_cast<int64_t>(rows)) << ", "
         << TrArgs("%1 wierszy/s", {std::to_string(static_cast<uint64_t>(static_cast<double>(rows) / seconds))});
    if (size_ > 0) err_ << ", " << std::min<uint64_t>(consumed * 100 / size_, 100) << "%";
    err_ << "   " << std::flush;
    shown_ = true;
  }
  void Clear() {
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
  const char* separator = TrC("separator dziesiętny", ",");
  if (separator[0] && !separator[1]) std::replace(t.begin(), t.end(), '.', separator[0]);
  return t;
}

// The roll-ups asked for: the carried columns of --group and --date by their
// header names (blanks around ignored); null for none. Throws UsageError
// for a name that is no carried column.
std::unique_ptr<BatchGroups> Groups(const BatchOptions& o, const BatchLayout& layout, const std::string& source) {
  if (o.group.empty() && o.period == BatchPeriod::None) return nullptr;
  auto find = [&](std::string_view name) -> size_t {
    const auto trimmed = [](std::string_view s) {
      while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
      while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
      return s;
    };
    const auto& names = layout.carriedNames();
    for (size_t k = 0; k < names.size(); ++k)
      if (trimmed(names[k]) == trimmed(name)) return k;
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + ("\"" + ShownText(n) + "\"");
    throw UsageError(source + ": " + TrArgs("nie ma kolumny \"%1\" wśród kolumn przeniesionych", {ShownText(name)}) +
                     (list.empty() ? std::string() : " (" + list + ")"));
  };
  std::vector<size_t> columns;
  for (size_t from = 0; !o.group.empty();) {
    const size_t comma = o.group.find(',', from);
    columns.push_back(find(std::string_view(o.group).substr(from, comma - from)));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  const int date = o.period == BatchPeriod::None ? -1 : static_cast<int>(find(o.date));
  return std::make_unique<BatchGroups>(std::move(columns), date, o.period);
}

// A group's roll-up as the batch wrote its row, kept for the period report.
struct GroupFigures {
  const BatchGroups::Group* group;
  RowNumbers numbers;
  double lostSeconds;
  int64_t rows;
};

// The period report's data from the roll-ups; model->oee holds the TOTAL,
// figures the groups' rows as written (none without groups). Nothing is
// computed again for a group: its figures and texts are those of its row.
void GatherReport(PeriodReportData& d, const BatchOptions& o, const BatchTotal& total, const BatchGroups* groups,
                  std::vector<GroupFigures>& figures, Tcalc_model& model) {
  d.rows = total.rows();
  d.total = &model.oee;
  d.totalTexts = RollupTexts(model.oee);
  const BatchTotal::Losses l = total.LostTime(model.oee);
  // named in Polish: the Pareto shows them in the chosen language
  d.losses = {{kLossCauseNames[0], l.changeover / 60},
              {kLossCauseNames[1], l.unplanned / 60},
              {kLossCauseNames[2], l.breakdowns / 60},
              {kLossCauseNames[3], l.speed / 60},
              {kLossCauseNames[4], l.quality / 60}};
  const TMOEE_WE& we = model.oee.dwe;
  TrendData& t = d.trend;
  t.low = we.oee_p_min;
  t.high = we.oee_p_opt;
  t.lowColor = we.oee_color_min;
  t.midColor = we.oee_color_midle;
  t.highColor = we.oee_color_opt;

  std::string grouping;
  if (!o.group.empty()) grouping = TrArgs("grupy: %1", {o.group});
  if (o.period != BatchPeriod::None) {
    static const char* const kPeriods[] = {"", TrNoop("dzień"), TrNoop("tydzień"), TrNoop("miesiąc"), TrNoop("rok")};
    grouping +=
        (grouping.empty() ? "" : "; ") + TrArgs("okres: %1 (%2)", {Tr(kPeriods[static_cast<int>(o.period)]), o.date});
  }
  d.grouping = grouping.empty() ? Tr("cała tabela jako jedna grupa") : grouping;

  auto setPoint = [](TrendSeries& s, size_t at, const RowNumbers& n) {
    s.oee[at] = n.oee;
    s.d[at] = n.d;
    s.w[at] = n.w;
    s.j[at] = n.j;
  };
  if (!groups) {
    // one group over the whole table
    const RowNumbers n = RollupNumbers(model.oee);
    d.groupCount = 1;
    d.groups.push_back({"TOTAL", RollupTexts(n), n.oee, total.rows() > 0 ? l.sum() / 60 : 0, total.rows()});
    t.periods = {kWholePeriod};
    const std::vector<float> none{-1};
    t.series.push_back({"OEE", none, none, none, none, true});
    if (total.rows() > 0) setPoint(t.series[0], 0, n);
    return;
  }

  // the groups in the order of their values, as the sorted rows come
  if (o.groupsInInputOrder)
    std::stable_sort(figures.begin(), figures.end(),
                     [](const GroupFigures& a, const GroupFigures& b) { return a.group->values < b.group->values; });
  // One pass over the groups, each read once: its line of the trend (the
  // values before the period; the groups of a line follow one another, so
  // that a line's name is made once for each run of them), its period, and
  // the line's roll-up.
  const bool byDate = groups->date() >= 0;
  std::unordered_map<std::string, size_t> seriesIndex;
  std::vector<BatchTotal> seriesTotals;
  std::unordered_map<std::string_view, uint32_t> periodIndex;
  std::vector<std::string_view> labels;  // of the periods, as they come
  std::vector<uint32_t> seriesOf(figures.size()), periodOf(figures.size());
  const std::vector<std::string>* runValues = nullptr;
  size_t si = 0;
  for (size_t i = 0; i < figures.size(); ++i) {
    const BatchGroups::Group& g = *figures[i].group;
    const size_t keys = byDate ? g.values.size() - 1 : g.values.size();
    if (!runValues || !std::equal(g.values.begin(), g.values.begin() + static_cast<long>(keys), runValues->begin(),
                                  runValues->begin() + static_cast<long>(keys))) {
      std::string series;
      for (size_t k = 0; k < keys; ++k) series += (series.empty() ? "" : ", ") + g.values[k];
      if (series.empty()) series = "OEE";
      const auto [at, added] = seriesIndex.try_emplace(series, t.series.size());
      if (added) {
        t.series.push_back({series, {}, {}, {}, {}, true});
        seriesTotals.emplace_back();
      }
      si = at->second;
      runValues = &g.values;
    }
    seriesOf[i] = static_cast<uint32_t>(si);
    seriesTotals[si].Merge(g.total);
    if (byDate) {
      const auto [at, added] = periodIndex.try_emplace(g.values.back(), static_cast<uint32_t>(labels.size()));
      if (added) labels.emplace_back(g.values.back());
      periodOf[i] = at->second;
    }
  }
  // the periods in time order: their labels sort so
  std::vector<uint32_t> order(labels.size()), rank(labels.size());
  for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return labels[a] < labels[b]; });
  for (uint32_t k = 0; k < order.size(); ++k) rank[order[k]] = k;
  if (byDate) {
    for (uint32_t k : order) t.periods.emplace_back(labels[k]);
  } else {
    t.periods = {kWholePeriod};
  }
  for (TrendSeries& s : t.series)
    for (auto* v : {&s.oee, &s.d, &s.w, &s.j}) v->assign(t.periods.size(), -1);
  for (size_t i = 0; i < figures.size(); ++i)
    if (figures[i].rows > 0) setPoint(t.series[seriesOf[i]], byDate ? rank[periodOf[i]] : 0, figures[i].numbers);

  // with many lines only the best and the worst by their own roll-up named
  if (t.series.size() > kTrendMaxNamed) {
    TSVCountersClass sc;
    TMesOEE oee;
    std::vector<std::pair<float, size_t>> byOee;
    for (size_t i = 0; i < seriesTotals.size(); ++i) {
      seriesTotals[i].Compute(sc, oee, false);
      byOee.emplace_back(oee.OEE.AsSingle, i);
    }
    std::sort(byOee.begin(), byOee.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (TrendSeries& s : t.series) s.named = false;
    for (size_t k = 0; k < byOee.size(); ++k)
      if (k < kTrendNamedEach || k + kTrendNamedEach >= byOee.size()) t.series[byOee[k].second].named = true;
  }

  // the table: the best groups by OEE, ties in the order of their values
  d.groupCount = figures.size();
  std::vector<size_t> best(figures.size());
  for (size_t i = 0; i < best.size(); ++i) best[i] = i;
  const size_t kept = std::min(kPeriodGroupsKept, best.size());
  std::partial_sort(best.begin(), best.begin() + static_cast<long>(kept), best.end(), [&](size_t a, size_t b) {
    const float x = figures[a].numbers.oee, y = figures[b].numbers.oee;
    return x > y || (!(y > x) && a < b);
  });
  for (size_t i = 0; i < kept; ++i) {
    const GroupFigures& f = figures[best[i]];
    PeriodReportData::Group row;
    for (size_t k = 0; k < f.group->values.size(); ++k) row.name += (k ? ", " : "") + f.group->values[k];
    row.texts = RollupTexts(f.numbers);
    row.oee = f.numbers.oee;
    row.rows = f.rows;
    row.lostMinutes = row.rows > 0 ? f.lostSeconds / 60 : 0;
    d.groups.push_back(std::move(row));
  }
}

}  // namespace

int RunBatchWith(const BatchOptions& o, std::istream& in, std::ostream& out, std::ostream& err,
                 const CliPainters& painters) {
  const auto started = std::chrono::steady_clock::now();
  // the start values, as report starts
  auto model = std::make_unique<Tcalc_model>(o.setsFile);
  PrepareCase(*model);
  if (o.set >= 0) model->LoadSet(static_cast<uint8_t>(o.set));
  // rows started from defaults in place of the stored set would be figures of
  // another case: nothing is computed
  model->ThrowIfSetsUnreadable();
  const TCalcInputs start = model->in;

  Input input(o.input, in);
  input.Open();
  CsvReader reader([&input](char* buffer, size_t capacity) { return input.Read(buffer, capacity); }, 0, o.encoding);
  CsvRecord header;
  if (!reader.Next(header)) throw PlxError(input.name() + ": " + Tr("brak wiersza nagłówka"));
  if (header.bad) throw PlxError(input.name() + ": " + TrArgs("nagłówek: %1", {header.error.message}));
  BatchLayout layout;
  std::vector<std::string> headerNotes;
  layout.Init(header.fields, input.name(), &headerNotes);
  for (const std::string& note : headerNotes)
    err << "oeecalc: batch: " << ShownText(input.name()) << ": " << note << "\n";

  // no --out with --report: the rows go nowhere and are not made
  const bool discard = o.out.empty();
  struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  } nullBuffer;
  std::ostream nowhere(&nullBuffer);
  Output output(discard ? std::string("-") : o.out, discard ? nowhere : out);
  output.Open(input);
  const BatchWriter writer(layout, o.format, reader.separator(), reader.crlf());
  TextBuffer text;
  writer.Header(text);

  const bool wantReport = !o.report.empty() || !o.trend.empty() || !o.pareto.empty();
  const bool wantTotal = o.total || !o.picture.empty() || wantReport;
  BatchTotal total;
  std::unique_ptr<BatchGroups> groups = Groups(o, layout, input.name());
  const bool streaming = input.streaming();
  Reading reading(reader, layout, start, wantTotal ? &total : nullptr, groups.get(), streaming);
  const bool errTerminal = &err == &std::cerr && ::isatty(STDERR_FILENO);
  // on standard input the progress line shares the terminal with nothing else
  const bool terminal =
      errTerminal && (input.size() >= kProgressFrom || (streaming && (o.out != "-" || !::isatty(STDOUT_FILENO))));
  Progress progress(err, input.size());
  uint64_t rows = 0, badRows = 0, skipped = 0;

  // writes one block; throws when the output fails
  auto put = [&](const BatchBlock& b) {
    if (!o.onlyGroups && !discard) writer.Rows(text, b);
    for (const std::string& note : b.notes)
      if (badRows++ < kMaxNotes) err << "oeecalc: batch: " << ShownText(input.name()) << ", " << note << "\n";
    rows += b.rows.size();
    skipped += b.skipped;
    if (terminal) progress.Update(rows, input.bytesRead());
    if (!streaming && text.size() < (size_t{1} << 20)) return;
    output.Write(text.view());
    text.clear();
    if (streaming) output.Flush();
  };

  const unsigned cores = std::thread::hardware_concurrency();
  const int threads = o.threads != 0 ? o.threads : (cores >= 2 ? 2 : 1);
  if (threads == 1) {
    BatchBlock block;
    while (reading.Fill(block)) put(block);
  } else {
    // reading, parsing and computing in one thread, texts and writing in this one
    BlockQueue queue(3);
    std::exception_ptr failure;
    std::thread worker([&] {
      try {
        for (;;) {
          auto b = queue.TakeFree();
          if (!b) return;
          if (!reading.Fill(*b)) break;
          queue.PutFull(std::move(b));
        }
      } catch (...) {
        failure = std::current_exception();
      }
      queue.PutFull(nullptr);
    });
    try {
      while (auto b = queue.TakeFull()) {
        put(*b);
        queue.PutFree(std::move(b));
      }
    } catch (...) {
      queue.Stop();
      worker.join();
      throw;
    }
    worker.join();
    if (failure) std::rethrow_exception(failure);
  }
  if (terminal) progress.Clear();

  std::vector<GroupFigures> figures;
  if (groups) {
    const std::vector<const BatchGroups::Group*> ordered = groups->Ordered(!o.groupsInInputOrder);
    if (wantReport) figures.reserve(ordered.size());
    for (const BatchGroups::Group* g : ordered) {
      g->total.Compute(model->statusc, model->oee, false);
      writer.GroupRow(text, *groups, *g, model->oee);
      if (wantReport)
        figures.push_back({g, RollupNumbers(model->oee), g->total.LostTime(model->oee).sum(), g->total.rows()});
    }
  }
  if (wantTotal) {
    total.Compute(model->statusc, model->oee);
    if (o.total) writer.Total(text, total, model->oee);
  }
  output.Write(text.view());
  output.Finish();
  if (badRows > kMaxNotes)
    err << "oeecalc: batch: "
        << TrArgs("błędnych wierszy: %1 (pokazano pierwsze %2)", {std::to_string(badRows), std::to_string(kMaxNotes)})
        << "\n";
  if (reader.encodingGuessed())
    err << "oeecalc: batch: " << ShownText(input.name()) << ": "
        << TrArgs("tekst nie jest w UTF-8, odczytany jako %1", {CsvEncodingName(reader.encoding())}) << "\n";
  if (output.inPlace())
    err << "oeecalc: batch: " << ShownText(o.out) << ": "
        << Tr("folder nie przyjmuje pliku tymczasowego, plik zapisany w miejscu") << "\n";
  if (o.summary || errTerminal) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    err << "oeecalc: batch: " << ShownText(input.name()) << ": "
        << TrArgs("wczytano %1: obliczono %2, pominięto pustych %3, błędnych %4; czas %5",
                  {RowsText(static_cast<int64_t>(rows + skipped)), std::to_string(rows - badRows),
                   std::to_string(skipped), std::to_string(badRows), SecondsText(seconds)})
        << "\n";
  }

  if (!o.picture.empty()) {
    if (!painters.render) throw PlxError("--picture: " + std::string(Tr("rysowanie niedostępne w tej wersji")));
    painters.render(*model, CliPicture::Main, o.picture);
  }
  if (wantReport) {
    if (!painters.period) throw PlxError("--report: " + std::string(Tr("rysowanie niedostępne w tej wersji")));
    PeriodReportData data;
    data.source = ShownText(input.name());
    GatherReport(data, o, total, groups.get(), figures, *model);
    painters.period(data, {o.report, o.trend, o.pareto});
  }
  return badRows > 0 ? 1 : 0;
}

namespace {

int RunBatchCommand(const CliArgs& a, CliContext& c) {
  BatchOptions o;
  if (a.argument) o.input = a.argument->text;
  if (const CliValue* v = a.Last("out")) o.out = v->text;
  if (const CliValue* v = a.Last("format")) o.format = v->text == "csv" ? BatchFormat::Csv : BatchFormat::Jsonl;
  o.set = a.Set().value_or(-1);
  o.total = a.Has("total");
  if (const CliValue* v = a.Last("picture")) o.picture = v->text;
  if (const CliValue* v = a.Last("threads")) o.threads = static_cast<int>(v->text[0] - '0');
  if (const CliValue* v = a.Last("encoding"))
    o.encoding = v->text == "cp1250"   ? CsvEncoding::Cp1250
                 : v->text == "utf-16" ? CsvEncoding::Utf16
                                       : CsvEncoding::Utf8;
  o.summary = a.Has("summary");
  if (const CliValue* v = a.Last("group")) o.group = v->text;
  if (const CliValue* v = a.Last("date")) o.date = v->text;
  if (const CliValue* v = a.Last("period")) {
    o.period = v->text == "day"     ? BatchPeriod::Day
               : v->text == "week"  ? BatchPeriod::Week
               : v->text == "month" ? BatchPeriod::Month
                                    : BatchPeriod::Year;
    if (o.date.empty()) throw UsageError("--period: " + TrArgs("potrzebna kolumna daty (--date %1)", {Tr("KOLUMNA")}));
  } else if (!o.date.empty()) {
    throw UsageError("--date: " + std::string(Tr("bez --period nie ma czego grupować")));
  }
  o.onlyGroups = a.Has("only-groups");
  if (o.onlyGroups && o.group.empty() && o.period == BatchPeriod::None && !o.total)
    throw UsageError("--only-groups: " + std::string(Tr("potrzebne --group, --period albo --total")));
  if (const CliValue* v = a.Last("group-order")) o.groupsInInputOrder = v->text == "input";
  if (const CliValue* v = a.Last("report")) o.report = v->text;
  if (const CliValue* v = a.Last("trend")) o.trend = v->text;
  if (const CliValue* v = a.Last("pareto")) o.pareto = v->text;
  // the report instead of the rows, unless --out asks for them too
  if (!o.report.empty() && !a.Has("out")) o.out.clear();
  o.setsFile = c.setsFile;
  return RunBatchWith(o, c.in, c.out, c.err, c.painters);
}

}  // namespace

CliCommand BatchCommand(const std::string& png, const std::string& svg) {
  CliCommand c;
  c.name = "batch";
  c.argument = CliOption{TrNoop("wejście"), OptionKind::Path, {}, TrNoop("PLIK.csv|-")};
  c.options = {
      {"out", OptionKind::Path, {}, TrNoop("PLIK|-"), TrNoop("wynik do pliku (domyślnie standardowe wyjście)")},
      {"format",
       OptionKind::Choice,
       {"csv", "jsonl"},
       {},
       TrNoop("CSV z separatorem wejścia albo jeden obiekt JSON na wiersz")},
      {"set",
       OptionKind::SetName,
       {},
       {},
       TrNoop("wartości startowe z zapisanego zestawu zamiast wartości projektowych")},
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
       TrNoop("kolumna daty dla --period (2024-03-04 lub 04.03.2024, także z godziną)")},
      {"only-groups", OptionKind::Flag, {}, {}, TrNoop("tylko wiersze grup (i TOTAL), bez wierszy zmian")},
      {"group-order",
       OptionKind::Choice,
       {"values", "input"},
       {},
       TrNoop("kolejność grup: według wartości (domyślnie) albo pierwszego wystąpienia")},
      {"report",
       OptionKind::Path,
       {".pdf"},
       {},
       TrNoop("raport okresu PDF: kaskada TOTAL, Pareto strat, trend OEE, grupy (wiersze tylko z --out)")},
      {"trend", OptionKind::Path, {png, svg}, {}, TrNoop("trend OEE w okresach jako obraz (PNG lub SVG)")},
      {"pareto", OptionKind::Path, {png, svg}, {}, TrNoop("Pareto strat czasu okresu jako obraz (PNG lub SVG)")},
  };
  c.summary = TrNoop("oblicza każdy wiersz tabeli zmian (CSV)");
  c.help = TrNoop(
      "Oblicza każdy wiersz tabeli zmian tak jak polecenie report.\n"
      "Wejście: CSV (separator \",\", \";\" lub tabulator, rozpoznany z nagłówka albo z wiersza \"sep=\";\n"
      "  przy \";\" i tabulatorze także przecinek dziesiętny; cyfry grupowane po trzy, np. \"11 469\");\n"
      "  końce wierszy LF, CR LF lub CR; UTF-8, UTF-16 ze znacznikiem BOM lub Windows-1250;\n"
      "  bez pliku lub \"-\": standardowe wejście. Wynik zawsze w UTF-8.\n"
      "Nagłówek: dowolne z nazw tz pp pz pzm pzv pnp aw law ecp count braki kr occ (wielkość liter\n"
      "  bez znaczenia), podpisy pól okna lub ich symbole ([TZ], [Tpp], ...); pozostałe kolumny\n"
      "  przechodzą do wyniku bez zmian. Puste pole: wartość startowa. Wiersz bez żadnej wartości\n"
      "  (same separatory) jest pomijany.\n"
      "Wynik: kolumny przeniesione, 13 danych tak jak użyte, COP D W J OEE TEEP MTTR MTBF status.\n"
      "Błędny wiersz trafia do wyniku z opisem każdego błędu w kolumnie status; kod wyjścia 1.\n");
  c.paints = [](const CliArgs& a) { return a.Has("picture") || a.Has("report") || a.Has("trend") || a.Has("pareto"); };
  c.run = RunBatchCommand;
  c.examples = {
      {TrNoop("oeecalc batch zmiany.csv --total --out wyniki.csv"), TrNoop("każda zmiana i wiersz TOTAL do pliku")},
      {TrNoop("oeecalc batch zmiany.csv --date Data --period week --only-groups"),
       TrNoop("tylko sumy tygodni według kolumny Data")},
      {TrNoop("oeecalc batch zmiany.csv --date Data --period month --report okres.pdf"),
       TrNoop("raport PDF miesięcy: kaskada, Pareto strat i trend OEE")}};
  return c;
}
