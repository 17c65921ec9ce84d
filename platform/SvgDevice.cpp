/*
 * Makes and frees Qt's SVG generator under C names, so SvgCanvas can look both up once this
 * library is loaded.
 */
#include "platform/SvgDevice.h"

#include <QSvgGenerator>

extern "C" QPaintDevice* SvgDeviceOpen(QIODevice* device, int width, int height, const QString* title) {
  auto* g = new QSvgGenerator;
  g->setOutputDevice(device);
  g->setSize(QSize(width, height));
  g->setViewBox(QRect(0, 0, width, height));
  g->setResolution(96);
  if (!title->isEmpty()) g->setTitle(*title);
  return g;
}

// Deletes as the generator's own type, the type SvgDeviceOpen made it with.
extern "C" void SvgDeviceClose(QPaintDevice* generator) { delete static_cast<QSvgGenerator*>(generator); }
