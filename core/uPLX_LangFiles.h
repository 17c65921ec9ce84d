// The files of a translation, read from memory: the phrase file (section
// [txt], keys 1..1000) and the help-text file ("###" and a number start a
// section). The phrase store reads the files and hands their text here.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/uPLX_Lang.h"
#include "lib/uPLXL_Strings.h"  // SanitizeUtf8

using TPhraseRow = std::array<std::string, TPLX_LANG::kMaxPhrase + 1>;
using THelpTextRow = std::array<std::string, TPLX_LANG::kMaxText + 1>;

// Fills entries 1..1000 of row from section [txt] of an INI text: the first
// "key=value" of a matching section wins, the key must be the number itself
// ("7", not "07"), anything else is ignored; a number the text leaves out is
// empty. Entry 0 is left empty.
void ParsePhraseFile(std::string_view text, TPhraseRow& row);

// Fills entries 0..99 of row from a help-text file: a line whose first three
// characters are "###" starts the section numbered by characters 4 to 7; the
// lines of a section that do not begin with "#" make its text, each followed
// by CR LF. Entry 100 is left as it is.
void ParseHelpTextFile(std::string_view content, THelpTextRow& row);
