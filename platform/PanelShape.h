// The plain shapes and panels of the dialog forms: a rectangle with an
// outline and a fill, and a coloured panel. The shape lets mouse presses
// through to its window, so a window can be dragged by it.
#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>

// A colour $00BBGGRR (red in the low byte) as a QColor.
inline QColor ColorOfTColor(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

class RectangleShape : public QWidget {
  Q_OBJECT

 public:
  explicit RectangleShape(QWidget* parent = nullptr);
  void setPenColor(const QColor& c);
  void setPenWidth(int w);
  void setBrushColor(const QColor& c);
  QColor penColor() const { return pen_; }
  int penWidth() const { return penWidth_; }
  QColor brushColor() const { return brush_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor pen_ = Qt::black;
  int penWidth_ = 1;
  QColor brush_ = Qt::white;
};

class ColorPanel : public QWidget {
  Q_OBJECT

 public:
  explicit ColorPanel(QWidget* parent = nullptr);
  void setColor(const QColor& c);
  QColor color() const;
};

// Sets the window colour of a top-level form or any widget and makes it paint it.
void SetWidgetColor(QWidget* w, const QColor& c);
