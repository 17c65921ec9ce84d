/*
 * Draws the calculator's two pictures, the result (Main) and the A/B comparison (Sets), into a
 * raster image, an SVG byte array or a file. One Paint routine serves every target, so the raster
 * canvas and the SVG canvas get the same drawing calls at the same logical size from PictureSize.
 * ExportPicture picks the format by the path's ending and writes through QSaveFile, so the target
 * file is replaced only when the whole picture was written.
 */
#include "app/calc_export.h"

#include <QBuffer>
#include <QSaveFile>
#include <cctype>
#include <cmath>

#include "app/calc_pictures.h"
#include "platform/QtCanvas.h"
#include "platform/SvgCanvas.h"

namespace {

QSize PictureSize(PictureKind k) {
  return k == PictureKind::Main ? QSize(kMainPictureWidth, kMainPictureHeight)
                                : QSize(kSetsPictureWidth, kSetsPictureHeight);
}

// Main draws only m.oee; Sets draws the two stored-set objects oeek1 and oeek2 and passes actb on
// as it is.
void Paint(TCanvas& cv, const Tcalc_model& m, PictureKind k) {
  if (k == PictureKind::Main)
    DrawResult(cv, m.oee);
  else
    DrawSets(cv, m.oeek1, m.oeek2, m.actb);
}

// Compares the last four bytes without regard to case: "wynik.SVG" and ".svg" count as SVG, while
// a path shorter than four bytes never does.
bool EndsWithSvg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext == ".svg";
}

// reason is the device's error text; when Qt gives none, the message ends at the quoted path.
std::string CannotWrite(const std::string& path, const QString& reason) {
  std::string s = "Nie można zapisać pliku \"" + path + "\"";
  if (!reason.isEmpty()) s += ": " + reason.toStdString();
  return s;
}

}  // namespace

QImage RenderPicture(const Tcalc_model& m, PictureKind k, qreal devicePixelRatio) {
  const QSize size = PictureSize(k);
  // A ratio of zero or below falls back to 1. The pixel size is the logical size times the ratio,
  // rounded up: a logical width of 301 at 1.5 gives ceil(451.5) = 452 pixels.
  const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  QImage img(static_cast<int>(std::ceil(size.width() * dpr)), static_cast<int>(std::ceil(size.height() * dpr)),
             QImage::Format_RGB32);
  img.setDevicePixelRatio(dpr);
  // Format_RGB32 has no alpha, so the background is filled white before painting.
  img.fill(Qt::white);
  {
    TQtCanvas cv(img);
    Paint(cv, m, k);
  }
  return img;
}

namespace {

bool WriteSvg(QIODevice* out, const Tcalc_model& m, PictureKind k) {
  const QSize size = PictureSize(k);
  TSvgCanvas cv(out, size.width(), size.height(), k == PictureKind::Main ? "OEE" : "OEE A/B");
  Paint(cv, m, k);
  return cv.End();
}

}  // namespace

QByteArray RenderSvg(const Tcalc_model& m, PictureKind k) {
  // The SVG is written into memory and returned as the buffer's bytes.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  WriteSvg(&buffer, m, k);
  return buffer.data();
}

bool ExportPicture(const Tcalc_model& m, PictureKind k, const std::string& path, std::string& error) {
  error.clear();
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) {
    error = CannotWrite(path, file.errorString());
    return false;
  }
  bool ok = true;
  // Any ending other than .svg gets PNG, whatever the name says.
  if (EndsWithSvg(path)) {
    ok = WriteSvg(&file, m, k);
  } else {
    ok = RenderPicture(m, k).save(&file, "PNG");
  }
  // A failed drawing or a device error discards the temporary file, so the file already at path is
  // left as it was.
  if (!ok || file.error() != QFileDevice::NoError) {
    error = CannotWrite(path, file.errorString());
    file.cancelWriting();
    return false;
  }
  // commit can still fail when the temporary file replaces path.
  if (!file.commit()) {
    error = CannotWrite(path, file.errorString());
    return false;
  }
  return true;
}
