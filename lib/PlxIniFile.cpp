#include "lib/PlxIniFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <utility>

#include "lib/PlxError.h"
#include "lib/PlxTranslation.h"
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
// IniDocument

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

// Names compare without regard to ASCII letter case: the index holds them
// in lower case.
std::string LowerName(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = uplxl_internal::LowerAscii(c);
  return out;
}

bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

struct IniDocument::Index {
  struct Section {
    std::vector<size_t> headers;  // every header of that name, in order
    bool keysIndexed = false;
    std::unordered_map<std::string, size_t> keys;  // the first key line of each name
  };
  std::unordered_map<std::string, Section> sections;
};

IniDocument::IniDocument() = default;
IniDocument::~IniDocument() = default;
IniDocument::IniDocument(IniDocument&&) noexcept = default;
IniDocument& IniDocument::operator=(IniDocument&&) noexcept = default;
IniDocument::IniDocument(const IniDocument& other)
    : text_(other.text_), owned_(other.owned_), pieces_(other.pieces_), eol_(other.eol_), bom_(other.bom_) {}
IniDocument& IniDocument::operator=(const IniDocument& other) {
  if (this != &other) *this = IniDocument(other);
  return *this;
}

std::string_view IniDocument::TextOf(const Piece& p) const {
  const std::string& source = p.owned >= 0 ? owned_[static_cast<size_t>(p.owned)] : text_;
  return std::string_view(source).substr(p.begin, p.size);
}

std::string_view IniDocument::NameOf(const Piece& p) const { return TextOf(p).substr(p.nameBegin, p.nameSize); }

std::string_view IniDocument::ValueOf(const Piece& p) const { return TextOf(p).substr(p.valueBegin, p.valueSize); }

namespace {
// The kind of one line and where its name and value lie in it.
template <class Piece, class Kind>
void Classify(std::string_view line, Piece& p) {
  const std::string_view body = Body(line);
  std::string_view name, key, value;
  const auto at = [&](std::string_view part) { return static_cast<uint32_t>(part.data() - line.data()); };
  if (Trim(body).empty()) {
    p.kind = Kind::Blank;
  } else if (SectionName(body, name)) {
    p.kind = Kind::Section;
    p.nameBegin = name.empty() ? 0 : at(name);
    p.nameSize = static_cast<uint32_t>(name.size());
  } else if (KeyValue(body, key, value)) {
    p.kind = Kind::Key;
    p.nameBegin = at(key);
    p.nameSize = static_cast<uint32_t>(key.size());
    p.valueBegin = value.empty() ? 0 : at(value);
    p.valueSize = static_cast<uint32_t>(value.size());
  } else {
    p.kind = Kind::Other;
  }
}
}  // namespace

void IniDocument::Parse(std::string_view text) {
  owned_.clear();
  pieces_.clear();
  index_.reset();
  eol_ = "\n";
  bom_ = text.substr(0, kBom.size()) == kBom;
  if (bom_) text.remove_prefix(kBom.size());
  text_.assign(text);
  const std::string_view t(text_);
  // new lines end as the first line that ends does
  const size_t firstEnd = t.find('\n');
  if (firstEnd != std::string_view::npos && firstEnd > 0 && t[firstEnd - 1] == '\r') eol_ = "\r\n";
  const size_t n = t.size();
  size_t pos = 0;
  while (pos < n) {
    // blank lines (blanks, tabs, carriage returns only) as one piece
    size_t q = pos;
    while (q < n && IsBlankByte(t[q])) ++q;
    size_t blankEnd = pos;
    if (q == n) {
      blankEnd = n;
    } else {
      const size_t lastEnd = t.substr(pos, q - pos).rfind('\n');
      if (lastEnd != std::string_view::npos) blankEnd = pos + lastEnd + 1;
    }
    if (blankEnd > pos) {
      Piece blank;
      blank.begin = pos;
      blank.size = blankEnd - pos;
      pieces_.push_back(blank);
      pos = blankEnd;
      continue;
    }
    // one line that is not blank
    const size_t nl = t.find('\n', pos);
    const size_t end = nl == std::string_view::npos ? n : nl + 1;
    Piece line;
    line.begin = pos;
    line.size = end - pos;
    Classify<Piece, Kind>(t.substr(pos, end - pos), line);
    if (line.kind == Kind::Other && !pieces_.empty() && pieces_.back().kind == Kind::Other)
      pieces_.back().size += line.size;  // other lines as one piece
    else
      pieces_.push_back(line);
    pos = end;
  }
}

IniDocument::Piece IniDocument::MakeLine(std::string line) {
  owned_.push_back(std::move(line));
  Piece p;
  p.owned = static_cast<int32_t>(owned_.size() - 1);
  p.size = owned_.back().size();
  Classify<Piece, Kind>(owned_.back(), p);
  return p;
}

void IniDocument::EndLastLine(size_t piece) {
  Piece& p = pieces_[piece];
  std::string line(TextOf(p));
  line += eol_;
  owned_.push_back(std::move(line));
  p.owned = static_cast<int32_t>(owned_.size() - 1);
  p.begin = 0;
  p.size = owned_.back().size();
}

std::string IniDocument::Text() const {
  size_t size = bom_ ? kBom.size() : 0;
  for (const Piece& p : pieces_) size += p.size;
  std::string out;
  out.reserve(size);
  if (bom_) out.append(kBom);
  for (const Piece& p : pieces_) out += TextOf(p);
  return out;
}

IniDocument::Index& IniDocument::index() const {
  if (!index_) {
    index_ = std::make_unique<Index>();
    for (size_t i = 0; i < pieces_.size(); ++i)
      if (pieces_[i].kind == Kind::Section) index_->sections[LowerName(NameOf(pieces_[i]))].headers.push_back(i);
  }
  return *index_;
}

bool IniDocument::Find(std::string_view section, std::string_view key, std::string& value) const {
  Index& idx = index();
  const auto s = idx.sections.find(LowerName(section));
  if (s == idx.sections.end()) return false;
  Index::Section& sec = s->second;
  if (!sec.keysIndexed) {
    // the keys of every section of that name, the first of each name kept
    for (size_t header : sec.headers)
      for (size_t i = header + 1; i < pieces_.size() && pieces_[i].kind != Kind::Section; ++i)
        if (pieces_[i].kind == Kind::Key) sec.keys.emplace(LowerName(NameOf(pieces_[i])), i);
    sec.keysIndexed = true;
  }
  const auto k = sec.keys.find(LowerName(key));
  if (k == sec.keys.end()) return false;
  value.assign(ValueOf(pieces_[k->second]));
  return true;
}

bool IniDocument::SectionExists(std::string_view section) const {
  return index().sections.count(LowerName(section)) != 0;
}

std::vector<std::string> IniDocument::Sections() const {
  std::vector<std::string> out;
  for (const Piece& p : pieces_)
    if (p.kind == Kind::Section) out.emplace_back(NameOf(p));
  return out;
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const {
  std::vector<std::string> out;
  bool inSection = false;
  for (const Piece& p : pieces_) {
    if (p.kind == Kind::Section)
      inSection = SameTextAscii(NameOf(p), section);
    else if (inSection && p.kind == Kind::Key)
      out.emplace_back(NameOf(p));
  }
  return out;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string sectionText = OneLine(section);
  const std::string keyText = OneLine(key);
  const std::string valueText = OneLine(value);
  index_.reset();
  bool inSection = false;
  size_t insertAt = std::string::npos;  // after the last non-blank line of the section
  for (size_t i = 0; i < pieces_.size(); ++i) {
    const Piece& p = pieces_[i];
    if (p.kind == Kind::Section) {
      if (inSection) break;  // the first matching section ends here
      inSection = SameTextAscii(NameOf(p), sectionText);
      if (inSection) insertAt = i + 1;
      continue;
    }
    if (!inSection) continue;
    if (p.kind == Kind::Key && SameTextAscii(NameOf(p), keyText)) {
      // keep the key as the file spells it, and the line's own end
      std::string line(NameOf(p));
      line.append("=").append(valueText).append(LineEnd(TextOf(p)));
      pieces_[i] = MakeLine(std::move(line));
      return;
    }
    if (p.kind != Kind::Blank) insertAt = i + 1;
  }
  if (insertAt != std::string::npos) {
    // A new line goes after a line that ends. When that is the last line of a
    // file without a final line end, it gets one and the new line goes without.
    std::string line = keyText + "=" + valueText;
    if (LineEnd(TextOf(pieces_[insertAt - 1])).empty())
      EndLastLine(insertAt - 1);
    else
      line += eol_;
    const Piece added = MakeLine(std::move(line));
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(insertAt), added);
    return;
  }
  if (!pieces_.empty() && LineEnd(TextOf(pieces_.back())).empty()) EndLastLine(pieces_.size() - 1);
  pieces_.push_back(MakeLine("[" + sectionText + "]" + eol_));
  pieces_.push_back(MakeLine(keyText + "=" + valueText + eol_));
}

// ---------------------------------------------------------------------------
// Files

bool ReadWholeFile(const std::string& path, std::string& out) {
  return ReadWholeFileChecked(path, out, kMaxIniBytes) == WholeFileRead::Read;
}

void WriteFileAtomically(const std::string& path, std::string_view text) {
  if (!ReplaceWholeFile(path, text)) throw EIniFileException(WithReason("Unable to write to " + path, errno));
}

namespace {
std::chrono::milliseconds g_lockWait{10000};

// The reason a lock was not had: another program kept the file, or the lock
// file could not be made. Something in the lock file's place that cannot be
// used is named, with what to do about it.
std::string LockFailure(const std::string& path, int errnum) {
  if (errnum == EWOULDBLOCK) return "Unable to write to " + path + ": " + Tr("plik zapisuje w tej chwili inny program");
  const std::string lock = LockFileOf(path);
  struct stat st {};
  if (errnum != 0 && ::lstat(lock.c_str(), &st) == 0)
    return "Unable to write to " + path + ": " +
           TrArgs("plik blokady \"%1\": %2 (usuń go, jeśli żaden program nie zapisuje teraz tego pliku)",
                  {lock, SystemReason(errnum)});
  return WithReason("Unable to write to " + path, errnum);
}
}  // namespace

std::chrono::milliseconds IniLockWait() { return g_lockWait; }

std::chrono::milliseconds SetIniLockWait(std::chrono::milliseconds wait) { return std::exchange(g_lockWait, wait); }

TMemIniFile UpdateIniFile(const std::string& path, const std::function<void(TMemIniFile&)>& change) {
  ReplaceLock lock;
  if (!lock.Acquire(path, g_lockWait)) throw EIniFileException(LockFailure(path, errno));
  // read under the lock: what another writer stored before is kept. A file
  // that is there but cannot be read completely is never replaced: what it
  // holds would be lost.
  TMemIniFile file(path);
  if (file.readError() != 0) throw EIniFileException(WithReason("Unable to write to " + path, file.readError()));
  change(file);
  file.UpdateFile();
  return file;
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

IniDocument TIniFile::Load() const {
  IniDocument doc;
  std::string text;
  if (ReadWholeFile(fileName_, text)) doc.Parse(text);
  return doc;
}

bool TIniFile::Lookup(std::string_view section, std::string_view key, std::string& value) const {
  return Load().Find(section, key, value);
}

bool TIniFile::HasSection(std::string_view section) const { return Load().SectionExists(section); }

void TIniFile::Store(std::string_view section, std::string_view key, std::string_view value) {
  UpdateIniFile(fileName_, [&](TMemIniFile& file) { file.WriteString(section, key, value); });
}

// ---------------------------------------------------------------------------
// TMemIniFile

TMemIniFile::TMemIniFile(std::string fileName) : TCustomIniFile(std::move(fileName)) {
  std::string text;
  const WholeFileRead read = ReadWholeFileChecked(fileName_, text, kMaxIniBytes);
  complete_ = read != WholeFileRead::Unreadable;
  missing_ = read == WholeFileRead::Missing;
  // an error number is always given, even where the system left none
  if (!complete_) readError_ = errno != 0 ? errno : EIO;
  doc_.Parse(text);
}

TMemIniFile::TMemIniFile(std::string fileName, IniDocument doc)
    : TCustomIniFile(std::move(fileName)), doc_(std::move(doc)) {}

void TMemIniFile::UpdateFile() const {
  // the document lacks what the file held: replacing the file would lose it
  if (!complete_) throw EIniFileException(WithReason("Unable to write to " + fileName_, readError_));
  // a file too large to be read again would lose everything it holds
  const std::string text = doc_.Text();
  if (text.size() > kMaxIniBytes) throw EIniFileException(WithReason("Unable to write to " + fileName_, EFBIG));
  WriteFileAtomically(fileName_, text);
}

bool TMemIniFile::Lookup(std::string_view section, std::string_view key, std::string& value) const {
  return doc_.Find(section, key, value);
}

bool TMemIniFile::HasSection(std::string_view section) const { return doc_.SectionExists(section); }

void TMemIniFile::Store(std::string_view section, std::string_view key, std::string_view value) {
  doc_.Set(section, key, value);
}
