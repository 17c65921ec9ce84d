#include "lib/PlxIniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "lib/uPLXL_internal.h"

using uplxl_internal::SameTextAscii;

namespace {

// Files beyond this size are not configuration files; they read as empty.
constexpr off_t kMaxIniBytes = 16 * 1024 * 1024;

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// "[name]" -> name; false for other lines.
bool SectionName(std::string_view line, std::string_view& name) {
  std::string_view t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

// "key=value" -> key, value; false for comments and other lines.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return false;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return !key.empty();
}

}  // namespace

// ---------------------------------------------------------------------------
// ini_text

namespace ini_text {

bool ParseInt32(std::string_view text, int32_t& out) {
  std::string_view t = Trim(text);
  bool neg = false;
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    neg = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return false;
  uint64_t v = 0;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    t.remove_prefix(2);
    if (t.size() > 8) return false;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v, 16);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
    // eight hexadecimal digits are the 32-bit pattern, as the original reads them
    auto bits = static_cast<uint32_t>(v);
    if (neg) bits = 0u - bits;
    out = static_cast<int32_t>(bits);
    return true;
  }
  auto r = std::from_chars(t.data(), t.data() + t.size(), v, 10);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  if (neg) {
    if (v > 2147483648ull) return false;
    out = static_cast<int32_t>(-static_cast<int64_t>(v));
  } else {
    if (v > 2147483647ull) return false;
    out = static_cast<int32_t>(v);
  }
  return true;
}

bool ParseDouble(std::string_view text, double& out) {
  std::string_view t = Trim(text);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

std::string FloatToStr(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  std::string s(buf, r.ptr);
  // to_chars keeps trailing zeros of the exponent form only; the fixed form
  // is already minimal.
  return s;
}

bool ParseBool(std::string_view text, bool& out) {
  std::string_view t = Trim(text);
  if (t == "1" || SameTextAscii(t, "true") || SameTextAscii(t, "yes")) {
    out = true;
    return true;
  }
  if (t == "0" || SameTextAscii(t, "false") || SameTextAscii(t, "no")) {
    out = false;
    return true;
  }
  int32_t n = 0;
  if (ParseInt32(t, n)) {
    out = n != 0;
    return true;
  }
  return false;
}

}  // namespace ini_text

// ---------------------------------------------------------------------------
// TIniDocument

void TIniDocument::Parse(std::string_view text) {
  lines_.clear();
  eol_ = "\n";
  finalEol_ = true;
  if (text.empty()) return;
  // a UTF-8 byte-order mark is not part of the first line
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t firstNl = text.find('\n');
  if (firstNl != std::string_view::npos && firstNl > 0 && text[firstNl - 1] == '\r') eol_ = "\r\n";
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) {
      lines_.emplace_back(text.substr(pos));
      finalEol_ = false;
      break;
    }
    std::string_view line = text.substr(pos, nl - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    pos = nl + 1;
  }
  if (!finalEol_ && !lines_.empty() && !lines_.back().empty() && lines_.back().back() == '\r') lines_.back().pop_back();
}

std::string TIniDocument::Text() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i];
    if (i + 1 < lines_.size() || finalEol_) out += eol_;
  }
  return out;
}

bool TIniDocument::Find(std::string_view section, std::string_view key, std::string& value) const {
  bool inSection = false;
  for (const std::string& line : lines_) {
    std::string_view name, k, v;
    if (SectionName(line, name)) {
      inSection = SameTextAscii(name, section);
      continue;
    }
    if (inSection && KeyValue(line, k, v) && SameTextAscii(k, key)) {
      value.assign(v);
      return true;
    }
  }
  return false;
}

bool TIniDocument::SectionExists(std::string_view section) const {
  for (const std::string& line : lines_) {
    std::string_view name;
    if (SectionName(line, name) && SameTextAscii(name, section)) return true;
  }
  return false;
}

std::vector<std::string> TIniDocument::Sections() const {
  std::vector<std::string> out;
  for (const std::string& line : lines_) {
    std::string_view name;
    if (SectionName(line, name)) out.emplace_back(name);
  }
  return out;
}

std::vector<std::string> TIniDocument::Keys(std::string_view section) const {
  std::vector<std::string> out;
  bool inSection = false;
  for (const std::string& line : lines_) {
    std::string_view name, k, v;
    if (SectionName(line, name)) {
      inSection = SameTextAscii(name, section);
    } else if (inSection && KeyValue(line, k, v)) {
      out.emplace_back(k);
    }
  }
  return out;
}

void TIniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string newLine;
  newLine.append(key).append("=").append(value);
  bool inSection = false;
  size_t insertAt = std::string::npos;  // after the last non-blank line of the section
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string_view name, k, v;
    if (SectionName(lines_[i], name)) {
      if (inSection) break;  // the first matching section ends here
      inSection = SameTextAscii(name, section);
      if (inSection) insertAt = i + 1;
      continue;
    }
    if (!inSection) continue;
    if (KeyValue(lines_[i], k, v) && SameTextAscii(k, key)) {
      // keep the key as the file spells it
      std::string line(k);
      line.append("=").append(value);
      lines_[i] = std::move(line);
      return;
    }
    if (!Trim(lines_[i]).empty()) insertAt = i + 1;
  }
  if (insertAt != std::string::npos) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(newLine));
    return;
  }
  lines_.push_back("[" + std::string(section) + "]");
  lines_.push_back(std::move(newLine));
  finalEol_ = true;
}

// ---------------------------------------------------------------------------
// Files

bool ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxIniBytes) {
    ::close(fd);
    return false;
  }
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  ::close(fd);
  return true;
}

void WriteFileAtomically(const std::string& path, std::string_view text) {
  const std::string error = "Unable to write to " + path;
  // the temporary file lies in the same folder, so the rename is atomic
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string tmpl = folder + "." + path.substr(folder.size()) + "-XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) throw EIniFileException(error);
  bool ok = true;
  size_t done = 0;
  while (ok && done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  // keep the permissions of the file it replaces; a new file gets the usual ones
  struct stat st {};
  mode_t mode;
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (ok && ::fchmod(fd, mode) != 0) ok = false;
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(tmpl.c_str());
    throw EIniFileException(error);
  }
}

// ---------------------------------------------------------------------------
// TCustomIniFile

std::string TCustomIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  std::string v;
  if (Lookup(section, key, v)) return v;
  return std::string(def);
}

int32_t TCustomIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  std::string v;
  int32_t n = 0;
  if (Lookup(section, key, v) && ini_text::ParseInt32(v, n)) return n;
  return def;
}

bool TCustomIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  std::string v;
  if (!Lookup(section, key, v)) return def;
  bool b = false;
  if (ini_text::ParseBool(v, b)) return b;
  return false;  // present but not a Boolean
}

double TCustomIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  std::string v;
  double d = 0;
  if (Lookup(section, key, v) && ini_text::ParseDouble(v, d)) return d;
  return def;
}

bool TCustomIniFile::SectionExists(std::string_view section) const { return HasSection(section); }

bool TCustomIniFile::ValueExists(std::string_view section, std::string_view key) const {
  std::string v;
  return Lookup(section, key, v);
}

void TCustomIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Store(section, key, value);
}

void TCustomIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  Store(section, key, std::to_string(value));
}

void TCustomIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  Store(section, key, value ? "1" : "0");
}

void TCustomIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  Store(section, key, ini_text::FloatToStr(value));
}

// ---------------------------------------------------------------------------
// TIniFile

TIniDocument TIniFile::Load() const {
  TIniDocument doc;
  std::string text;
  if (ReadWholeFile(fileName_, text)) doc.Parse(text);
  return doc;
}

bool TIniFile::Lookup(std::string_view section, std::string_view key, std::string& value) const {
  return Load().Find(section, key, value);
}

bool TIniFile::HasSection(std::string_view section) const { return Load().SectionExists(section); }

void TIniFile::Store(std::string_view section, std::string_view key, std::string_view value) {
  TIniDocument doc;
  std::string text;
  if (ReadWholeFile(fileName_, text)) doc.Parse(text);
  doc.Set(section, key, value);
  WriteFileAtomically(fileName_, doc.Text());
}

// ---------------------------------------------------------------------------
// TMemIniFile

TMemIniFile::TMemIniFile(std::string fileName) : TCustomIniFile(std::move(fileName)) {
  std::string text;
  if (ReadWholeFile(fileName_, text)) doc_.Parse(text);
}

void TMemIniFile::UpdateFile() const { WriteFileAtomically(fileName_, doc_.Text()); }

bool TMemIniFile::Lookup(std::string_view section, std::string_view key, std::string& value) const {
  return doc_.Find(section, key, value);
}

bool TMemIniFile::HasSection(std::string_view section) const { return doc_.SectionExists(section); }

void TMemIniFile::Store(std::string_view section, std::string_view key, std::string_view value) {
  doc_.Set(section, key, value);
}
