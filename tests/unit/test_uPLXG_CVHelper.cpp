// Drawing helpers: what each operation draws, in which order, and which
// canvas state it leaves changed or restores.
#include <gtest/gtest.h>

#include <functional>

#include "graphics/uPLXG_CVHelper.h"
#include "graphics/uPLXG_TEECVHelper.h"
#include "tests/unit/recording_canvas.h"

namespace {

using Log = std::vector<std::string>;

// The name labels a failure, op runs against the canvas, and expected lists every logged call,
// including state setters.
struct OpCase {
  const char* name;
  std::function<void(TCanvas&)> op;
  Log expected;  // every call, state changes included
};

// The plain frame and box draw with the canvas's default black 1-pixel pen and white brush. In the
// first case, corners run 10,20 to 5,20 to 5,23 to 10,23 and back to 10,20, so a negative width
// goes left.
TEST(CanvasHelpers, CallsOfEachOperation) {
  const std::vector<OpCase> cases = {
      {"frame: four segments closing at the start, negative sizes as they come",
       [](TCanvas& c) { cvFrame(c, 10, 20, -5, 3); },
       {"MoveTo(10,20)", "LineTo(5,20) pen $000000/1", "LineTo(5,23) pen $000000/1", "LineTo(10,23) pen $000000/1",
        "LineTo(10,20) pen $000000/1"}},
      {"frame colour",
       [](TCanvas& c) { cvFrameColor(c, 0, 0, 2, 2, 0x0000FF); },
       {"PenColor=$0000FF", "MoveTo(0,0)", "LineTo(2,0) pen $0000FF/1", "LineTo(2,2) pen $0000FF/1",
        "LineTo(0,2) pen $0000FF/1", "LineTo(0,0) pen $0000FF/1"}},
      {"frame colour and width",
       [](TCanvas& c) { cvFrameColorWidth(c, 1, 1, 1, 1, 0x00FF00, 3); },
       {"PenColor=$00FF00", "PenWidth=3", "MoveTo(1,1)", "LineTo(2,1) pen $00FF00/3", "LineTo(2,2) pen $00FF00/3",
        "LineTo(1,2) pen $00FF00/3", "LineTo(1,1) pen $00FF00/3"}},
      {"horizontal line",
       [](TCanvas& c) { cvHLine(c, 5, 9, 7, 0xFF0000, 2); },
       {"PenColor=$FF0000", "PenWidth=2", "MoveTo(5,7)", "LineTo(9,7) pen $FF0000/2"}},
      {"vertical line",
       [](TCanvas& c) { cvVLine(c, 3, 10, 4, 0x123456, 1); },
       {"PenColor=$123456", "PenWidth=1", "MoveTo(3,10)", "LineTo(3,4) pen $123456/1"}},
      {"box: right and bottom as x+w, y+h, negative sizes not normalised",
       [](TCanvas& c) { cvBox(c, 10, 10, -4, 6); },
       {"Rectangle(10,10,6,16) pen $000000/1 brush $FFFFFF"}},
      {"box colour",
       [](TCanvas& c) { cvBoxColor(c, 1, 2, 3, 4, 0x00FFFF, 0x0000FF); },
       {"BrushColor=$00FFFF", "PenColor=$0000FF", "Rectangle(1,2,4,6) pen $0000FF/1 brush $00FFFF"}},
      {"box colour and width",
       [](TCanvas& c) { cvBoxColorWidth(c, 1, 2, 3, 4, 0x00FFFF, 0x0000FF, 2); },
       {"BrushColor=$00FFFF", "PenColor=$0000FF", "PenWidth=2", "Rectangle(1,2,4,6) pen $0000FF/2 brush $00FFFF"}},
      {"set colours",
       [](TCanvas& c) { cvSetColors(c, 0xB0FFFF, 0x000000, 4); },
       {"BrushColor=$B0FFFF", "PenColor=$000000", "PenWidth=4"}},
      {"clear without black frame: white border over the clip rectangle, current pen width",
       [](TCanvas& c) {
         // The pen width is set first to show that clear draws its border with the current width
         // and only then resets the width to 1.
         c.SetPenWidth(3);
         cvClear(c, false, 0x00FF00);
       },
       {"PenWidth=3", "BrushColor=$00FF00", "PenColor=$FFFFFF", "Rectangle(0,0,100,50) pen $FFFFFF/3 brush $00FF00",
        "PenColor=$000000", "PenWidth=1"}},
      {"clear with black frame",
       [](TCanvas& c) {
         // The pen is blue beforehand; with the black frame requested, clear switches the pen to
         // black before drawing the rectangle.
         c.SetPenColor(0x0000FF);
         cvClear(c, true, 0xFFFFFF);
       },
       {"PenColor=$0000FF", "BrushColor=$FFFFFF", "PenColor=$000000",
        "Rectangle(0,0,100,50) pen $000000/1 brush $FFFFFF", "PenColor=$000000", "PenWidth=1"}},
      {"transparent on and off",
       [](TCanvas& c) {
         cvTransparent(c, true);
         cvTransparent(c, false);
       },
       {"BkMode=transparent", "BkMode=opaque"}},
  };
  for (const OpCase& tc : cases) {
    // A fresh canvas per case keeps pen, brush and mode changes from one case out of the next
    // case's log.
    RecordingCanvas cv;
    tc.op(cv);
    EXPECT_EQ(cv.log, tc.expected) << tc.name;
  }
}

// The canvas is 30 by 20 here, and only the state left behind is checked, not the calls.
TEST(CanvasHelpers, ClearLeavesBlackThinPenAndTheClearColourAsBrush) {
  RecordingCanvas cv(30, 20);
  cv.SetPenColor(0x00FF00);
  cv.SetPenWidth(5);
  cvClear(cv, false, 0x123456);
  EXPECT_EQ(cv.PenColor(), clBlack);
  EXPECT_EQ(cv.PenWidth(), 1);
  EXPECT_EQ(cv.BrushColor(), 0x123456u);
}

TEST(CanvasHelpers, TextSizeDrawsInATemporaryFontAndLeavesTheBackgroundTransparent) {
  RecordingCanvas cv;
  cv.SetFontSize(12);
  cv.SetFontColor(0x0000FF);
  cv.SetBkMode(TBkMode::Opaque);
  cv.Clear();
  const int32_t w = cvTextSize(cv, 5, 6, 8, "abcd", 0xFF0000);
  // The recording canvas measures width as characters times font size, so four characters at size
  // 8 give 32.
  EXPECT_EQ(w, 4 * 8);  // measured at the temporary size
  EXPECT_EQ(cv.draws, Log{"TextOut(5,6,\"abcd\") Arial 8 $FF0000 transparent"});
  // Colour restored first, then the size.
  ASSERT_GE(cv.log.size(), 2u);
  EXPECT_EQ(cv.log[cv.log.size() - 2], "FontColor=$0000FF");
  EXPECT_EQ(cv.log.back(), "FontSize=12");
  EXPECT_EQ(cv.FontSize(), 12);
  EXPECT_EQ(cv.FontColor(), 0x0000FFu);
  // The background mode is not restored: it stays transparent even though it was opaque before the
  // call.
  EXPECT_EQ(cv.BkMode(), TBkMode::Transparent);
}

// The label is drawn at x, and the value at x plus the third argument, 900 + 220 = 1120, in the
// given colour. The label uses the current font colour, which is put back afterwards.
TEST(CanvasHelpers, Text2DrawsTheValueInItsColourAndRestoresTheFontColour) {
  RecordingCanvas cv;
  cv.SetFontSize(9);
  cv.SetFontColor(0x00AA00);
  cvText2(cv, 900, 300, 220, "MTTR", "01:00:00", 0xFF0000);
  EXPECT_EQ(cv.draws, (Log{"TextOut(900,300,\"MTTR\") Arial 9 $00AA00 opaque brush $FFFFFF",
                           "TextOut(1120,300,\"01:00:00\") Arial 9 $FF0000 opaque brush $FFFFFF"}));
  EXPECT_EQ(cv.FontColor(), 0x00AA00u);
  EXPECT_EQ(cv.BkMode(), TBkMode::Opaque);  // not touched
}

// Setting the font forces the Arial name and orientation 0. The bold flag follows the last
// argument, while italic and underline are kept.
TEST(CanvasHelpers, SetFontResetsNameAndOrientationAndTouchesOnlyBold) {
  RecordingCanvas cv;
  cv.SetFontName("Courier");
  cv.SetFontOrientation(900);
  cv.SetFontStyle(fsItalic | fsBold | fsUnderline);
  cvSetFont(cv, 11, 0x0000FF, false);
  EXPECT_EQ(cv.FontName(), "Arial");
  EXPECT_EQ(cv.FontSize(), 11);
  EXPECT_EQ(cv.FontColor(), 0x0000FFu);
  EXPECT_EQ(cv.FontOrientation(), 0);
  EXPECT_EQ(cv.FontStyle(), fsItalic | fsUnderline);
  cvSetFont(cv, 11, 0x0000FF, true);
  EXPECT_EQ(cv.FontStyle(), fsItalic | fsUnderline | fsBold);
}

// "abc" at size 10 measures 30, so its text starts at 100 − 30 = 70. An empty text starts at x
// itself.
TEST(CanvasHelpers, TextRightEndsAtX) {
  RecordingCanvas cv;
  cv.SetFontSize(10);
  cvTextRight(cv, 100, 7, "abc");
  cvTextRight(cv, 100, 9, "");
  EXPECT_EQ(cv.draws, (Log{"TextOut(70,7,\"abc\") Arial 10 $000000 opaque brush $FFFFFF",
                           "TextOut(100,9,\"\") Arial 10 $000000 opaque brush $FFFFFF"}));
}

// Both the percentage and the final product are rounded with ties going to even, and only the
// upper end is capped at 100. For 87.5 % of 420, the percentage rounds to 88, giving 369.6, which
// rounds to 370.
TEST(CanvasHelpers, PercentOf) {
  struct C {
    int32_t total;
    float percent;
    int32_t expected;
  };
  const C cases[] = {
      {200, 150.0f, 200},  // capped at 100
      {200, 12.5f, 24},    // 12.5 -> 12 (ties to even)
      {200, 13.5f, 28},    // 13.5 -> 14
      {200, -10.0f, -20},  // no lower bound
      {150, 33.0f, 50},    // 49.5 -> 50
      {10, 25.0f, 2},      // 2.5 -> 2
      {3, 50.0f, 2},       // 1.5 -> 2
      {420, 87.5f, 370},   // 88 % of 420 = 369.6
      {0, 55.0f, 0},
  };
  for (const C& c : cases) EXPECT_EQ(cvPercentOf(c.total, c.percent), c.expected) << c.total << " " << c.percent;
}

TEST(CanvasHelpers, RectXYWHKeepsNegativeSizes) {
  TRect r;
  cvRectXYWH(r, 10, 20, -3, 5);
  // Right is x+w and bottom is y+h, so 10 − 3 = 7 and 20 + 5 = 25, with no swap.
  EXPECT_EQ(r, (TRect{10, 20, 7, 25}));
}

// The font and transparency calls change only the chart canvas's state, and nothing is drawn on
// the surface until an actual draw. The chart canvas reports transparency through both its
// BackMode and its BkMode.
TEST(ChartCanvas, FormsActOnTheChartCanvasAndReachTheSurfaceWhenDrawing) {
  RecordingCanvas surface;
  TTeeCanvas tee(surface);
  cvSetFont(tee, 16, 0x0000FF, true);
  cvTransparent(tee, true);
  EXPECT_EQ(tee.BackMode(), TCanvasBackMode::cbmTransparent);
  EXPECT_EQ(tee.BkMode(), TBkMode::Transparent);
  EXPECT_TRUE(surface.draws.empty());
  tee.TextOut(3, 4, "x");
  cvFrameColor(tee, 0, 0, 1, 1, 0x00FF00);
  // The text carries the font and mode set earlier, showing that the state reached the surface
  // when drawing.
  EXPECT_EQ(surface.draws,
            (Log{"TextOut(3,4,\"x\") Arial 16 $0000FF bold transparent", "MoveTo(0,0)", "LineTo(1,0) pen $00FF00/1",
                 "LineTo(1,1) pen $00FF00/1", "LineTo(0,1) pen $00FF00/1", "LineTo(0,0) pen $00FF00/1"}));
  cvTransparent(tee, false);
  EXPECT_EQ(tee.BackMode(), TCanvasBackMode::cbmOpaque);
}

}  // namespace
