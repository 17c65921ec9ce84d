/*
 * Keeps at most one of Qt's qtbase translations installed, owned by a static pointer. A successful
 * load replaces the one before, and RemoveQtPolish uninstalls and frees it.
 */
#include "platform/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {
std::unique_ptr<QTranslator>& Installed() {
  static std::unique_ptr<QTranslator> t;
  return t;
}

bool Install(const QString& code, const QString& folder) {
  const QString dir = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
  auto t = std::make_unique<QTranslator>();
  if (!t->load("qtbase_" + code, dir)) return false;
  // The old translator is removed only after the new file has loaded, so a missing file leaves the
  // old one in place.
  RemoveQtPolish();
  if (!QCoreApplication::installTranslator(t.get())) return false;
  Installed() = std::move(t);
  return true;
}

}  // namespace

bool InstallQtPolish(const QString& folder) { return Install("pl", folder); }

void InstallQtTexts(const QString& code) {
  if (code == "en" || !Install(code, {})) RemoveQtPolish();
}

void RemoveQtPolish() {
  if (!Installed()) return;
  QCoreApplication::removeTranslator(Installed().get());
  Installed().reset();
}
