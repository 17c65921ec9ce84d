/*
 * Computes GS1 check digits for EAN-13 and EAN-8 codes, builds EAN-13 codes from a numeric ID
 * behind the prefix 20 and reads that ID back, and encodes and decodes standard Base64 with '='
 * padding. The validators fill the digits13 or digits8 array of the instance as they parse.
 * Ean13IDEncode reads its ID from digits13 right after validating, so these arrays are per-object
 * scratch state shared by the methods. Base64Decode throws EBase64Error on malformed text instead
 * of returning a partial result.
 */
#include "lib/uPLXL_Codes.h"

#include "lib/uPLXL_internal.h"

using uplxl_internal::Pad;

// ---------------------------------------------------------------------------
// EAN

namespace {
// GS1 check digit of the payload digits: weights 3, 1, 3, ... from the right.
int32_t Gs1CheckDigit(const int32_t* d, size_t n) {
  int32_t sum = 0;
  // Index 0 is the rightmost payload digit, weight 3. For the payload 2,0,0,0,0,0,0,0,0,0,0,1 the
  // final 1 counts 3 and the leading 2 (i = 11) counts 1, so the sum is 5 and the check digit is
  // 5.
  for (size_t i = 0; i < n; ++i) sum += d[n - 1 - i] * (i % 2 == 0 ? 3 : 1);
  // The outer % 10 turns a sum that is already a multiple of 10 into 0 instead of 10. An empty
  // payload also gives 0.
  return (10 - sum % 10) % 10;
}

template <size_t N>
bool ValidateEan(std::string_view code, std::array<int32_t, N>& digits) {
  // A wrong length returns before any digit is written. A bad character stops the loop with the
  // earlier entries of digits already overwritten.
  if (code.size() != N) return false;
  for (size_t i = 0; i < N; ++i) {
    if (code[i] < '0' || code[i] > '9') return false;
    digits[i] = code[i] - '0';
  }
  // Only the first N-1 digits feed the sum, and the result is compared with the last digit as
  // read.
  return Gs1CheckDigit(digits.data(), N - 1) == digits[N - 1];
}
}  // namespace

bool TCode_Ean::EAN13Validator(std::string_view EAN13Number) { return ValidateEan(EAN13Number, digits13); }
bool TCode_Ean::EAN8Validator(std::string_view EAN8Number) { return ValidateEan(EAN8Number, digits8); }

std::string TCode_Ean::Ean13Create(int64_t ID) {
  // The ten-digit field sets the upper bound. Pad adds leading zeros, so ID 1 becomes "0000000001"
  // and the code becomes "2000000000015".
  if (ID < 0 || ID > 9999999999LL) return {};
  std::string code = "20" + Pad(ID, 10);
  // Filling digits13 leaves the array matching the returned code, the same state a successful
  // EAN13Validator leaves.
  for (size_t i = 0; i < 12; ++i) digits13[i] = code[i] - '0';
  digits13[12] = Gs1CheckDigit(digits13.data(), 12);
  code.push_back(static_cast<char>('0' + digits13[12]));
  return code;
}

int32_t TCode_Ean::Ean13IDEncode(std::string_view EAN13Number) {
  if (!EAN13Validator(EAN13Number)) return -1;
  int64_t n = 0;
  // Index 0 (the leading 2) and index 12 (the check digit) are skipped, so the prefix's 0 becomes
  // the top digit of an 11-digit number. "2000000000015" gives 1. The int64 holds all 11 digits
  // before the range test.
  for (size_t i = 1; i < 12; ++i) n = n * 10 + digits13[i];
  return n >= 2147483600 ? -1 : static_cast<int32_t>(n);
}

// ---------------------------------------------------------------------------
// Base64

namespace {
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string Base64Encode(std::string_view data) {
  std::string out;
  // Each started group of three bytes yields four characters, so 4 input bytes reserve 8.
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    // Bytes pass through unsigned char so values above 127 are not sign-extended into the upper
    // bits of the 24-bit group.
    const uint32_t v = (static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << 16) |
                       (static_cast<uint32_t>(static_cast<unsigned char>(data[i + 1])) << 8) |
                       static_cast<unsigned char>(data[i + 2]);
    out.push_back(kBase64Alphabet[(v >> 18) & 63]);
    out.push_back(kBase64Alphabet[(v >> 12) & 63]);
    out.push_back(kBase64Alphabet[(v >> 6) & 63]);
    out.push_back(kBase64Alphabet[v & 63]);
  }
  // One leftover byte gives two characters and "==", two leftover bytes give three characters and
  // "=". For "M" (77) the indices are 19 and 16, giving "TQ==".
  const size_t rest = data.size() - i;
  if (rest > 0) {
    uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << 16;
    if (rest == 2) v |= static_cast<uint32_t>(static_cast<unsigned char>(data[i + 1])) << 8;
    out.push_back(kBase64Alphabet[(v >> 18) & 63]);
    out.push_back(kBase64Alphabet[(v >> 12) & 63]);
    out.push_back(rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  static const char* const kError = "Base64: Incorrect string format";
  // Empty text passes this test and decodes to an empty string.
  if (text.size() % 4 != 0) throw EBase64Error(kError);
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + static_cast<size_t>(k)];
      // '=' is accepted only as the third or fourth character of the last quartet. Anywhere else
      // it reaches Base64Value, which returns -1, and the text is rejected.
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      // Once padding has started, any later non-'=' character throws, so "AB=C" fails while "AB=="
      // decodes to one byte.
      if (pad > 0) throw EBase64Error(kError);  // data after padding
      v[k] = Base64Value(c);
      if (v[k] < 0) throw EBase64Error(kError);
    }
    const uint32_t bits = (static_cast<uint32_t>(v[0]) << 18) | (static_cast<uint32_t>(v[1]) << 12) |
                          (static_cast<uint32_t>(v[2]) << 6) | static_cast<uint32_t>(v[3]);
    // The padding count decides how many of the three packed bytes are real: two '=' keep one
    // byte, one '=' keeps two.
    out.push_back(static_cast<char>((bits >> 16) & 0xFF));
    if (pad < 2) out.push_back(static_cast<char>((bits >> 8) & 0xFF));
    if (pad < 1) out.push_back(static_cast<char>(bits & 0xFF));
  }
  return out;
}
