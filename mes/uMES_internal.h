// Small helpers shared by the engine's units: duration, hour and integer
// texts of 64-bit values and the rounded division of MTTR and MTBF.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "lib/uPLXL.h"

namespace mes_detail {

inline std::string IntText(int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Duration texts of a 64-bit value: the texts take 32-bit seconds, so the value
// is narrowed to its low 32 bits.
inline std::string Dur(int64_t v) { return mytime.SecTcDGM(Low32(v)); }
inline std::string Dur2(int64_t v) { return mytime.SecTcDGM2(Low32(v)); }
inline std::string Hours(int64_t v) { return mytime.LhToLhStr(Low32(v)); }

// a / b to the nearest whole number, ties to even.
inline int64_t RoundDiv(int64_t a, int64_t b) {
  return static_cast<int64_t>(std::nearbyint(static_cast<long double>(a) / static_cast<long double>(b)));
}

}  // namespace mes_detail
