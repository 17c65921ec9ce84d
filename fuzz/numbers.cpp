// Number pictures and the duration and percentage texts: the picture, the
// value, the duration and the separators all come from the input.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "lib/uPLXL.h"

namespace {

// Reads "digits" at t[pos..] up to stop; false unless at least `minDigits` digits.
bool ReadField(const std::string& t, size_t& pos, char stop, size_t minDigits, int64_t& v) {
  const size_t end = stop ? t.find(stop, pos) : t.size();
  if (end == std::string::npos || end - pos < minDigits) return false;
  const auto r = std::from_chars(t.data() + pos, t.data() + end, v);
  if (r.ec != std::errc() || r.ptr != t.data() + end) return false;
  pos = end + (stop ? 1 : 0);
  return true;
}

// The seconds a text "HH:MM:SS" stands for (hours two digits or more), or -1.
int64_t SecondsOf(const std::string& t) {
  size_t pos = 0;
  int64_t h, m, s;
  if (!ReadField(t, pos, ':', 2, h) || !ReadField(t, pos, ':', 2, m) || !ReadField(t, pos, 0, 2, s)) return -1;
  if (h < 0 || m < 0 || m > 59 || s < 0 || s > 59) return -1;
  return h * 3600 + m * 60 + s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);

  // the thousands separator comes from the user's locale: also several bytes
  static const char* const kThousands[] = {",", " ", "\xC2\xA0", "\xE2\x80\xAF", "", "'"};
  TFormatSettings& fs = FormatSettings();
  fs.ThousandSeparator = in.PickValueInArray(kThousands);
  fs.DecimalSeparator = in.ConsumeBool() ? '.' : ',';

  // any double, NaN, infinities and subnormals included, and beyond a
  // double's range as an extended value
  const double value = std::bit_cast<double>(in.ConsumeIntegral<uint64_t>());
  long double extended = value;
  if (in.ConsumeBool()) extended = std::ldexp(extended, in.ConsumeIntegralInRange(-16500, 16500));
  const int32_t seconds = in.ConsumeIntegral<int32_t>();
  const auto whole = static_cast<int64_t>(in.ConsumeIntegral<uint64_t>());
  const auto part = static_cast<int64_t>(in.ConsumeIntegral<uint64_t>());
  const std::string picture = in.ConsumeRemainingBytesAsString();

  // one section: a negative value is a minus sign and the magnitude's text,
  // or the same text when the magnitude rounds to zero
  if (picture.find(';') == std::string::npos && std::isfinite(value) && value > 0) {
    const std::string positive = FormatFloat(picture, value);
    const std::string negative = FormatFloat(picture, -value);
    FUZZ_CHECK(negative == "-" + positive || negative == positive);
  }
  (void)FormatFloat(picture, extended);
  (void)FormatFloat(picture, value);
  const std::string trimmed = mystr.MyFormatFloat(picture, value);
  FUZZ_CHECK(trimmed.empty() || trimmed.front() != ' ');

  // the duration texts are exact from 0 on, with every hour written
  const std::string gms = mytime.SecToGMS(seconds);
  if (seconds >= 0) FUZZ_CHECK(SecondsOf(gms) == seconds);
  const std::string dgm = mytime.SecTcDGM(seconds);
  if (seconds <= 0) {
    FUZZ_CHECK(dgm == "00:00:00" && mytime.SecTcDGM2(seconds) == "0");
  } else if (seconds <= 86400) {
    FUZZ_CHECK(dgm == gms);
  } else {
    const std::string prefix = std::to_string(seconds / 86400) + "D ";
    FUZZ_CHECK(dgm.compare(0, prefix.size(), prefix) == 0);
    FUZZ_CHECK(SecondsOf(dgm.substr(prefix.size())) == seconds % 86400);
  }
  (void)mytime.SecToMS(seconds);
  (void)mytime.SecToMS2(seconds);
  (void)mytime.SecToH(seconds);
  (void)mytime.LhToLhStr(seconds);
  (void)mytime.LhToLh(seconds);

  (void)mymath.procent(whole, part);
  (void)mymath.procent(static_cast<float>(value), static_cast<float>(extended));
  (void)mymath.procentF(static_cast<float>(value), static_cast<float>(seconds));
  return 0;
}
