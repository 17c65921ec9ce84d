// Qt's own texts (the fields' right-button menu, the file dialog, the
// standard buttons) in Polish, from Qt's translation qtbase_pl.qm.
#pragma once

#include <QString>

// Loads qtbase_pl.qm from folder (Qt's translations folder when empty) and
// installs it into the application; true when it was found and installed.
// A missing or unreadable file installs nothing and Qt's texts stay English.
// A second call replaces the translation installed by the first.
bool InstallQtPolish(const QString& folder = {});

// Removes the translation installed by InstallQtPolish, if any.
void RemoveQtPolish();
