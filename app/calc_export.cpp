#include "app/calc_export.h"

#include <QSaveFile>
#include <cctype>

#include "app/calc_pictures.h"
#include "platform/QtCanvas.h"
#include "platform/SvgCanvas.h"

namespace {

QSize PictureSize(PictureKind k) {
  return k == PictureKind::Main ? QSize(kMainPictureWidth, kMainPictureHeight)
                                : QSize(kSetsPictureWidth, kSetsPictureHeight);
}

void Paint(TCanvas& cv, const Tcalc_model& m, PictureKind k) {
  if (k == PictureKind::Main)
    DrawResult(cv, m.oee);
  else
    DrawSets(cv, m.oeek1, m.oeek2, m.actb);
}

bool EndsWithSvg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext == ".svg";
}

std::string CannotWrite(const std::string& path, const QString& reason) {
  std::string s = "Nie można zapisać pliku \"" + path + "\"";
  if (!reason.isEmpty()) s += ": " + reason.toStdString();
  return s;
}

}  // namespace

QImage RenderPicture(const Tcalc_model& m, PictureKind k) {
  QImage img(PictureSize(k), QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    TQtCanvas cv(img);
    Paint(cv, m, k);
  }
  return img;
}

bool ExportPicture(const Tcalc_model& m, PictureKind k, const std::string& path, std::string& error) {
  error.clear();
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) {
    error = CannotWrite(path, file.errorString());
    return false;
  }
  bool ok = true;
  if (EndsWithSvg(path)) {
    const QSize size = PictureSize(k);
    TSvgCanvas cv(&file, size.width(), size.height(), k == PictureKind::Main ? "OEE" : "OEE A/B");
    Paint(cv, m, k);
    ok = cv.End();
  } else {
    ok = RenderPicture(m, k).save(&file, "PNG");
  }
  if (!ok || file.error() != QFileDevice::NoError) {
    error = CannotWrite(path, file.errorString());
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    error = CannotWrite(path, file.errorString());
    return false;
  }
  return true;
}
