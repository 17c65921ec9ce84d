// The calculator's start-up, one for the window and the command line: which
// parameter file it uses, which folders it creates, how the framework starts.
//
// The parameter file "sets.ini" of a program installed under a prefix (see
// InstalledIn) lies in the calculator's folder of the user's data,
// $XDG_DATA_HOME/orvexsoft/zephan_mes_client_pro/ (default ~/.local/share/...,
// the account's home when the environment names none): an installed program
// never writes beside itself. A program run where it was built or unpacked
// keeps the file beside itself when its folder can be written, otherwise in
// the same data folder, or beside itself again when there is no home folder.
// A file given explicitly (--sets-file, or to the window by a test) is used
// as it is; the command line reads sets only from a named file that is there.
//
// Folders: the window's start creates the framework's folders (its user-data
// folder and "orvex_temporary" in the temporary-files folder) and the folder
// of the default parameter file. A command of the command line creates none;
// only "store" makes the folder of the default parameter file it writes.
#pragma once

#include <string>

enum class CalcStart { Window, CommandLine };

// Whether a program living in programFolder (ending with "/") is installed
// under a prefix: its folder is "bin" with the installed data folder
// (share/oeecalc/) beside it, or is the system's or the user's folder of
// programs (/usr/bin, /usr/local/bin, ~/.local/bin, …). A build folder or an
// unpacked folder is not.
bool InstalledIn(const std::string& programFolder);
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
