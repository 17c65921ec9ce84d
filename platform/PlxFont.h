// The typefaces of the program's windows at a size in pixels, so that text
// measures as on a 96 dpi screen whatever the screen says. "Arial" resolves
// to Liberation Sans through fontconfig.
#pragma once

#include <QFont>

inline QFont PixelFont(const char* family, int pixels, bool bold = false) {
  QFont f(family);
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

inline QFont Arial(int pixels, bool bold = false) { return PixelFont("Arial", pixels, bold); }
inline QFont Tahoma(int pixels, bool bold = false) { return PixelFont("Tahoma", pixels, bold); }
