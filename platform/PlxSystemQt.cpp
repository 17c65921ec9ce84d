#include "platform/PlxSystemQt.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

TPlxRect ToRect(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }

QWidget* W(TPlxHandle h) { return static_cast<QWidget*>(h); }

// Primary screen first, then the others.
QList<QScreen*> Screens() {
  QList<QScreen*> list = QGuiApplication::screens();
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary && list.removeOne(primary)) list.prepend(primary);
  return list;
}
}  // namespace

TPlxSystemQt::~TPlxSystemQt() {
  while (waitCursors_ > 0) SetWaitCursor(false);
}

QUrl TPlxSystemQt::UrlForDocument(const std::string& target) {
  const QString t = Q(target);
  const QUrl url(t, QUrl::StrictMode);
  // a scheme of two letters or more ("C:" is not one) followed by "//" or a mail address
  if (url.isValid() && url.scheme().size() > 1 && (t.contains(QLatin1String("://")) || url.scheme() == "mailto"))
    return url;
  return QUrl::fromLocalFile(QFileInfo(t).absoluteFilePath());
}

QUrl TPlxSystemQt::UrlForAddress(const std::string& address) { return QUrl::fromUserInput(Q(address)); }

bool TPlxSystemQt::OpenDocument(const std::string& target) {
  if (target.empty()) return false;
  return QDesktopServices::openUrl(UrlForDocument(target));
}

bool TPlxSystemQt::OpenDocumentEx(const std::string& target, const std::string& params, const std::string& cdir) {
  if (target.empty()) return false;
  const QFileInfo info(Q(target));
  if (info.isFile() && info.isExecutable()) {
    // the program itself, its parameters split as a command line would be, no shell
    return QProcess::startDetached(info.absoluteFilePath(), QProcess::splitCommand(Q(params)), Q(cdir));
  }
  return OpenDocument(target);
}

bool TPlxSystemQt::OpenUrl(const std::string& address) {
  if (address.empty()) return false;
  const QUrl url = UrlForAddress(address);
  return url.isValid() && QDesktopServices::openUrl(url);
}

int TPlxSystemQt::MonitorCount() const { return static_cast<int>(Screens().size()); }

TPlxRect TPlxSystemQt::MonitorRect(int nr) const {
  const QList<QScreen*> s = Screens();
  return nr >= 0 && nr < s.size() ? ToRect(s[nr]->geometry()) : TPlxRect{};
}

TPlxRect TPlxSystemQt::WorkArea(int nr) const {
  const QList<QScreen*> s = Screens();
  return nr >= 0 && nr < s.size() ? ToRect(s[nr]->availableGeometry()) : TPlxRect{};
}

TPlxPoint TPlxSystemQt::CursorPos() const {
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

void TPlxSystemQt::ProcessMessages() { QCoreApplication::processEvents(); }

void TPlxSystemQt::SetWaitCursor(bool on) {
  if (on) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++waitCursors_;
  } else if (waitCursors_ > 0) {
    QGuiApplication::restoreOverrideCursor();
    --waitCursors_;
  }
}

TPlxRect TPlxSystemQt::Bounds(TPlxHandle h) const {
  QWidget* w = W(h);
  if (!w) return {};
  return ToRect(w->isWindow() ? w->frameGeometry() : w->geometry());
}

void TPlxSystemQt::SetBounds(TPlxHandle h, const TPlxRect& r) {
  QWidget* w = W(h);
  if (!w) return;
  if (w->isWindow()) {
    // r is the frame; the widget's own size leaves room for it
    const QSize extra = w->frameGeometry().size() - w->size();
    w->move(r.Left, r.Top);
    w->resize(std::max(r.Width - extra.width(), 0), std::max(r.Height - extra.height(), 0));
  } else {
    w->setGeometry(r.Left, r.Top, r.Width, r.Height);
  }
}

TPlxRect TPlxSystemQt::ClientRect(TPlxHandle h) const {
  QWidget* w = W(h);
  if (!w) return {};
  const QRect c = w->contentsRect();
  return {0, 0, c.width(), c.height()};
}

void TPlxSystemQt::PopupAt(TPlxHandle menu, TPlxPoint at) {
  if (auto* m = qobject_cast<QMenu*>(W(menu))) m->popup(QPoint(at.X, at.Y));
}

void InstallQtSystemServices() {
  static TPlxSystemQt services;
  SetSystemServices(&services);
}

void PlaceCentred(QWidget* w) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize frame = w->frameGeometry().size();
  // Centred; a window larger than the work area starts at its left or top
  // edge, so that its caption and its top left stay reachable.
  const int x = area.x() + std::max(0, (area.width() - frame.width()) / 2);
  const int y = area.y() + std::max(0, (area.height() - frame.height()) / 2);
  w->move(x, y);
}
