// INI files: "[section]" headers and "key=value" lines. Section and key names
// compare without regard to letter case. A write changes one key and keeps
// every other line, comment and order; the file is replaced atomically
// (temporary file in the same folder, then rename), so a failed write never
// leaves a half-written file. Standard library and POSIX only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lib/PlxError.h"

// Raised when a file cannot be written: "Unable to write to <path>", then
// the reason in Polish words ("Unable to write to <path>: brak uprawnień").
class EIniFileException : public PlxError {
 public:
  using PlxError::PlxError;
};

// Number parsing and printing shared by the INI classes.
namespace ini_text {
// Decimal or "0x" hexadecimal 32-bit integer, blanks around allowed.
bool ParseInt32(std::string_view text, int32_t& out);
// Decimal number with "." as separator, exponent allowed, blanks around allowed.
bool ParseDouble(std::string_view text, double& out);
// Shortest general form, up to 15 significant digits, "." as separator.
std::string FloatToStr(double v);
// 1/0, true/false, yes/no (any case); anything else is not a Boolean.
bool ParseBool(std::string_view text, bool& out);
}  // namespace ini_text

// The lines of one INI text, parsed and written in memory. Text() gives back
// the parsed text byte for byte (a UTF-8 byte-order mark, every line end and
// every comment or other line included) with only the lines Set changed or
// added; a new line ends as the first line of the text does.
//
// One parse is linear in the text: runs of blank lines and runs of other
// lines (comments, anything neither a section nor a key) are held as one
// piece each, and Find and SectionExists look names up through an index that
// is built on the first look-up and dropped by Set.
class IniDocument {
 public:
  IniDocument();
  IniDocument(const IniDocument& other);
  IniDocument& operator=(const IniDocument& other);
  IniDocument(IniDocument&&) noexcept;
  IniDocument& operator=(IniDocument&&) noexcept;
  ~IniDocument();

  void Parse(std::string_view text);
  std::string Text() const;

  bool Find(std::string_view section, std::string_view key, std::string& value) const;
  bool SectionExists(std::string_view section) const;
  // Changes the key's line in the first section of that name, or adds the key
  // after the last non-blank line of that section, or adds the section at the
  // end. Line breaks in the section, key or value become blanks.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  std::vector<std::string> Sections() const;
  std::vector<std::string> Keys(std::string_view section) const;

 private:
  enum class Kind : uint8_t { Blank, Other, Section, Key };
  // One section header, one key line, or a run of blank or other lines.
  struct Piece {
    size_t begin = 0, size = 0;  // in text_, or in owned_[owned] when owned >= 0
    int32_t owned = -1;
    Kind kind = Kind::Blank;
    uint32_t nameBegin = 0, nameSize = 0;    // the section or key name, in the piece
    uint32_t valueBegin = 0, valueSize = 0;  // the value of a key
  };
  struct Index;

  std::string_view TextOf(const Piece& p) const;
  std::string_view NameOf(const Piece& p) const;
  std::string_view ValueOf(const Piece& p) const;
  Piece MakeLine(std::string line);  // classifies a line the program wrote
  void EndLastLine(size_t piece);    // gives that piece's last line a line end
  Index& index() const;              // built on the first look-up

  std::string text_;                // the parsed text without its byte-order mark
  std::vector<std::string> owned_;  // lines Set wrote
  std::vector<Piece> pieces_;
  std::string eol_ = "\n";
  bool bom_ = false;
  mutable std::unique_ptr<Index> index_;  // built by the first look-up
};

// Shared typed reads over a document source.
class TCustomIniFile {
 public:
  explicit TCustomIniFile(std::string fileName) : fileName_(std::move(fileName)) {}
  virtual ~TCustomIniFile() = default;

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  double ReadFloat(std::string_view section, std::string_view key, double def) const;
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void WriteFloat(std::string_view section, std::string_view key, double value);

 protected:
  virtual bool Lookup(std::string_view section, std::string_view key, std::string& value) const = 0;
  virtual bool HasSection(std::string_view section) const = 0;
  virtual void Store(std::string_view section, std::string_view key, std::string_view value) = 0;

  std::string fileName_;
};

// An INI file on disk: every read reads the file, every write goes to the
// file at once. A missing or unreadable file reads as empty; a write to a file
// that is there but cannot be read completely (no permission, not a regular
// file, over 16 MB, an I/O error) raises EIniFileException and leaves it as it
// is. Files are read and replaced by the rules of lib/PlxWholeFile.h.
class TIniFile : public TCustomIniFile {
 public:
  using TCustomIniFile::TCustomIniFile;

 protected:
  bool Lookup(std::string_view section, std::string_view key, std::string& value) const override;
  bool HasSection(std::string_view section) const override;
  void Store(std::string_view section, std::string_view key, std::string_view value) override;

 private:
  IniDocument Load() const;
};

// An INI file read once into memory; writes stay in memory until UpdateFile,
// which replaces the file with all of them in one atomic step.
class TMemIniFile : public TCustomIniFile {
 public:
  explicit TMemIniFile(std::string fileName);
  // The file as doc holds it, read already.
  TMemIniFile(std::string fileName, IniDocument doc);
  // Writes the document to its file atomically; raises EIniFileException when
  // the file cannot be written, could not be read completely when this
  // object read it, or would be larger than a read takes (16 MB).
  void UpdateFile() const;
  const IniDocument& Document() const { return doc_; }
  // errno of the read when the file was there but could not be read
  // completely (the document is then empty); 0 otherwise.
  int readError() const { return readError_; }
  // Nothing was there to read.
  bool missing() const { return missing_; }

 protected:
  bool Lookup(std::string_view section, std::string_view key, std::string& value) const override;
  bool HasSection(std::string_view section) const override;
  void Store(std::string_view section, std::string_view key, std::string_view value) override;

 private:
  IniDocument doc_;
  bool complete_ = true;  // the file was read completely, or was not there
  int readError_ = 0;     // errno of a read that was not complete
  bool missing_ = false;
};

// Reads a whole file of at most 16 MB; false when it is missing or cannot be
// read completely (ReadWholeFileChecked).
bool ReadWholeFile(const std::string& path, std::string& out);
// Replaces the file atomically with text (ReplaceWholeFile); raises
// EIniFileException ("Unable to write to <path>") when it was not replaced.
void WriteFileAtomically(const std::string& path, std::string_view text);

// Reads the INI file at path once, lets change write into it and replaces the
// file with the result, holding the file's lock (ReplaceLock) from the read
// to the rename: updates of one file by several processes follow one another,
// and none is lost. Raises EIniFileException ("Unable to write to <path>: …")
// when the lock is not had within IniLockWait() (another program is writing
// the file), when the file is there but cannot be read completely, or when it
// cannot be replaced; the file then stays as it was. Returns the file as
// written.
TMemIniFile UpdateIniFile(const std::string& path, const std::function<void(TMemIniFile&)>& change);

// How long UpdateIniFile waits for another writer of the same file.
std::chrono::milliseconds IniLockWait();
// Test seam: sets that wait; returns the one it replaces.
std::chrono::milliseconds SetIniLockWait(std::chrono::milliseconds wait);
