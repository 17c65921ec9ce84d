// Qt's own texts (the fields' right-button menu, the file dialog, the
// standard buttons) in the program's language: Polish from Qt's translation
// qtbase_pl.qm, English as Qt has them built in, another language from its
// qtbase_CODE.qm when Qt has one.
#pragma once

#include <QString>

// Loads qtbase_pl.qm from folder (Qt's translations folder when empty) and
// installs it into the application; true when it was found and installed.
// A missing or unreadable file installs nothing and Qt's texts stay English.
// A second call replaces the translation installed by the first.
bool InstallQtPolish(const QString& folder = {});

// Qt's texts in the language of code ("pl", "en", "de", …), from Qt's
// translations folder; English (nothing installed) when Qt has no
// translation for it.
void InstallQtTexts(const QString& code);

// Removes the translation installed by InstallQtPolish or InstallQtTexts, if any.
void RemoveQtPolish();
