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

// a / b in long double, rounded to the nearest whole number (ties to even);
// a quotient no int64_t holds (a / 0, 0 / 0, INT64_MIN / -1) is INT64_MIN,
// what the processor's conversion gives for it, without the undefined cast.
inline int64_t RoundedQuotient(int64_t a, int64_t b) {
  const long double q = std::nearbyint(static_cast<long double>(a) / static_cast<long double>(b));
  if (!(q >= -0x1p63L && q < 0x1p63L)) return INT64_MIN;
  return static_cast<int64_t>(q);
}

// a / b to the nearest whole number, ties to even, as the 80-bit quotient
// rounded gives it. In whole numbers: the 64-bit operands convert exactly and
// a quotient of |a| < 2^63 lies closer to its nearest half than half a unit
// of its last place, so the rounding of the division never moves it across
// or onto a half; no call of the slow nearbyint of long double.
inline int64_t RoundDiv(int64_t a, int64_t b) {
  if (b == 0 || a == INT64_MIN || b == INT64_MIN) return RoundedQuotient(a, b);
  int64_t q = a / b;
  const int64_t r = a % b;
  const uint64_t twice = 2 * static_cast<uint64_t>(r < 0 ? -r : r);
  const auto whole = static_cast<uint64_t>(b < 0 ? -b : b);
  if (twice > whole || (twice == whole && (q & 1) != 0)) q += (a < 0) != (b < 0) ? -1 : 1;
  return q;
}

}  // namespace mes_detail
