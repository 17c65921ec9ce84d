#include "core/uPLX_Lang.h"

#include "core/uPLX_LangFiles.h"

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "lib/PlxError.h"
#include "lib/PlxIniFile.h"
#include "lib/PlxTranslation.h"
#include "lib/uPLXL.h"

namespace {

const std::string kEmpty;

}  // namespace

TPLX_LANG& plx_lang() {
  // created once, never freed: the framework's texts live as long as the process
  static TPLX_LANG* store = new TPLX_LANG(AppFolder());
  return *store;
}

namespace {
// The utility unit's month and day names are phrases of this store. The hook
// goes in when this unit initialises, before main, so the names are there from
// the first call; the store itself is made when a name is first asked for.
[[maybe_unused]] const bool kNamesFromThePhraseStore = [] {
  SetPhraseHook([](int32_t nr) { return plx_lang().fraza(nr); });
  return true;
}();
}  // namespace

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
  if (use_translate) ReadTranslation(lang_path);
  add_label = lcfg->ReadBool("test", "label", false);
  generate_pl_file = lcfg->ReadBool("test", "savepl", false);
  PL_File = std::make_unique<TMemIniFile>(lang_path + "lang_pl_read_only.ini");
  PL_txts_fileName = lang_path + "text_pl_read_only.txt";
}

namespace {

// A file name of lang.ini names a file of the language's folder itself,
// never one elsewhere ("../x", "/etc/x", "sub/x").
bool InLanguageFolder(const std::string& name) {
  return name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

void TPLX_LANG::ReadTranslation(const std::string& folder) {
  std::string phrases = lcfg->ReadString("lang", "lang_file", "");
  Txts_fileName = lcfg->ReadString("lang", "text_file", "");
  for (std::string* name : {&phrases, &Txts_fileName}) {
    if (InLanguageFolder(*name)) continue;
    if (start_error.empty())
      start_error = TrArgs("plik %1 z lang.ini leży poza folderem języka %2", {SanitizeUtf8(*name), folder});
    name->clear();
  }
  F_File = std::make_unique<TMemIniFile>(phrases.empty() ? std::string() : folder + phrases);
  ParsePhraseFile(F_File->Document().Text(), fpl[1]);
  IDF = 1;
  if (!Txts_fileName.empty()) Txts_fileName = folder + Txts_fileName;
  LoadHelpTexts();
  LangPrefix = SanitizeUtf8(lcfg->ReadString("lang", "prefix", ""));
  read_nr_ver = lcfg->ReadInteger("lang", "ver", 0);
}

void TPLX_LANG::SelectTranslation(const std::string& folder) {
  if (folder.empty()) {
    IDF = 0;
    LangPrefix.clear();
    if (use_lang) SetupTranslation();
    return;
  }
  // read into a second store first, so that a failure leaves this one whole
  TPLX_LANG read(folder);  // its own "lang" subfolder is not looked at below
  read.lcfg = std::make_unique<TIniFile>(folder + "lang.ini");
  read.ReadTranslation(folder);
  if (!read.start_error.empty()) throw PlxError(read.start_error);
  // a folder or a FIFO in its place says so; what is not there, that it is not
  const std::string phrases = read.F_File->FileName().empty() ? folder : read.F_File->FileName();
  if (read.F_File->readError()) throw PlxError(FileFailure(FileAction::Read, phrases, read.F_File->readError()));
  if (read.F_File->missing()) throw PlxError(FileFailure(FileAction::Open, phrases, ENOENT));
  fpl[1] = std::move(read.fpl[1]);
  ftxt[1] = std::move(read.ftxt[1]);
  LangPrefix = std::move(read.LangPrefix);
  read_nr_ver = read.read_nr_ver;
  IDF = 1;
}

void TPLX_LANG::LoadHelpTexts() {
  if (Txts_fileName.empty()) return;
  std::error_code ec;
  const auto status = std::filesystem::status(Txts_fileName, ec);
  if (!std::filesystem::is_regular_file(status)) {
    // the translation names a help-text file that is not there: the start
    // reports it (TPMES_PLX::plx_init) instead of running half translated
    const int why = ec                                                       ? ec.value()
                    : status.type() == std::filesystem::file_type::not_found ? ENOENT
                    : std::filesystem::is_directory(status)                  ? EISDIR
                                                                             : ENXIO;
    start_error =
        WithReason(TrArgs("nie można otworzyć pliku tekstów pomocy tłumaczenia \"%1\"", {Txts_fileName}), why);
    return;
  }
  std::string raw;
  ReadWholeFile(Txts_fileName, raw);  // an over-large file reads as empty
  ParseHelpTextFile(raw, ftxt[1]);
}

const std::string& TPLX_LANG::Raw(int32_t nr) const {
  if (nr < 0 || nr > kMaxPhrase || IDF < 0 || IDF > 2) return kEmpty;
  return fpl[static_cast<size_t>(IDF)][static_cast<size_t>(nr)];
}

std::string TPLX_LANG::fraza(int32_t nr) const {
  if (add_label) return std::to_string(nr) + "." + Raw(nr);
  return Raw(nr);
}

void TPLX_LANG::AppendFraza(std::string& out, int32_t nr) const {
  if (add_label) {
    out += std::to_string(nr);
    out += '.';
  }
  out += Raw(nr);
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
  const std::string& t = (nr < 0 || nr > kMaxText || IDF < 0 || IDF > 1)
                             ? kEmpty
                             : ftxt[static_cast<size_t>(IDF)][static_cast<size_t>(nr)];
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
    // a folder that cannot be written must not stop the program: the files
    // are only a help for translators
    try {
      for (int nr = 1; nr <= kMaxPhrase; ++nr)
        PL_File->WriteString("txt", std::to_string(nr), fpl[0][static_cast<size_t>(nr)]);
      PL_File->UpdateFile();
      std::string out;
      for (int i = 0; i <= 99; ++i) {
        const std::string& t = ftxt[0][static_cast<size_t>(i)];
        out += "###" + FormatFloat("000", i) + "\r\n";
        out += t;
        // the next section marker must start a line of its own
        if (!t.empty() && t.back() != '\n') out += "\r\n";
      }
      WriteFileAtomically(PL_txts_fileName, out);
    } catch (const PlxError& e) {
      save_error = e.what();
    }
  }
}

void TPLX_LANG::FormCaptions(TPLX_CaptionedForm& F) const {
  F.SetFormCaption(FrazaL(F.FormCaption()));
  const int n = F.ComponentCount();
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (F.GetCaption(i, s) && s.find("^L") != std::string::npos) F.SetCaption(i, FrazaL(s));
    if (F.GetHint(i, s) && s.find("^L") != std::string::npos) F.SetHint(i, FrazaL(s));
  }
}

void TPLX_LANG_CORE::var_name(std::string_view varname, TPLX_Variant& value) const {
  if (varname.find("^L") != std::string_view::npos) value = plx_lang().FrazaL(varname);
}

std::string TPLX_LANG_CORE::frazaFCH(int32_t nr) const {
  const std::string& p = plx_lang().Raw(nr);
  if (p.empty()) return {};
  const auto c = static_cast<unsigned char>(p[0]);
  size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return p.substr(0, std::min(len, p.size()));
}

// ---------------------------------------------------------------------------
// Built-in Polish core phrases (1-172, 199). Numbers without a text here are
// empty; 145 is empty on purpose.

void TPLX_LANG::LoadCorePhrases(uint8_t row) {
  if (row > 2) return;
  auto& r = fpl[row];
  struct P {
    int nr;
    const char* text;
  };
  static const P kCore[] = {
      // buttons and window commands
      {1, "Tak"},
      {2, "NIE"},
      {3, "OK"},
      {4, "Anuluj"},
      {5, "Anuluj  [ESC]"},
      {9, "Zamknij"},
      {10, "Pomoc"},
      {11, "O programie"},
      {20, "Wyczyść"},
      // time vocabulary
      {21, "Czas"},
      {22, "Data"},
      {28, "dzisiaj"},
      {29, "Doba"},
      {30, "Styczeń"},
      {31, "Luty"},
      {32, "Marzec"},
      {33, "Kwiecień"},
      {34, "Maj"},
      {35, "Czerwiec"},
      {36, "Lipiec"},
      {37, "Sierpień"},
      {38, "Wrzesień"},
      {39, "Październik"},
      {40, "Listopad"},
      {41, "Grudzień"},
      {48, "wczoraj"},
      {49, "jutro"},
      {50, "Poniedziałek"},
      {51, "Wtorek"},
      {52, "Środa"},
      {53, "Czwartek"},
      {54, "Piątek"},
      {55, "Sobota"},
      {56, "Niedziela"},
      {57, "Pn"},
      {58, "Wt"},
      {59, "Śr"},
      {60, "Cz"},
      {61, "Pt"},
      {62, "So"},
      {63, "Nd"},
      {64, "Dzień"},
      {65, "dni"},
      {66, "godzin"},
      {67, "minut"},
      {68, "od"},
      {69, "do"},
      // picture loading
      {70, "Ładuj z pliku"},
      {74, "W schowku nie ma grafiki"},
      // users, passwords, rights
      {75, "PIN"},
      {80, "Hasło"},
      {89, "Profil"},
      {97, "Zalogowany"},
      {98, "Lista uprawnień"},
      // printing and export
      {100, "Drukuj"},
      {102, "eksport"},
      {116, "pliku Excel"},
      {117, "pliku CSV"},
      {118, "pliku XML"},
      {119, "pliku HTML"},
      {120, "schowka "},
      {121, "schowka jako HTML"},
      {122, "przecinek jako separator"},
      {123, "format czasu"},
      // messages and text-editor words
      {124, "aplikacja: <b>&&1</b><br><br>wersja&&2"},
      {125, "zaznaczone pola są wymagane"},
      {126, "Rekord jest w użyciu"},
      {127, "wstaw datę"},
      {128, "wstaw datę i czas"},
      {129, "wstaw rozdzielacz____"},
      {135, "Nie można zapisać pliku"},
      // start/stop words and the text-editor menu
      {136, "Start"},
      {137, "Stop"},
      {138, "Początek"},
      {139, "Koniec"},
      {140, "Wznowienie"},
      {141, "do schowka"},
      {142, "wstaw tekst ze schowka"},
      {143, "oznacz zaznaczony tekst znacznikami"},
      {144, "wstaw // na początku linii"},
      // data views
      {148, "Zapisz"},
      {150, "Dodaj"},
      {151, "Edytuj"},
      {153, "Usuń"},
      {154, "Odśwież"},
      {156, "Nie znaleziono rekordu po filtrowaniu"},
      {169, "Zakres"},
      {171, "Wczoraj"},
      {172, "Raporty i wydruki"},
      // placeholder
      {199, "aaaa"},
  };
  for (const P& p : kCore) r[static_cast<size_t>(p.nr)] = p.text;
}
