#include "lib/fixed_picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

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
  std::memcpy(suffix8_, suffix_.data(), std::min<size_t>(suffix_.size(), 8));
  // the rest is literal text: no placeholder, point, grouping, quote,
  // section or exponent
  if (suffix_.find_first_of("0#.,;'\"eE") != std::string::npos) return;
  fast_ = true;
}

char* FixedPicture::Put(char* p, float v) const {
  static constexpr double kScale[] = {1, 10, 100, 1000, 10000};
  auto general = [&] {
    const std::string text = FormatFloat(picture_, v);
    std::memcpy(p, text.data(), std::min(text.size(), maxLength()));
    return p + std::min(text.size(), maxLength());
  };
  if (!fast_ || !(std::fabs(v) < 1e9f)) return general();
  // exact: the 24 bits of a float times at most 14 bits
  const double scaled = std::fabs(static_cast<double>(v) * kScale[decimals_]);
  auto units = static_cast<uint64_t>(scaled);
  if (scaled - static_cast<double>(units) >= 0.5) ++units;
  if (units == 0) return general();
  // the digits from the right, two at a time: decimals, then the whole part
  // padded with zeros
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // the digits end at end; the copies below read whole blocks from them (16
  // bytes from the first digit, 4 from the point), so the buffer runs on past
  // end by more than the longest of those blocks
  char digits[48];
  char* const end = digits + 24;
  char* d = end;
  for (int k = decimals_; k > 0; k -= 2) {
    d -= 2;
    std::memcpy(d, kPairs + 2 * (units % 100), 2);
    units /= 100;
  }
  if (decimals_ % 2 != 0) {  // one digit too many went to the decimals
    units = units * 10 + static_cast<uint64_t>(*d - '0');
    ++d;
  }
  char* const point = d;
  for (; units >= 10; units /= 100) {
    d -= 2;
    std::memcpy(d, kPairs + 2 * (units % 100), 2);
  }
  if (units != 0) *--d = static_cast<char>('0' + units);
  while (point - d < minInt_) *--d = '0';

  if (v < 0) *p++ = '-';
  const auto whole = static_cast<size_t>(point - d);
  std::memcpy(p, d, 16);  // at most 13 digits; the rest is overwritten
  p += whole;
  if (decimals_ > 0) {
    *p++ = FormatSettings().DecimalSeparator;
    std::memcpy(p, point, 4);
    p += decimals_;
  }
  if (suffix_.size() <= 8) {  // within the room that maxLength keeps
    std::memcpy(p, suffix8_, 8);
    return p + suffix_.size();
  }
  std::memcpy(p, suffix_.data(), suffix_.size());
  return p + suffix_.size();
}

void FixedPicture::Append(std::string& out, float v) const {
  char local[256];
  if (maxLength() <= sizeof local) {
    out.append(local, Put(local, v));
    return;
  }
  const size_t at = out.size();
  out.resize(at + maxLength());
  out.resize(static_cast<size_t>(Put(out.data() + at, v) - out.data()));
}

std::string FixedPicture::Format(float v) const {
  std::string s;
  Append(s, v);
  return s;
}
