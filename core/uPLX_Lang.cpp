#include "uPLX_Lang.h"

#include <filesystem>
#include <stdexcept>

#include "../lib/uPLXL.h"
#include "../platform/PlxIniFile.h"

namespace {

// Valid UTF-8 stays as it is; every invalid byte becomes U+FFFD, so that a
// damaged translation file cannot break the texts built from it.
std::string SanitizeUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool ok = len > 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (ok && len > 1) {
      uint32_t cp = c & (0xFF >> (len + 1));
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
      ok = cp >= kMin[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    }
    if (ok) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

const std::string kEmpty;

}  // namespace

TPLX_LANG& plx_lang() {
  // created once, never freed: the framework's texts live as long as the process
  static TPLX_LANG* store = new TPLX_LANG(AppFolder());
  return *store;
}

TPLX_LANG::TPLX_LANG(const std::string& langBase) {
  lang_path = langBase + "lang/";
  std::error_code ec;
  use_lang = std::filesystem::is_directory(lang_path, ec);
  IDF = 0;
  LoadCorePhrases(0);
  LangPrefix.clear();
  LangPrefixLong.clear();
  if (use_lang) SetupTranslation();
}

TPLX_LANG::~TPLX_LANG() = default;

void TPLX_LANG::SetupTranslation() {
  lcfg = std::make_unique<TIniFile>(lang_path + "lang.ini");
  use_translate = lcfg->ReadBool("lang", "use", false);
  if (use_translate) {
    F_File = std::make_unique<TMemIniFile>(lang_path + lcfg->ReadString("lang", "lang_file", ""));
    for (int nr = 1; nr <= kMaxPhrase; ++nr)
      fpl[1][nr] = SanitizeUtf8(F_File->ReadString("txt", std::to_string(nr), ""));
    IDF = 1;
    Txts_fileName = lcfg->ReadString("lang", "text_file", "");
    if (!Txts_fileName.empty()) Txts_fileName = lang_path + Txts_fileName;
    LoadHelpTexts();
    LangPrefix = SanitizeUtf8(lcfg->ReadString("lang", "prefix", ""));
    read_nr_ver = lcfg->ReadInteger("lang", "ver", 0);
  }
  add_label = lcfg->ReadBool("test", "label", false);
  generate_pl_file = lcfg->ReadBool("test", "savepl", false);
  PL_File = std::make_unique<TMemIniFile>(lang_path + "lang_pl_read_only.ini");
  PL_txts_fileName = lang_path + "text_pl_read_only.txt";
}

void TPLX_LANG::LoadHelpTexts() {
  if (Txts_fileName.empty()) return;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(Txts_fileName, ec))
    throw std::runtime_error("Nie można otworzyć pliku tekstów pomocy: " + Txts_fileName);
  std::string raw;
  ReadWholeFile(Txts_fileName, raw);  // an over-large file reads as empty
  const std::string content = SanitizeUtf8(raw);
  std::array<std::string, kMaxText + 1> sections;
  int current = -1;
  size_t pos = 0;
  while (pos < content.size()) {
    size_t nl = content.find('\n', pos);
    std::string_view line(content.data() + pos, (nl == std::string::npos ? content.size() : nl) - pos);
    pos = nl == std::string::npos ? content.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, 3) == "###") {
      // characters 4 to 7 are the section number
      std::string num(line.substr(3, 4));
      int32_t n = -1;
      current = ini_text::ParseInt32(num, n) && n >= 0 && n <= 99 ? n : -1;
      continue;
    }
    if (current >= 0 && (line.empty() || line.front() != '#')) {
      sections[static_cast<size_t>(current)].append(line).append("\r\n");
    }
  }
  for (int i = 0; i <= 99; ++i) ftxt[1][static_cast<size_t>(i)] = sections[static_cast<size_t>(i)];
}

const std::string& TPLX_LANG::Raw(int32_t nr) const {
  if (nr < 0 || nr > kMaxPhrase || IDF < 0 || IDF > 2) return kEmpty;
  return fpl[static_cast<size_t>(IDF)][static_cast<size_t>(nr)];
}

std::string TPLX_LANG::fraza(int32_t nr) const {
  if (add_label) return std::to_string(nr) + "." + Raw(nr);
  return Raw(nr);
}

std::string TPLX_LANG::frazaParam(int32_t nr, std::string_view par) const {
  return mystr.MyStringReplace(fraza(nr), "&&1", par);
}

std::string TPLX_LANG::fraza2Param(int32_t nr, std::string_view par1, std::string_view par2) const {
  return mystr.MyStringReplace(frazaParam(nr, par1), "&&2", par2);
}

std::string TPLX_LANG::fraza3Param(int32_t nr, std::string_view par1, std::string_view par2,
                                   std::string_view par3) const {
  return mystr.MyStringReplace(fraza2Param(nr, par1, par2), "&&3", par3);
}

int32_t TPLX_LANG::PhraseNumberOf(std::string_view s) {
  size_t p = s.find("^L");
  if (p == std::string_view::npos) return 0;
  const std::string digits = mystr.BezSpacji(s.substr(p + 2));
  int32_t n = 0;
  if (digits.empty() || digits.find_first_not_of("+-0123456789") != std::string::npos) return 0;
  if (!ini_text::ParseInt32(digits, n)) return 0;
  return n;
}

std::string TPLX_LANG::FrazaL(std::string_view s) const {
  if (s.find("^L") == std::string_view::npos) return std::string(s);
  return fraza(PhraseNumberOf(s));
}

std::string TPLX_LANG::text(int32_t nr) const {
  const std::string& t =
      (nr < 0 || nr > kMaxText || IDF < 0 || IDF > 1) ? kEmpty : ftxt[static_cast<size_t>(IDF)][static_cast<size_t>(nr)];
  if (add_label) return std::to_string(nr) + "#" + t;
  return t;
}

void TPLX_LANG::ApplyMemoMenuCaptions() {
  const std::string mark = fraza(143);
  memo_menu_captions[0] = fraza(142);
  memo_menu_captions[1] = fraza(127);
  memo_menu_captions[2] = fraza(128);
  memo_menu_captions[3] = fraza(129);
  memo_menu_captions[5] = mark + " ^^";
  memo_menu_captions[6] = mark + " ||";
  memo_menu_captions[7] = mark + " \"\"";
  memo_menu_captions[8] = mark + " {}";
  memo_menu_captions[9] = fraza(144);
  memo_menu_captions[11] = fraza(100);
  memo_menu_captions[12] = fraza(141);
}

void TPLX_LANG::AfterLoad() {
  const std::string ver =
      read_nr_ver == nr_ver ? std::to_string(read_nr_ver) : std::to_string(nr_ver) + "/" + std::to_string(read_nr_ver);
  if (!LangPrefix.empty()) LangPrefixLong = "  Lang " + LangPrefix + "  [" + ver + "]";
  ApplyMemoMenuCaptions();
  if (generate_pl_file && PL_File) {
    for (int nr = 1; nr <= kMaxPhrase; ++nr) PL_File->WriteString("txt", std::to_string(nr), fpl[0][static_cast<size_t>(nr)]);
    PL_File->UpdateFile();
    std::string out;
    for (int i = 0; i <= 99; ++i) {
      out += "###" + FormatFloat("000", i) + "\r\n";
      out += ftxt[0][static_cast<size_t>(i)];
    }
    WriteFileAtomically(PL_txts_fileName, out);
  }
}

std::string TPLX_LANG_CORE::frazaFCH(int32_t nr) const {
  const std::string& p = plx_lang().Raw(nr);
  if (p.empty()) return {};
  const auto c = static_cast<unsigned char>(p[0]);
  size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return p.substr(0, std::min(len, p.size()));
}

// ---------------------------------------------------------------------------
// Built-in Polish core phrases (1-172, 199).

void TPLX_LANG::LoadCorePhrases(uint8_t row) {
  if (row > 2) return;
  auto& r = fpl[row];
  struct P {
    int nr;
    const char* text;
  };
  static const P kCore[] = {
      {1, "Tak"},          {2, "NIE"},           {3, "OK"},           {4, "Anuluj"},       {5, "Anuluj  [ESC]"},
      {9, "Zamknij"},      {10, "Pomoc"},        {11, "O programie"}, {20, "Wyczyść"},     {21, "Czas"},
      {22, "Data"},        {28, "dzisiaj"},      {29, "Doba"},        {30, "Styczeń"},     {31, "Luty"},
      {32, "Marzec"},      {33, "Kwiecień"},     {34, "Maj"},         {35, "Czerwiec"},    {36, "Lipiec"},
      {37, "Sierpień"},    {38, "Wrzesień"},     {39, "Październik"}, {40, "Listopad"},    {41, "Grudzień"},
      {48, "wczoraj"},     {49, "jutro"},        {50, "Poniedziałek"}, {51, "Wtorek"},     {52, "Środa"},
      {53, "Czwartek"},    {54, "Piątek"},       {55, "Sobota"},      {56, "Niedziela"},   {57, "Pn"},
      {58, "Wt"},          {59, "Śr"},           {60, "Cz"},          {61, "Pt"},          {62, "So"},
      {63, "Nd"},          {64, "Dzień"},        {65, "dni"},         {66, "godzin"},      {67, "minut"},
      {68, "od"},          {69, "do"},           {199, "aaaa"},
  };
  for (const P& p : kCore) r[static_cast<size_t>(p.nr)] = p.text;
}
