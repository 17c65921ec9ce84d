// Real pixels: the Qt canvas's raster rules, the bar chart and the two
// result pictures painted from known cases, and their export. Expected
// coordinates are worked out here from the drawing rules (bar lengths,
// filled parts, caption boxes), not taken from the painting code.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/model/calc_model.h"
#include "app/reports/calc_export.h"
#include "app/reports/calc_pictures.h"
#include "app/reports/period_pictures.h"
#include "core/uPLX_Lang.h"
#include "graphics/uMES_G.h"
#include "mes/uMES_PLX.h"
#include "platform/QtCanvas.h"
#include "platform/SvgCanvas.h"
#include "tests/support/strict_svg.h"
#include "tests/support/test_files.h"

namespace {

constexpr TColor kBlack = 0x000000, kWhite = 0xFFFFFF, kGrey = 0x808080, kSilver = 0xC0C0C0, kOff = 0x6666FF,
                 kZ = 0xB78000, kCaption = 0xB0FFFF, kLabel = 0x00FFFF;

TColor Px(const QImage& img, int x, int y) { return FromQColor(img.pixelColor(x, y)); }

QImage White(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

#define EXPECT_PX(img, x, y, c) EXPECT_EQ(Px(img, x, y), static_cast<TColor>(c)) << "at (" << (x) << ", " << (y) << ")"

// ---------------------------------------------------------------------------
// The canvas

TEST(QtCanvas, RectangleCoversLeftTopToRightBottomExcluded) {
  for (bool reversed : {false, true}) {
    QImage img = White(12, 12);
    {
      TQtCanvas cv(img);
      cv.SetPenColor(0x0000FF);
      cv.SetBrushColor(0x00FF00);
      if (reversed)
        cv.Rectangle(6, 8, 2, 3);
      else
        cv.Rectangle(2, 3, 6, 8);
    }
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        const bool inside = x >= 2 && x <= 5 && y >= 3 && y <= 7;
        const bool edge = inside && (x == 2 || x == 5 || y == 3 || y == 7);
        EXPECT_PX(img, x, y, edge ? 0x0000FF : inside ? 0x00FF00 : kWhite);
      }
  }
}

TEST(QtCanvas, LinesStopBeforeTheirEndAndWidePensSpreadBeforeTheLine) {
  QImage img = White(12, 12);
  {
    TQtCanvas cv(img);
    cvHLine(cv, 1, 5, 1, kBlack, 1);               // 1..4
    cvHLine(cv, 5, 1, 3, kBlack, 1);               // 5..2
    cvVLine(cv, 8, 0, 4, kBlack, 2);               // columns 7 and 8, rows 0..3
    cvFrameColorWidth(cv, 1, 6, 3, 2, kBlack, 1);  // x 1..4, y 6..8
  }
  for (int x = 0; x < 7; ++x) {
    EXPECT_PX(img, x, 1, (x >= 1 && x <= 4) ? kBlack : kWhite);
    EXPECT_PX(img, x, 3, (x >= 2 && x <= 5) ? kBlack : kWhite);
  }
  for (int y = 0; y < 6; ++y)
    for (int x = 6; x < 10; ++x) EXPECT_PX(img, x, y, ((x == 7 || x == 8) && y <= 3) ? kBlack : kWhite);
  for (int y = 5; y < 10; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool onFrame = (x >= 1 && x <= 4 && (y == 6 || y == 8)) || ((x == 1 || x == 4) && y >= 6 && y <= 8);
      EXPECT_PX(img, x, y, onFrame ? kBlack : kWhite);
    }
}

TEST(QtCanvas, SlantedLinesStopBeforeTheirEnd) {
  QImage img = White(8, 8);
  {
    TQtCanvas cv(img);
    cv.MoveTo(1, 1);
    cv.LineTo(4, 4);
    cv.MoveTo(-100, 12);
    cv.LineTo(2000000000, -1999999000);  // passes above the picture: must not take forever
  }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_PX(img, x, y, (x == y && x >= 1 && x <= 3) ? kBlack : kWhite);
}

TEST(QtCanvas, ClearFillsTheWholePictureAndFramesIt) {
  QImage img = White(20, 10);
  {
    TQtCanvas cv(img);
    cvClear(cv, true, 0x00FFFF);
  }
  EXPECT_PX(img, 0, 0, kBlack);
  EXPECT_PX(img, 19, 9, kBlack);
  EXPECT_PX(img, 10, 5, 0x00FFFF);
  EXPECT_PX(img, 1, 1, 0x00FFFF);
}

TEST(QtCanvas, FontSizesAt96Dpi) {
  const std::pair<int, int> sizes[] = {{8, 11}, {9, 12}, {10, 13}, {11, 15}, {16, 21}, {18, 24}, {35, 47}};
  for (auto [pt, px] : sizes) {
    EXPECT_EQ(FontPixelSize(pt), px) << pt;
    EXPECT_EQ(CanvasFont("Arial", pt, 0).pixelSize(), px) << pt;
  }
  EXPECT_TRUE(CanvasFont("Arial", 9, fsBold | fsItalic).bold());
  EXPECT_TRUE(CanvasFont("Arial", 9, fsBold | fsItalic).italic());
}

// The ink of text drawn at (x, y) stays inside the cell TextWidth x TextHeight
// whose top left is (x, y); in opaque mode the cell is filled with the brush.
TEST(QtCanvas, TextCellHangsFromItsTopLeft) {
  for (bool opaque : {false, true}) {
    QImage img = White(200, 80);
    int32_t w = 0, h = 0;
    {
      TQtCanvas cv(img);
      cvSetFont(cv, 18, kBlack, false);
      cv.SetBrushColor(0x00FFFF);
      cvTransparent(cv, !opaque);
      cv.TextOut(20, 30, "Ąjg|ÓH");
      w = cv.TextWidth("Ąjg|ÓH");
      h = cv.TextHeight("Ąjg|ÓH");
    }
    ASSERT_GE(h, 24);
    ASSERT_GT(w, 40);
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 200; ++x)
        if (Px(img, x, y) != kWhite) {
          minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    if (opaque) {
      EXPECT_EQ(minX, 20);
      EXPECT_EQ(minY, 30);
      EXPECT_EQ(maxX, 20 + w - 1);
      EXPECT_EQ(maxY, 30 + h - 1);
      EXPECT_PX(img, 20 + w - 1, 30, 0x00FFFF);
    } else {
      EXPECT_GE(minX, 19);
      EXPECT_GE(minY, 30);
      EXPECT_LE(maxX, 20 + w);
      EXPECT_LE(maxY, 30 + h - 1);
      EXPECT_LE(minY, 34);          // the capital accent reaches near the top of the cell
      EXPECT_GE(maxY, 30 + h - 5);  // the descenders near its bottom
    }
  }
}

// A canvas on a painter that is already at work (as on a PDF page) paints
// the pixels the canvas on an image paints: lines gathered into runs and
// their cover, crossing lines, wide pens, lone points, boxes and text; it
// paints in the painter's coordinates and gives the painter back as it was.
TEST(QtCanvas, CanvasOnAGivenPainterPaintsTheSamePixels) {
  TrendData trend;
  for (int i = 0; i < 60; ++i) trend.periods.push_back("P" + std::to_string(i));
  for (int s = 0; s < 14; ++s) {
    TrendSeries line{"linia " + std::to_string(s), {}, {}, {}, {}, s % 3 == 0};
    for (int i = 0; i < 60; ++i)
      line.oee.push_back((i * 7 + s * 13) % 11 == 0 ? -1.0f : static_cast<float>((i * 37 + s * 53) % 100));
    trend.series.push_back(line);
  }
  const std::function<void(TCanvas&)> drawings[] = {
      [&](TCanvas& cv) { DrawTrend(cv, trend); },
      [](TCanvas& cv) {
        DrawPareto(cv, {{"Awarie", 120}, {"Braki", 30.5}, {"Postoje nieplanowane", 75}});
      },
      [](TCanvas& cv) {
        cvClear(cv, true, kSilver);
        for (int k = 0; k < 40; ++k) {
          cv.SetPenColor(k % 2 ? kGrey : kBlack);
          cv.SetPenWidth(1 + k % 4);
          cv.MoveTo(5 + k * 9, 5 + k % 7);
          cv.LineTo(300 - k * 5, 200 - k * 3);
        }
        cvBoxColor(cv, 40, 40, 30, 20, kLabel, kBlack);
        cvSetFont(cv, 10, kBlack, true);
        cv.TextOut(50, 150, "Ąjg 12,5%");
      }};
  for (const auto& draw : drawings) {
    constexpr int w = 720, h = 330;
    QImage alone = White(w, h), page = White(w + 30, h + 20);
    {
      TQtCanvas cv(alone);
      draw(cv);
    }
    QPainter p(&page);
    p.translate(30, 20);
    const QPen pen(Qt::red, 3);
    p.setPen(pen);
    {
      QPainterCanvas cv(p, QRect(0, 0, w, h));
      draw(cv);
    }
    EXPECT_EQ(p.pen(), pen);
    EXPECT_EQ(p.transform(), QTransform::fromTranslate(30, 20));
    p.end();
    EXPECT_NE(alone, White(w, h));
    EXPECT_TRUE(page.copy(30, 20, w, h) == alone);
    EXPECT_TRUE(page.copy(0, 0, w + 30, 20) == White(w + 30, 20));
  }
}

// ---------------------------------------------------------------------------
// Expected geometry from the drawing rules

int32_t R(long double v) { return static_cast<int32_t>(std::nearbyint(v)); }
int32_t Pct(float v) { return std::clamp(R(std::min(v, 100.0f)), 0, 100); }

struct ExpBar {
  int x, y, h, len;
  float value;  // ignored for a solid bar
  TColor off;
  bool solid;  // the ordered-time bar: one fill, no filled part
};

// Lengths of the cascade: L1 (bounded by the full width), L2, L3.
struct Lengths {
  int32_t l1, l2, l3;
};
Lengths Cascade(int32_t width, bool withCop, float cop, float d, float w) {
  cop = std::min(cop, 100.0f), d = std::min(d, 100.0f), w = std::min(w, 100.0f);
  int32_t l1 = withCop ? R(static_cast<long double>(width) / 100 * cop) : width;
  l1 = std::min(l1, width);
  const int32_t l2 = R(static_cast<long double>(l1) / 100 * d);
  return {l1, l2, R(static_cast<long double>(l2) / 100 * w)};
}

// Outline, filled part and off part of a bar, on a row clear of ticks.
void CheckBar(const QImage& img, const ExpBar& b, const char* what) {
  SCOPED_TRACE(what);
  const int r = b.y + b.h / 2 - 1;
  if (b.len < 3) return;
  EXPECT_PX(img, b.x, r, kBlack);
  EXPECT_PX(img, b.x + b.len - 1, r, kBlack);
  EXPECT_PX(img, b.x + b.len, r, kWhite);
  EXPECT_PX(img, b.x + 1, b.y, kBlack);
  EXPECT_PX(img, b.x + 1, b.y + b.h - 1, kBlack);
  EXPECT_PX(img, b.x + 1, b.y + b.h, kWhite);
  if (b.solid) {
    EXPECT_PX(img, b.x + 1, b.y + 1, b.off);
    EXPECT_PX(img, b.x + b.len - 2, b.y + b.h - 2, b.off);
    return;
  }
  const int32_t p = Pct(b.value);
  const int32_t f = p == 0 ? 0 : R(static_cast<long double>(b.len) * p / 100);
  if (f == 0) {
    EXPECT_PX(img, b.x + 1, r, b.off);
    EXPECT_PX(img, b.x + b.len - 2, r, b.off);
    return;
  }
  if (f >= 2) {
    EXPECT_PX(img, b.x + f - 1, r, kBlack);  // right edge of the filled part
  }
  if (f >= 3) {
    EXPECT_PX(img, b.x + 1, r, kGrey);
    EXPECT_PX(img, b.x + f - 2, r, kGrey);
  }
  if (f + 1 <= b.len - 2) {
    EXPECT_PX(img, b.x + f, r, b.off);
    EXPECT_PX(img, b.x + b.len - 2, r, b.off);
  }
}

// The chart's label box at the end of a bar of length len (default width 65).
void CheckLabel(const QImage& img, int barEnd, int y, int h, TColor fill, int width = 65) {
  SCOPED_TRACE("label at " + std::to_string(barEnd) + "," + std::to_string(y));
  const int mid = y + h / 2;
  EXPECT_PX(img, barEnd, mid, kBlack);  // tick
  EXPECT_PX(img, barEnd + 4, mid, kBlack);
  EXPECT_PX(img, barEnd, mid - 1, kWhite);
  EXPECT_PX(img, barEnd + 5, y + 1, kBlack);  // box outline
  EXPECT_PX(img, barEnd + width - 1, mid, kBlack);
  EXPECT_PX(img, barEnd + width, mid, kWhite);
  EXPECT_PX(img, barEnd + width - 3, y + 1, fill);
  EXPECT_PX(img, barEnd + width - 3, y + h - 2, fill);
}

// A caption box of the main picture at anchor (x, y).
void CheckCaption(const QImage& img, int x, int y, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_PX(img, x - 5, y + 35, kBlack);  // tick from the bar end into the box
  EXPECT_PX(img, x + 9, y + 35, kBlack);
  EXPECT_PX(img, x - 5, y + 34, kWhite);
  EXPECT_PX(img, x + 10, y + 30, kBlack);  // box 120 x 60
  EXPECT_PX(img, x + 129, y + 30, kBlack);
  EXPECT_PX(img, x + 60, y, kBlack);
  EXPECT_PX(img, x + 60, y + 59, kBlack);
  EXPECT_PX(img, x + 130, y + 30, kWhite);
  EXPECT_PX(img, x + 60, y + 60, kWhite);
  EXPECT_PX(img, x + 12, y + 57, kCaption);
  EXPECT_PX(img, x + 127, y + 57, kCaption);
  EXPECT_PX(img, x + 127, y + 2, kCaption);
  EXPECT_PX(img, x + 133, y + 30, kWhite);  // separator 2 wide at x + 134..135, rows y..y+58
  EXPECT_PX(img, x + 134, y + 30, kBlack);
  EXPECT_PX(img, x + 135, y + 30, kBlack);
  EXPECT_PX(img, x + 136, y + 30, kWhite);
  EXPECT_PX(img, x + 135, y, kBlack);
  EXPECT_PX(img, x + 135, y + 58, kBlack);
  EXPECT_PX(img, x + 135, y + 59, kWhite);
}

void CheckMainPicture(const QImage& img, const TMesOEE& o) {
  ASSERT_EQ(img.width(), 1229);
  ASSERT_EQ(img.height(), 337);
  const Lengths L = Cascade(420, true, o.COP.Procent, o.D.Procent, o.W.Procent);
  const ExpBar bars[5] = {{10, 0, 70, 420, 0, kZ, true},
                          {10, 76, 60, 420, o.COP.Procent, kSilver, false},
                          {10, 142, 60, L.l1, o.D.Procent, kOff, false},
                          {10, 208, 60, L.l2, o.W.Procent, kOff, false},
                          {10, 274, 60, L.l3, o.J.Procent, kOff, false}};
  const char* names[5] = {"Z", "COP", "D", "W", "J"};
  for (int i = 0; i < 5; ++i) {
    CheckBar(img, bars[i], names[i]);
    CheckCaption(img, 10 + bars[i].len + 5, bars[i].y, names[i]);
  }
  EXPECT_PX(img, 5, 5, kWhite);
  EXPECT_PX(img, 1228, 336, kWhite);  // no frame
  // TEEP cascade at (900, 30): no operating-time bar, D from the total availability.
  const Lengths T = Cascade(200, false, 0, o.D.total_procent, o.W.Procent);
  const ExpBar teep[3] = {{900, 30, 20, T.l1, o.D.total_procent, kOff, false},
                          {900, 53, 20, T.l2, o.W.Procent, kOff, false},
                          {900, 76, 20, T.l3, o.J.Procent, kOff, false}};
  for (const ExpBar& b : teep) {
    CheckBar(img, b, "TEEP");
    CheckLabel(img, b.x + b.len, b.y, b.h, kLabel);  // alarm colours need blinking: all labels yellow
  }
}

void CheckSetCascade(const QImage& img, const TMesOEE& o, int y0) {
  const Lengths L = Cascade(160, true, o.COP.Procent, o.D.Procent, o.W.Procent);
  const ExpBar bars[4] = {{10, y0, 18, 160, o.COP.Procent, kSilver, false},
                          {10, y0 + 21, 18, L.l1, o.D.Procent, kOff, false},
                          {10, y0 + 42, 18, L.l2, o.W.Procent, kOff, false},
                          {10, y0 + 63, 18, L.l3, o.J.Procent, kOff, false}};
  for (const ExpBar& b : bars) {
    CheckBar(img, b, "set bar");
    CheckLabel(img, b.x + b.len, b.y, b.h, kLabel);
  }
}

// ---------------------------------------------------------------------------
// The chart

class PictureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadMesPhrases(plx_lang()); }
};

TEST_F(PictureTest, ChartLabelColoursFollowTheThresholdsWhileBlinking) {
  struct C {
    float d, w, j;
    bool blink;
    TColor dc, wc, jc;
  };
  const TColor warn = 0x00A5FF, alarm = 0xB7B7FF;
  const C cases[] = {{40, 65, 99, true, alarm, warn, kLabel},
                     {40, 65, 99, false, kLabel, warn, kLabel},
                     {60.5f, 50, 95, true, kLabel, alarm, warn}};
  for (const C& c : cases) {
    QImage img = White(300, 100);
    TMOEEChart chart;
    chart.S.range.p_min_color = warn;
    chart.S.blink = c.blink;
    chart.SetValues(100, c.d, c.w, c.j, 0);
    {
      TQtCanvas cv(img);
      chart.DrawOEEbmp(cv, 5, 2);
    }
    const Lengths L = Cascade(150, true, 100, c.d, c.w);
    CheckBar(img, {5, 2, 17, 150, 100, kSilver, false}, "COP");
    CheckLabel(img, 155, 2, 17, kLabel);
    CheckBar(img, {5, 21, 17, L.l1, c.d, kOff, false}, "D");
    CheckLabel(img, 5 + L.l1, 21, 17, c.dc);
    CheckBar(img, {5, 40, 17, L.l2, c.w, kOff, false}, "W");
    CheckLabel(img, 5 + L.l2, 40, 17, c.wc);
    CheckBar(img, {5, 59, 17, L.l3, c.j, kOff, false}, "J");
    CheckLabel(img, 5 + L.l3, 59, 17, c.jc);
  }
}

TEST_F(PictureTest, ChartWithoutFramesOutlinesBarsInTheirColourButNotLabels) {
  QImage img = White(300, 100);
  TMOEEChart chart;
  chart.S.bar_no_frame = true;
  chart.SetValues(50, 100, 100, 100, 0);
  {
    TQtCanvas cv(img);
    chart.DrawOEEbmp(cv, 0, 0);
  }
  EXPECT_PX(img, 0, 8, kGrey);
  EXPECT_PX(img, 74, 8, kGrey);  // 50 % of 150 = 75: no black edge
  EXPECT_PX(img, 75, 8, kSilver);
  EXPECT_PX(img, 149, 8, kSilver);
  EXPECT_PX(img, 155, 8, kBlack);  // label box keeps its outline
}

TEST_F(PictureTest, ChartCanvasGivesTheSamePicture) {
  struct V {
    bool z, cop, noLabel, full;
    float p[4];
  };
  const V cases[] = {{false, true, false, false, {80, 50, 90, 100}},
                     {true, true, false, true, {92.7f, 38.2f, 61, 96.5f}},
                     {true, false, true, false, {-10, 100, 45, 0}}};
  for (const V& v : cases) {
    QImage a = White(400, 140), b = White(400, 140);
    TMOEEChart ca, cb;
    for (TMOEEChart* c : {&ca, &cb}) {
      c->S.use_czas_zamowiony = v.z;
      c->S.use_czas_operacyjny = v.cop;
      c->S.no_label = v.noLabel;
      c->S.full_name = v.full;
      c->S.z_label = "Zlecenie";
      c->SetValues(v.p[0], v.p[1], v.p[2], v.p[3], 0);
    }
    {
      TQtCanvas cv(a);
      ca.DrawOEEbmp(cv, 4, 3);
    }
    {
      TQtCanvas surface(b);
      TTeeCanvas tee(surface);
      cb.DrawOEEtee(tee, 4, 3);
    }
    EXPECT_NE(a, White(400, 140));
    EXPECT_TRUE(a == b);
  }
}

// ---------------------------------------------------------------------------
// The pictures

class ModelPictureTest : public PictureTest {
 protected:
  void SetUp() override {
    file_ = (dir_.dir() / "sets.ini").string();
    m_ = std::make_unique<Tcalc_model>(file_);
  }
  TempFolder dir_;
  std::string file_;
  std::unique_ptr<Tcalc_model> m_;
};

TEST_F(ModelPictureTest, MainPictureOfComputedCases) {
  struct In {
    int32_t tz, pp, pz, pzm, pzv, pnp, aw, ecp, count, braki;
  };
  const In cases[] = {
      {480, 35, 30, 2, 15, 10, 45, 300, 9000, 200},  // the start values
      {480, 60, 0, 0, 0, 120, 100, 100, 1000, 300},  // low availability, poor quality
      {480, 0, 0, 0, 0, 0, 0, 480, 1000, 0},         // everything 100 %
      {480, 240, 0, 0, 0, 0, 0, 240, 100, 0},        // COP 50 %
      {600, 10, 40, 1, 0, 5, 5, 20, 50, 49},         // short bars
  };
  for (const In& c : cases) {
    Tcalc_model& m = *m_;
    m.in.tz = c.tz, m.in.pp = c.pp, m.in.pz = c.pz, m.in.pzm = c.pzm, m.in.pzv = c.pzv, m.in.pnp = c.pnp;
    m.in.aw = c.aw, m.in.ecp = c.ecp, m.in.count = c.count, m.in.braki = c.braki;
    m.UpdateResult();
    SCOPED_TRACE("COP " + std::to_string(m.oee.COP.Procent) + " D " + std::to_string(m.oee.D.Procent) + " W " +
                 std::to_string(m.oee.W.Procent) + " J " + std::to_string(m.oee.J.Procent));
    CheckMainPicture(RenderPicture(m, PictureKind::Main), m.oee);
  }
}

TEST_F(ModelPictureTest, ValuesAbove100DrawFullBars) {
  TMesOEE o;
  o.COP.Procent = 130;
  o.D.Procent = 100;
  o.W.Procent = 75;
  o.J.Procent = 100;
  o.D.total_procent = 100;
  QImage img = White(kMainPictureWidth, kMainPictureHeight);
  {
    TQtCanvas cv(img);
    DrawResult(cv, o);
  }
  CheckMainPicture(img, o);
  EXPECT_PX(img, 428, 100, kGrey);  // the whole operating-time bar filled
  EXPECT_PX(img, 428, 170, kGrey);  // and the availability bar under it is 420 long
}

TEST_F(ModelPictureTest, WildPercentagesStillPaintTheRest) {
  TMesOEE o;
  o.COP.Procent = -1e9f;
  o.D.Procent = 100;
  o.W.Procent = 100;
  o.J.Procent = 100;
  o.D.total_procent = 100;
  QImage img = White(kMainPictureWidth, kMainPictureHeight);
  {
    TQtCanvas cv(img);
    DrawResult(cv, o);
  }
  CheckBar(img, {10, 0, 70, 420, 0, kZ, true}, "Z");
  CheckBar(img, {10, 76, 60, 420, 0, kSilver, false}, "COP");  // no filled part
  CheckBar(img, {900, 30, 20, 200, 100, kOff, false}, "TEEP D");
}

TEST_F(ModelPictureTest, SetsPictureMarkerFollowsTheActiveSet) {
  Tcalc_model& m = *m_;
  m.in.pp = 100;
  m.SaveSet(0);  // set A
  m.in.pp = 20;
  m.in.aw = 150;
  m.SaveSet(1);  // set B
  struct C {
    uint8_t actb;
    bool a, b;
  };
  for (const C& c : {C{0, true, false}, C{1, false, true}, C{2, false, false}}) {
    m.actb = c.actb;
    const QImage img = RenderPicture(m, PictureKind::Sets);
    ASSERT_EQ(img.size(), QSize(248, 220));
    SCOPED_TRACE(int(c.actb));
    CheckSetCascade(img, m.oeek1, 20);
    CheckSetCascade(img, m.oeek2, 130);
    // Set A's marker is 6 wide (x 1..6, y 20..99), set B's 7 wide (x 1..7, y 130..209).
    const TColor a = c.a ? kBlack : kWhite, b = c.b ? kBlack : kWhite;
    EXPECT_PX(img, 1, 20, a);
    EXPECT_PX(img, 6, 99, a);
    EXPECT_PX(img, 3, 60, a);
    EXPECT_PX(img, 7, 60, kWhite);
    EXPECT_PX(img, 3, 100, kWhite);
    EXPECT_PX(img, 0, 60, kWhite);
    EXPECT_PX(img, 1, 130, b);
    EXPECT_PX(img, 7, 209, b);
    EXPECT_PX(img, 4, 170, b);
    EXPECT_PX(img, 8, 170, kWhite);
    EXPECT_PX(img, 4, 210, kWhite);
    EXPECT_PX(img, 4, 129, kWhite);
  }
}

TEST_F(ModelPictureTest, NegativeOperatingTimeRunsTheLowerBarsLeftOfTheEdge) {
  TMesOEE a, b;
  a.COP.Procent = -10;  // the D bar: 160 / 100 x -10 = -16 long
  a.D.Procent = 50;     // W: -8, J: -4
  a.W.Procent = 50;
  a.J.Procent = 100;
  b.COP.Procent = 100;
  b.D.Procent = b.W.Procent = b.J.Procent = 100;
  QImage img = White(kSetsPictureWidth, kSetsPictureHeight);
  {
    TQtCanvas cv(img);
    DrawSets(cv, a, b, 2);
  }
  // The operating-time bar has no filled part.
  EXPECT_PX(img, 11, 29, kSilver);
  EXPECT_PX(img, 168, 29, kSilver);
  // The label boxes end 65 right of the (negative) bar ends: 10 - 16 + 65 - 1 = 58, 66, 70.
  for (auto [end, y] : {std::pair{58, 41}, {66, 62}, {70, 83}}) {
    EXPECT_PX(img, end, y + 4, kBlack);
    EXPECT_PX(img, end + 1, y + 4, kWhite);
    EXPECT_PX(img, end - 2, y + 16, kLabel);
  }
  CheckSetCascade(img, b, 130);
}

// ---------------------------------------------------------------------------
// Export

TEST_F(ModelPictureTest, ExportPngIsTheRenderedPicture) {
  Tcalc_model& m = *m_;
  m.UpdateResult();
  m.CalcSets();
  for (PictureKind k : {PictureKind::Main, PictureKind::Sets}) {
    const std::string path = (dir_.dir() / "p.png").string();
    ASSERT_NO_THROW(ExportPicture(m, k, path));
    QImage saved(QString::fromStdString(path));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), RenderPicture(m, k));
  }
}

TEST_F(ModelPictureTest, ExportSvgIsAVectorPictureOfTheSameBars) {
  Tcalc_model& m = *m_;
  m.UpdateResult();
  const std::string path = (dir_.dir() / "p.SVG").string();
  ASSERT_NO_THROW(ExportPicture(m, PictureKind::Main, path));
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray svg = f.readAll();
  EXPECT_TRUE(svg.contains("<svg"));
  EXPECT_TRUE(svg.contains("Czas operacyjny"));
  QSvgRenderer r(svg);
  ASSERT_TRUE(r.isValid());
  EXPECT_EQ(r.viewBox(), QRect(0, 0, 1229, 337));
  QImage img = White(1229, 337);
  {
    QPainter p(&img);
    r.render(&p);
  }
  EXPECT_PX(img, 200, 35, kZ);        // inside the ordered-time bar
  EXPECT_PX(img, 20, 100, kGrey);     // the filled operating time
  EXPECT_PX(img, 500, 57, kCaption);  // a caption box
}

// The message names the file and gives the reason in Polish words.
std::string ExportFailure(const Tcalc_model& m, PictureKind k, const std::string& path) {
  try {
    ExportPicture(m, k, path);
  } catch (const PlxError& e) {
    return e.what();
  }
  return "written";
}

TEST_F(ModelPictureTest, ExportToAnUnwritablePathFailsNamingTheFile) {
  Tcalc_model& m = *m_;
  m.UpdateResult();
  for (const std::string name : {"/nonexistent-folder-of-oee/x.png", "/nonexistent-folder-of-oee/x.svg"})
    EXPECT_EQ(ExportFailure(m, PictureKind::Main, name),
              "nie można zapisać pliku \"" + name + "\": nie ma takiego pliku ani folderu");
  const std::string folder = dir_.dir().string();
  EXPECT_EQ(ExportFailure(m, PictureKind::Sets, folder), "nie można zapisać pliku \"" + folder + "\": to jest folder");
}

}  // namespace

namespace {

// The texts of the elements called name in an SVG document, in order.
QStringList ElementTexts(const QByteArray& svg, const QString& name) {
  QStringList texts;
  QXmlStreamReader r(svg);
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement() && r.name() == name) texts << r.readElementText(QXmlStreamReader::IncludeChildElements);
  }
  return texts;
}

// A title and texts with mark-up characters, control characters and U+FFFF
// give a well-formed document that reads back as they were, each character
// XML cannot hold as U+FFFD.
TEST(SvgTexts, MarkupIsEscapedAndWhatXmlCannotHoldIsReplaced) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    SvgCanvas cv(&buffer, 200, 50, QString::fromUtf8("Zysk & <strata>\x1b"));
    cv.TextOut(1, 1,
               "a\x0c"
               "b&<c>\xef\xbf\xbf d\xf0\x9f\x98\x80");
    ASSERT_TRUE(cv.End());
  }
  const QByteArray svg = buffer.data();
  ASSERT_EQ(SvgXmlError(svg), "") << svg.toStdString();
  EXPECT_EQ(ElementTexts(svg, "title"), QStringList{QString::fromUtf8("Zysk & <strata>\xef\xbf\xbd")});
  // (a text may be written in pieces, one for each font that has its glyphs)
  EXPECT_EQ(ElementTexts(svg, "text").join(""), QString::fromUtf8("a\xef\xbf\xbd"
                                                                  "b&<c>\xef\xbf\xbd d\xf0\x9f\x98\x80"))
      << svg.toStdString();
}

}  // namespace
