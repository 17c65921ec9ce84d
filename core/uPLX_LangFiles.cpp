/*
 * Turns the text of a translation's phrase and help-text files into rows of the phrase store. Both
 * parsers read lines through NextLine and skip a leading byte order mark. The phrase parser trims
 * with TrimIni, tracks through IsSection whether the current section is [txt], and passes each
 * value through SanitizeUtf8. The help-text parser sanitizes the whole file before splitting it.
 */
#include "core/uPLX_LangFiles.h"

#include <cctype>
#include <cstdint>

#include "lib/PlxIniFile.h"
#include "lib/uPLXL_Strings.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view TrimIni(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Only name is lowered, so want must be given in lower case; "TXT" and "Txt" both match "txt".
bool IsSection(std::string_view name, std::string_view want) {
  if (name.size() != want.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != want[i]) return false;
  return true;
}

// The next line of text from pos (without its "\n"); pos moves past it.
std::string_view NextLine(std::string_view text, size_t& pos) {
  const size_t nl = text.find('\n', pos);
  const size_t end = nl == std::string_view::npos ? text.size() : nl;
  const std::string_view line = text.substr(pos, end - pos);
  pos = nl == std::string_view::npos ? text.size() : nl + 1;
  return line;
}

}  // namespace

// One pass over the text (a lookup per key would scan it a thousand times),
// reading as the INI classes do.
void ParsePhraseFile(std::string_view text, TPhraseRow& row) {
  // Clearing first makes a number the text leaves out empty rather than left over from an earlier
  // read; seen lets the first of duplicate keys win.
  for (auto& p : row) p.clear();
  std::array<bool, TPLX_LANG::kMaxPhrase + 1> seen{};
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  bool inTxt = false;
  size_t pos = 0;
  while (pos < text.size()) {
    const std::string_view line = TrimIni(NextLine(text, pos));
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      if (close != std::string_view::npos) inTxt = IsSection(TrimIni(line.substr(1, close - 1)), "txt");
      continue;
    }
    if (!inTxt) continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = TrimIni(line.substr(0, eq));
    // At most four digits and no leading zero keep nr within int range and reject "07" and "0";
    // "1001" passes here and fails the range test below.
    if (key.empty() || key.size() > 4 || key.front() == '0' ||
        key.find_first_not_of("0123456789") != std::string_view::npos)
      continue;
    int nr = 0;
    for (char c : key) nr = nr * 10 + (c - '0');
    if (nr < 1 || nr > TPLX_LANG::kMaxPhrase || seen[static_cast<size_t>(nr)]) continue;
    seen[static_cast<size_t>(nr)] = true;
    // E.g. "[TXT]" followed by " 12 = Zapisz\r" stores "Zapisz" in row[12].
    row[static_cast<size_t>(nr)] = SanitizeUtf8(TrimIni(line.substr(eq + 1)));
  }
}

void ParseHelpTextFile(std::string_view raw, THelpTextRow& row) {
  const std::string content = SanitizeUtf8(raw);
  std::array<std::string, 100> sections;
  int current = -1;
  size_t pos = 0;
  if (content.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) pos = kByteOrderMark.size();
  while (pos < content.size()) {
    std::string_view line = NextLine(content, pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, 3) == "###") {
      // characters 4 to 7 are the section number; a line that has none
      // there starts no section
      std::string num(line.substr(3, 4));
      int32_t n = -1;
      // A header counts only when characters 4 to 7 are blanks and digits read as 0..99; otherwise
      // current is -1 and lines up to the next good header are dropped. "###7" opens section 7.
      current =
          num.find_first_not_of(" 0123456789") == std::string::npos && ini_text::ParseInt32(num, n) && n >= 0 && n <= 99
              ? n
              : -1;
      continue;
    }
    // Empty lines stay as a bare CR LF, and a section number seen twice appends to its earlier
    // text.
    if (current >= 0 && (line.empty() || line.front() != '#')) {
      sections[static_cast<size_t>(current)].append(line).append("\r\n");
    }
  }
  for (size_t i = 0; i < sections.size(); ++i) row[i] = std::move(sections[i]);
}
