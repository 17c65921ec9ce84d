#include "lib/PlxWholeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <thread>
#include <utility>

namespace {

TReplaceHook g_replaceHook = nullptr;
TReadFunction g_read = ::read;

// Closes a descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = other.Take();
    }
    return *this;
  }
  int get() const { return fd_; }
  int Take() { return std::exchange(fd_, -1); }  // no longer closed here
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Folder part with its final "/" (empty for a bare name) and the name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {std::string(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Temporary files of a replace are ".<name>-XXXXXX" beside the file; the name
// is shortened so that the whole stays a valid file name.
std::string TemporaryPrefix(const std::string& name) { return "." + name.substr(0, 200) + "-"; }

bool IsTemporaryOf(std::string_view entry, const std::string& prefix) {
  if (entry.size() != prefix.size() + 6 || entry.substr(0, prefix.size()) != prefix) return false;
  for (char c : entry.substr(prefix.size())) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alnum) return false;
  }
  return true;
}

bool WriteAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the name (in the folder dfd, or a path for AT_FDCWD) still names
// the file open as fd: a file locked after it was opened by name may have
// been removed (and the name reused) in between.
bool StillNamed(int dfd, const char* name, int fd) {
  struct stat byName {
  }, byFd{};
  return ::fstatat(dfd, name, &byName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &byFd) == 0 && SameFile(byName, byFd);
}

// Removes the temporary files of earlier replaces of the same file. A replace
// in progress holds a lock on its temporary file from before it uses it, so
// only those whose writer is gone (killed) can be locked here; a file is
// removed only while it is locked here and still under the name it was
// opened by.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  const int dfd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    if (!IsTemporaryOf(e->d_name, prefix)) continue;
    Fd fd(::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && StillNamed(dfd, e->d_name, fd.get()))
      ::unlinkat(dfd, e->d_name, 0);
  }
  ::closedir(dir);
}

// An unreadable file with errno saying why: a folder, or something else that
// is not a regular file (a FIFO, a device, a socket).
WholeFileRead NotRegular(const struct stat& st) {
  errno = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
  return WholeFileRead::Unreadable;
}

WholeFileRead TooLarge() {
  errno = EFBIG;
  return WholeFileRead::Unreadable;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

TReplaceHook SetReplaceHook(TReplaceHook hook) { return std::exchange(g_replaceHook, hook); }

TReadFunction SetReadFunction(TReadFunction read) {
  const TReadFunction old = std::exchange(g_read, read ? read : ::read);
  return old == ::read ? nullptr : old;
}

bool PermitsWriting(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
         ::access(path.c_str(), W_OK) == 0;
}

WholeFileRead ReadWholeFileChecked(const std::string& path, std::string& out, size_t maxBytes) {
  out.clear();
  struct stat st {};
  if (path.empty()) return WholeFileRead::Missing;
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? WholeFileRead::Missing : WholeFileRead::Unreadable;
  // a FIFO or a device is never opened: opening one can block for ever
  if (!S_ISREG(st.st_mode)) return NotRegular(st);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) return TooLarge();
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return errno == ENOENT ? WholeFileRead::Missing : WholeFileRead::Unreadable;
  // it may have been swapped for something else since
  if (::fstat(fd.get(), &st) != 0) return WholeFileRead::Unreadable;
  if (!S_ISREG(st.st_mode)) return NotRegular(st);
  // read to the end rather than trust the size: it may change meanwhile
  out.resize(std::min(static_cast<size_t>(st.st_size), maxBytes) + 1);
  size_t got = 0;
  while (true) {
    if (got == out.size()) {
      if (got > maxBytes) break;
      out.resize(std::min(out.size() * 2, maxBytes + 1));
    }
    const ssize_t n = g_read(fd.get(), out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      out.clear();
      return WholeFileRead::Unreadable;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > maxBytes) {
    out.clear();
    return TooLarge();
  }
  out.resize(got);
  return WholeFileRead::Read;
}

std::string LinkTarget(const std::string& path) {
  std::string p = path;
  // the kernel gives up after 40 links; so does this
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buf) return p;
    std::string link(buf, static_cast<size_t>(n));
    p = link.front() == '/' ? link : SplitPath(p).first + link;
  }
  return p;
}

bool ReplaceWholeFile(const std::string& path, std::string_view text) {
  FileReplacement file;
  return file.Open(path) && WriteAll(file.fd(), text) && file.Commit();
}

bool FileReplacement::Open(const std::string& path) {
  Abandon();
  if (path.empty()) return false;
  const std::string target = LinkTarget(path);
  struct stat old {};
  exists_ = false;
  if (::lstat(target.c_str(), &old) == 0) {
    // a folder, a FIFO, a device or a link chain too long is never replaced,
    // nor a file without write permission
    if (!S_ISREG(old.st_mode) || !PermitsWriting(target)) {
      errno = S_ISDIR(old.st_mode) ? EISDIR : S_ISREG(old.st_mode) ? EACCES : ENXIO;
      return false;
    }
    exists_ = true;
    mode_ = old.st_mode & 07777;
    uid_ = old.st_uid;
    gid_ = old.st_gid;
  } else if (errno != ENOENT) {
    return false;
  }
  const auto [folder, name] = SplitPath(target);
  if (name.empty()) return false;
  std::string temporary;
  while (true) {
    temporary = folder + TemporaryPrefix(name) + "XXXXXX";
    fd_ = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    // held until the rename: a later replace sees that this one is alive.
    // Between the creation and the lock, the clean-up of another replace
    // may have removed the file; then it is made anew.
    if (::flock(fd_, LOCK_EX) == 0 && StillNamed(AT_FDCWD, temporary.c_str(), fd_)) break;
    ::close(fd_);
    fd_ = -1;
  }
  folder_ = folder;
  prefix_ = TemporaryPrefix(name);
  target_ = target;
  temporary_ = std::move(temporary);
  return true;
}

bool FileReplacement::Commit() {
  if (fd_ < 0) return false;
  bool ok = ::fchmod(fd_, exists_ ? mode_ : NewFileMode()) == 0;
  // the owner stays where the process may give it (root, or the same user);
  // elsewhere the file becomes this user's, as any new file would
  if (ok && exists_ && ::fchown(fd_, uid_, gid_) != 0) errno = 0;
  if (ok) ok = ::fsync(fd_) == 0;
  if (ok && g_replaceHook) g_replaceHook(temporary_);
  if (ok) ok = ::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (!ok) {
    Abandon();
    return false;
  }
  ::close(fd_);  // written and synced: closing releases the lock
  fd_ = -1;
  temporary_.clear();
  SyncFolder(folder_);
  RemoveStaleTemporaries(folder_, prefix_);
  return true;
}

void FileReplacement::Abandon() {
  const int error = errno;
  // removed while still locked: no other replace can hold the name then
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  errno = error;
}

std::string LockFileOf(const std::string& path) {
  const auto [folder, name] = SplitPath(LinkTarget(path));
  return folder + "." + name.substr(0, 200) + ".lock";
}

bool ReplaceLock::Acquire(const std::string& path, std::chrono::milliseconds wait) {
  Release();
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  const std::string lockPath = LockFileOf(path);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  while (true) {
    Fd fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (fd.get() < 0 && errno == EACCES) {
      // a lock file of another user: a lock is had on it through reading as
      // well, and the system lets it go with its holder, so one left behind
      // by a program that ended is taken over
      fd = Fd(::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      if (fd.get() < 0) errno = EACCES;
    }
    if (fd.get() < 0) return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
      errno = ENXIO;
      return false;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
      // the holder before removes the file as it lets go: a lock on a file
      // no longer under the name locks nothing
      if (StillNamed(AT_FDCWD, lockPath.c_str(), fd.get())) {
        fd_ = fd.Take();  // kept open: closing would release the lock
        lockPath_ = lockPath;
        return true;
      }
      continue;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) {
      errno = EWOULDBLOCK;
      return false;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

void ReplaceLock::Release() {
  const int error = errno;
  if (fd_ >= 0) {
    // removed while still held, so a process waiting on this file sees it
    // gone and makes a new one
    ::unlink(lockPath_.c_str());
    ::close(fd_);
  }
  fd_ = -1;
  lockPath_.clear();
  errno = error;
}
