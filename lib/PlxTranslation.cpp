/*
 * Loads gettext ".po" text into a TextCatalogue and answers lookups of the program's Polish texts,
 * falling back to the Polish text itself. AddPo reads the text line by line and gathers one entry
 * at a time. Its store lambda files each finished entry into entries_, and plural entries also
 * into plurals_. The header's Plural-Forms line sets pluralRule_ and pluralCount_ through
 * ReadPluralForms. Plural rules are evaluated by PluralRule behind PluralForm. The Tr family reads
 * the process-wide active catalogue pointer, and FillArgs puts arguments into %1 … %9 in one pass.
 */
#include "lib/PlxTranslation.h"

#include <algorithm>
#include <atomic>

#include "lib/uPLXL_Strings.h"  // SanitizeUtf8

namespace {

// Release on store and acquire on load mean a thread that sees the pointer also sees the catalogue
// as it was built before SetActiveCatalogue.
std::atomic<const TextCatalogue*> g_active{nullptr};

// '\r' is dropped only at the end, so files with CRLF line ends read like LF ones.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// -1 is the value the \x loop below tests to stop.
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
    // A backslash that is the last character of the body has nothing to escape, so the string is
    // rejected.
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
        // Up to three octal digits; the & 0xFF keeps "\777" (511) in one byte as 255.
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
  // Bit k-1 stands for %k, so "%1 … %3" gives 0b101 = 5; "%%1" still sets bit 0, since "%%" is not
  // treated as an escape.
  unsigned places = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') places |= 1u << (text[i + 1] - '1');
  return places;
}

// The value of a plural rule for n, read by recursive descent over the C
// operators a rule may use (?: || && == != < > <= >= + - * / % ! and
// parentheses). Every branch is evaluated; a division by zero gives 0.
class PluralRule {
 public:
  PluralRule(std::string_view text, uint64_t n) : s_(text), n_(n) {}
  bool Value(uint64_t& v) {
    v = Conditional();
    Blanks();
    // The whole text must be consumed, so "n==1 x" fails even though "n==1" parses.
    return ok_ && at_ == s_.size();
  }

 private:
  void Blanks() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t')) ++at_;
  }
  bool Take(std::string_view op) {
    Blanks();
    if (s_.substr(at_, op.size()) != op) return false;
    // "<" is not the start of "<=", nor "!" of "!=", nor "=" … of "=="
    if (op.size() == 1 && at_ + 1 < s_.size() && s_[at_ + 1] == '=' && op != "=") return false;
    at_ += op.size();
    return true;
  }
  // Both branches go back into Conditional, so "a ? b : c ? d : e" groups to the right; both are
  // parsed and evaluated so that at_ moves past them.
  uint64_t Conditional() {
    const uint64_t c = Or();
    if (!Take("?")) return c;
    const uint64_t a = Conditional();
    if (!Take(":")) ok_ = false;
    const uint64_t b = Conditional();
    return c ? a : b;
  }
  uint64_t Or() {
    uint64_t v = And();
    while (Take("||")) v = (And() != 0) | (v != 0);
    return v;
  }
  uint64_t And() {
    uint64_t v = Equality();
    while (Take("&&")) v = (Equality() != 0) & (v != 0);
    return v;
  }
  uint64_t Equality() {
    uint64_t v = Relation();
    for (;;) {
      if (Take("=="))
        v = v == Relation();
      else if (Take("!="))
        v = v != Relation();
      else
        return v;
    }
  }
  uint64_t Relation() {
    uint64_t v = Sum();
    for (;;) {
      if (Take("<="))
        v = v <= Sum();
      else if (Take(">="))
        v = v >= Sum();
      else if (Take("<"))
        v = v < Sum();
      else if (Take(">"))
        v = v > Sum();
      else
        return v;
    }
  }
  uint64_t Sum() {
    uint64_t v = Product();
    for (;;) {
      if (Take("+"))
        v += Product();
      else if (Take("-"))
        v -= Product();
      else
        return v;
    }
  }
  uint64_t Product() {
    uint64_t v = Unary();
    for (;;) {
      if (Take("*")) {
        v *= Unary();
      } else if (Take("/")) {
        const uint64_t d = Unary();
        v = d ? v / d : 0;
      } else if (Take("%")) {
        const uint64_t d = Unary();
        v = d ? v % d : 0;
      } else {
        return v;
      }
    }
  }
  uint64_t Unary() {
    // Take refuses "!" when it is followed by "=", so "!=" is never read as a negation.
    if (Take("!")) return !Unary();
    Blanks();
    // Any 'n' is the count; "nn" leaves a second 'n' unread, and Value then fails.
    if (at_ < s_.size() && s_[at_] == 'n') {
      ++at_;
      return n_;
    }
    if (Take("(")) {
      const uint64_t v = Conditional();
      if (!Take(")")) ok_ = false;
      return v;
    }
    if (at_ >= s_.size() || s_[at_] < '0' || s_[at_] > '9') {
      ok_ = false;
      return 0;
    }
    uint64_t v = 0;
    while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') v = v * 10 + static_cast<uint64_t>(s_[at_++] - '0');
    return v;
  }

  std::string_view s_;
  uint64_t n_;
  size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace

void TextCatalogue::AddPo(std::string_view text) {
  // An entry is gathered line by line: its comments and flags, msgctxt, msgid,
  // msgid_plural, msgstr or msgstr[0] …. It is complete when a comment,
  // msgctxt or msgid follows its msgid, or at the end of the text.
  enum class Field { None, Context, Id, Str, Form, Ignored };
  std::string context, id, str;
  std::vector<std::string> forms;  // msgstr[1] … as forms[1] …
  bool hasContext = false, hasId = false, plural = false, fuzzy = false, broken = false;
  Field field = Field::None;
  auto store = [&] {
    // The header is the entry with an empty msgid and no context; only the first header that
    // yields a rule counts, because pluralRule_ must still be empty. The empty id keeps the header
    // itself out of entries_.
    if (hasId && id.empty() && !hasContext && pluralRule_.empty()) ReadPluralForms(str);
    // a translation must fill the places the Polish text fills, no more and
    // no fewer: a value left out or one that is not there is a wrong message
    if (hasId && !id.empty() && !str.empty() && !fuzzy && !broken && Places(id) == Places(str)) {
      // A plural entry with a context goes into entries_ alone (its msgstr[0]); plurals_ is keyed
      // by the singular only.
      if (plural && !hasContext) {
        // msgstr[0] was read into str, so slot 0 is made if only higher forms or none were given.
        forms.resize(std::max<size_t>(forms.size(), 1));
        forms[0] = str;
        // A gap such as msgstr[0] and msgstr[2] without [1] leaves forms[1] empty; the entry is
        // then dropped from plurals_ but its singular is still stored below.
        const bool whole = std::all_of(forms.begin(), forms.end(),
                                       [&](const std::string& f) { return !f.empty() && Places(f) == Places(id); });
        if (whole) {
          for (std::string& f : forms) f = SanitizeUtf8(f);
          plurals_.try_emplace(id, std::move(forms));
        }
      }
      // Context "menu" and id "Plik" give the key "menu\x04Plik", the form Find builds.
      std::string key = hasContext ? context + '\x04' + id : id;
      entries_.try_emplace(std::move(key), SanitizeUtf8(str));  // a broken file gives no broken text
    }
    context.clear(), id.clear(), str.clear(), forms.clear();
    hasContext = hasId = plural = fuzzy = broken = false;
    field = Field::None;
  };
  // a field whose text cannot be read spoils its entry
  auto readField = [&](bool read, Field f) {
    broken = broken || !read;
    return read ? f : Field::Ignored;
  };
  size_t form = 0;  // the msgstr[form] being read
  // A UTF-8 byte order mark at the start is skipped.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    const size_t end = nl == std::string_view::npos ? text.size() : nl;
    const std::string_view line = Trim(text.substr(pos, end - pos));
    // On a last line without '\n', pos becomes size()+1 and the loop ends.
    pos = end + 1;
    if (line.empty()) continue;
    if (line.front() == '#') {
      // The entry is stored first, so a "#, fuzzy" that follows it marks the next entry.
      if (hasId) store();
      if (line.substr(0, 2) == "#," && line.find("fuzzy") != std::string_view::npos) fuzzy = true;
      continue;
    }
    if (line.front() == '"') {
      // A continuation line appends to the field opened last; with no field open it goes into a
      // scratch string.
      std::string* target = field == Field::Context ? &context
                            : field == Field::Id    ? &id
                            : field == Field::Str   ? &str
                            : field == Field::Form  ? &forms[form]
                                                    : nullptr;
      std::string ignored;
      if (!AppendQuoted(line, target ? *target : ignored)) {
        // A bad continuation spoils the entry only when it belongs to a field that is kept.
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
    } else if (keyword == "msgid_plural") {
      plural = true;
      std::string ignored;
      field = readField(AppendQuoted(rest, ignored), Field::Ignored);
    } else if (keyword.size() == 9 && keyword.substr(0, 7) == "msgstr[" && keyword[8] == ']' && keyword[7] > '0' &&
               keyword[7] <= '9') {
      form = static_cast<size_t>(keyword[7] - '0');
      if (forms.size() <= form) forms.resize(form + 1);
      field = readField(AppendQuoted(rest, forms[form]), Field::Form);
    } else {
      field = Field::Ignored;  // anything not understood
    }
  }
  // Stores the last entry; with no msgid pending this only resets the state.
  store();
}

void TextCatalogue::ReadPluralForms(std::string_view header) {
  // "Plural-Forms: nplurals=3; plural=(n==1 ? 0 : …);" on a line of its own
  const size_t at = header.find("Plural-Forms:");
  if (at == std::string_view::npos) return;
  // 13 is the length of "Plural-Forms:".
  std::string_view line = header.substr(at + 13);
  line = line.substr(0, line.find('\n'));
  const size_t count = line.find("nplurals="),
               rule = line.find("plural=", count == std::string_view::npos ? 0 : count + 9);
  if (count == std::string_view::npos || rule == std::string_view::npos) return;
  const std::string_view digits = Trim(line.substr(count + 9, line.find(';', count) - count - 9));
  // nplurals must be a single digit 1 to 9.
  if (digits.size() != 1 || digits[0] < '1' || digits[0] > '9') return;
  std::string_view expression = line.substr(rule + 7);
  expression = Trim(expression.substr(0, expression.find(';')));
  // The rule is tried once with n = 0, so one that cannot be parsed is never kept.
  if (PluralForm(expression, 0) < 0) return;  // not a rule that can be read
  pluralRule_ = expression;
  pluralCount_ = static_cast<size_t>(digits[0] - '0');
}

const std::string* TextCatalogue::FindPlural(std::string_view singular, uint64_t n) const {
  if (pluralRule_.empty()) return nullptr;
  auto it = plurals_.find(singular);
  if (it == plurals_.end()) return nullptr;
  const int k = PluralForm(pluralRule_, n);
  // k must be below nplurals and name a form the entry has.
  if (k < 0 || static_cast<size_t>(k) >= pluralCount_ || static_cast<size_t>(k) >= it->second.size()) return nullptr;
  return &it->second[static_cast<size_t>(k)];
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

int PluralForm(std::string_view rule, uint64_t n) {
  // a rule nested without end would exhaust the stack
  if (rule.empty() || rule.size() > 512) return -1;
  uint64_t v = 0;
  PluralRule r(rule, n);
  // A value of 10 or more cannot name a form and gives -1.
  return r.Value(v) && v < 10 ? static_cast<int>(v) : -1;
}

void SetActiveCatalogue(const TextCatalogue* catalogue) { g_active.store(catalogue, std::memory_order_release); }

const TextCatalogue* ActiveCatalogue() { return g_active.load(std::memory_order_acquire); }

const char* Tr(const char* polish) {
  const TextCatalogue* c = ActiveCatalogue();
  // A null text comes back unchanged.
  if (!c || !polish) return polish;
  const std::string* t = c->Find(polish);
  return t ? t->c_str() : polish;
}

const std::string& Tr(const std::string& polish) {
  const TextCatalogue* c = ActiveCatalogue();
  if (!c) return polish;
  const std::string* t = c->Find(polish);
  // Without a translation this is a reference to the argument, so it lives only as long as the
  // caller's string.
  return t ? *t : polish;
}

const char* TrC(const char* context, const char* polish) {
  const TextCatalogue* c = ActiveCatalogue();
  if (!c || !polish) return polish;
  // A null context is looked up as no context.
  const std::string* t = c->Find(polish, context ? context : "");
  return t ? t->c_str() : polish;
}

char DecimalMark() {
  // The Polish text "," is the default when no catalogue or translation exists.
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
      // %k beyond the given arguments is copied as it stands: "%1 z %2" with one argument "3"
      // gives "3 z %2".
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

const char* TrN(const char* singular, const char* plural, uint64_t n) {
  // The active catalogue is tried first, then the built-in Polish forms, and only then the plain
  // singular or plural.
  if (const TextCatalogue* c = ActiveCatalogue())
    if (const std::string* t = c->FindPlural(singular, n)) return t->c_str();
  if (const std::string* t = PolishPlurals().FindPlural(singular, n)) return t->c_str();
  return n == 1 ? singular : plural;  // a text the Polish catalogue lacks (a test lists them)
}

std::string TrNArgs(const char* singular, const char* plural, uint64_t n,
                    std::initializer_list<std::string_view> args) {
  return FillArgs(TrN(singular, plural, n), args);
}

std::string TrArgs(const char* polish, std::initializer_list<std::string_view> args) {
  return FillArgs(Tr(polish), args);
}
