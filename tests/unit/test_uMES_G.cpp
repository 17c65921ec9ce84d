// The OEE bar chart on a recording canvas: values, labels, label colours,
// the order of the painting steps and the geometry of the bars.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/uPLX_CORE.h"
#include "core/uPLX_Lang.h"
#include "graphics/uMES_G.h"
#include "lib/PlxTranslation.h"
#include "mes/uMES_PLX.h"
#include "tests/unit/recording_canvas.h"

namespace {

using Log = std::vector<std::string>;

// Each test draws on a RecordingCanvas and compares its text log; Rects and Texts cut that log
// down to the entries under test.
class OEEChart : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadMesPhrases(plx_lang()); }

  // rfind with start position 0 can only match at the beginning, so this keeps the entries that
  // start with "Rectangle".
  static Log Rects(const Log& draws) {
    Log r;
    std::copy_if(draws.begin(), draws.end(), std::back_inserter(r),
                 [](const std::string& s) { return s.rfind("Rectangle", 0) == 0; });
    return r;
  }
  // The same starts-with filter, applied to the "TextOut" entries.
  static Log Texts(const Log& draws) {
    Log r;
    std::copy_if(draws.begin(), draws.end(), std::back_inserter(r),
                 [](const std::string& s) { return s.rfind("TextOut", 0) == 0; });
    return r;
  }
};

// The arguments land in COP, Dostepnosc, Wykorzystanie, Jakosc and oee in that order; 120 and
// 100.5 become 100, while -5 and 99.99 are kept unchanged.
TEST_F(OEEChart, SetValuesLimitsOnlyAbove100) {
  TMOEEChart c;
  c.SetValues(100.0f, 120.0f, -5.0f, 100.5f, 99.99f);
  EXPECT_EQ(c.COP, 100.0f);
  EXPECT_EQ(c.Dostepnosc, 100.0f);
  EXPECT_EQ(c.Wykorzystanie, -5.0f);
  EXPECT_EQ(c.Jakosc, 100.0f);
  EXPECT_EQ(c.oee, 99.99f);
}

TEST_F(OEEChart, LabelTexts) {
  // The short D label's letter comes from phrase 251, so the test stops here if the loaded phrases
  // do not supply it.
  ASSERT_EQ(plx_core().LANG.frazaFCH(251), "D");
  TMOEEChart c;
  // Short labels use one decimal (92.708336 gives 92.7 and 97.77 gives 97.8), full names use two
  // (92.71), and label 0 always reads 100 %.
  c.SetValues(92.708336f, 87.5f, 5.0f, 97.77f, 0);
  EXPECT_EQ(c.LabelText(0), "Z:100%");
  EXPECT_EQ(c.LabelText(1), "O:92.7%");
  EXPECT_EQ(c.LabelText(2), "D:87.5%");
  EXPECT_EQ(c.LabelText(3), "W:5.0%");
  EXPECT_EQ(c.LabelText(4), "J:97.8%");
  c.S.full_name = true;
  EXPECT_EQ(c.LabelText(0), "Czas Zamówiony: 100%");
  EXPECT_EQ(c.LabelText(1), "Czas Operacyjny: 92.71%");
  EXPECT_EQ(c.LabelText(2), "DOSTĘPNOŚĆ: 87.50%");
  EXPECT_EQ(c.LabelText(3), "WYKORZYSTANIE: 5.00%");
  EXPECT_EQ(c.LabelText(4), "JAKOŚĆ: 97.77%");
  // LabelWidth follows full_name: 160 for full names and 65 for short ones.
  EXPECT_EQ(c.LabelWidth(), 160);
  c.S.full_name = false;
  EXPECT_EQ(c.LabelWidth(), 65);
}

// A translation gives the labels' words; characters of number pictures
// among them ("0", "#", ",", ".") stay words, and the number keeps its form.
TEST_F(OEEChart, TranslatedLabelsKeepTheNumbersForm) {
  // Each msgid/msgstr pair maps a label pattern to its translation, with %1 standing for the
  // number.
  TextCatalogue words;
  words.AddPo(
      "msgid \"O:%1\"\nmsgstr \"Op,#0:%1\"\n"
      "msgid \"Czas Operacyjny: %1\"\nmsgstr \"Zeit 0,0#. %1\"\n"
      "msgid \"JAKOŚĆ: %1\"\nmsgstr \"Q, %1\"\n");
  // The previous catalogue is put back as soon as the three labels are taken, so the translation
  // reaches no other test.
  const TextCatalogue* before = ActiveCatalogue();
  SetActiveCatalogue(&words);
  TMOEEChart c;
  c.SetValues(89.6f, 87.5f, 5.0f, 97.77f, 0);
  const std::string shortLabel = c.LabelText(1);
  c.S.full_name = true;
  const std::string longLabel = c.LabelText(1), quality = c.LabelText(4);
  SetActiveCatalogue(before);
  EXPECT_EQ(shortLabel, "Op,#0:89.6%");
  EXPECT_EQ(longLabel, "Zeit 0,0#. 89.60%");
  EXPECT_EQ(quality, "Q, 97.77%");
}

// For D (index 2), a value above 60 keeps the normal colour, a value above 40 up to 60 gives the
// warning colour, and 40 or less gives the alarm colour. W (3) works the same at 70 and 50, and J
// (4) at 95 and 90. The alarm cases with blink off show the normal colour, and indices 0 and 1
// never change colour.
TEST_F(OEEChart, LabelColourThresholds) {
  const TColor normal = 0x333333, warn = 0x111111, alarm = 0x222222;
  struct C {
    int index;
    float value;
    bool blink;
    TColor expected;
  };
  const C cases[] = {
      {2, 60.01f, true, normal}, {2, 60.0f, true, warn},  {2, 40.5f, true, warn},    {2, 40.0f, true, alarm},
      {2, 40.0f, false, normal}, {2, -3.0f, true, alarm}, {3, 70.0f, true, warn},    {3, 70.5f, true, normal},
      {3, 50.0f, true, alarm},   {4, 95.0f, true, warn},  {4, 95.01f, true, normal}, {4, 90.0f, true, alarm},
      {4, 90.0f, false, normal}, {1, 0.0f, true, normal}, {0, 0.0f, true, normal},
  };
  for (const C& tc : cases) {
    TMOEEChart c;
    c.S.label_color = normal;
    c.S.range.p_min_color = warn;
    c.S.range.p_alarm_color = alarm;
    c.S.blink = tc.blink;
    c.SetValues(tc.value, tc.value, tc.value, tc.value, 0);
    EXPECT_EQ(c.LabelColor(tc.index), tc.expected) << tc.index << " " << tc.value << " blink " << tc.blink;
    c.S.use_label_range = false;
    // With use_label_range off, every label gets the normal colour whatever its value.
    EXPECT_EQ(c.LabelColor(tc.index), normal);
  }
}

// Default settings, worked out by hand from the rules: bars 17 high, 2 apart,
// 150 long at 100 %, labels 65 wide.
TEST_F(OEEChart, DefaultCascadeStepByStep) {
  // Each bar's full length is the previous bar's filled length: 150, 120, 60 and 54. Bars start 19
  // apart, the connecting line runs at the bar's top plus 17 / 2 = 8, the label box starts 5 past
  // the bar end and is 60 wide, and the text sits 4 inside it.
  RecordingCanvas cv(400, 200);
  TMOEEChart c;
  c.SetValues(80, 50, 90, 100, 0);
  c.DrawOEEbmp(cv, 0, 0);
  const Log expected = {
      // COP bar: 150 silver, 80 % = 120 grey; label at 150
      "Rectangle(0,0,150,17) pen $000000/1 brush $C0C0C0",
      "Rectangle(0,0,120,17) pen $000000/1 brush $808080",
      "MoveTo(150,8)",
      "LineTo(155,8) pen $000000/1",
      "Rectangle(155,0,215,17) pen $000000/1 brush $00FFFF",
      "TextOut(159,0,\"O:80.0%\") Arial 9 $000000 transparent",
      // D bar: 120 long, 50 % = 60; D 50 is at or below 60: warning colour
      "Rectangle(0,19,120,36) pen $000000/1 brush $6666FF",
      "Rectangle(0,19,60,36) pen $000000/1 brush $808080",
      "MoveTo(120,27)",
      "LineTo(125,27) pen $000000/1",
      "Rectangle(125,19,185,36) pen $000000/1 brush $00FFFF",
      "TextOut(129,19,\"D:50.0%\") Arial 9 $000000 transparent",
      // W bar: 60 long, 90 % = 54
      "Rectangle(0,38,60,55) pen $000000/1 brush $6666FF",
      "Rectangle(0,38,54,55) pen $000000/1 brush $808080",
      "MoveTo(60,46)",
      "LineTo(65,46) pen $000000/1",
      "Rectangle(65,38,125,55) pen $000000/1 brush $00FFFF",
      "TextOut(69,38,\"W:90.0%\") Arial 9 $000000 transparent",
      // J bar: 54 long, all filled
      "Rectangle(0,57,54,74) pen $000000/1 brush $6666FF",
      "Rectangle(0,57,54,74) pen $000000/1 brush $808080",
      "MoveTo(54,65)",
      "LineTo(59,65) pen $000000/1",
      "Rectangle(59,57,119,74) pen $000000/1 brush $00FFFF",
      "TextOut(63,57,\"J:100.0%\") Arial 9 $000000 transparent",
  };
  EXPECT_EQ(cv.draws, expected);
  // EndBarPos[1] to [4] hold the COP, D, W and J bars' full-length end plus 5, at each bar's top;
  // [0] belongs to the Z bar, which is absent here, and [5] reads {0,0}.
  EXPECT_EQ(c.EndBarPos[0], (TPoint{0, 0}));
  EXPECT_EQ(c.EndBarPos[1], (TPoint{155, 0}));
  EXPECT_EQ(c.EndBarPos[2], (TPoint{125, 19}));
  EXPECT_EQ(c.EndBarPos[3], (TPoint{65, 38}));
  EXPECT_EQ(c.EndBarPos[4], (TPoint{59, 57}));
  EXPECT_EQ(c.EndBarPos[5], (TPoint{0, 0}));
  // After drawing, the canvas keeps font size 9, and its background mode is back to opaque.
  EXPECT_EQ(cv.FontSize(), 9);
  EXPECT_EQ(cv.BkMode(), TBkMode::Opaque);
}

TEST_F(OEEChart, StateChangesOfOneBarAndLabel) {
  RecordingCanvas cv(400, 200);
  TMOEEChart c;
  // Without frames, each bar rectangle is outlined in its own fill colour.
  c.S.bar_no_frame = true;
  c.SetValues(80, 50, 90, 100, 0);
  c.DrawOEEbmp(cv, 0, 0);
  const Log expected = {"PenColor=$C0C0C0", "BrushColor=$C0C0C0", "PenWidth=1",
                        "Rectangle(0,0,150,17) pen $C0C0C0/1 brush $C0C0C0", "PenColor=$808080", "BrushColor=$808080",
                        "PenWidth=1", "Rectangle(0,0,120,17) pen $808080/1 brush $808080", "FontName=Arial",
                        "FontSize=9", "FontColor=$000000", "FontOrientation=0", "FontStyle=0", "PenColor=$000000",
                        "MoveTo(150,8)", "LineTo(155,8) pen $000000/1", "BrushColor=$00FFFF",
                        // the label box keeps its black outline without bar frames
                        "Rectangle(155,0,215,17) pen $000000/1 brush $00FFFF", "BkMode=transparent",
                        "TextOut(159,0,\"O:80.0%\") Arial 9 $000000 transparent", "BkMode=opaque"};
  // The ASSERT stops the test before the slice if the log is shorter than the expected prefix, so
  // only the state changes up to the first label are compared.
  ASSERT_GE(cv.log.size(), expected.size());
  EXPECT_EQ(Log(cv.log.begin(), cv.log.begin() + static_cast<long>(expected.size())), expected);
}

// The Z bar comes first, 70 high (bar_cz_height and cop_bar_height are both 70), in bar_z_color
// over the full width. The other bars are 60 high and start bar_o = 6 below the previous one: at
// 76, 142, 208 and 274. COP fills all 420, and D, W and J fill 50 % of the previous filled length:
// 210, 105 and 52.
TEST_F(OEEChart, OrderedTimeBarWithoutLabels) {
  RecordingCanvas cv(1229, 337);
  TMOEEChart c;
  c.S.no_label = true;
  c.S.bar_width = 420;
  c.S.bar_height = 60;
  c.S.bar_o = 6;
  c.S.cop_bar_height = 70;
  c.S.bar_cz_height = 70;
  c.S.bar_z_color = 0xB78000;
  c.S.use_czas_zamowiony = true;
  c.S.z_label = "Tz";
  c.SetValues(100, 50, 50, 50, 0);
  c.DrawOEEbmp(cv, 10, 0);
  EXPECT_EQ(Rects(cv.draws), (Log{
                                 "Rectangle(10,0,430,70) pen $000000/1 brush $B78000",
                                 "Rectangle(10,76,430,136) pen $000000/1 brush $C0C0C0",
                                 "Rectangle(10,76,430,136) pen $000000/1 brush $808080",
                                 "Rectangle(10,142,430,202) pen $000000/1 brush $6666FF",
                                 "Rectangle(10,142,220,202) pen $000000/1 brush $808080",
                                 "Rectangle(10,208,220,268) pen $000000/1 brush $6666FF",
                                 "Rectangle(10,208,115,268) pen $000000/1 brush $808080",
                                 "Rectangle(10,274,115,334) pen $000000/1 brush $6666FF",
                                 "Rectangle(10,274,62,334) pen $000000/1 brush $808080",  // 52.5 -> 52
                             }));
  // With no_label set, the only text is z_label, 4 right and 2 down from the Z bar's corner in an
  // 8-point font, and no MoveTo line is drawn.
  EXPECT_EQ(Texts(cv.draws), Log{"TextOut(14,2,\"Tz\") Arial 8 $000000 transparent"});
  EXPECT_EQ(std::count_if(cv.draws.begin(), cv.draws.end(), [](const std::string& s) { return s[0] == 'M'; }), 0);
  // Each anchor is the bar's full-length end plus 5: 430 + 5 = 435, 220 + 5 = 225 and 115 + 5 =
  // 120.
  const TPoint ends[5] = {{435, 0}, {435, 76}, {435, 142}, {225, 208}, {120, 274}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(c.EndBarPos[i], ends[i]) << i;
  EXPECT_EQ(cv.BkMode(), TBkMode::Transparent);  // left by the Z text
}

// With all values zero, the COP bar outline still spans the full 150 but gets no filled rectangle.
// Every later bar has zero length, so its anchor is 7 + 0 + 5 = 12.
TEST_F(OEEChart, AllZero) {
  RecordingCanvas cv;
  TMOEEChart c;
  c.S.no_label = true;
  c.DrawOEEbmp(cv, 7, 0);
  EXPECT_EQ(
      cv.draws,
      (Log{"Rectangle(7,0,157,17) pen $000000/1 brush $C0C0C0", "Rectangle(7,19,7,36) pen $000000/1 brush $6666FF",
           "Rectangle(7,38,7,55) pen $000000/1 brush $6666FF", "Rectangle(7,57,7,74) pen $000000/1 brush $6666FF"}));
  EXPECT_EQ(c.EndBarPos[2], (TPoint{12, 19}));
  EXPECT_EQ(c.EndBarPos[4], (TPoint{12, 57}));
}

TEST_F(OEEChart, NextBarUsesTheExactPercentageTheFilledPartTheRoundedOne) {
  RecordingCanvas cv;
  TMOEEChart c;
  c.S.no_label = true;
  c.SetValues(100, 12.5f, 100, 100, 0);  // D bar 150: filled 12 % = 18, W bar 12.5 % = 18.75 -> 19
  c.DrawOEEbmp(cv, 0, 0);
  const Log r = Rects(cv.draws);
  // Four bars, each an outline and a filled part, give eight rectangles; r[3] is the D bar's
  // filled part and r[4] the W outline.
  ASSERT_EQ(r.size(), 8u);
  EXPECT_EQ(r[3], "Rectangle(0,19,18,36) pen $000000/1 brush $808080");
  EXPECT_EQ(r[4], "Rectangle(0,38,19,55) pen $000000/1 brush $6666FF");
}

TEST_F(OEEChart, NegativeAvailabilityGivesNegativeLengthsBelow) {
  RecordingCanvas cv;
  TMOEEChart c;
  c.S.no_label = true;
  // D at -5 leaves no filled part, but its outline is the COP bar's full 150, while the next bars
  // take their lengths from the exact -5 %.
  c.SetValues(100, -5, 50, 50, 0);
  c.DrawOEEbmp(cv, 20, 0);
  // D: no filled part; W: 150 / 100 x -5 = -7.5 -> -8; filled 50 % of -8 = -4; J: -8 / 100 x 50 = -4
  EXPECT_EQ(
      Rects(cv.draws),
      (Log{"Rectangle(20,0,170,17) pen $000000/1 brush $C0C0C0", "Rectangle(20,0,170,17) pen $000000/1 brush $808080",
           "Rectangle(20,19,170,36) pen $000000/1 brush $6666FF", "Rectangle(20,38,12,55) pen $000000/1 brush $6666FF",
           "Rectangle(20,38,16,55) pen $000000/1 brush $808080", "Rectangle(20,57,16,74) pen $000000/1 brush $6666FF",
           "Rectangle(20,57,18,74) pen $000000/1 brush $808080"}));
  // The W anchor is 20 + (-8) + 5 = 17.
  EXPECT_EQ(c.EndBarPos[3], (TPoint{17, 38}));
}

// The first draw sets EndBarPos[1] to the COP anchor. With use_czas_operacyjny off, the COP bar is
// skipped, the D bar takes the full 150 at the given Y, and EndBarPos[1] keeps the value from the
// earlier draw.
TEST_F(OEEChart, WithoutOperatingTimeTheAvailabilityBarIsFullWidthAndAnchor1IsKept) {
  RecordingCanvas cv;
  TMOEEChart c;
  c.S.no_label = true;
  c.SetValues(50, 100, 100, 100, 0);
  c.DrawOEEbmp(cv, 0, 0);
  ASSERT_EQ(c.EndBarPos[1], (TPoint{155, 0}));
  cv.Clear();
  c.S.use_czas_operacyjny = false;
  c.DrawOEEbmp(cv, 0, 100);
  EXPECT_EQ(Rects(cv.draws).front(), "Rectangle(0,100,150,117) pen $000000/1 brush $6666FF");
  EXPECT_EQ(c.EndBarPos[1], (TPoint{155, 0}));
  EXPECT_EQ(c.EndBarPos[2], (TPoint{155, 100}));
}

// The three cases mix a Z bar, a missing COP bar, labels on and off, full names, no frames and a
// negative value; DrawOEEtee on a TTeeCanvas must log the same draws and anchors as DrawOEEbmp.
TEST_F(OEEChart, ChartCanvasPaintsTheSameAsThePlainCanvas) {
  struct V {
    bool z, cop, noLabel, full, noFrame;
    float p[4];
  };
  const V cases[] = {{false, true, false, false, false, {80, 50, 90, 100}},
                     {true, true, false, true, true, {92.7f, 38.2f, 61, 96.5f}},
                     {true, false, true, false, false, {-10, 100, 45, 0}}};
  for (const V& v : cases) {
    TMOEEChart a, b;
    for (TMOEEChart* c : {&a, &b}) {
      c->S.use_czas_zamowiony = v.z;
      c->S.use_czas_operacyjny = v.cop;
      c->S.no_label = v.noLabel;
      c->S.full_name = v.full;
      c->S.bar_no_frame = v.noFrame;
      c->S.z_label = "zlecenie";
      c->SetValues(v.p[0], v.p[1], v.p[2], v.p[3], 0);
    }
    RecordingCanvas plain(300, 200), surface(300, 200);
    // The TTeeCanvas draws onto surface, whose log is compared with plain's.
    TTeeCanvas tee(surface);
    a.DrawOEEbmp(plain, 3, 4);
    b.DrawOEEtee(tee, 3, 4);
    // Two empty logs would also compare equal, so at least one draw is required.
    EXPECT_FALSE(plain.draws.empty());
    EXPECT_EQ(surface.draws, plain.draws);
    EXPECT_EQ(a.EndBarPos, b.EndBarPos);
  }
}

}  // namespace

namespace {

// Lengths far outside the 32-bit range keep their low 32 bits (as a 64-bit
// result assigned to a 32-bit integer would); nothing overflows.
TEST_F(OEEChart, ExtremePercentagesWrapInsteadOfOverflowing) {
  struct C {
    float cop;
    int32_t endD;  // EndBarPos[2].x at aX 10, bar width 420, no label boxes
  };
  const C cases[] = {
      {-1e9f, 10 + 420 + 5},  // 4.2 x -1e9 = -4.2e9, low 32 bits 94967296, bounded by the width
      {-3e38f, 10 + 0 + 5},   // beyond 64 bits: 0
      {-500.0f, 10 - 2100 + 5},
  };
  // Only the D anchor is checked: aX plus the D bar's length, which is COP's filled part of the
  // 420 width, plus 5; -500 % of 420 is -2100, which fits and is kept as it is.
  for (const C& c : cases) {
    RecordingCanvas cv(1229, 337);
    TMOEEChart chart;
    chart.S.bar_width = 420;
    chart.SetValues(c.cop, 100, 100, 100, 0);
    chart.DrawOEEbmp(cv, 10, 0);
    EXPECT_EQ(chart.EndBarPos[2].x, c.endD) << c.cop;
  }
}

}  // namespace
