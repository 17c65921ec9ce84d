/*
 * Loads our shared libraries by name on first request and returns symbol addresses from them. One
 * mutex guards a map from library name to its QLibrary, so concurrent first calls load a library
 * once. A failed load leaves an empty or unloaded entry, which the next call tries again.
 */
#include "platform/OnDemandLibrary.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <map>
#include <memory>
#include <mutex>

#include "lib/PlxError.h"
#include "lib/PlxTranslation.h"

namespace {

// The folder of the running program, also without a QCoreApplication (the
// tests and the command line before its application exists).
QString ProgramFolder() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  // Without an application the folder comes from /proc/self/exe, the Linux link to the running
  // executable.
  return QFileInfo(QFileInfo("/proc/self/exe").canonicalFilePath()).absolutePath();
}

}  // namespace

void* OnDemandSymbol(const std::string& library, const char* symbol) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<QLibrary>> loaded;
  const std::lock_guard lock(mutex);
  std::unique_ptr<QLibrary>& lib = loaded[library];
  if (!lib || !lib->isLoaded()) {
    const QString file = "lib" + QString::fromStdString(library) + ".so";
    const QString folder = ProgramFolder();
    QString error;
    // The program's folder is tried first; the first existing file that loads ends the search. A
    // file that fails keeps its error for the message, which stays empty when neither file exists.
    for (const QString& path : {folder + "/" + file, folder + "/" OEE_ON_DEMAND_FROM_PROGRAM "/" + file}) {
      if (!QFileInfo::exists(path)) continue;
      lib = std::make_unique<QLibrary>(path);
      if (lib->load()) break;
      error = lib->errorString();
    }
    if (!lib || !lib->isLoaded())
      throw PlxError(error.isEmpty()
                         ? TrArgs("nie można załadować biblioteki %1: brak pliku", {file.toStdString()})
                         : TrArgs("nie można załadować biblioteki %1: %2", {file.toStdString(), error.toStdString()}));
  }
  void* address = reinterpret_cast<void*>(lib->resolve(symbol));
  if (!address) throw PlxError(TrArgs("biblioteka lib%1.so nie ma funkcji %2", {library, symbol}));
  return address;
}
