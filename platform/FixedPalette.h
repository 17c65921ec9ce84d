// The fixed look of the program's own windows. Their design (white and
// pastel faces with black text) must not take a single colour from the
// desktop's scheme, or a dark scheme paints near-white text on them. Every
// colour role a widget paints with is set here, in every colour group;
// children inherit it from their window. Menus and the file dialog are
// windows of their own and keep following the desktop.
#pragma once

#include <QPalette>

class QWidget;

// Qt's built-in light palette of its Fusion style (black text on white
// fields, light grey faces, a blue selection, greyed text when disabled),
// with lime hints in black text and blue links.
QPalette FixedPalette();

// Gives the window w the fixed palette. A colour a widget sets for itself
// afterwards (a field's face, a window's background) still applies.
void UseFixedPalette(QWidget* w);
