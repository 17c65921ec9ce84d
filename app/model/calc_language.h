// The language the calculator speaks: which languages there are, which one
// the user asks for, and switching to it.
//
// Polish is built in. Another language is a folder "CODE/" (a lower-case
// language code: "en", "de", "pt_br") holding:
//   lang.ini      [lang] use=1, name=its own name for the choice,
//                 lang_file=phrases.ini, text_file=texts.txt, prefix, ver
//   phrases.ini   the framework's and the engine's phrases by number
//   texts.txt     the framework's help texts
//   *.po          the calculator's own texts (gettext catalogues, read as
//                 they are)
// in one of the language folders, searched in this order (the first folder
// that has a language gives it):
//   lang/ beside the executable,
//   $XDG_DATA_HOME/oeecalc/lang/ (default ~/.local/share/oeecalc/lang/),
//   the installed data folder (share/oeecalc/lang/ beside bin/).
//
// Which language (LanguageRequest):
//   the command line's --lang CODE;
//   else the environment variable OEECALC_LANG;
//   else, for the window only, the choice the window remembered
//     ($XDG_CONFIG_HOME/oeecalc/oeecalc.ini, [window] language);
//   else the desktop's language: the first of LANGUAGE, LC_ALL, LC_MESSAGES,
//     LANG that is set and not empty names it; Polish when that is Polish,
//     "C" or "POSIX", or when none is set; the language named when it is
//     there, English otherwise.
// A command line keeps no choice: its language follows only what its caller
// sets, so a script's output does not change with a click in the window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/PlxError.h"

struct Language {
  std::string code;    // "pl", "en", …
  std::string name;    // in its own language: "Polski", "English"
  std::string folder;  // its files, ending with "/"; empty for Polish
};

// A language code that is not available, from --lang or OEECALC_LANG; what()
// names the languages there are.
class LanguageError : public PlxError {
 public:
  using PlxError::PlxError;
};

// Polish first, then the languages of the folders, by code.
const std::vector<Language>& AvailableLanguages();
const Language* FindLanguage(const std::string& code);

// The language asked for by the value of --lang (when given) and the
// environment, as described above; throws LanguageError for a value of
// --lang or OEECALC_LANG that is not available.
enum class LanguageFor { CommandLine, Window };
const Language& LanguageRequest(const std::optional<std::string>& argument, LanguageFor who);

// Switches the framework's phrases and the calculator's texts to lang (nothing
// to do when it is in use already); the texts made before stay as they were
// made. Throws PlxError when the
// language's files cannot be read (the language in use stays).
void UseLanguage(const Language& lang);
// The language in use ("pl" until another is used).
const std::string& LanguageInUse();

// The window's remembered choice; empty when there is none.
std::string RememberedLanguage();
// Remembers code for the window's next start; throws PlxError when the
// configuration file cannot be written.
void RememberLanguage(const std::string& code);

// Where the remembered choice is kept.
std::string LanguageSettingsFile();
