// The phrase store: every user-visible framework text by number (1..1000),
// Polish built-in rows and an optional translation read from the "lang"
// folder beside the executable. Standard library only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

class TMemIniFile;
class TIniFile;

// A form whose texts can carry "^L" phrase numbers, seen through its caption
// and the caption and hint texts of the components it owns. The Qt widgets
// implement it in platform/; the algorithm stays here.
class TPLX_CaptionedForm {
 public:
  virtual ~TPLX_CaptionedForm() = default;
  virtual std::string FormCaption() const = 0;
  virtual void SetFormCaption(const std::string& s) = 0;
  virtual int ComponentCount() const = 0;
  // false when component i has no caption (no hint) text
  virtual bool GetCaption(int i, std::string& s) const = 0;
  virtual void SetCaption(int i, const std::string& s) = 0;
  virtual bool GetHint(int i, std::string& s) const = 0;
  // Sets the hint and, for a windowed control, turns showing hints on.
  virtual void SetHint(int i, const std::string& s) = 0;
};

// A report variable's value (for TPLX_LANG_CORE::var_name).
using TPLX_Variant = std::variant<std::monostate, bool, int64_t, double, std::string>;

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
  // Appends fraza(nr) to out.
  void AppendFraza(std::string& out, int32_t nr) const;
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

  // The language the user chose: folder (ending with "/") holds a
  // translation laid out as the "lang" folder's, its "lang.ini" naming the
  // phrase and help-text files; it is read into row 1, which lookups read
  // from then on. An empty folder goes back to the rows the store was created
  // with. Throws PlxError when a file of the translation cannot be read; the
  // rows are then as they were.
  void SelectTranslation(const std::string& folder);

  // Direct access to the active row without the test label.
  const std::string& Raw(int32_t nr) const;

  // Translation machinery.
  void FormCaptions(TPLX_CaptionedForm& F) const;
  void AfterLoad();
  void LoadHelpTexts();
  void ApplyMemoMenuCaptions();

  // Captions of the shared text-editor popup menu (items 0..12), set by
  // ApplyMemoMenuCaptions; items 4 and 10 keep their own.
  std::array<std::string, 13> memo_menu_captions;

  // Set when the translation cannot be read as "lang.ini" asks (a help-text
  // file that does not exist); the framework's start reports it and stops.
  std::string start_error;
  // Set when AfterLoad could not write the Polish files for translators.
  std::string save_error;

 private:
  void SetupTranslation();
  // Reads the phrase and help-text files "lang.ini" of folder names into
  // row 1; the help texts' failure in start_error.
  void ReadTranslation(const std::string& folder);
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
  void FormCaptions(TPLX_CaptionedForm& F) const { plx_lang().FormCaptions(F); }
  // When varname holds "^L", value becomes that phrase; otherwise unchanged.
  void var_name(std::string_view varname, TPLX_Variant& value) const;
  // First character (a whole UTF-8 character) of phrase nr of the active row;
  // no number label.
  std::string frazaFCH(int32_t nr) const;
};
