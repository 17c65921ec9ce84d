// Numbers as people paste and export them: blanks and line ends around the
// number, and digits grouped by threes with a space, a no-break space
// (U+00A0) or a narrow no-break space (U+202F) between the groups, as a
// spreadsheet or this program itself writes them ("11 469", "1 440,5").
#pragma once

#include <string>
#include <string_view>

// The text without the blanks and line ends around it and, when its digits
// before the decimal separator are grouped by threes as above, without the
// separators between the groups ("  1 440\r\n" gives "1440"). Any other
// blank inside the text stays ("1 44" gives "1 44"), for the caller's parser
// to refuse. UTF-8.
std::string UngroupedNumber(std::string_view text);
