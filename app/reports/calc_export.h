// The calculator's pictures as images: painted into a QImage for the window,
// or saved as a PNG file, or as an SVG file when the path ends in ".svg".
#pragma once

#include <QByteArray>
#include <QImage>
#include <string>

#include "app/model/calc_model.h"

enum class PictureKind { Main, Sets };

class TCanvas;
// The size of a picture in pixels (device-independent).
QSize PictureSize(PictureKind k);
// Paints the picture on a canvas of its size: Main from the live case, Sets
// from the two stored sets and the active set.
void PaintPicture(TCanvas& cv, const Tcalc_model& m, PictureKind k);

// The picture painted anew: Main (1229 x 337) from the live case, Sets
// (248 x 220) from the two stored sets and the active set. Format_RGB32.
// With a device pixel ratio above 1 (a high-density screen) the image has
// that many times the pixels and the ratio set, so that its text is sharp
// where it is shown; its device-independent size stays the same.
QImage RenderPicture(const Tcalc_model& m, PictureKind k, qreal devicePixelRatio = 1.0);
// The picture as an SVG document.
QByteArray RenderSvg(const Tcalc_model& m, PictureKind k);

// Saves the picture to path: SVG when the path ends in ".svg" (any letter
// case), else PNG. The path is used byte for byte; the file is replaced in
// one atomic step (lib/PlxWholeFile.h), only by a complete picture.
// Throws PlxError naming the file and the reason when it is not written.
void ExportPicture(const Tcalc_model& m, PictureKind k, const std::string& path);

// An image saved as PNG by the same rules.
void SavePng(const QImage& image, const std::string& path);
