// The files of "oeecalc batch": the input it reads rows from and the output
// it writes them to, each failure a PlxError naming the file.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "app/command/cli_output.h"
#include "lib/PlxError.h"
#include "lib/PlxTranslation.h"
#include "lib/PlxWholeFile.h"

namespace batch_files {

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

  // The first n bytes (fewer at the end, or as soon as enough says they
  // will do: a pipe may not send n bytes soon), which Read then gives again.
  template <class Enough>
  std::string_view Peek(size_t n, Enough enough) {
    char buffer[512];
    while (ahead_.size() < n && !enough(std::string_view(ahead_))) {
      const size_t got = ReadInput(buffer, std::min(sizeof buffer, n - ahead_.size()));
      if (got == 0) break;
      ahead_.append(buffer, got);
    }
    return ahead_;
  }

  size_t Read(char* buffer, size_t capacity) {
    if (taken_ < ahead_.size()) {
      const size_t n = std::min(capacity, ahead_.size() - taken_);
      std::memcpy(buffer, ahead_.data() + taken_, n);
      taken_ += n;
      // a file goes on as one read would have; a pipe gives what it has
      if (n == capacity || streaming_) return n;
      return n + ReadInput(buffer + n, capacity - n);
    }
    return ReadInput(buffer, capacity);
  }

  const std::string& path() const { return path_; }  // "-" for standard input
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
  size_t ReadInput(char* buffer, size_t capacity) {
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

  std::string path_;
  std::string ahead_;  // bytes peeked at
  size_t taken_ = 0;   // of them, given by Read
  std::istream& stream_;
  int fd_ = -1;
  uint64_t size_ = 0;
  std::atomic<uint64_t> read_{0};
  bool streaming_ = false;
};

// Where the rows go: the command's output stream, or a file that is replaced
// only when everything is written (see FileReplacement); a device or a pipe,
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
  FileReplacement file_;
};

}  // namespace batch_files
