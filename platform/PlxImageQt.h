// Pictures of the utility unit's colour helpers on QImage: load a JPEG or
// BMP file, grey it, fit it into a thumbnail.
#pragma once

#include <QImage>
#include <string>

#include "lib/uPLXL.h"

class TPlxImageQt : public IPlxImage {
 public:
  TPlxImageQt() = default;
  explicit TPlxImageQt(QImage image) : image_(std::move(image)) {}
  TPlxImageQt(int width, int height);  // 24-bit, black

  // Reads a picture file (JPEG, BMP and the other formats Qt reads); false
  // and an empty picture when it cannot.
  bool LoadFromFile(const std::string& path);

  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }
  uint32_t Pixel(int x, int y) const override;
  void SetPixel(int x, int y, uint32_t color) override;
  void ConvertTo24Bit() override;
  void Fill(uint32_t color) override;
  // Smooth scaling.
  void DrawScaled(const IPlxImage& src, const TPlxRect& dest) override;

  const QImage& Image() const { return image_; }
  QImage& Image() { return image_; }

 private:
  QImage image_;
};
