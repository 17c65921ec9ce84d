/*
 * Paints the calculator's two pictures through one canvas interface. PictureSize gives each kind
 * its fixed device-independent size, and PaintPicture picks DrawResult for Main or DrawSets for
 * Sets. RenderPicture hands it a Qt canvas on an image, while RenderSvg and ExportPicture hand it
 * an SVG canvas. Files are painted into memory first and written by WriteBytes in one
 * ReplaceWholeFile call, so a failed painting or encoding throws PlxError before the target file
 * is touched.
 */
#include "app/reports/calc_export.h"

#include <QBuffer>
#include <cctype>
#include <cerrno>
#include <cmath>

#include "app/reports/calc_pictures.h"
#include "lib/PlxError.h"
#include "lib/PlxWholeFile.h"
#include "lib/uPLXL_Strings.h"
#include "platform/QtCanvas.h"
#include "platform/SvgCanvas.h"

QSize PictureSize(PictureKind k) {
  return k == PictureKind::Main ? QSize(kMainPictureWidth, kMainPictureHeight)
                                : QSize(kSetsPictureWidth, kSetsPictureHeight);
}

void PaintPicture(TCanvas& cv, const Tcalc_model& m, PictureKind k) {
  if (k == PictureKind::Main)
    DrawResult(cv, m.oee);
  else
    DrawSets(cv, m.oeek1, m.oeek2, m.actb);
}

QImage RenderPicture(const Tcalc_model& m, PictureKind k, qreal devicePixelRatio) {
  const QSize size = PictureSize(k);
  // A ratio of zero or below is treated as 1, so the image never gets an empty or negative size.
  const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  // Pixel sizes are rounded up. For example, the Sets width of 248 at ratio 1.5 gives 372, and at
  // 1.3 gives 322.4, which becomes 323.
  QImage img(static_cast<int>(std::ceil(size.width() * dpr)), static_cast<int>(std::ceil(size.height() * dpr)),
             QImage::Format_RGB32);
  img.setDevicePixelRatio(dpr);
  // The image data of a new QImage is uninitialised, so it is filled white before painting.
  img.fill(Qt::white);
  {
    // The canvas lives in its own scope so that it is destroyed before the image is returned.
    TQtCanvas cv(img);
    PaintPicture(cv, m, k);
  }
  return img;
}

namespace {

// Replaces path (bytes as given) with the data atomically; throws PlxError
// naming the file.
void WriteBytes(const std::string& path, const QByteArray& data) {
  // Cleared so that the code handed to FileFailure comes only from this replace; it stays 0 when
  // the replace fails without setting errno.
  errno = 0;
  if (!ReplaceWholeFile(path, std::string_view(data.constData(), static_cast<size_t>(data.size()))))
    throw PlxError(FileFailure(FileAction::Write, path, errno));
}

bool WriteSvg(QIODevice* out, const Tcalc_model& m, PictureKind k) {
  const QSize size = PictureSize(k);
  SvgCanvas cv(out, size.width(), size.height(), k == PictureKind::Main ? "OEE" : "OEE A/B");
  PaintPicture(cv, m, k);
  return cv.End();
}

}  // namespace

QByteArray RenderSvg(const Tcalc_model& m, PictureKind k) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  WriteSvg(&buffer, m, k);
  return buffer.data();
}

void SavePng(const QImage& image, const std::string& path) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  // PNG encoding sets no errno, so the failure is reported with reason 0.
  if (!image.save(&buffer, "PNG")) throw PlxError(FileFailure(FileAction::Write, path, 0));
  WriteBytes(path, data);
}

void ExportPicture(const Tcalc_model& m, PictureKind k, const std::string& path) {
  // painted into memory, then written in one replace: the path is used byte
  // for byte, and a file is replaced only by a complete picture
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  bool ok = true;
  if (EndsWithAscii(path, ".svg")) {
    ok = WriteSvg(&buffer, m, k);
  } else {
    ok = RenderPicture(m, k).save(&buffer, "PNG");
  }
  // Neither format produced a complete picture, so the existing file is left as it was.
  if (!ok) throw PlxError(FileFailure(FileAction::Write, path, 0));
  WriteBytes(path, data);
}
