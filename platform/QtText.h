// The program's texts (lib/PlxTranslation.h) as QString, for the widgets.
#pragma once

#include <QString>
#include <initializer_list>
#include <string_view>

#include "lib/PlxTranslation.h"

// text with every character that an XML document cannot hold (control
// characters other than tab and line breaks, U+FFFE, U+FFFF, halves of
// surrogate pairs) replaced by U+FFFD: a text for SVG or a PDF's metadata.
inline QString XmlText(QString text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    bool bad = (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF;
    if (QChar::isHighSurrogate(c)) {
      if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
        ++i;  // a pair: one character, which XML allows
        continue;
      }
      bad = true;
    } else if (QChar::isLowSurrogate(c)) {
      bad = true;
    }
    if (bad) text[i] = QChar(QChar::ReplacementCharacter);
  }
  return text;
}

inline QString QTr(const char* polish) { return QString::fromUtf8(Tr(polish)); }
inline QString QTrArgs(const char* polish, std::initializer_list<std::string_view> args) {
  return QString::fromStdString(TrArgs(polish, args));
}
