#include "platform/SvgCanvas.h"

#include "platform/OnDemandLibrary.h"
#include "platform/QtText.h"
#include "platform/SvgDevice.h"

namespace {

// The generator from the SVG library; both functions are looked up before
// one is made, so that a generator is never left without its release.
std::unique_ptr<QPaintDevice, detail::SvgGeneratorHolder::Close*> OpenGenerator(QIODevice* device, int width,
                                                                                int height, const QString& title) {
  auto* close = OnDemandFunction<detail::SvgGeneratorHolder::Close>(kSvgLibrary, "SvgDeviceClose");
  auto* open = OnDemandFunction<decltype(SvgDeviceOpen)>(kSvgLibrary, "SvgDeviceOpen");
  // the generator writes the title as it is given: its mark-up is escaped here
  const QString text = XmlText(title).toHtmlEscaped();
  return {open(device, width, height, &text), close};
}

}  // namespace

detail::SvgGeneratorHolder::SvgGeneratorHolder(QIODevice* device, int width, int height, const QString& title)
    : generator(OpenGenerator(device, width, height, title)) {}

SvgCanvas::SvgCanvas(QIODevice* device, int width, int height, const QString& title)
    : detail::SvgGeneratorHolder(device, width, height, title),
      QPainterCanvas(generator.get(), QRect(0, 0, width, height)) {}

void SvgCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  QPainterCanvas::TextOut(x, y, XmlText(QString::fromStdString(text)).toStdString());
}
