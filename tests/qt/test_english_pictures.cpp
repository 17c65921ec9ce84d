// The pictures in English: every text they draw is English, and the main
// picture's captions keep clear of each other, of the bars and of the lines
// with the real font's ink, as the English texts are longer than the Polish.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/model/calc_language.h"
#include "app/model/calc_model.h"
#include "app/reports/calc_pictures.h"
#include "app/reports/period_pictures.h"
#include "platform/QtCanvas.h"
#include "tests/support/language_guard.h"
#include "tests/support/painting_commands.h"
#include "tests/support/polish_words.h"
#include "tests/support/test_files.h"

namespace {

// The catalogue of the pictures and reports as the program reads it.
const PolishWords& Polish() {
  static const PolishWords words(FindLanguage("en")->folder + "pictures.po");
  return words;
}

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& w : v) s += (s.empty() ? "" : ", ") + w;
  return s;
}

// A Qt canvas that also keeps where it put the ink of each text (the text's
// tight bounding box in its font), the rectangles and the lines it drew.
class InkCanvas : public TQtCanvas {
 public:
  struct Text {
    std::string text;
    QRect ink;
  };
  explicit InkCanvas(QImage& img) : TQtCanvas(img), size_(img.size()) {}

  void TextOut(int32_t x, int32_t y, const std::string& text) override {
    if (!text.empty()) {
      const QFontMetrics m(CanvasFont(FontName(), FontSize(), FontStyle()));
      texts.push_back({text, m.tightBoundingRect(QString::fromStdString(text)).translated(x, y + m.ascent())});
    }
    TQtCanvas::TextOut(x, y, text);
  }
  void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    const QRect r(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
    if (r.size() != size_) boxes.push_back(r);  // not the background
    TQtCanvas::Rectangle(x1, y1, x2, y2);
  }
  void LineTo(int32_t x, int32_t y) override {
    const TPoint a = PenPos();
    const int32_t w = PenWidth();
    lines.push_back(QRect(QPoint(std::min(a.x, x) - w / 2, std::min(a.y, y) - w / 2),
                          QPoint(std::max(a.x, x) + (w - 1) / 2, std::max(a.y, y) + (w - 1) / 2)));
    TQtCanvas::LineTo(x, y);
  }

  std::vector<Text> texts;
  std::vector<QRect> boxes, lines;

 private:
  QSize size_;
};

std::string Where(const InkCanvas::Text& t) {
  const QRect& r = t.ink;
  return "\"" + t.text + "\" at " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
         std::to_string(r.width()) + "x" + std::to_string(r.height());
}

// No two texts share a pixel of ink; a text lies inside a box (a caption or
// label box) or clear of it, and clear of every line.
void ExpectClear(const InkCanvas& cv) {
  for (size_t i = 0; i < cv.texts.size(); ++i) {
    const InkCanvas::Text& t = cv.texts[i];
    for (size_t k = i + 1; k < cv.texts.size(); ++k)
      EXPECT_FALSE(t.ink.intersects(cv.texts[k].ink)) << Where(t) << " overlaps " << Where(cv.texts[k]);
    for (const QRect& b : cv.boxes)
      EXPECT_TRUE(b.adjusted(1, 1, -1, -1).contains(t.ink) || !t.ink.intersects(b))
          << Where(t) << " crosses the edge of the box at " << b.x() << "," << b.y() << " " << b.width() << "x"
          << b.height();
    for (const QRect& l : cv.lines)
      EXPECT_FALSE(t.ink.intersects(l)) << Where(t) << " crosses the line at " << l.x() << "," << l.y();
  }
}

void ExpectEnglish(const std::vector<InkCanvas::Text>& texts) {
  for (const InkCanvas::Text& t : texts) EXPECT_EQ(Joined(Polish().In(t.text)), "") << t.text;
}

class EnglishPictures : public ::testing::Test {
 protected:
  TempFolder tmp;
  const std::string sets = tmp / "sets.ini";
};

}  // namespace

TEST_F(EnglishPictures, MainAndSetsPicturesAreEnglishAndTheirTextsKeepClear) {
  LanguageGuard en("en");
  ASSERT_GT(Polish().vocabulary().size(), 50u);
  struct Case {
    int32_t tz, pp, pz, pzm, pzv, pnp, aw, law, ecp, count, braki;
  };
  const Case cases[] = {
      {480, 35, 30, 2, 15, 10, 45, 2, 300, 9000, 200},              // the start values
      {480, 0, 0, 0, 0, 0, 0, 0, 480, 1000, 0},                     // everything 100 %: the longest bars
      {480, 60, 40, 1, 0, 120, 100, 3, 100, 1000, 300},             // short bars, the captions close together
      {43200, 600, 900, 2, 300, 1234, 2000, 9, 30000, 123456, 99},  // a month: durations with days
      {600, 10, 40, 1, 0, 5, 5, 1, 20, 50, 49},                     // nearly no performance and quality
  };
  Tcalc_model m(sets);
  for (const Case& c : cases) {
    m.in.tz = c.tz, m.in.pp = c.pp, m.in.pz = c.pz, m.in.pzm = c.pzm, m.in.pzv = c.pzv, m.in.pnp = c.pnp;
    m.in.aw = c.aw, m.in.law = c.law, m.in.ecp = c.ecp, m.in.count = c.count, m.in.braki = c.braki;
    m.UpdateResult();
    SCOPED_TRACE("tz " + std::to_string(c.tz) + " OEE " + m.oee.OEE.AsString);
    QImage main(kMainPictureWidth, kMainPictureHeight, QImage::Format_RGB32);
    InkCanvas cv(main);
    DrawResult(cv, m.oee);
    ASSERT_GT(cv.texts.size(), 25u);
    ExpectEnglish(cv.texts);
    ExpectClear(cv);

    QImage setsImage(kSetsPictureWidth, kSetsPictureHeight, QImage::Format_RGB32);
    InkCanvas sv(setsImage);
    DrawSets(sv, m.oee, m.oee, 0);
    ExpectEnglish(sv.texts);
    ExpectClear(sv);
  }
}

// The period's pictures as "batch" writes them: the texts of their SVG files.
TEST_F(EnglishPictures, TrendAndParetoOfTheBatchAreEnglish) {
  LanguageGuard en("en");
  const std::string header = "data,linia,tz,pp,pz,pzm,pnp,aw,law,ecp,count,braki,occ\n";
  {
    std::ofstream f(tmp / "shifts.csv");
    f << header;
    // ten lines: more than the trend names, so that the others are grey
    for (int day = 4; day <= 6; ++day)
      for (int line = 1; line <= 10; ++line)
        f << "2024-03-0" << day << ",L" << line << ",480,30," << 5 * line << ",1," << day << "," << 3 * line << ",1,"
          << 250 + 10 * line << ",8000," << 10 * day << ",2\n";  // within the ordered time
  }
  { std::ofstream(tmp / "none.csv") << header << "2024-03-04,L1,480,0,0,1,0,0,0,480,14400,0,2\n"; }
  const std::vector<std::vector<std::string>> runs = {
      {tmp / "shifts.csv", "--period", "day", "--date", "data"},  // one group: A, P and Q beside OEE
      {tmp / "shifts.csv", "--group", "linia", "--period", "day", "--date", "data"},
      {tmp / "none.csv"},  // no lost time, and one period: no trend, and why
  };
  std::ostringstream err;
  std::set<std::string> seen;
  for (const auto& run : runs) {
    std::vector<std::string> args = {"batch", "--lang", "en"};
    args.insert(args.end(), run.begin(), run.end());
    for (const char* picture : {"--trend", "--pareto"})
      args.insert(args.end(), {picture, tmp / (picture + 2) + ".svg"});
    args.insert(args.end(), {"--out", tmp / "rows.csv"});
    ASSERT_EQ(RunPainting(args, sets, err), 0) << err.str();
    for (const char* picture : {"trend", "pareto"}) {
      std::ifstream f(tmp / (std::string(picture) + ".svg"));
      const std::string svg{std::istreambuf_iterator<char>(f), {}};
      static const std::regex text("<(text|title)[^>]*>([^<]*)<");
      size_t texts = 0;
      for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it) {
        const std::string t = (*it)[2].str();
        EXPECT_EQ(Joined(Polish().In(t)), "") << picture << ": " << t;
        seen.insert(t);
        ++texts;
      }
      EXPECT_GT(texts, run.size() > 1 || std::string(picture) == "pareto" ? 8u : 2u) << picture;
    }
  }
  // the names that the batch gives in Polish, shown in English
  for (const char* t : {"Changeover", "Unplanned stops", "Breakdowns", "Speed losses", "Scrap", "A", "P", "Q",
                        "others: range", "best (OEE of the period):", "worst (OEE of the period):",
                        "No trend: the data has one period, so each group would be a single point.",
                        "no lost time in the period", "Loss Pareto", "OEE trend"})
    EXPECT_TRUE(seen.count(t)) << t;
}
