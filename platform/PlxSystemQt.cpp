#include "platform/PlxSystemQt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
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

namespace {

// Room for a window manager's frame and caption before the window is shown,
// when the frame the manager draws is not known yet.
const QSize kFrameAllowance(16, 40);

// Once the fitted window is shown, takes the frame its window manager really
// draws: the window grows or shrinks to the design size within the area
// less that frame (so that an allowance larger than the frame leaves no
// scroll bars), and its frame is moved back into the area. The frame is
// learnt some time after the window is mapped; it is looked at a few times
// then, and the window is fitted again only when it differs from the one
// fitted for, so that a size the user gives the window later stays.
class FrameFitter : public QObject {
 public:
  FrameFitter(QWidget* w, QSize design, QRect firstInView = {})
      : QObject(w), w_(w), design_(design), firstInView_(firstInView) {
    w->installEventFilter(this);
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == w_ && e->type() == QEvent::Show && !shown_) {
      shown_ = true;
      Fit();
      for (int ms : {0, 100, 300, 1000, 3000}) QTimer::singleShot(ms, this, &FrameFitter::Fit);
    }
    return false;
  }

  void Fit() {
    if (!w_->isVisible()) return;
    const QScreen* screen = w_->screen() ? w_->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize frame = w_->frameGeometry().size() - w_->size();
    if (frame == fittedFor_) return;
    fittedFor_ = frame;
    const QRect area = screen->availableGeometry();
    const QSize size = design_.boundedTo(area.size() - frame);
    if (w_->size() != size) w_->resize(size);
    // the frame back inside the area, its top left first
    const QRect f(w_->frameGeometry().topLeft(), size + frame);
    const int x = std::max(area.left(), std::min(f.left(), area.right() + 1 - f.width()));
    const int y = std::max(area.top(), std::min(f.top(), area.bottom() + 1 - f.height()));
    if (QPoint(x, y) != f.topLeft()) w_->move(x, y);
    // once the page's view has its new size
    if (firstInView_.isValid()) QTimer::singleShot(0, this, &FrameFitter::ShowFirst);
  }

  // The part of the page to be seen first with the control that has the
  // focus, where the view holds both; else the control alone.
  void ShowFirst() {
    auto* area = w_->findChild<QScrollArea*>("pageArea");
    if (!area) return;
    QWidget* f = w_->focusWidget();
    const bool focused = f && area->widget()->isAncestorOf(f);
    QRect r = firstInView_;
    if (focused) {
      const QRect control(f->mapTo(area->widget(), QPoint(0, 0)), f->size());
      const QRect both = r.united(control);
      r = both.width() <= area->viewport()->width() && both.height() <= area->viewport()->height() ? both : control;
    }
    area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1, r.height() / 2 + 1);
  }

 private:
  QWidget* w_;
  QSize design_;
  QRect firstInView_;
  QSize fittedFor_ = kFrameAllowance;
  bool shown_ = false;
};

}  // namespace

void KeepWithinScreen(QWidget* w) {
  const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize room = area.size() - kFrameAllowance;
  const QSize wanted = w->size().expandedTo(w->sizeHint());
  if (wanted.width() > room.width() || wanted.height() > room.height()) {
    if (QLayout* l = w->layout()) l->setSizeConstraint(QLayout::SetNoConstraint);
    w->setMinimumSize(QSize(0, 0));
    w->setMaximumSize(room);
    w->resize(wanted.boundedTo(room));
    w->move(area.topLeft());
  }
  // once shown, its frame within the area (a dialog centred on a window
  // partly beyond the screen's edge included)
  new FrameFitter(w, wanted);
}

bool FitIntoScreen(QWidget* w, const QRect& firstInView) {
  const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen || w->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly)) return false;
  const QSize design = w->size();
  const QSize room = screen->availableGeometry().size() - kFrameAllowance;
  if (design.width() <= room.width() && design.height() <= room.height()) return false;

  auto* page = new QWidget;
  page->setObjectName("page");
  page->setFixedSize(design);
  page->setAutoFillBackground(w->autoFillBackground());
  page->setPalette(w->palette());
  page->setFont(w->font());
  // the control that is to have the focus first, and the order Tab goes in,
  // which a new parent would not keep
  const QPointer<QWidget> focused = w->focusWidget();
  std::vector<QPointer<QWidget>> tabOrder;
  for (QWidget* f = w->nextInFocusChain(); f && f != w; f = f->nextInFocusChain())
    if (w->isAncestorOf(f) && (f->focusPolicy() & Qt::TabFocus)) tabOrder.emplace_back(f);
  // the controls in their order of creation, which keeps their stacking
  const QObjectList children = w->children();
  for (QObject* o : children) {
    auto* c = qobject_cast<QWidget*>(o);
    if (!c || c->isWindow()) continue;
    const bool hidden = c->isHidden();
    const QRect at = c->geometry();
    c->setParent(page);
    c->setGeometry(at);
    if (!hidden) c->show();
  }
  auto* area = new QScrollArea;
  area->setObjectName("pageArea");
  area->setFrameShape(QFrame::NoFrame);
  area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  area->setWidget(page);
  area->setFocusPolicy(Qt::NoFocus);
  auto* layout = new QVBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area);
  for (size_t i = 1; i < tabOrder.size(); ++i)
    if (tabOrder[i - 1] && tabOrder[i]) QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
  if (focused) focused->setFocus();
  w->setMinimumSize(QSize(160, 120).boundedTo(design));
  w->setMaximumSize(design);
  w->resize(design.boundedTo(room));
  new FrameFitter(w, design, firstInView);
  QObject::connect(qApp, &QApplication::focusChanged, area, [area, page](QWidget*, QWidget* now) {
    if (!now || !page->isAncestorOf(now)) return;
    // the whole control whose part took the focus (a spin field's edit)
    while (now->parentWidget() != page && now->parentWidget()->focusProxy() == now) now = now->parentWidget();
    // the whole control, not only its text cursor
    const QRect r(now->mapTo(page, QPoint(0, 0)), now->size());
    area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 8, r.height() / 2 + 8);
  });
  return true;
}
