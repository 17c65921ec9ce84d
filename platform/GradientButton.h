// A push button painted with a vertical gradient between the two colours of
// its colour scheme. The dialogs use a plain face colour; the calculator's
// window uses the light blue, green, yellow and silver schemes. A focused
// button is pressed by Enter as well as by Space.
#pragma once

#include <QColor>
#include <QPushButton>

class GradientButton : public QPushButton {
  Q_OBJECT

 public:
  enum class ColorScheme { Face, LightBlue, Green, Yellow, Silver };

  explicit GradientButton(QWidget* parent = nullptr);
  explicit GradientButton(const QString& text, QWidget* parent = nullptr);

  void setColorScheme(ColorScheme s);
  ColorScheme colorScheme() const { return scheme_; }
  // A plain face colour (selects ColorScheme::Face).
  void setFaceColor(const QColor& c);
  // The gradient's top and bottom colours of the current scheme.
  QColor GradientTop() const;
  QColor GradientBottom() const;

  // Free number for the program's use (the preset buttons keep hours in it).
  int Tag = 0;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  ColorScheme scheme_ = ColorScheme::LightBlue;
  QColor face_{0xF0, 0xF0, 0xF0};
};
