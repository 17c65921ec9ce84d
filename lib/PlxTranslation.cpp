#include "lib/PlxTranslation.h"

#include <atomic>

#include "lib/uPLXL_Strings.h"  // SanitizeUtf8

namespace {

std::atomic<const TextCatalogue*> g_active{nullptr};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends the text of one quoted C string ("…", escapes as C writes them);
// false when s is not one.
bool AppendQuoted(std::string_view s, std::string& out) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  s = s.substr(1, s.size() - 2);
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') return false;  // a quote inside must be escaped
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == s.size()) return false;
    switch (const char e = s[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'v': out += '\v'; break;
      case 'x': {
        int v = 0, n = 0;
        while (n < 2 && i + 1 < s.size() && HexDigit(s[i + 1]) >= 0) v = v * 16 + HexDigit(s[++i]), ++n;
        if (n == 0) return false;
        out += static_cast<char>(v);
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          int v = e - '0', n = 1;
          while (n < 3 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7') v = v * 8 + (s[++i] - '0'), ++n;
          out += static_cast<char>(v & 0xFF);
        } else {
          out += e;  // \" \\ \' \?
        }
    }
  }
  return true;
}

// The places %1 … %9 a text fills, one bit each.
unsigned Places(std::string_view text) {
  unsigned places = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') places |= 1u << (text[i + 1] - '1');
  return places;
}

}  // namespace

void TextCatalogue::AddPo(std::string_view text) {
  // An entry is gathered line by line: its comments and flags, msgctxt, msgid,
  // msgstr. It is complete when a comment, msgctxt or msgid follows its msgid,
  // or at the end of the text.
  enum class Field { None, Context, Id, Str, Ignored };
  std::string context, id, str;
  bool hasContext = false, hasId = false, fuzzy = false, broken = false;
  Field field = Field::None;
  auto store = [&] {
    // a translation must fill the places the Polish text fills, no more and
    // no fewer: a value left out or one that is not there is a wrong message
    if (hasId && !id.empty() && !str.empty() && !fuzzy && !broken && Places(id) == Places(str)) {
      std::string key = hasContext ? context + '\x04' + id : id;
      entries_.try_emplace(std::move(key), SanitizeUtf8(str));  // a broken file gives no broken text
    }
    context.clear(), id.clear(), str.clear();
    hasContext = hasId = fuzzy = broken = false;
    field = Field::None;
  };
  // a field whose text cannot be read spoils its entry
  auto readField = [&](bool read, Field f) {
    broken = broken || !read;
    return read ? f : Field::Ignored;
  };
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    const size_t end = nl == std::string_view::npos ? text.size() : nl;
    const std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty()) continue;
    if (line.front() == '#') {
      if (hasId) store();
      if (line.substr(0, 2) == "#," && line.find("fuzzy") != std::string_view::npos) fuzzy = true;
      continue;
    }
    if (line.front() == '"') {
      std::string* target = field == Field::Context ? &context
                            : field == Field::Id    ? &id
                            : field == Field::Str   ? &str
                                                    : nullptr;
      std::string ignored;
      if (!AppendQuoted(line, target ? *target : ignored)) {
        broken = broken || target;
        field = Field::Ignored;
      }
      continue;
    }
    const size_t blank = line.find_first_of(" \t");
    const std::string_view keyword = line.substr(0, blank);
    const std::string_view rest = blank == std::string_view::npos ? std::string_view{} : Trim(line.substr(blank));
    if (keyword == "msgctxt") {
      if (hasId) store();
      hasContext = true;
      field = readField(AppendQuoted(rest, context), Field::Context);
    } else if (keyword == "msgid") {
      if (hasId) store();
      hasId = true;
      field = readField(AppendQuoted(rest, id), Field::Id);
    } else if (keyword == "msgstr" || keyword == "msgstr[0]") {
      field = readField(AppendQuoted(rest, str), Field::Str);
    } else {
      field = Field::Ignored;  // msgid_plural, msgstr[1] … and anything not understood
    }
  }
  store();
}

const std::string* TextCatalogue::Find(std::string_view polish, std::string_view context) const {
  if (context.empty()) {
    auto it = entries_.find(polish);
    return it == entries_.end() ? nullptr : &it->second;
  }
  std::string key;
  key.reserve(context.size() + 1 + polish.size());
  key.append(context).append(1, '\x04').append(polish);
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

void SetActiveCatalogue(const TextCatalogue* catalogue) { g_active.store(catalogue, std::memory_order_release); }

const TextCatalogue* ActiveCatalogue() { return g_active.load(std::memory_order_acquire); }

const char* Tr(const char* polish) {
  const TextCatalogue* c = ActiveCatalogue();
  if (!c || !polish) return polish;
  const std::string* t = c->Find(polish);
  return t ? t->c_str() : polish;
}

const std::string& Tr(const std::string& polish) {
  const TextCatalogue* c = ActiveCatalogue();
  if (!c) return polish;
  const std::string* t = c->Find(polish);
  return t ? *t : polish;
}

const char* TrC(const char* context, const char* polish) {
  const TextCatalogue* c = ActiveCatalogue();
  if (!c || !polish) return polish;
  const std::string* t = c->Find(polish, context ? context : "");
  return t ? t->c_str() : polish;
}

char DecimalMark() {
  const std::string_view mark = TrC("separator dziesiętny", ",");
  return mark == "." ? '.' : ',';
}

std::string FillArgs(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size() + 32);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const size_t n = static_cast<size_t>(text[i + 1] - '1');
      if (n < args.size()) {
        out += args.begin()[n];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::string TrArgs(const char* polish, std::initializer_list<std::string_view> args) {
  return FillArgs(Tr(polish), args);
}
