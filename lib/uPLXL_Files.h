// Folders, files and the one-value INI access of the utility unit.
#pragma once

#include "lib/PlxIniFile.h"
#include "lib/uPLXL_Dates.h"

#include <cstdint>
#include <string>
#include <string_view>

// The folder of the running executable, ending with "/".
std::string AppFolder();
// AppFolder() + name + "/".
std::string AppSubFolder(std::string_view name);

// Raised when a one-value INI write cannot replace the file:
// "Unable to write to <path>".
using EIniWriteError = EIniFileException;

class Tmyfile {
 public:
  // The temporary-files folder ($TMPDIR, else /tmp), ending with "/".
  std::string f_FolderTemp() const;
  // Shell folders by their numbers: the documents and pictures (the XDG user
  // folders), the user's application data ($XDG_CONFIG_HOME, else ~/.config)
  // and the all-users application data ($XDG_DATA_HOME, else
  // ~/.local/share); ending with "/", empty for other numbers or when there
  // is no home folder.
  enum Folder : int { kDocumentsFolder = 5, kConfigFolder = 26, kDataFolder = 35, kPicturesFolder = 39 };
  std::string GetSpecialFolderPath(int FolderIndex) const;
  std::string f_MojeDokumenty() const { return GetSpecialFolderPath(kDocumentsFolder); }
  std::string f_DaneAplikacji() const { return GetSpecialFolderPath(kDataFolder); }
  // PathName with "/" appended unless empty or already ending with "/" or "\\".
  std::string ForceBackslash(std::string_view PathName) const;
  // Creates dir and all missing parents; false when it cannot.
  bool MakeDir(const std::string& dir) const;

  // Letters A-Z, a-z, digits, ".", "_" and "~" kept, any other character
  // (a whole UTF-8 sequence) becomes "_"; "-" for an empty result; "_" in
  // front of a leading "."; at most 255 bytes.
  std::string MakeValidFileName(std::string_view Str) const;
  // The folder part of path (up to its last "/") + newfile.
  std::string WymienPlikWSciezce(std::string_view path, std::string_view newfile) const;
  // x in the picture "#,###,##0".
  std::string BajtyToStr(int64_t x) const;
  // Size in bytes; 0 when it is not a readable file.
  int64_t RozmiarPliku(const std::string& path) const;
  // Sum of the file sizes in dir, subfolders (not beginning with ".")
  // included when subdir; 32-bit sum, wrapping.
  int32_t RozmiarKatalogu(const std::string& dir, bool subdir) const;
  // Deletes the files directly in StartDir and its empty subfolders; entries
  // beginning with "." stay; errors are ignored; pending window messages are
  // processed after each file.
  void KasujzKatalogu(const std::string& StartDir) const;
  // Sets the modification time (local time); true on success.
  bool SetFileDate(const std::string& FileName, TDateTime FileDate) const;

  // One value of an INI file: read (a missing file, section or key gives the
  // default) or written at once (EIniWriteError when the file cannot be
  // replaced). Same file rules as platform/PlxIniFile.
  bool IniReadBool(const std::string& FileName, std::string_view Section, std::string_view Line) const;
  int32_t IniReadInteger(const std::string& FileName, std::string_view Section, std::string_view Line,
                         int32_t wd) const;
  std::string IniReadString(const std::string& FileName, std::string_view Section, std::string_view Line) const;
  void IniWriteBool(const std::string& FileName, std::string_view Section, std::string_view Line, bool Value) const;
  void IniWriteInteger(const std::string& FileName, std::string_view Section, std::string_view Line,
                       int32_t Value) const;
  void IniWriteString(const std::string& FileName, std::string_view Section, std::string_view Line,
                      std::string_view Value) const;
};
