#include "app/calc_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "app/calc_cli.h"
#include "app/calc_model.h"
#include "app/cli_output.h"
#include "lib/PlxError.h"
#include "lib/PlxWholeFile.h"
#include "lib/uPLXL_Strings.h"

namespace {

constexpr size_t kBlockRows = 8192;
constexpr size_t kMaxNotes = 1000;                      // bad rows named on stderr
constexpr uint64_t kProgressFrom = uint64_t{16} << 20;  // input bytes

// Where the rows come from: a file or the command's input stream.
class Input {
 public:
  Input(const std::string& path, std::istream& stream) : path_(path), stream_(stream) {}
  ~Input() {
    if (fd_ >= 0) ::close(fd_);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Throws PlxError when the file cannot be opened.
  void Open() {
    if (path_ == "-") return;
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) errno = EISDIR;
    if (fd_ < 0 || S_ISDIR(st.st_mode)) throw PlxError(FileFailure(FileAction::Open, path_, errno));
    if (S_ISREG(st.st_mode)) size_ = static_cast<uint64_t>(st.st_size);
  }

  size_t Read(char* buffer, size_t capacity) {
    if (fd_ < 0) {
      stream_.read(buffer, static_cast<std::streamsize>(capacity));
      if (stream_.bad()) failed_ = "nie można odczytać standardowego wejścia";
      return static_cast<size_t>(stream_.gcount());
    }
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, capacity);
      if (n >= 0) return static_cast<size_t>(n);
      if (errno == EINTR) continue;
      failed_ = FileFailure(FileAction::Read, path_, errno);
      return 0;
    }
  }

  std::string name() const { return path_ == "-" ? "standardowe wejście" : path_; }
  uint64_t size() const { return size_; }  // 0 when not a regular file
  const std::string& failed() const { return failed_; }

 private:
  std::string path_;
  std::istream& stream_;
  int fd_ = -1;
  uint64_t size_ = 0;
  std::string failed_;
};

// Where the rows go: the command's output stream, or a file that is replaced
// only when everything is written (see TFileReplacement); a device or a pipe,
// also behind a link, is written where it is.
class Output {
 public:
  Output(const std::string& path, std::ostream& stream) : path_(path), stream_(stream) {}
  ~Output() { Abandon(); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Each throws PlxError when the output cannot be written.
  void Open() {
    if (path_ == "-") return;
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      device_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (device_ >= 0) return;
    } else if (file_.Open(path_)) {
      return;
    }
    Failed();
  }

  void Write(std::string_view data) {
    const int fd = Fd();
    if (fd < 0) {
      stream_.write(data.data(), static_cast<std::streamsize>(data.size()));
      if (!stream_) throw PlxError(kStdoutFailure);
      return;
    }
    while (!data.empty()) {
      const ssize_t n = ::write(fd, data.data(), data.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Failed();
      data.remove_prefix(static_cast<size_t>(n));
    }
  }

  void Finish() {
    if (Fd() < 0) {
      stream_.flush();
      if (!stream_) throw PlxError(kStdoutFailure);
      return;
    }
    bool ok = true;
    if (device_ >= 0) {
      ok = ::close(device_) == 0;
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
  TFileReplacement file_;
};

// Reads records into blocks: cells, inputs, figures, and what is wrong with a
// bad row.
class Reading {
 public:
  Reading(CsvReader& reader, const BatchLayout& layout, const TCalcInputs& start, BatchTotal* total)
      : reader_(reader), layout_(layout), rows_(layout, start, reader.decimalComma()), total_(total) {}

  // False when the input has no more rows.
  bool Fill(BatchBlock& b) {
    b.Clear();
    while (b.rows.size() < kBlockRows && reader_.Next(record_)) Add(b);
    b.consumed = reader_.consumed();
    return !b.rows.empty();
  }

 private:
  void Add(BatchBlock& b) {
    BatchBlock::Row row;
    row.firstCell = static_cast<uint32_t>(b.cellEnds.size());
    const auto& fields = record_.fields;
    for (size_t c : layout_.carried()) b.AddCell(c < fields.size() ? fields[c] : std::string_view());

    std::string error, where;
    size_t column = 0;
    if (record_.bad) {
      const CsvError& e = record_.error;
      error = e.message;
      where = Place(e.at.line, static_cast<size_t>(e.field)) + ", znak " + std::to_string(e.at.column);
    } else if (fields.size() > layout_.columns()) {
      error = "więcej pól (" + std::to_string(fields.size()) + ") niż w nagłówku (" +
              std::to_string(layout_.columns()) + ")";
      where = Place(reader_.Locate(record_, layout_.columns()).line, layout_.columns() + 1);
    } else if (!rows_.Apply(record_, row.in, error, column)) {
      where = Place(reader_.Locate(record_, column).line, column + 1);
    }
    if (error.empty()) {
      rows_.Compute(row.in, row.num);
      if (total_) total_->Add(row.in, rows_.counters());
    } else {
      for (int i = 0; i < kCalcInputCount; ++i) {
        const int c = layout_.columnOf(static_cast<CalcInput>(i));
        b.AddCell(c >= 0 && static_cast<size_t>(c) < fields.size() ? fields[static_cast<size_t>(c)]
                                                                   : std::string_view());
      }
      row.error = static_cast<int32_t>(b.errors.size());
      b.notes.push_back(where + ": " + error);
      b.errors.push_back(std::move(error));
    }
    b.rows.push_back(row);
  }

  static std::string Place(int64_t line, size_t column) {
    return "wiersz " + std::to_string(line) + ", kolumna " + std::to_string(column);
  }

  CsvReader& reader_;
  const BatchLayout& layout_;
  BatchRows rows_;
  BatchTotal* total_;
  CsvRecord record_;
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

// The progress line on a terminal: rows, rows per second, percentage done.
class Progress {
 public:
  Progress(std::ostream& err, uint64_t size) : err_(err), size_(size), start_(Clock::now()), last_(start_) {}
  void Update(uint64_t rows, uint64_t consumed) {
    const auto now = Clock::now();
    if (now - last_ < std::chrono::milliseconds(250)) return;
    last_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    err_ << "\roeecalc: batch: " << RowsText(static_cast<int64_t>(rows)) << ", "
         << static_cast<uint64_t>(rows / seconds) << " wierszy/s, " << consumed * 100 / size_ << "%   " << std::flush;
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

}  // namespace

int RunBatchWith(const BatchOptions& o, std::istream& in, std::ostream& out, std::ostream& err,
                 const CliPainters& painters) {
  // the start values, as report starts
  auto model = std::make_unique<Tcalc_model>(o.setsFile);
  PrepareCase(*model);
  if (o.set >= 0) model->LoadSet(static_cast<uint8_t>(o.set));
  const TCalcInputs start = model->in;

  Input input(o.input, in);
  input.Open();
  CsvReader reader([&input](char* buffer, size_t capacity) { return input.Read(buffer, capacity); });
  CsvRecord header;
  if (!reader.Next(header)) {
    if (!input.failed().empty()) throw PlxError(input.failed());
    throw PlxError(input.name() + ": brak wiersza nagłówka");
  }
  if (header.bad) throw PlxError(input.name() + ": nagłówek: " + header.error.message);
  BatchLayout layout;
  layout.Init(header.fields, input.name());

  Output output(o.out, out);
  output.Open();
  const BatchWriter writer(layout, o.format, reader.separator(), reader.crlf());
  TextBuffer text;
  writer.Header(text);

  const bool wantTotal = o.total || !o.picture.empty();
  BatchTotal total;
  Reading reading(reader, layout, start, wantTotal ? &total : nullptr);
  const bool terminal = &err == &std::cerr && ::isatty(STDERR_FILENO) && input.size() >= kProgressFrom;
  Progress progress(err, input.size());
  uint64_t rows = 0, badRows = 0;

  // writes one block; throws when the output fails
  auto put = [&](const BatchBlock& b) {
    writer.Rows(text, b);
    for (const std::string& note : b.notes)
      if (badRows++ < kMaxNotes) err << "oeecalc: batch: " << input.name() << ", " << note << "\n";
    rows += b.rows.size();
    if (terminal) progress.Update(rows, b.consumed);
    if (text.size() < (size_t{1} << 20)) return;
    output.Write(text.view());
    text.clear();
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
  if (!input.failed().empty()) throw PlxError(input.failed());

  if (wantTotal) {
    total.Compute(model->statusc, model->oee);
    if (o.total) writer.Total(text, total, model->oee);
  }
  output.Write(text.view());
  output.Finish();
  if (badRows > kMaxNotes)
    err << "oeecalc: batch: błędnych wierszy: " << badRows << " (pokazano pierwsze " << kMaxNotes << ")\n";

  if (!o.picture.empty()) {
    if (!painters.render) throw PlxError("--picture: rysowanie niedostępne w tej wersji");
    painters.render(*model, CliPicture::Main, o.picture);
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
  o.setsFile = c.setsFile;
  return RunBatchWith(o, c.in, c.out, c.err, c.painters);
}

}  // namespace

CliCommand BatchCommand(const std::string& png, const std::string& svg) {
  CliCommand c;
  c.name = "batch";
  c.argument = CliOption{"wejście", OptionKind::Path, {}, "PLIK.csv|-"};
  c.options = {
      {"out", OptionKind::Path, {}, "PLIK|-", "wynik do pliku (domyślnie standardowe wyjście)"},
      {"format",
       OptionKind::Choice,
       {"csv", "jsonl"},
       {},
       "CSV z separatorem wejścia albo jeden obiekt JSON na wiersz"},
      {"set", OptionKind::SetName, {}, {}, "wartości startowe z zapisanego zestawu zamiast wartości projektowych"},
      {"total", OptionKind::Flag, {}, {}, "wiersz TOTAL: obliczenie na sumach czasów i ilości dobrych wierszy"},
      {"picture", OptionKind::Path, {png, svg}, {}, "obraz wyniku dla sumy (PNG lub SVG, jak render)"},
      {"threads", OptionKind::Choice, {"1", "2"}, {}, "wątki obliczeń (domyślnie 2, gdy są dwa rdzenie)"},
  };
  c.summary = "oblicza każdy wiersz tabeli zmian (CSV)";
  c.help =
      "Oblicza każdy wiersz tabeli zmian tak jak polecenie report.\n"
      "Wejście: CSV (separator \",\", \";\" lub tabulator, rozpoznany z nagłówka; przy \";\" i tabulatorze\n"
      "  także przecinek dziesiętny); bez pliku lub \"-\": standardowe wejście.\n"
      "Nagłówek: dowolne z nazw tz pp pz pzm pzv pnp aw law ecp count braki kr occ (wielkość liter\n"
      "  bez znaczenia); pozostałe kolumny przechodzą do wyniku bez zmian. Puste pole: wartość startowa.\n"
      "Wynik: kolumny przeniesione, 13 danych tak jak użyte, COP D W J OEE TEEP MTTR MTBF status.\n"
      "Błędny wiersz trafia do wyniku z opisem błędu w kolumnie status; kod wyjścia 1.\n";
  c.paints = [](const CliArgs& a) { return a.Has("picture"); };
  c.run = RunBatchCommand;
  return c;
}
