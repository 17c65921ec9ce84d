/*
 * Implements IPlxImage over a QImage. Colours arrive as $00BBGGRR and are converted to QRgb on
 * each pixel access. Pixels outside the picture read as 0, and writes to them are dropped.
 * DrawScaled turns any other kind of picture into a QImage pixel by pixel, then paints it smoothly
 * scaled.
 */
#include "platform/PlxImageQt.h"

#include <QPainter>

namespace {
// $00BBGGRR <-> QRgb
QRgb ToQRgb(uint32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// Example: qRgb(0x12, 0x34, 0x56) comes back as 0x563412.
uint32_t FromQRgb(QRgb c) {
  return static_cast<uint32_t>(qRed(c)) | (static_cast<uint32_t>(qGreen(c)) << 8) |
         (static_cast<uint32_t>(qBlue(c)) << 16);
}

// Any picture as a QImage, so that QPainter can scale it.
QImage AsQImage(const IPlxImage& src) {
  if (auto* q = dynamic_cast<const TPlxImageQt*>(&src)) return q->Image();
  QImage img(src.Width(), src.Height(), QImage::Format_RGB32);
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) img.setPixel(x, y, ToQRgb(src.Pixel(x, y)));
  return img;
}
}  // namespace

// A negative size is treated as 0, which gives an empty picture.
TPlxImageQt::TPlxImageQt(int width, int height)
    : image_(std::max(width, 0), std::max(height, 0), QImage::Format_RGB888) {
  image_.fill(Qt::black);
}

bool TPlxImageQt::LoadFromFile(const std::string& path) {
  QImage img;
  // On failure the old picture is dropped too, so Width and Height then read 0.
  if (path.empty() || !img.load(QString::fromStdString(path))) {
    image_ = QImage();
    return false;
  }
  image_ = std::move(img);
  return true;
}

uint32_t TPlxImageQt::Pixel(int x, int y) const {
  if (!image_.valid(x, y)) return 0;
  return FromQRgb(image_.pixel(x, y));
}

void TPlxImageQt::SetPixel(int x, int y, uint32_t color) {
  if (!image_.valid(x, y)) return;
  image_.setPixel(x, y, ToQRgb(color));
}

void TPlxImageQt::ConvertTo24Bit() {
  if (!image_.isNull() && image_.format() != QImage::Format_RGB888)
    image_ = image_.convertToFormat(QImage::Format_RGB888);
}

void TPlxImageQt::Fill(uint32_t color) {
  if (!image_.isNull()) image_.fill(QColor(ToQRgb(color)));
}

void TPlxImageQt::DrawScaled(const IPlxImage& src, const TPlxRect& dest) {
  // Nothing is drawn onto an empty picture, from an empty source, or into a rectangle without
  // area.
  if (image_.isNull() || src.Width() <= 0 || src.Height() <= 0 || dest.Width <= 0 || dest.Height <= 0) return;
  const QImage s = AsQImage(src);
  QPainter p(&image_);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawImage(QRect(dest.Left, dest.Top, dest.Width, dest.Height), s);
}
