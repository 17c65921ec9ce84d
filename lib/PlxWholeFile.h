// Whole files: read completely or not at all, and replaced in one atomic
// step. The rules that keep what is stored from being lost live here:
//   - only a regular file is ever opened for reading, so a FIFO, a device or
//     a folder in place of a file never blocks and reads as unreadable;
//   - a replace writes a temporary file in the folder of the file it
//     replaces and renames it over that file, so the file holds the old text
//     or the new one, never a mix;
//   - a symbolic link is written through: the file it points at is replaced
//     (in its own folder) and the link stays;
//   - a file without write permission, or one that is not a regular file, is
//     never replaced;
//   - temporary files that a killed replace left behind are removed by the
//     next replace in that folder; a replace locks its temporary file and
//     makes sure it still has it, so a running replace never loses it;
//   - ReplaceLock serialises the read-modify-replace of one file among
//     processes through a lock file beside it.
// Standard library and POSIX only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

enum class WholeFileRead {
  Read,        // the file was read completely
  Missing,     // nothing is there (nor behind a symbolic link)
  Unreadable,  // something is there that cannot be read completely
};

// Reads the whole file at path into out. Unreadable: no permission, not a
// regular file (never opened), more than maxBytes, or an I/O error; out is
// then empty, as it is for Missing. errno tells why a file is Unreadable:
// EISDIR for a folder, ENXIO for anything else that is not a regular file,
// EFBIG for a file over maxBytes, or what the system reported.
WholeFileRead ReadWholeFileChecked(const std::string& path, std::string& out, size_t maxBytes);

// The file a write of path changes: path itself, or for a symbolic link (or a
// chain of them) the file it finally points at; a relative link is resolved
// from the folder of the link.
std::string LinkTarget(const std::string& path);

// Replaces the file at path (through symbolic links) with text as described
// above; a missing file is created with the permissions the umask gives, an
// existing one keeps its permissions and, where allowed, its owner. False when
// the file was not replaced (errno tells why); it is then as it was.
bool ReplaceWholeFile(const std::string& path, std::string_view text);

// A replace as above, written piece by piece for output too large to hold:
// Open makes the temporary file (false, errno set, when the file may not be
// replaced), the caller writes to fd(), Commit puts it in place of the file.
// Without a Commit that succeeded, the file stays as it was and the
// temporary file is removed.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement() { Abandon(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  bool Open(const std::string& path);
  int fd() const { return fd_; }  // -1 when not open
  bool Commit();
  void Abandon();  // keeps errno

 private:
  std::string folder_, prefix_, target_, temporary_;
  int fd_ = -1;
  bool exists_ = false;
  mode_t mode_ = 0;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

// Whether the permissions of the file or folder at path let this process
// write it. Root may write anything, but what nobody may write (no write
// permission bit at all) counts as read-only for root too.
bool PermitsWriting(const std::string& path);

// An advisory lock (flock) on the companion file ".<name>.lock" beside the
// file a replace of path changes (through symbolic links), so that every
// process updating that file through this lock reads, changes and replaces it
// in turn. The lock file is removed when the lock is released; a process that
// finds the file it locked removed or replaced meanwhile locks anew, so two
// holders never coexist. Readers take no lock: a replace is one rename.
class ReplaceLock {
 public:
  ReplaceLock() = default;
  ~ReplaceLock() { Release(); }
  ReplaceLock(const ReplaceLock&) = delete;
  ReplaceLock& operator=(const ReplaceLock&) = delete;

  // Waits at most wait for the lock. False when it was not had: errno is
  // EWOULDBLOCK when another process held it all that time, or tells why
  // the lock file could not be made (no permission, not a regular file, …).
  bool Acquire(const std::string& path, std::chrono::milliseconds wait);
  void Release();  // keeps errno
  const std::string& lockPath() const { return lockPath_; }

 private:
  std::string lockPath_;
  int fd_ = -1;
};

// The companion lock file of path (through symbolic links).
std::string LockFileOf(const std::string& path);

// Test seam: the function that reads a file's bytes (::read by default).
// Returns the function it replaces; nullptr restores ::read.
using TReadFunction = ssize_t (*)(int fd, void* buffer, size_t count);
TReadFunction SetReadFunction(TReadFunction read);

// Test seam: called with the temporary file's path when it is written and
// synced, just before it replaces the file. Returns the hook it replaces;
// nullptr for none.
using TReplaceHook = void (*)(const std::string& temporaryPath);
TReplaceHook SetReplaceHook(TReplaceHook hook);
