// The canvas interface on an SVG generator: the same painting as on a
// QImage, written as a vector picture of the given pixel size. The generator
// comes from liboeecalc-svg.so (platform/SvgDevice.h), loaded on first use.
#pragma once

#include <QString>
#include <memory>

#include "platform/QtCanvas.h"

namespace detail {
// The generator, made before the painter starts on it and freed after the
// painter has ended (which writes the document).
struct SvgGeneratorHolder {
  using Close = void(QPaintDevice*);
  SvgGeneratorHolder(QIODevice* device, int width, int height, const QString& title);
  std::unique_ptr<QPaintDevice, Close*> generator;
};
}  // namespace detail

class SvgCanvas : private detail::SvgGeneratorHolder, public QPainterCanvas {
 public:
  // Writes to device (opened for writing, kept open by the caller) a picture
  // of width x height pixels at 96 dpi. Throws PlxError when the SVG library
  // cannot be loaded.
  SvgCanvas(QIODevice* device, int width, int height, const QString& title = {});
  // The text with what XML cannot hold replaced (XmlText, platform/QtText.h).
  void TextOut(int32_t x, int32_t y, const std::string& text) override;
};
