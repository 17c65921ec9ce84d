// A picture control of the main window: shows a painted picture at the
// screen's pixel density, takes the keyboard focus (drawn as a dotted frame)
// and offers to copy or save the picture from its menu, which opens on the
// right mouse button, the Menu key or Shift+F10. Ctrl+C copies it.
//
// Screen readers see it as a label showing a picture (role Graphic, read-only,
// the picture's size in pixels), named and described by the window.
#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <functional>

#include "platform/QtCanvas.h"

class QMenu;

class PictureBox : public QLabel {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);
  // The picture: its size (device-independent) and its painting on a canvas
  // (from the window's model), set once.
  void SetPainter(QSize size, std::function<void(TCanvas&)> paint);
  // What the picture shows, for a screen reader; read after each painting.
  std::function<QString()> describe;
  // Adds the picture's own entries after copy and save; may be empty.
  std::function<void(QMenu&)> extendMenu;
  // Paints anew at the widget's device pixel ratio and shows it: only the
  // pixels whose drawings changed are painted again and repainted on the
  // screen; a picture that stays as it was is not shown again.
  void RenderPicture();
  // The picture shown (null before the first painting). The control paints
  // it itself: the label's own pixmap stays empty.
  QPixmap pixmap() const { return picture_.pixmap(); }
  // Opens the menu at the global point p (blocks until it closes).
  void ShowMenu(const QPoint& p);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 signals:
  void copyRequested();
  void saveRequested();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // Where the picture lies in the control, as the label places a pixmap.
  QRect PictureRect() const;
  void UpdateOpaque();
  QSize size_;
  std::function<void(TCanvas&)> paint_;
  RepaintedPicture picture_;
};
