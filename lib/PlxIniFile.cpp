#include "lib/PlxIniFile.h"

#include <cerrno>
#include <charconv>
#include <cmath>

#include "lib/PlxError.h"
#include "lib/PlxWholeFile.h"
#include "lib/uPLXL_Strings.h"
#include "lib/uPLXL_internal.h"

namespace {

// Files beyond this size are not configuration files: they cannot be read.
constexpr size_t kMaxIniBytes = 16 * 1024 * 1024;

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
    // up to eight hexadecimal digits are a 32-bit pattern: 0xFFFFFFFF reads as -1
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

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The end of a line as stored: "\r\n", "\n" or nothing (the last line).
std::string_view LineEnd(std::string_view line) {
  if (line.empty() || line.back() != '\n') return {};
  return line.size() >= 2 && line[line.size() - 2] == '\r' ? line.substr(line.size() - 2)
                                                           : line.substr(line.size() - 1);
}

std::string_view Body(std::string_view line) { return line.substr(0, line.size() - LineEnd(line).size()); }

// Line breaks cannot be part of a line: they would start lines of their own.
std::string OneLine(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}
}  // namespace

void TIniDocument::Parse(std::string_view text) {
  lines_.clear();
  eol_ = "\n";
  bom_ = text.substr(0, kBom.size()) == kBom;
  if (bom_) text.remove_prefix(kBom.size());
  size_t pos = 0;
  bool eolSeen = false;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    const size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    lines_.emplace_back(text.substr(pos, end - pos));
    if (!eolSeen && !LineEnd(lines_.back()).empty()) {
      eol_ = LineEnd(lines_.back());  // new lines end as the first line does
      eolSeen = true;
    }
    pos = end;
  }
}

std::string TIniDocument::Text() const {
  size_t size = bom_ ? kBom.size() : 0;
  for (const std::string& line : lines_) size += line.size();
  std::string out;
  out.reserve(size);
  if (bom_) out.append(kBom);
  for (const std::string& line : lines_) out += line;
  return out;
}

bool TIniDocument::Find(std::string_view section, std::string_view key, std::string& value) const {
  bool inSection = false;
  for (const std::string& line : lines_) {
    std::string_view name, k, v;
    if (SectionName(Body(line), name)) {
      inSection = SameTextAscii(name, section);
      continue;
    }
    if (inSection && KeyValue(Body(line), k, v) && SameTextAscii(k, key)) {
      value.assign(v);
      return true;
    }
  }
  return false;
}

bool TIniDocument::SectionExists(std::string_view section) const {
  for (const std::string& line : lines_) {
    std::string_view name;
    if (SectionName(Body(line), name) && SameTextAscii(name, section)) return true;
  }
  return false;
}

std::vector<std::string> TIniDocument::Sections() const {
  std::vector<std::string> out;
  for (const std::string& line : lines_) {
    std::string_view name;
    if (SectionName(Body(line), name)) out.emplace_back(name);
  }
  return out;
}

std::vector<std::string> TIniDocument::Keys(std::string_view section) const {
  std::vector<std::string> out;
  bool inSection = false;
  for (const std::string& line : lines_) {
    std::string_view name, k, v;
    if (SectionName(Body(line), name)) {
      inSection = SameTextAscii(name, section);
    } else if (inSection && KeyValue(Body(line), k, v)) {
      out.emplace_back(k);
    }
  }
  return out;
}

void TIniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string sectionText = OneLine(section);
  const std::string keyText = OneLine(key);
  const std::string valueText = OneLine(value);
  bool inSection = false;
  size_t insertAt = std::string::npos;  // after the last non-blank line of the section
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string_view name, k, v;
    const std::string_view body = Body(lines_[i]);
    if (SectionName(body, name)) {
      if (inSection) break;  // the first matching section ends here
      inSection = SameTextAscii(name, sectionText);
      if (inSection) insertAt = i + 1;
      continue;
    }
    if (!inSection) continue;
    if (KeyValue(body, k, v) && SameTextAscii(k, keyText)) {
      // keep the key as the file spells it, and the line's own end
      std::string line(k);
      line.append("=").append(valueText).append(LineEnd(lines_[i]));
      lines_[i] = std::move(line);
      return;
    }
    if (!Trim(body).empty()) insertAt = i + 1;
  }
  if (insertAt != std::string::npos) {
    // A new line goes after a line that ends. When that is the last line of a
    // file without a final line end, it gets one and the new line goes without.
    std::string line = keyText + "=" + valueText;
    if (LineEnd(lines_[insertAt - 1]).empty())
      lines_[insertAt - 1] += eol_;
    else
      line += eol_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(line));
    return;
  }
  if (!lines_.empty() && LineEnd(lines_.back()).empty()) lines_.back() += eol_;
  lines_.push_back("[" + sectionText + "]" + eol_);
  lines_.push_back(keyText + "=" + valueText + eol_);
}

// ---------------------------------------------------------------------------
// Files

bool ReadWholeFile(const std::string& path, std::string& out) {
  return ReadWholeFileChecked(path, out, kMaxIniBytes) == TWholeFileRead::Read;
}

void WriteFileAtomically(const std::string& path, std::string_view text) {
  if (!ReplaceWholeFile(path, text)) throw EIniFileException(WithReason("Unable to write to " + path, errno));
}

namespace {
// The document of an INI file that is about to be replaced. A file that is
// there but cannot be read completely is never replaced: what it holds would
// be lost.
void LoadForUpdate(const std::string& path, TIniDocument& doc) {
  std::string text;
  if (ReadWholeFileChecked(path, text, kMaxIniBytes) == TWholeFileRead::Unreadable)
    throw EIniFileException(WithReason("Unable to write to " + path, errno));
  doc.Parse(text);
}
}  // namespace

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
  LoadForUpdate(fileName_, doc);
  doc.Set(section, key, value);
  WriteFileAtomically(fileName_, doc.Text());
}

// ---------------------------------------------------------------------------
// TMemIniFile

TMemIniFile::TMemIniFile(std::string fileName) : TCustomIniFile(std::move(fileName)) {
  std::string text;
  complete_ = ReadWholeFileChecked(fileName_, text, kMaxIniBytes) != TWholeFileRead::Unreadable;
  if (!complete_) readError_ = errno;
  doc_.Parse(text);
}

void TMemIniFile::UpdateFile() const {
  // the document lacks what the file held: replacing the file would lose it
  if (!complete_) throw EIniFileException(WithReason("Unable to write to " + fileName_, readError_));
  WriteFileAtomically(fileName_, doc_.Text());
}

bool TMemIniFile::Lookup(std::string_view section, std::string_view key, std::string& value) const {
  return doc_.Find(section, key, value);
}

bool TMemIniFile::HasSection(std::string_view section) const { return doc_.SectionExists(section); }

void TMemIniFile::Store(std::string_view section, std::string_view key, std::string_view value) {
  doc_.Set(section, key, value);
}
