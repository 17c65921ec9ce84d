// The installed program's manual page and its shell completions, made from the
// command table (CliCommands) when the program is built: a command or option
// added to the table is documented and completed without another edit.
#pragma once

#include <string>

// The manual page oeecalc(1) in troff (man macros), in Polish like the
// program: the synopsis of "oeecalc --help", every command with its help and
// options, the inputs, the files, the environment and the exit status.
// Characters beyond ASCII are written as troff escapes, so that the page reads
// the same whatever encoding man assumes.
std::string ManualPage();

// The bash completion script of oeecalc: the commands, each command's options,
// the values of A|B and of every option with a list of values, the command's
// argument, and file names for paths (only those with the endings a path
// option takes).
std::string BashCompletion();

// The same completion for zsh (a #compdef function) and for fish (complete
// lines, with the commands' summaries and the options' help as descriptions
// in the language in use).
std::string ZshCompletion();
std::string FishCompletion();
