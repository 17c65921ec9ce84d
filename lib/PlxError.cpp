/*
 * Composes the texts of user-facing failures: SystemReason turns an errno into a phrase,
 * WithReason appends it, FileFailure picks one template per action, and MessageLine starts a
 * standard-error line.
 */
#include "lib/PlxError.h"

#include <ostream>

#include <cerrno>
#include <cstring>

#include "lib/PlxTranslation.h"

std::string SystemReason(int errnum) {
  switch (errnum) {
    case 0: return {};
    case ENOENT: return Tr("nie ma takiego pliku ani folderu");
    case ENOTDIR: return Tr("część ścieżki nie jest folderem");
    case EACCES:
    case EPERM: return Tr("brak uprawnień");
    case EISDIR: return Tr("to jest folder");
    case ENXIO:
    case ENODEV: return Tr("to nie jest zwykły plik");
    case ENOSPC:
    case EDQUOT: return Tr("brak miejsca na dysku");
    case EROFS: return Tr("system plików tylko do odczytu");
    case EFBIG: return Tr("plik jest za duży");
    case EIO: return Tr("błąd wejścia-wyjścia");
    case ENAMETOOLONG: return Tr("za długa nazwa");
    case ELOOP: return Tr("za dużo dowiązań symbolicznych");
    case EMFILE:
    case ENFILE: return Tr("za dużo otwartych plików");
    case EBUSY:
    case ETXTBSY: return Tr("plik jest zajęty");
    case EPIPE: return Tr("odbiorca zamknął potok");
    // Numbers without a case of their own get the C library's text, returned without passing
    // through Tr.
    default: return std::strerror(errnum);
  }
}

std::string WithReason(std::string message, int errnum) {
  // Example: an open failure on a.ini with EACCES gives "nie można otworzyć pliku "a.ini": brak
  // uprawnień" in Polish, while errnum 0 adds nothing.
  if (errnum != 0) message += ": " + SystemReason(errnum);
  return message;
}

std::string FileFailure(FileAction action, std::string_view path, int errnum) {
  // TrNoop leaves the template untranslated here, and TrArgs below gives it in the chosen language
  // with path in place of %1.
  const char* message = action == FileAction::Open   ? TrNoop("nie można otworzyć pliku \"%1\"")
                        : action == FileAction::Read ? TrNoop("nie można odczytać pliku \"%1\"")
                                                     : TrNoop("nie można zapisać pliku \"%1\"");
  return WithReason(TrArgs(message, {path}), errnum);
}

std::ostream& MessageLine(std::ostream& err, std::string_view command) {
  err << kProgramCommand << ": ";
  if (!command.empty()) err << command << ": ";
  return err;
}
