// A fast path of FormatFloat for the simplest number pictures: "#"s, then
// "0"s, optionally a point and up to four "0"s, then literal text without
// placeholders ("#00.00%", "0.00%", "##0.00%", "0"). The engine prints most of
// its percentages with such pictures, and a batch of shifts prints millions.
#pragma once

#include <string>
#include <string_view>

class FixedPicture {
 public:
  explicit FixedPicture(std::string_view picture);

  // Appends FormatFloat(picture, v). A float has so few significant digits
  // that FormatFloat's rounding to 15 digits never moves it across a half of
  // the last printed digit, so the text is the exact value rounded half away
  // from zero. Values that print as zero, values of 10^9 and more, NaN and
  // other pictures go through FormatFloat itself.
  void Append(std::string& out, float v) const;
  std::string Format(float v) const;
  // The same text written at p, which has room for maxLength() bytes;
  // returns its end.
  char* Put(char* p, float v) const;
  size_t maxLength() const { return picture_.size() + 128; }

  bool fast() const { return fast_; }

 private:
  std::string picture_;
  std::string suffix_;
  char suffix8_[8] = {};  // its first eight bytes
  int minInt_ = 0;        // integer digits always printed
  int decimals_ = 0;      // decimal digits always printed
  bool fast_ = false;
};
