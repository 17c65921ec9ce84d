#include "lib/fixed_picture.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "lib/uPLXL_Numbers.h"

FixedPicture::FixedPicture(std::string_view picture) : picture_(picture) {
  size_t i = 0;
  while (i < picture.size() && picture[i] == '#') ++i;
  const size_t zerosFrom = i;
  while (i < picture.size() && picture[i] == '0') ++i;
  minInt_ = static_cast<int>(i - zerosFrom);
  if (i < picture.size() && picture[i] == '.') {
    const size_t from = ++i;
    while (i < picture.size() && picture[i] == '0') ++i;
    decimals_ = static_cast<int>(i - from);
    if (decimals_ == 0) return;  // a point without forced decimals
  }
  if (i == 0 || decimals_ > 4) return;
  suffix_ = std::string(picture.substr(i));
  // the rest is literal text: no placeholder, point, grouping, quote,
  // section or exponent
  if (suffix_.find_first_of("0#.,;'\"eE") != std::string::npos) return;
  fast_ = true;
}

void FixedPicture::Append(std::string& out, float v) const {
  static constexpr double kScale[] = {1, 10, 100, 1000, 10000};
  static constexpr uint64_t kPow10[] = {1, 10, 100, 1000, 10000};
  if (!fast_ || !(std::fabs(v) < 1e9f)) {
    out += FormatFloat(picture_, v);
    return;
  }
  // exact: 24 bits of a Single times at most 14 bits
  const double scaled = std::fabs(static_cast<double>(v) * kScale[decimals_]);
  auto units = static_cast<uint64_t>(scaled);
  if (scaled - static_cast<double>(units) >= 0.5) ++units;
  if (units == 0) {
    out += FormatFloat(picture_, v);
    return;
  }
  const uint64_t whole = units / kPow10[decimals_];
  const uint64_t fraction = units % kPow10[decimals_];

  char buf[48];
  char* p = buf;
  if (v < 0) *p++ = '-';
  char digits[24];
  const char* end = whole == 0 ? digits : std::to_chars(digits, digits + sizeof digits, whole).ptr;
  for (auto n = static_cast<int>(end - digits); n < minInt_; ++n) *p++ = '0';
  for (const char* d = digits; d < end; ++d) *p++ = *d;
  if (decimals_ > 0) {
    *p++ = FormatSettings().DecimalSeparator;
    for (int k = decimals_ - 1; k >= 0; --k) p[k] = static_cast<char>('0' + fraction / kPow10[decimals_ - 1 - k] % 10);
    p += decimals_;
  }
  out.append(buf, p);
  out += suffix_;
}

std::string FixedPicture::Format(float v) const {
  std::string s;
  Append(s, v);
  return s;
}
