// The output rule of every command of the command line: what a command
// prints must reach standard output. A write that fails there (a full disk,
// /dev/full, a closed pipe) makes the command fail.
#pragma once

#include <ostream>
#include <string>

#include "lib/PlxTranslation.h"

// What is said when standard output cannot be written (Tr() where it is said).
inline constexpr const char* kStdoutFailure = TrNoop("nie można zapisać wyniku na standardowe wyjście");

// Flushes out. When a write to it failed, says so on err (naming the command
// when there is one) and returns 1; otherwise returns status.
int FinishOutput(const std::string& command, std::ostream& out, std::ostream& err, int status);
