// EAN check digits and Base64 of the utility unit.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "lib/PlxError.h"

// EAN-13 and EAN-8 check digits (GS1).
class TCode_Ean {
 public:
  std::array<int32_t, 13> digits13{};
  std::array<int32_t, 8> digits8{};

  bool EAN13Validator(std::string_view EAN13Number);
  bool EAN8Validator(std::string_view EAN8Number);
  // "2", "0", ID in ten digits, check digit; empty for an ID outside
  // 0..9999999999.
  std::string Ean13Create(int64_t ID);
  // Digits 2..12 of a valid code; -1 for an invalid code or a number of
  // 2147483600 or more.
  int32_t Ean13IDEncode(std::string_view EAN13Number);
};

// Base64 of RFC 4648 (standard alphabet, "=" padding).
class EBase64Error : public PlxError {
 public:
  using PlxError::PlxError;
};
std::string Base64Encode(std::string_view data);
// EBase64Error "Base64: Incorrect string format" for a length that is not a
// multiple of 4 or characters outside the alphabet.
std::string Base64Decode(std::string_view text);
