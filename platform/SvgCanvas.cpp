#include "platform/SvgCanvas.h"

QSvgGenerator* TSvgCanvas::Prepare(QSvgGenerator& g, QIODevice* device, int width, int height, const QString& title) {
  g.setOutputDevice(device);
  g.setSize(QSize(width, height));
  g.setViewBox(QRect(0, 0, width, height));
  g.setResolution(96);
  if (!title.isEmpty()) g.setTitle(title);
  return &g;
}

TSvgCanvas::TSvgCanvas(QIODevice* device, int width, int height, const QString& title)
    : detail::SvgGeneratorHolder(),
      TQPainterCanvas(Prepare(generator, device, width, height, title), QRect(0, 0, width, height)) {}
