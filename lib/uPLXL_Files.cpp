/*
 * Finds the executable's folder and per-user folders, and gives Tmyfile its file utilities:
 * cleaning names, sizes, deleting a folder's files, setting modification times, and reading or
 * writing one INI value. The folder lookups share EnvFolder, which accepts only absolute values,
 * and their results pass through ForceBackslash so they end with "/". Each INI call builds its own
 * TIniFile, so nothing is kept between calls. The only shared state is the folder that AppFolder
 * caches.
 */
#include "lib/uPLXL_Files.h"

#include "lib/uPLXL_Numbers.h"
#include "lib/uPLXL_System.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// ---------------------------------------------------------------------------
// Folders

std::string AppFolder() {
  // Computed once, on the first call; later calls return the cached text even if the current
  // directory changes.
  static const std::string folder = [] {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // The dummy "x" makes parent_path give the current directory itself. If current_path also
    // fails, exe is just "x", its parent is empty and the result becomes "/".
    if (ec) exe = std::filesystem::current_path(ec) / "x";
    std::string f = exe.parent_path().string();
    // For example "/usr/bin/app" gives "/usr/bin/".
    if (f.empty() || f.back() != '/') f.push_back('/');
    return f;
  }();
  return folder;
}

std::string AppSubFolder(std::string_view name) {
  // Nothing is created on disk; for example "data" gives AppFolder() + "data/".
  std::string f = AppFolder();
  f.append(name);
  f.push_back('/');
  return f;
}

// ---------------------------------------------------------------------------
// Tmyfile: folders

namespace {
// Relative or empty values count as unset, so HOME="home/x" gives the empty text.
std::string EnvFolder(const char* var) {
  const char* v = std::getenv(var);
  return (v && *v == '/') ? std::string(v) : std::string();
}

std::string HomeFolder() {
  std::string h = EnvFolder("HOME");
  return h;
}

// A folder of the XDG user directories (key "XDG_DOCUMENTS_DIR"), or
// $HOME/fallback when the user has not named another one.
std::string XdgUserFolder(std::string_view name, const char* fallback) {
  // Without a home folder there is no fallback, so callers get the empty text.
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  std::string config = EnvFolder("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  std::string text;  // read only when it is a regular file: a FIFO would block
  if (ReadWholeFile(config + "/user-dirs.dirs", text)) {
    std::string found;
    // Every line is scanned and found is overwritten, so the last matching line wins. On a final
    // line without "\n", nl equals size and pos passes the end.
    for (size_t pos = 0; pos < text.size();) {
      const size_t nl = std::min(text.find('\n', pos), text.size());
      std::string_view l(text.data() + pos, nl - pos);
      pos = nl + 1;
      // The key must start the line and be followed at once by the "=" and quote sign, so indented
      // lines or lines with spaces are skipped.
      if (!l.starts_with(name) || !l.substr(name.size()).starts_with("=\"")) continue;
      l.remove_prefix(name.size() + 2);
      size_t end = l.find('"');
      if (end == std::string_view::npos) continue;
      std::string value(l.substr(0, end));
      // Only a leading "$HOME" (5 characters) is expanded; "$HOME/Docs" becomes home + "/Docs".
      if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
      // A value that is still relative after expansion is ignored.
      if (!value.empty() && value.front() == '/') found = value;
    }
    if (!found.empty()) return found;
  }
  return home + "/" + fallback;
}
}  // namespace

// With TMPDIR unset or relative, the result is "/tmp/".
std::string Tmyfile::f_FolderTemp() const {
  std::string t = EnvFolder("TMPDIR");
  if (t.empty()) t = "/tmp";
  return ForceBackslash(t);
}

std::string Tmyfile::GetSpecialFolderPath(int FolderIndex) const {
  std::string path;
  const std::string home = HomeFolder();
  // Numbers other than the four enum values reach default and give the empty text.
  switch (FolderIndex) {
    case kDocumentsFolder: path = XdgUserFolder("XDG_DOCUMENTS_DIR", "Documents"); break;
    case kPicturesFolder: path = XdgUserFolder("XDG_PICTURES_DIR", "Pictures"); break;
    case kConfigFolder:
      path = EnvFolder("XDG_CONFIG_HOME");
      if (path.empty() && !home.empty()) path = home + "/.config";
      break;
    case kDataFolder:
      path = EnvFolder("XDG_DATA_HOME");
      if (path.empty() && !home.empty()) path = home + "/.local/share";
      break;
    default: break;
  }
  if (path.empty()) return {};
  return ForceBackslash(path);
}

std::string Tmyfile::ForceBackslash(std::string_view PathName) const {
  std::string p(PathName);
  // A trailing "\\" also counts as an end, so such a path is left unchanged.
  if (!p.empty() && p.back() != '/' && p.back() != '\\') p.push_back('/');
  return p;
}

bool Tmyfile::MakeDir(const std::string& dir) const {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  std::filesystem::create_directories(dir, ec);
  // Success is judged by a second check, because create_directories also reports false when it had
  // nothing to create.
  return std::filesystem::is_directory(dir, ec);
}

// ---------------------------------------------------------------------------
// Tmyfile: names, sizes, deletion, dates

std::string Tmyfile::MakeValidFileName(std::string_view Str) const {
  std::string out;
  out.reserve(Str.size());
  for (size_t i = 0; i < Str.size();) {
    const auto b = static_cast<unsigned char>(Str[i]);
    const bool keep =
        (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '.' || b == '_' || b == '~';
    out.push_back(keep ? static_cast<char>(b) : '_');
    ++i;
    // A lead byte skips its continuation bytes, so a 2-byte "é" gives one "_". A stray
    // continuation byte on its own gives its own "_".
    if (b >= 0xC0) {  // one "_" for the whole UTF-8 sequence
      while (i < Str.size() && (static_cast<unsigned char>(Str[i]) & 0xC0) == 0x80) ++i;
    }
  }
  if (out.empty()) out = "-";
  // For example ".." becomes "_.."; the 255 limit is applied afterwards and counts bytes, not
  // characters.
  if (out.front() == '.') out.insert(out.begin(), '_');
  if (out.size() > 255) out.resize(255);
  return out;
}

std::string Tmyfile::WymienPlikWSciezce(std::string_view path, std::string_view newfile) const {
  // A path without "/" gives newfile alone; "/a/b.txt" with "c.txt" gives "/a/c.txt".
  const size_t p = path.rfind('/');
  std::string out(p == std::string_view::npos ? std::string_view() : path.substr(0, p + 1));
  out.append(newfile);
  return out;
}

std::string Tmyfile::BajtyToStr(int64_t x) const { return FormatFloat("#,###,##0", static_cast<long double>(x)); }

int64_t Tmyfile::RozmiarPliku(const std::string& path) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  // An empty path, a folder or a missing entry gives 0.
  if (path.empty() || !fs::is_regular_file(path, ec)) return 0;
  // The open test makes an unreadable file report 0, although file_size itself would not need read
  // access.
  std::ifstream f(path, std::ios::binary);
  if (!f) return 0;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

namespace {
// The depth limit stops recursion at 256 levels. is_directory follows links, so the symlink test
// keeps linked folders from being walked.
uint32_t FolderSum(const std::filesystem::path& dir, bool subdir, int depth) {
  namespace fs = std::filesystem;
  uint32_t sum = 0;
  std::error_code ec;
  fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code e2;
    const fs::directory_entry& entry = *it;
    if (entry.is_directory(e2) && !entry.is_symlink(e2)) {
      const std::string name = entry.path().filename().string();
      if (subdir && !name.empty() && name[0] != '.' && depth < 256) sum += FolderSum(entry.path(), subdir, depth + 1);
    } else if (entry.is_regular_file(e2)) {
      const auto size = entry.file_size(e2);
      // Each size is truncated to 32 bits before it is added; an entry whose size cannot be read
      // is skipped.
      if (!e2) sum += static_cast<uint32_t>(size);  // 32-bit sum, wraps
    }
  }
  return sum;
}
}  // namespace

int32_t Tmyfile::RozmiarKatalogu(const std::string& dir, bool subdir) const {
  if (dir.empty()) return 0;
  // Totals above 2147483647 read as negative after the cast.
  return static_cast<int32_t>(FolderSum(dir, subdir, 0));
}

void Tmyfile::KasujzKatalogu(const std::string& StartDir) const {
  namespace fs = std::filesystem;
  if (StartDir.empty()) return;
  std::error_code ec;
  // Paths are collected before anything is removed, so deleting does not disturb the directory
  // iteration.
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(StartDir, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::directory_iterator(); it.increment(ec))
    entries.push_back(it->path());
  for (const fs::path& p : entries) {
    const std::string name = p.filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code e2;
    // symlink_status does not follow links, so a link to a folder takes the else branch and only
    // the link is removed.
    const fs::file_status st = fs::symlink_status(p, e2);
    if (e2) continue;
    if (fs::is_directory(st)) {
      // Removing a non-empty folder fails, and the error stays in e2.
      fs::remove(p, e2);  // only an empty folder goes
    } else {
      fs::remove(p, e2);
      // Called after every file, whether its removal succeeded or not.
      SystemServices().ProcessMessages();
    }
  }
}

bool Tmyfile::SetFileDate(const std::string& FileName, TDateTime FileDate) const {
  const TDateTimeParts p = DecodeDateTime(FileDate);
  // Year 0 is how DecodeDateTime marks a value out of range.
  if (p.year == 0 || FileName.empty()) return false;
  std::tm tm{};
  tm.tm_year = p.year - 1900;
  tm.tm_mon = p.month - 1;
  tm.tm_mday = p.day;
  tm.tm_hour = p.hour;
  tm.tm_min = p.minute;
  tm.tm_sec = p.second;
  // -1 lets mktime decide whether daylight saving applies at that local time.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  // -1 is also the real result for one second before the epoch, so years near 1970 are not
  // rejected on it.
  if (t == static_cast<std::time_t>(-1) && !(p.year == 1969 || p.year == 1970)) return false;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;  // access time unchanged
  times[1].tv_sec = t;
  // Milliseconds become nanoseconds; 250 gives 250000000.
  times[1].tv_nsec = static_cast<long>(p.msec) * 1000000L;
  // Flags 0 follow symlinks, and relative names start from the current directory.
  return ::utimensat(AT_FDCWD, FileName.c_str(), times, 0) == 0;
}

// ---------------------------------------------------------------------------
// Tmyfile: one-value INI access over the framework's INI files.

bool Tmyfile::IniReadBool(const std::string& FileName, std::string_view Section, std::string_view Line) const {
  // Each read opens the file again; a missing value reads as false here, as the empty text in
  // IniReadString and as wd in IniReadInteger.
  return TIniFile(FileName).ReadBool(Section, Line, false);
}

int32_t Tmyfile::IniReadInteger(const std::string& FileName, std::string_view Section, std::string_view Line,
                                int32_t wd) const {
  return TIniFile(FileName).ReadInteger(Section, Line, wd);
}

std::string Tmyfile::IniReadString(const std::string& FileName, std::string_view Section, std::string_view Line) const {
  return TIniFile(FileName).ReadString(Section, Line, "");
}

void Tmyfile::IniWriteBool(const std::string& FileName, std::string_view Section, std::string_view Line,
                           bool Value) const {
  // The temporary TIniFile serves this one write, so a sequence of writes handles the file once
  // per value.
  TIniFile(FileName).WriteBool(Section, Line, Value);
}

void Tmyfile::IniWriteInteger(const std::string& FileName, std::string_view Section, std::string_view Line,
                              int32_t Value) const {
  TIniFile(FileName).WriteInteger(Section, Line, Value);
}

void Tmyfile::IniWriteString(const std::string& FileName, std::string_view Section, std::string_view Line,
                             std::string_view Value) const {
  TIniFile(FileName).WriteString(Section, Line, Value);
}
