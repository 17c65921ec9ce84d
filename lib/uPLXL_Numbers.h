// Number pictures, the process-wide format settings, percentages and the
// 32-bit integer helpers of the utility unit. The duration texts of Tmytime
// (SecToGMS, SecTcDGM, LhToLhStr, ...) and TmyStr::MyFormatFloat are defined
// in uPLXL_Numbers.cpp beside the number pictures they print with; their
// classes are declared in lib/uPLXL_Dates.h and lib/uPLXL_Strings.h.
#pragma once

#include <cstddef>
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

// Narrows a 64-bit duration to the low 32 bits, two's complement.
inline int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// 32-bit signed product that wraps on overflow: 32-bit integer arithmetic, as
// stored figures expect.
inline int32_t MulWrap32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t AddWrap32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t SubWrap32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The texts of Tmytime::SecToGMS and SecTcDGM written at p, which has room
// for kDurationTextMax bytes; return the end of the text.
constexpr size_t kDurationTextMax = 48;
char* PutSecToGMS(char* p, int32_t s);
char* PutSecTcDGM(char* p, int32_t s);

// Nearest integer, ties to even (the default rounding mode).
double RoundHalfEven(double v);
