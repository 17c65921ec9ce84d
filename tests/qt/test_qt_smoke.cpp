// The offscreen platform paints text with the fonts the set-up installs.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

TEST(QtPlatform, ArialResolvesToAMetricCompatibleFace) {
  QFont f("Arial");
  f.setPixelSize(12);
  QFontInfo info(f);
  EXPECT_TRUE(info.family().contains("Liberation Sans") || info.family() == "Arial") << info.family().toStdString();
}
