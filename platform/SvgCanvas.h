// The canvas interface on an SVG generator: the same painting as on a
// QImage, written as a vector picture of the given pixel size.
#pragma once

#include <QSvgGenerator>

#include "platform/QtCanvas.h"

namespace detail {
struct SvgGeneratorHolder {
  QSvgGenerator generator;
};
}  // namespace detail

class TSvgCanvas : private detail::SvgGeneratorHolder, public TQPainterCanvas {
 public:
  // Writes to device (opened for writing, kept open by the caller) a picture
  // of width x height pixels at 96 dpi.
  TSvgCanvas(QIODevice* device, int width, int height, const QString& title = {});

 private:
  static QSvgGenerator* Prepare(QSvgGenerator& g, QIODevice* device, int width, int height, const QString& title);
};
