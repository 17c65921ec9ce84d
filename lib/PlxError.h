// How a failure travels up: every failure the user must hear of (a file that
// cannot be read or written, a bad command line, a start-up that cannot go on)
// is thrown as a PlxError, or a type derived from it, whose what() is the
// whole message. The message is composed where the failure happens, with the
// functions below, so that it names the file or option and gives the reason in
// words of the chosen language (Polish unless another is chosen: Tr,
// lib/PlxTranslation.h). It is caught at one place per entry: the command line prints
// it and sets the exit status, the window shows it in its stop box.
// Utilities and the engine answer bad data with 0, false or an empty text
// instead, and throw nothing for it.
#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

class PlxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The reason of a system error number in words of the chosen language for
// the common causes (no such file or folder, no permission, a folder, no
// space left, a read-only file system, …); the C library's text for the rare
// rest; empty for 0.
std::string SystemReason(int errnum);

// message, then ": " and the reason of errnum when errnum is not 0.
std::string WithReason(std::string message, int errnum);

enum class FileAction { Open, Read, Write };

// "nie można otworzyć pliku", "nie można odczytać pliku" or "nie można
// zapisać pliku" (in the chosen language), the path in quotes and the reason
// of errnum.
std::string FileFailure(FileAction action, std::string_view path, int errnum);

// The program's command name, as its messages on standard error begin.
inline constexpr std::string_view kProgramCommand = "oeecalc";
// Begins a line of standard error: "oeecalc: ", or "oeecalc: COMMAND: " for
// a command's message.
std::ostream& MessageLine(std::ostream& err, std::string_view command = {});
