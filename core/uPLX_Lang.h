// The phrase store: every user-visible framework text by number (1..1000),
// Polish built-in rows and an optional translation read from the "lang"
// folder beside the executable. Standard library only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TMemIniFile;
class TIniFile;

class TPLX_LANG {
 public:
  static constexpr int kMaxPhrase = 1000;
  static constexpr int kMaxText = 100;

  // Builds the store over the "lang" folder of langBase (a folder ending
  // with "/"); the shared instance uses the executable's folder.
  explicit TPLX_LANG(const std::string& langBase);
  ~TPLX_LANG();
  TPLX_LANG(const TPLX_LANG&) = delete;
  TPLX_LANG& operator=(const TPLX_LANG&) = delete;

  bool use_lang = false;
  bool use_translate = false;
  std::string LangPrefix;
  std::string LangPrefixLong;
  int32_t nr_ver = 0;
  int32_t read_nr_ver = 0;
  std::string lang_path;
  std::unique_ptr<TIniFile> lcfg;
  std::unique_ptr<TMemIniFile> F_File;
  std::array<std::array<std::string, kMaxPhrase + 1>, 3> fpl;
  std::array<std::array<std::string, kMaxText + 1>, 2> ftxt;
  int32_t IDF = 0;
  bool add_label = false;
  bool generate_pl_file = false;
  std::unique_ptr<TMemIniFile> PL_File;
  std::string PL_txts_fileName;
  std::string Txts_fileName;

  // Phrase nr of the active row; with add_label the number, "." and the phrase.
  std::string fraza(int32_t nr) const;
  std::string frazaParam(int32_t nr, std::string_view par) const;
  std::string fraza2Param(int32_t nr, std::string_view par1, std::string_view par2) const;
  std::string fraza3Param(int32_t nr, std::string_view par1, std::string_view par2, std::string_view par3) const;
  // s unchanged without "^L"; else the phrase of the number behind "^L".
  std::string FrazaL(std::string_view s) const;
  // Help text nr of the active row; with add_label the number, "#" and the text.
  std::string text(int32_t nr) const;
  // The built-in Polish core phrases 1-172 and 199 into that row.
  void LoadCorePhrases(uint8_t row);
  // The number behind "^L" (blanks removed), 0 when there is none or it is not a number.
  static int32_t PhraseNumberOf(std::string_view s);

  // Direct access to the active row without the test label.
  const std::string& Raw(int32_t nr) const;

  // Translation machinery.
  void AfterLoad();
  void LoadHelpTexts();
  void ApplyMemoMenuCaptions();

  // Captions of the shared text-editor popup menu (items 0..12), set by
  // ApplyMemoMenuCaptions; items 4 and 10 keep their own.
  std::array<std::string, 13> memo_menu_captions;

 private:
  void SetupTranslation();
};

// The shared store, created on first use, kept until the process ends.
TPLX_LANG& plx_lang();

// Facade held by the core object; forwards every call to plx_lang().
class TPLX_LANG_CORE {
 public:
  std::string fraza(int32_t nr) const { return plx_lang().fraza(nr); }
  std::string frazaParam(int32_t nr, std::string_view par) const { return plx_lang().frazaParam(nr, par); }
  std::string fraza2Param(int32_t nr, std::string_view p1, std::string_view p2) const {
    return plx_lang().fraza2Param(nr, p1, p2);
  }
  std::string fraza3Param(int32_t nr, std::string_view p1, std::string_view p2, std::string_view p3) const {
    return plx_lang().fraza3Param(nr, p1, p2, p3);
  }
  std::string frazaL(std::string_view s) const { return plx_lang().FrazaL(s); }
  std::string text(int32_t nr) const { return plx_lang().text(nr); }
  void AfterLoad() const { plx_lang().AfterLoad(); }
  // First character (a whole UTF-8 character) of phrase nr of the active row;
  // no number label.
  std::string frazaFCH(int32_t nr) const;
};
