#include "platform/OnDemandLibrary.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <map>
#include <memory>
#include <mutex>

#include "lib/PlxError.h"

namespace {

// The folder of the running program, also without a QCoreApplication (the
// tests and the command line before its application exists).
QString ProgramFolder() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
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
    for (const QString& path : {folder + "/" + file, folder + "/" OEE_ON_DEMAND_FROM_PROGRAM "/" + file}) {
      if (!QFileInfo::exists(path)) continue;
      lib = std::make_unique<QLibrary>(path);
      if (lib->load()) break;
      error = lib->errorString();
    }
    if (!lib || !lib->isLoaded())
      throw PlxError("nie można załadować biblioteki " + file.toStdString() +
                     (error.isEmpty() ? std::string(": brak pliku") : ": " + error.toStdString()));
  }
  void* address = reinterpret_cast<void*>(lib->resolve(symbol));
  if (!address) throw PlxError("biblioteka lib" + library + ".so nie ma funkcji " + symbol);
  return address;
}
