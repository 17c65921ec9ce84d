#include "lib/PlxError.h"

#include <cerrno>
#include <cstring>

std::string SystemReason(int errnum) {
  switch (errnum) {
    case 0: return {};
    case ENOENT: return "nie ma takiego pliku ani folderu";
    case ENOTDIR: return "część ścieżki nie jest folderem";
    case EACCES:
    case EPERM: return "brak uprawnień";
    case EISDIR: return "to jest folder";
    case ENXIO:
    case ENODEV: return "to nie jest zwykły plik";
    case ENOSPC:
    case EDQUOT: return "brak miejsca na dysku";
    case EROFS: return "system plików tylko do odczytu";
    case EFBIG: return "plik jest za duży";
    case EIO: return "błąd wejścia-wyjścia";
    case ENAMETOOLONG: return "za długa nazwa";
    case ELOOP: return "za dużo dowiązań symbolicznych";
    case EMFILE:
    case ENFILE: return "za dużo otwartych plików";
    case EBUSY:
    case ETXTBSY: return "plik jest zajęty";
    case EPIPE: return "odbiorca zamknął potok";
    default: return std::strerror(errnum);
  }
}

std::string WithReason(std::string message, int errnum) {
  if (errnum != 0) message += ": " + SystemReason(errnum);
  return message;
}

std::string FileFailure(FileAction action, std::string_view path, int errnum) {
  const char* verb = action == FileAction::Open ? "otworzyć" : action == FileAction::Read ? "odczytać" : "zapisać";
  return WithReason(std::string("nie można ") + verb + " pliku \"" + std::string(path) + "\"", errnum);
}
