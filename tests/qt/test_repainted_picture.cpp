// Pictures painted again and again: glyphs laid out once paint what
// QPainter::drawText paints, and a picture repainted in place, only where its
// drawings changed, has the pixels of the same picture painted from scratch.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "graphics/uPLXG_CVHelper.h"
#include "platform/LaidOutText.h"
#include "platform/QtCanvas.h"

namespace {

QImage White(QSize size, qreal dpr) {
  QImage img(size, QImage::Format_RGB32);
  img.setDevicePixelRatio(dpr);
  img.fill(Qt::white);
  return img;
}

QFont Font(const char* family, int pixels, bool bold = false, bool italic = false) {
  QFont f(family);
  f.setPixelSize(pixels);
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

TEST(LaidOutText, PaintsTheSamePixelsAsDrawText) {
  const std::vector<QString> texts = {"Dostępność",     "czasu zamówionego",          "OEE: 63.21%",     "  spacje  ",
                                      "Źdźbło ŻÓŁĆ ąę", "Td = Top - Tpnp [00:10:00]", "ffi fl AVAW Tyo", "1"};
  const std::vector<QFont> fonts = {Font("Arial", 12), Font("Arial", 47), Font("Arial", 15, true),
                                    Font("Arial", 13, false, true), Font("Tahoma", 11)};
  for (const qreal dpr : {1.0, 2.0}) {
    for (const QFont& font : fonts) {
      for (const QString& text : texts) {
        ASSERT_TRUE(LaidOutText::PaintsAsDrawText(text, font));
        QImage drawn = White(QSize(420, 70) * dpr, dpr), laidOut = drawn;
        {
          QPainter p(&drawn);
          p.setRenderHint(QPainter::TextAntialiasing);
          p.setFont(font);
          p.setPen(QColor(0x20, 0x40, 0xC0));
          p.drawText(QPoint(7, 50), text);
        }
        {
          QPainter p(&laidOut);
          p.setRenderHint(QPainter::TextAntialiasing);
          p.setPen(QColor(0x20, 0x40, 0xC0));
          LaidOutText(text, font, p.layoutDirection()).Paint(p, QPointF(7, 50));
        }
        EXPECT_NE(drawn, White(QSize(420, 70) * dpr, dpr));
        EXPECT_TRUE(drawn == laidOut) << text.toStdString() << " in " << font.family().toStdString() << " "
                                      << font.pixelSize() << " px at a pixel ratio of " << dpr;
      }
    }
  }
}

TEST(LaidOutText, LeavesToDrawTextWhatItWouldPaintOtherwise) {
  QFont underlined = Font("Arial", 12);
  underlined.setUnderline(true);
  QFont struck = Font("Arial", 12);
  struck.setStrikeOut(true);
  EXPECT_FALSE(LaidOutText::PaintsAsDrawText("link", underlined));
  EXPECT_FALSE(LaidOutText::PaintsAsDrawText("x", struck));
  for (const QString& text :
       {QString("a\tb"), QString("a\nb"), QString("a") + QChar(0x2028) + "b", QString("mi") + QChar(0x00AD) + "nuty",
        QString::fromUtf8("שלום"), QString::fromUtf8("مرحبا"), QString::fromUtf8("😀")})
    EXPECT_FALSE(LaidOutText::PaintsAsDrawText(text, Font("Arial", 12))) << text.toStdString();
}

// ---------------------------------------------------------------------------
// A picture repainted in place

// What the scenes paint: boxes, lines and texts whose places, sizes,
// colours and number change from one scene to the next.
struct Scene {
  int bar = 200;                  // a bar's length
  std::string number = "63.21%";  // a changing text
  int captionX = 220;             // a caption box and its texts that move
  TColor captionColour = 0xB0FFFF;
  bool opaqueText = false;  // a text with its cell filled
  int turned = 0;           // the escapement of a turned text, tenths of a degree
  bool extra = false;       // more drawings at the end
  bool longLine = false;    // a slanted line longer than 65536 pixels
  bool bold = false;
};

void Paint(TCanvas& cv, const Scene& s) {
  cvClear(cv, false, clWhite);
  cvBoxColor(cv, 10, 10, s.bar, 40, 0x808080, clBlack);
  cvBoxColor(cv, 10, 10, s.bar / 2, 40, 0x6666FF, clBlack);
  cvSetColors(cv, s.captionColour, clBlack, 1);
  cvHLine(cv, s.captionX - 15, s.captionX, 45, clBlack, 1);
  cvBox(cv, s.captionX, 20, 120, 60);
  cvTransparent(cv, true);
  cvSetFont(cv, 10, clBlack, s.bold);
  cv.TextOut(s.captionX + 5, 23, "Dostępność");
  cvSetFont(cv, 18, clBlack, false);
  cv.TextOut(s.captionX + 5, 35, s.number);
  cvVLine(cv, s.captionX + 125, 20, 79, clBlack, 2);
  cvTextSize(cv, 10, 90, 35, "OEE: " + s.number, clBlack);
  cvText2(cv, 400, 10, 100, "MTTR", s.number, 0xFF0000);
  cvTransparent(cv, !s.opaqueText);
  cv.SetBrushColor(0x00FFFF);
  cvSetFont(cv, 11, 0x008000, false);
  cv.TextOut(420, 60, "w tle " + s.number);
  cvTransparent(cv, true);
  cv.SetFontOrientation(s.turned);
  cv.TextOut(560, 120, "obrócony");
  cv.SetFontOrientation(0);
  cv.SetPenColor(0x0000FF);
  cv.MoveTo(300, 100);
  cv.LineTo(380, 140);
  if (s.longLine) {
    cv.MoveTo(-70000, -1000);
    cv.LineTo(70000, 1100);
  }
  if (s.extra) {
    cvBoxColor(cv, 300, 110, 40, 30, 0x00FF00, 0xFF00FF);
    cvTextSize(cv, 600, 10, 9, "dopisany", clBlack);
  }
}

TEST(RepaintedPicture, RepaintsInPlaceWhatAPictureFromScratchShows) {
  const QSize size(640, 160);
  std::vector<Scene> scenes(13);
  scenes[1].number = "47.37%";  // a text changes
  scenes[2] = scenes[1];        // nothing changes
  scenes[3] = scenes[2];
  scenes[3].captionX = 260;  // a box and its texts move over the others
  scenes[4] = scenes[3];
  scenes[4].bar = 330;
  scenes[4].captionColour = 0x00FFFF;
  scenes[5] = scenes[4];
  scenes[5].opaqueText = true;
  scenes[6] = scenes[5];
  scenes[6].turned = 900;
  scenes[7] = scenes[6];
  scenes[7].extra = true;  // drawings added
  scenes[8] = scenes[7];
  scenes[8].longLine = true;
  scenes[9] = scenes[8];
  scenes[9].extra = false;  // and dropped
  scenes[9].longLine = false;
  scenes[10] = scenes[9];
  scenes[10].bold = true;
  scenes[11] = scenes[10];
  scenes[11].bar = -5000;  // beyond the left edge
  scenes[11].captionX = 100000;
  scenes[12] = Scene();  // back to the first
  for (const qreal dpr : {1.0, 2.0, 1.5}) {
    RepaintedPicture picture;
    QPixmap kept;  // a copy taken before each painting
    QImage keptPixels;
    for (size_t i = 0; i < scenes.size(); ++i) {
      const Scene& s = scenes[i];
      const qint64 before = picture.pixmap().cacheKey();
      kept = picture.pixmap();
      keptPixels = kept.toImage().copy();
      const QRegion changed = picture.Paint(size, dpr, [&s](TCanvas& cv) { Paint(cv, s); });
      EXPECT_TRUE(kept.toImage() == keptPixels) << "scene " << i;
      QImage expected = White((QSizeF(size) * dpr).toSize(), dpr);
      {
        TQtCanvas cv(expected);
        Paint(cv, s);
      }
      const QImage shown = picture.pixmap().toImage().convertToFormat(QImage::Format_RGB32);
      EXPECT_EQ(picture.pixmap().devicePixelRatio(), dpr);
      EXPECT_TRUE(shown == expected) << "scene " << i << " at a pixel ratio of " << dpr;
      const bool same = i == 2;
      EXPECT_EQ(changed.isEmpty(), same) << "scene " << i;
      if (same) {
        EXPECT_EQ(picture.pixmap().cacheKey(), before) << "scene " << i;
      }
    }
  }
}

TEST(RepaintedPicture, ChangedAreaHoldsWhatMovedButNotWhatStayed) {
  const QSize size(640, 160);
  RepaintedPicture picture;
  Scene s;
  picture.Paint(size, 1.0, [&s](TCanvas& cv) { Paint(cv, s); });
  s.number = "47.37%";
  const QRegion changed = picture.Paint(size, 1.0, [&s](TCanvas& cv) { Paint(cv, s); });
  EXPECT_TRUE(changed.contains(QPoint(230, 45)));   // the number in the caption box
  EXPECT_TRUE(changed.contains(QPoint(520, 15)));   // the second text of a pair
  EXPECT_FALSE(changed.contains(QPoint(150, 30)));  // the bar
  EXPECT_FALSE(changed.contains(QPoint(600, 140)));
  EXPECT_LT(changed.boundingRect().height() * changed.boundingRect().width(), size.width() * size.height());
}

}  // namespace
