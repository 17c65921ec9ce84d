// The calculator's start-up, one for the window and the command line: which
// parameter file it uses, which folders it creates, how the framework starts.
//
// The parameter file "sets.ini" lies beside the program when the program's
// folder can be written. Otherwise (an installed program) it lies in the
// calculator's folder of the user's data, $XDG_DATA_HOME/orvexsoft/
// zephan_mes_client_pro/ (default ~/.local/share/...), or beside the program
// again when there is no home folder. A file given explicitly (--sets-file,
// or to the window by a test) is used as it is; the command line reads sets
// only from a named file that is there.
//
// Folders: the window's start creates the framework's folders (its user-data
// folder and "orvex_temporary" in the temporary-files folder) and the folder
// of the default parameter file. A command of the command line creates none;
// only "store" makes the folder of the default parameter file it writes.
#pragma once

#include <string>

enum class CalcStart { Window, CommandLine };

// The default parameter file of a program living in programFolder (ending
// with "/"); decides only, creates nothing.
std::string SetsFileIn(const std::string& programFolder);
// SetsFileIn(AppFolder()).
std::string DefaultSetsFile();
// Makes the folder of DefaultSetsFile() when it is missing; false when it
// cannot be made.
bool MakeDefaultSetsFolder();

// The framework start (phrases, formats, folders) as described above, once
// per process: the first call decides the kind.
void StartFramework(CalcStart how);
