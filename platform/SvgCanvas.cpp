#include "platform/SvgCanvas.h"

#include "platform/QtText.h"

detail::SvgGeneratorHolder::SvgGeneratorHolder(QIODevice* device, int width, int height, const QString& title) {
  generator.setOutputDevice(device);
  generator.setSize(QSize(width, height));
  generator.setViewBox(QRect(0, 0, width, height));
  generator.setResolution(96);
  // the generator writes the title as it is given: its mark-up is escaped here
  if (!title.isEmpty()) generator.setTitle(XmlText(title).toHtmlEscaped());
}

TSvgCanvas::TSvgCanvas(QIODevice* device, int width, int height, const QString& title)
    : detail::SvgGeneratorHolder(device, width, height, title),
      TQPainterCanvas(&generator, QRect(0, 0, width, height)) {}

void TSvgCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  TQPainterCanvas::TextOut(x, y, XmlText(QString::fromStdString(text)).toStdString());
}
