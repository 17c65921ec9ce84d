// The SVG generator behind SvgCanvas, in the library liboeecalc-svg.so that
// is loaded when the first SVG is written, so that only an SVG export or copy
// loads Qt's SVG library. The functions are looked up by these names.
#pragma once

class QIODevice;
class QPaintDevice;
class QString;

// An SVG generator writing to device (opened for writing, kept open by the
// caller) a picture of width x height pixels at 96 dpi, with the title when
// it is not empty. Freed by SvgDeviceClose.
extern "C" QPaintDevice* SvgDeviceOpen(QIODevice* device, int width, int height, const QString* title);
extern "C" void SvgDeviceClose(QPaintDevice* generator);

inline constexpr const char* kSvgLibrary = "oeecalc-svg";
