// The program's texts (lib/PlxTranslation.h) as QString, for the widgets.
#pragma once

#include <QString>
#include <initializer_list>
#include <string_view>

#include "lib/PlxTranslation.h"

inline QString QTr(const char* polish) { return QString::fromUtf8(Tr(polish)); }
inline QString QTrArgs(const char* polish, std::initializer_list<std::string_view> args) {
  return QString::fromStdString(TrArgs(polish, args));
}
