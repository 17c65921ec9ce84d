// The result pictures on a recording canvas: which texts go where, in which
// order and size, the chart settings of each cascade and the set markers.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/reports/calc_pictures.h"
#include "core/uPLX_Lang.h"
#include "mes/uMES_PLX.h"
#include "tests/unit/recording_canvas.h"

namespace {

using Log = std::vector<std::string>;

// Keeps, in their drawing order, only the recorded calls whose text starts with prefix; rfind with
// position 0 matches the prefix only at the very start.
Log Only(const Log& draws, const char* prefix) {
  Log r;
  std::copy_if(draws.begin(), draws.end(), std::back_inserter(r),
               [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
  return r;
}

// An OEE object with recognisable texts; the pictures compute nothing.
TMesOEE Sample() {
  TMesOEE o;
  o.COP.Procent = 100;
  o.D.Procent = 50;
  o.W.Procent = 50;
  o.J.Procent = 50;
  // D.total_procent is what the TEEP cascade shows as its D label, so the expected "D:30.0%" comes
  // from here and not from D.Procent.
  o.D.total_procent = 30;
  o.COP.CzasZamowionyAsTxtEx = "Tz = 08:00:00";
  o.COP.ProcentTXT = "100.00%";
  o.COP.SecTXTex = "Top = 08:00:00";
  o.COP.RezerwaSecTxtEx = "rez";
  o.COP.legenda = "Top = Tz";
  o.D.ProcentTXT = "50.00%";
  o.D.SecTXTex = "Td";
  o.D.StrataTXTex = "Sd";
  o.D.legenda = "Ld";
  o.W.ProcentTXT = "50.00%";
  o.W.SecTXTex = "Tw";
  o.W.StrataTXTex = "Sw";
  // An empty W legend still gets drawn as an empty third side text, which is why the W caption
  // below lists "" as its last entry.
  o.W.legendaCV = "";
  o.J.ProcentTXT = "50.00%";
  o.J.produktAsStrEx = "P";
  o.J.brakiAsStrEx = "B";
  // OEE 12.5 and TEEP 7.0 give the gap text "OEE - TEEP: 05.50%", that is 12.5 - 7.0 = 5.5.
  o.OEE.AsSingle = 12.5f;
  o.OEE.AsString = "12.50%";
  o.OEE.TotalAsSingle = 7.0f;
  o.OEE.TotalAsString = "7.00%";
  o.UR.MTTRStr = "00:22:30";
  o.UR.MTBFStr = "01:30:00";
  return o;
}

// Builds one TextOut line in the recording canvas's format; the default tail is black text on a
// transparent background, and callers pass their own tail for the red MTTR and MTBF values.
std::string T(int x, int y, const std::string& s, int size, const std::string& tail = " $000000 transparent") {
  return "TextOut(" + std::to_string(x) + "," + std::to_string(y) + ",\"" + s + "\") Arial " + std::to_string(size) +
         tail;
}

class Pictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadMesPhrases(plx_lang()); }
};

TEST_F(Pictures, MainPictureTextsInOrder) {
  RecordingCanvas cv(kMainPictureWidth, kMainPictureHeight);
  const TMesOEE o = Sample();
  DrawResult(cv, o);
  // Bar ends from the rules: 420, 420, 420 x 50 % = 210, 210 x 50 % = 105; anchors 5 to the right.
  struct Cap {
    int x, y;
    const char* title;
    const char* sub;
    const char* pct;
    std::vector<std::string> side;
  };
  // Bars start at x 10, so the caption x is the bar end plus 5: 10 + 420 + 5 = 435 for the first
  // three, 10 + 210 + 5 = 225 for W and 10 + 105 + 5 = 120 for J; rows are 66 apart.
  const Cap caps[] = {
      {435, 0, "Czas zamówiony", "", "100%", {"Tz = 08:00:00"}},
      {435, 76, "Czas operacyjny", "czasu zamówionego", "100.00%", {"Top = 08:00:00", "rez", "Top = Tz"}},
      {435, 142, "Dostępność", "czasu operacyjnego", "50.00%", {"Td", "Sd", "Ld"}},
      {225, 208, "Wykorzystanie", "czasu dostępnego", "50.00%", {"Tw", "Sw", ""}},
      {120, 274, "Jakość", "dobrego produktu", "50.00%", {"P", "B"}},
  };
  Log expected = {T(14, 2, "", 8)};  // the ordered-time bar's own (empty) text
  for (const Cap& c : caps) {
    expected.push_back(T(c.x + 15, c.y + 3, c.title, 10));
    expected.push_back(T(c.x + 15, c.y + 40, c.sub, 8));
    expected.push_back(T(c.x + 15, c.y + 15, c.pct, 18));
    // Side texts sit 0, 18 and 40 below the caption top. Looping over c.side.size() lets J's two
    // texts use only the first two offsets.
    const int dy[3] = {0, 18, 40}, size[3] = {11, 11, 9};
    for (size_t i = 0; i < c.side.size(); ++i) expected.push_back(T(c.x + 140, c.y + dy[i], c.side[i], size[i]));
  }
  expected.push_back(T(900, 195, "D: 50.00%   x   W: 50.00%   x   J: 50.00%  =", 10));
  expected.push_back(T(900, 210, "OEE: 12.50%", 35));
  expected.push_back(T(900, 10, "Total OEE ( TEEP )", 11));
  // TEEP cascade at (900, 30): D bar 200 long (30 %), W 60, J 30
  expected.push_back(T(1109, 30 + (20 - 18) / 2, "D:30.0%", 9));
  expected.push_back(T(960 + 9, 53 + 1, "W:50.0%", 9));
  expected.push_back(T(930 + 9, 76 + 1, "J:50.0%", 9));
  expected.push_back(T(910, 110, "TEEP: 7.00%", 16));
  // A gap of 5.5 is printed with a two-digit integer part, so it reads 05.50%.
  expected.push_back(T(910, 135, "OEE - TEEP: 05.50%", 10));
  expected.push_back(T(900, 300, "MTTR - średni czas awarii", 9));
  expected.push_back(T(1120, 300, "00:22:30", 9, " $FF0000 transparent"));
  expected.push_back(T(900, 320, "MTBF - średni czas pomiędzy awariami", 9));
  expected.push_back(T(1120, 320, "01:30:00", 9, " $FF0000 transparent"));
  EXPECT_EQ(Only(cv.draws, "TextOut"), expected);

  // The first call clears the whole picture in white, without a visible frame.
  ASSERT_FALSE(cv.draws.empty());
  // The white pen on a white brush keeps the clearing rectangle's border invisible.
  EXPECT_EQ(cv.draws.front(), "Rectangle(0,0,1229,337) pen $FFFFFF/1 brush $FFFFFF");
}

// With bar 2 ending at (300,142), the tick runs from 295 to 310 at y 177, which is 35 below the
// top. The box is 120 by 60, from 310 to 430. The 2-pixel separator stands at 435.
TEST_F(Pictures, CaptionBoxTickAndSeparator) {
  RecordingCanvas cv(kMainPictureWidth, kMainPictureHeight);
  TMOEEChart chart;
  chart.EndBarPos[2] = {300, 142};
  DrawBarCaption(cv, 2, chart, Sample());
  const Log lines = {"MoveTo(295,177)", "LineTo(310,177) pen $000000/1",
                     "Rectangle(310,142,430,202) pen $000000/1 brush $B0FFFF", "MoveTo(435,142)",
                     "LineTo(435,201) pen $000000/2"};
  Log shapes;
  // TextOut calls are left out so that only the lines and the box are compared.
  for (const std::string& s : cv.draws)
    if (s.rfind("TextOut", 0) != 0) shapes.push_back(s);
  EXPECT_EQ(shapes, lines);
}

TEST_F(Pictures, ValuesAbove100DrawFullBarsWhileTheCaptionShowsTheValue) {
  RecordingCanvas cv(kMainPictureWidth, kMainPictureHeight);
  TMesOEE o = Sample();
  o.COP.Procent = 120;
  o.COP.ProcentTXT = "120.00%";
  DrawResult(cv, o);
  const Log r = Only(cv.draws, "Rectangle");
  // At 120 % the operational bar still ends at 430, the same full length as 100 %. The D bar, at
  // 50 % of it, is also full.
  EXPECT_NE(std::find(r.begin(), r.end(), "Rectangle(10,76,430,136) pen $000000/1 brush $808080"), r.end());
  EXPECT_NE(std::find(r.begin(), r.end(), "Rectangle(10,142,430,202) pen $000000/1 brush $6666FF"), r.end());
  const Log t = Only(cv.draws, "TextOut");
  // The percentage is drawn at 435 + 15, 76 + 15 and shows the value as given, above 100.
  EXPECT_NE(std::find(t.begin(), t.end(), T(450, 91, "120.00%", 18)), t.end());
}

TEST_F(Pictures, GapBetweenOEEAndTEEP) {
  struct C {
    float oee, teep;
    const char* text;
  };
  // The cases cover a positive gap, a negative one (-02.00%), a zero TEEP and both values zero.
  const C cases[] = {{12.5f, 7.0f, "OEE - TEEP: 05.50%"},
                     {50.0f, 52.0f, "OEE - TEEP: -02.00%"},
                     {80.0f, 0.0f, "OEE - TEEP: 80.00%"},
                     {0.0f, 0.0f, "OEE - TEEP: 00.00%"}};
  for (const C& c : cases) {
    // Each case draws on a new canvas, so the search finds only this case's text.
    RecordingCanvas cv(kMainPictureWidth, kMainPictureHeight);
    TMesOEE o = Sample();
    o.OEE.AsSingle = c.oee;
    o.OEE.TotalAsSingle = c.teep;
    DrawResult(cv, o);
    const Log t = Only(cv.draws, "TextOut");
    EXPECT_NE(std::find(t.begin(), t.end(), T(910, 135, c.text, 10)), t.end()) << c.text;
  }
}

TEST_F(Pictures, SetsPictureMarkersTitlesAndCascades) {
  const TMesOEE a = Sample();
  TMesOEE b = Sample();
  b.COP.Procent = 75;
  struct C {
    uint8_t actb;
    const char* markerA;
    const char* markerB;
  };
  const std::string mA = "Rectangle(1,20,7,100) pen $000000/1 brush $000000";
  const std::string mB = "Rectangle(1,130,8,210) pen $000000/1 brush $000000";
  // The marker for set A is drawn only for actb 0 and the marker for set B only for actb 1. With
  // 2, neither is drawn.
  for (uint8_t actb : {0, 1, 2}) {
    RecordingCanvas cv(kSetsPictureWidth, kSetsPictureHeight);
    DrawSets(cv, a, b, actb);
    const Log r = Only(cv.draws, "Rectangle");
    const bool hasA = std::find(r.begin(), r.end(), mA) != r.end();
    const bool hasB = std::find(r.begin(), r.end(), mB) != r.end();
    EXPECT_EQ(hasA, actb == 0) << int(actb);
    EXPECT_EQ(hasB, actb == 1) << int(actb);
    EXPECT_EQ(r.front(), "Rectangle(0,0,248,220) pen $FFFFFF/1 brush $FFFFFF");

    const Log t = Only(cv.draws, "TextOut");
    // Ten texts in all: each set has its title plus four cascade labels, so index 5 is set B's
    // title.
    ASSERT_EQ(t.size(), 10u);
    EXPECT_EQ(t[0], T(10, 5, "Dane - zestaw A", 8));
    EXPECT_EQ(t[1], T(175 + 4, 20 + 0, "O:100.0%", 9));  // label box at 160 + 10 + 5, text 4 further
    EXPECT_EQ(t[5], T(10, 115, "Dane - zestaw B", 8));
    EXPECT_EQ(t[6], T(170 + 9, 130, "O:75.0%", 9));  // labels sit at the full 160 length
  }
  // Set B: COP 75 % of 160 = 120; bars at 130, 151, 172, 193, 18 high.
  RecordingCanvas cv(kSetsPictureWidth, kSetsPictureHeight);
  DrawSets(cv, a, b, 1);
  const Log r = Only(cv.draws, "Rectangle");
  // These are set B's bars, each starting at 10: the full 160 length ends at 170, COP at 75 % ends
  // at 130, D matches COP, and W and J are 60 and 30 long.
  for (const char* s :
       {"Rectangle(10,130,170,148) pen $000000/1 brush $C0C0C0",
        "Rectangle(10,130,130,148) pen $000000/1 brush $808080",
        "Rectangle(10,151,130,169) pen $000000/1 brush $6666FF", "Rectangle(10,172,70,190) pen $000000/1 brush $6666FF",
        "Rectangle(10,193,40,211) pen $000000/1 brush $6666FF"})
    EXPECT_NE(std::find(r.begin(), r.end(), s), r.end()) << s;
}

}  // namespace
