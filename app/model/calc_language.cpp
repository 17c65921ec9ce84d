/*
 * Finds the languages, picks the one asked for and switches the program's texts to it.
 * AvailableLanguages scans the language folders once per process and caches the list;
 * FindLanguage, the request logic and UseLanguage all search that list. LanguageRequest resolves
 * the --lang argument, then OEECALC_LANG, then for the window the remembered choice, then the
 * desktop variables. UseLanguage reads a language's .po catalogues on first use and keeps them for
 * the rest of the process; g_inUse records the active code. RememberLanguage and
 * RememberedLanguage keep the window's choice in an ini file.
 */
#include "app/model/calc_language.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "core/uPLX_Lang.h"
#include "lib/PlxIniFile.h"
#include "lib/PlxTranslation.h"
#include "lib/uPLXL.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  // Only ASCII letters are changed, whatever the locale.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// A folder name that can be a language code: letters, digits and "_".
bool IsLanguageCode(const std::string& s) {
  // Upper case is rejected, so a folder named "EN" is not a language.
  return !s.empty() && s.size() <= 16 && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::vector<std::string> LanguageFolders() {
  // The order matters: FindLanguages skips a code it has already found, so the first folder
  // holding a language gives it.
  std::vector<std::string> folders{AppFolder() + "lang/"};
  const std::string data = Tmyfile().GetSpecialFolderPath(Tmyfile::kDataFolder);
  // An empty data folder path leaves that folder out.
  if (!data.empty()) folders.push_back(data + "oeecalc/lang/");
  folders.push_back(AppFolder() + OEE_LANG_FROM_PROGRAM "/");
  return folders;
}

std::vector<Language> FindLanguages() {
  // Polish is built in, with an empty folder; a "pl" folder is skipped below.
  std::vector<Language> found{{"pl", "Polski", ""}};
  for (const std::string& folder : LanguageFolders()) {
    std::error_code ec;
    // A missing or unreadable folder sets ec and ends the loop without error; a failure part way
    // through ends only that folder.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string code = it->path().filename().string();
      const std::string dir = it->path().string() + "/";
      // When is_regular_file fails it returns false, so an entry that cannot be checked is
      // skipped.
      if (!IsLanguageCode(code) || code == "pl" || !fs::is_regular_file(dir + "lang.ini", ec)) continue;
      if (std::any_of(found.begin(), found.end(), [&](const Language& l) { return l.code == code; })) continue;
      // The name falls back to the code when lang.ini has none or it sanitizes to empty.
      const std::string name = SanitizeUtf8(TMemIniFile(dir + "lang.ini").ReadString("lang", "name", code));
      found.push_back({code, name.empty() ? code : name, dir});
    }
  }
  // Sorting from the second entry keeps Polish first.
  std::sort(found.begin() + 1, found.end(), [](const Language& a, const Language& b) { return a.code < b.code; });
  return found;
}

std::string AvailableCodes() {
  std::string s;
  for (const Language& l : AvailableLanguages()) s += (s.empty() ? "" : ", ") + l.code;
  return s;
}

std::string Environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The language the desktop names, as described in the header.
const Language& DesktopLanguage() {
  std::string named;
  // The first variable that is set and not empty wins: an empty LC_ALL passes over to LC_MESSAGES.
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    named = Environment(var);
    if (!named.empty()) break;
  }
  // For example "de_DE.UTF-8@euro" becomes "de_DE", then full "de_de" and base "de".
  named = named.substr(0, named.find(':'));            // LANGUAGE lists several
  named = named.substr(0, named.find_first_of(".@"));  // encoding and variant
  const Language& polish = AvailableLanguages().front();
  if (named.empty() || named == "C" || named == "POSIX") return polish;
  const std::string full = Lower(named);
  const std::string base = full.substr(0, full.find('_'));
  if (base == "pl") return polish;
  // The full code is tried first, then its base, then English; with no English folder the result
  // is Polish.
  for (const std::string& code : {full, base, std::string("en")})
    if (const Language* l = FindLanguage(code)) return *l;
  return polish;
}

// The language of the environment alone, or the error of OEECALC_LANG.
const Language* EnvironmentLanguage(LanguageFor who, std::string& error) {
  const std::string asked = Environment("OEECALC_LANG");
  // An unknown OEECALC_LANG is an error, not a fall-through to the remembered or desktop language.
  if (!asked.empty()) {
    if (const Language* l = FindLanguage(Lower(asked))) return l;
    error = TrArgs("OEECALC_LANG: nieznany język: %1 (dostępne: %2)", {SanitizeUtf8(asked), AvailableCodes()});
    return nullptr;
  }
  if (who == LanguageFor::Window)
    if (const Language* l = FindLanguage(RememberedLanguage())) return l;
  return &DesktopLanguage();
}

// Starts as "pl", the built-in language, which is active without reading any file.
std::string g_inUse = "pl";

}  // namespace

const std::vector<Language>& AvailableLanguages() {
  // Built once on first call: folders added later are not seen, and pointers into the list stay
  // valid for the process.
  static const std::vector<Language> languages = FindLanguages();
  return languages;
}

const Language* FindLanguage(const std::string& code) {
  for (const Language& l : AvailableLanguages())
    if (l.code == code) return &l;
  return nullptr;
}

const Language& LanguageRequest(const std::optional<std::string>& argument, LanguageFor who) {
  std::string error;
  const Language* fromEnvironment = EnvironmentLanguage(who, error);
  if (argument) {
    // The argument is lowered, so "EN" finds "en"; an available argument wins even when
    // OEECALC_LANG is invalid.
    if (const Language* l = FindLanguage(Lower(*argument))) return *l;
    // the refusal is said in the language the environment asks for
    if (fromEnvironment) {
      // A failure to switch is ignored, so the refusal is then said in the language already in
      // use.
      try {
        UseLanguage(*fromEnvironment);
      } catch (const PlxError&) {
      }
    }
    throw LanguageError(TrArgs("nieznany język: %1 (dostępne: %2)", {SanitizeUtf8(*argument), AvailableCodes()}));
  }
  // Reached only with no argument and an unknown OEECALC_LANG.
  if (!fromEnvironment) throw LanguageError(error);
  return *fromEnvironment;
}

void UseLanguage(const Language& lang) {
  // This also means switching back to a language never rescans its folder.
  if (lang.code == g_inUse) return;  // nothing to read again
  // every catalogue read is kept: a text handed out earlier may point into it
  static std::map<std::string, std::unique_ptr<TextCatalogue>> catalogues;
  const TextCatalogue* catalogue = nullptr;
  if (!lang.folder.empty()) {
    // operator[] inserts an empty entry; if reading throws it stays empty, so the next call tries
    // again, and g_inUse is unchanged.
    auto& kept = catalogues[lang.code];
    if (!kept) {
      auto read = std::make_unique<TextCatalogue>();
      std::vector<fs::path> files;
      std::error_code ec;
      for (fs::directory_iterator it(lang.folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".po") files.push_back(it->path());
      // Sorted so the catalogues are added in name order, independent of the directory's listing
      // order.
      std::sort(files.begin(), files.end());
      for (const fs::path& f : files) {
        std::string text;
        if (!ReadWholeFile(f.string(), text)) throw PlxError(FileFailure(FileAction::Read, f.string(), errno));
        read->AddPo(text);
      }
      kept = std::move(read);
    }
    // Polish, with no folder, leaves the catalogue null.
    catalogue = kept.get();
  }
  // Everything is read before anything is switched, so a read failure above leaves the language in
  // use as it was.
  plx_lang().SelectTranslation(lang.folder);
  SetActiveCatalogue(catalogue);
  g_inUse = lang.code;
}

const std::string& LanguageInUse() { return g_inUse; }

std::string LanguageSettingsFile() {
  const std::string config = Tmyfile().GetSpecialFolderPath(Tmyfile::kConfigFolder);
  // An empty config path yields an empty name, which the callers take as no place to keep the
  // choice.
  return config.empty() ? std::string() : config + "oeecalc/oeecalc.ini";
}

std::string RememberedLanguage() {
  const std::string file = LanguageSettingsFile();
  if (file.empty()) return {};
  // Lowered so a hand-edited "EN" still matches a code.
  return Lower(TMemIniFile(file).ReadString("window", "language", ""));
}

void RememberLanguage(const std::string& code) {
  const std::string file = LanguageSettingsFile();
  if (file.empty()) throw PlxError(Tr("nie można zapamiętać języka: brak folderu domowego"));
  // The folder keeps its trailing "/", which the loop below relies on.
  const std::string folder = file.substr(0, file.rfind('/') + 1);
  // each folder made in turn: the reason is the one of the folder that could
  // not be made (a look at it afterwards would say only that it is not there)
  int why = ENOTDIR;
  // Starting at 1 skips the root's slash: "/home/u/.config/oeecalc/" makes "/home", "/home/u",
  // "/home/u/.config", then "/home/u/.config/oeecalc". why keeps the last failure; ENOTDIR stands
  // when every mkdir succeeded or found an existing entry that is not a directory.
  for (size_t end = folder.find('/', 1); end != std::string::npos; end = folder.find('/', end + 1))
    if (mkdir(folder.substr(0, end).c_str(), 0777) != 0 && errno != EEXIST) why = errno;
  std::error_code there;
  if (!std::filesystem::is_directory(folder, there)) throw PlxError(FileFailure(FileAction::Write, folder, why));
  TMemIniFile ini(file);
  ini.WriteString("window", "language", code);
  ini.UpdateFile();
}
