// Utility unit of the framework: number pictures, duration and percentage
// texts, string helpers and the process-wide format settings.
// Standard library only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Process-wide format settings of our own. The engine formats numbers only
// through these, never through the C or C++ global locale.
struct TFormatSettings {
  char DecimalSeparator = '.';
  std::string ThousandSeparator = ",";
  char DateSeparator = '-';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "yyyy-mm-dd";
  std::string ShortTimeFormat = "hh:nn:ss";
};
TFormatSettings& FormatSettings();

// Number picture formatting ("0", "#", ".", ",", literals, quoted text,
// up to three ";" sections). Halves round away from zero.
std::string FormatFloat(std::string_view picture, long double value);

// The folder of the running executable, ending with "/".
std::string AppFolder();
// AppFolder() + name + "/".
std::string AppSubFolder(std::string_view name);
// b when flag is true, else a.
int32_t IffInt(bool flag, int32_t a, int32_t b);

class TMyMath {
 public:
  // Share of czesc in calosc in percent; 0 for a zero whole or part. Not clamped.
  float procent(int64_t calosc, int64_t czesc) const;
  float procent(float calosc, float czesc) const;
  // prc percent of calosc; 0 when either is 0.
  float procentF(float calosc, float prc) const;
};

class TmyStr {
 public:
  // aValue in the picture aFormat, leading blanks removed.
  std::string MyFormatFloat(std::string_view aFormat, double aValue) const;
  // Every occurrence of old replaced by new, letter case ignored in the search.
  std::string MyStringReplace(std::string_view str, std::string_view oldPattern,
                              std::string_view newPattern) const;
  // The part of S after the first SubStr; empty when SubStr does not occur.
  std::string StrAfter(std::string_view SubStr, std::string_view S) const;
  // The part of S before the first SubStr; S whole when it does not occur.
  std::string StrBefore(std::string_view SubStr, std::string_view S) const;
  std::string BezSpacji(std::string_view InputString) const;
  std::string BezSpacjiZLewej(std::string_view InputString) const;
  std::string BezSpacjiZPrawej(std::string_view InputString) const;
};

class Tmytime {
 public:
  std::string SecToGMS(int32_t s) const;
  std::string SecTcDGM(int32_t s) const;
  std::string SecTcDGM2(int32_t s) const;
  std::string SecToMS(int32_t s) const;
  std::string SecToMS2(int32_t s) const;
  std::string SecToH(int32_t s) const;
  std::string LhToLhStr(int32_t sec) const;
  float LhToLh(int32_t sec) const;
};

class Tmyfile {
 public:
  // The temporary-files folder ($TMPDIR, else /tmp), ending with "/".
  std::string f_FolderTemp() const;
  // Shell folders: 5 documents (XDG documents folder), 26 the user's
  // application data ($XDG_CONFIG_HOME, else ~/.config), 35 the all-users
  // application data ($XDG_DATA_HOME, else ~/.local/share); ending with "/",
  // empty for other numbers or when there is no home folder.
  std::string GetSpecialFolderPath(int FolderIndex) const;
  std::string f_MojeDokumenty() const { return GetSpecialFolderPath(5); }
  std::string f_DaneAplikacji() const { return GetSpecialFolderPath(35); }
  // PathName with "/" appended unless empty or already ending with "/" or "\\".
  std::string ForceBackslash(std::string_view PathName) const;
  // Creates dir and all missing parents; false when it cannot.
  bool MakeDir(const std::string& dir) const;
};

using TColor32 = uint32_t;  // $00BBGGRR

class TmyGraph {
 public:
  // Each channel v becomes v - round(v * Percent / 100), halves away from zero.
  TColor32 Darker(TColor32 Color, uint8_t Percent) const;
  // Each channel v becomes v + round((255 - v) * Percent / 100).
  TColor32 Lighter(TColor32 Color, uint8_t Percent) const;
};

// Shared instances for the whole run. The classes hold no state, so the
// instances are constant-initialised and usable from any initialiser.
inline TmyStr mystr;
inline Tmytime mytime;
inline TMyMath mymath;
inline Tmyfile myfile;
inline TmyGraph mygraph;

// Narrows a 64-bit duration to the low 32 bits, two's complement.
inline int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// 32-bit signed product that wraps like the original's Integer arithmetic.
inline int32_t MulWrap32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t AddWrap32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t SubWrap32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Nearest integer, ties to even (the default rounding mode).
double RoundHalfEven(double v);
