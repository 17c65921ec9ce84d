// Scoped installers of Qt's process-wide settings a test changes; each puts
// back in its destructor what was there when it was made.
#pragma once

#include <QApplication>
#include <QPalette>
#include <QToolTip>

#include "platform/QtTranslation.h"

// The application's palette.
class PaletteGuard {
 public:
  PaletteGuard() : saved_(QApplication::palette()) {}
  ~PaletteGuard() { QApplication::setPalette(saved_); }
  PaletteGuard(const PaletteGuard&) = delete;
  PaletteGuard& operator=(const PaletteGuard&) = delete;

 private:
  QPalette saved_;
};

// The hints' palette, which the framework start colours.
class HintPaletteGuard {
 public:
  HintPaletteGuard() : saved_(QToolTip::palette()) {}
  ~HintPaletteGuard() { QToolTip::setPalette(saved_); }
  HintPaletteGuard(const HintPaletteGuard&) = delete;
  HintPaletteGuard& operator=(const HintPaletteGuard&) = delete;

 private:
  QPalette saved_;
};

// Qt's own texts in Polish (InstallQtPolish). The tests run without the
// translation, so the guard removes whatever was installed under it.
class QtPolishGuard {
 public:
  QtPolishGuard() = default;
  ~QtPolishGuard() { RemoveQtPolish(); }
  QtPolishGuard(const QtPolishGuard&) = delete;
  QtPolishGuard& operator=(const QtPolishGuard&) = delete;
};
