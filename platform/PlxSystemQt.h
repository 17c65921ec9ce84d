// The windowing services of the utility unit on Qt: the desktop's default
// handler, monitors and work areas, the cursor, message processing and
// placement of widgets. Handles are QWidget pointers (a form, a panel, a
// QMenu for popups); make them with PlxHandle.
#pragma once

#include <QRect>
#include <QUrl>
#include <string>

#include "lib/uPLXL.h"

class QWidget;

inline TPlxHandle PlxHandle(QWidget* w) { return static_cast<void*>(w); }

class TPlxSystemQt : public TPlxSystemServices {
 public:
  ~TPlxSystemQt() override;

  bool OpenDocument(const std::string& target) override;
  // params are split like a command line (blanks separate, double quotes
  // group); no shell sees them.
  bool OpenDocumentEx(const std::string& target, const std::string& params, const std::string& cdir) override;
  bool OpenUrl(const std::string& address) override;
  // Monitor 0 is the primary screen, the others follow in Qt's order.
  int MonitorCount() const override;
  TPlxRect MonitorRect(int nr) const override;
  TPlxRect WorkArea(int nr) const override;
  TPlxPoint CursorPos() const override;
  void ProcessMessages() override;
  void SetWaitCursor(bool on) override;
  TPlxRect Bounds(TPlxHandle w) const override;
  void SetBounds(TPlxHandle w, const TPlxRect& r) override;
  TPlxRect ClientRect(TPlxHandle w) const override;
  void PopupAt(TPlxHandle menu, TPlxPoint at) override;

  // What the desktop is asked to open: an address with a scheme as it is,
  // anything else as a local file.
  static QUrl UrlForDocument(const std::string& target);
  // A web address; one without a scheme ("www.x.pl") is taken as http.
  static QUrl UrlForAddress(const std::string& address);

 private:
  int waitCursors_ = 0;
};

// Centres the window w on the work area of the primary screen; a window
// larger than the work area is placed at the area's left or top edge, never
// beyond it.
void PlaceCentred(QWidget* w);

// Fits the fixed-size window w, whose controls are placed by position, into
// the available area of its screen. Where the area holds it with its frame,
// nothing changes: the design size and every pixel stay. Where it does not,
// the controls move unchanged onto a page of the design size inside a scroll
// area; the window can then be resized up to the design size, starts as
// large as the area allows, scrolls in both directions (scroll bars only
// when needed) and brings a control that takes the focus into view. Drawn
// at its design size rather than scaled down, every text stays legible at
// any screen scale. Before the window is shown its frame is guessed; once
// shown, the window takes the frame its window manager really draws and is
// as large as the area less that frame allows (no scroll bars where the
// design fits). The control that had the focus keeps it. firstInView, a
// rectangle of the window, is scrolled into view with the focused control
// when the window is shown, where the view holds both (else the control). Returns whether the
// window scrolls; its page is then the widget named "page". Call before
// the window is first shown.
bool FitIntoScreen(QWidget* w, const QRect& firstInView = {});

// Keeps a window laid out by its layout (a file dialog) within the
// available area of its screen with room for its frame: a larger one is
// made as large as the area allows, its controls squeezed rather than its
// buttons left beyond the screen's edge; once shown, its frame is moved
// within the area. Call before it is shown.
void KeepWithinScreen(QWidget* w);

// Installs one process-wide TPlxSystemQt as the utility unit's services.
// Call after the QApplication exists.
void InstallQtSystemServices();
