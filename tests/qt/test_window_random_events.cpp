// The main window under a few thousand seeded random clicks, keys and wheel
// turns, with every dialog and menu answered at random as it opens. After
// every event the summary, the duration hints and both pictures must equal
// a fresh recompute of what the fields show, and nothing may crash.
//
// A failure names the seed and the event, and OEE_EVENT_SEED replays it
// (OEE_EVENT_COUNT sets the number of events, OEE_EVENT_TRACE=1 prints each):
//   OEE_EVENT_SEED=7 ctest --test-dir build -R WindowRandomEvents --output-on-failure
#include <gtest/gtest.h>

#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "app/reports/calc_export.h"
#include "dialogs/uPLX_D_UI.h"
#include "platform/GradientButton.h"
#include "platform/SpinEdit.h"
#include "tests/qt/event_storm.h"
#include "tests/qt/window_fixture.h"
#include "tests/support/url_recorder.h"

namespace {

struct StormRun {
  uint32_t seed = 20260613;
  int count = 3000;
};

// The seed and the number of events: the defaults, or OEE_EVENT_SEED and
// OEE_EVENT_COUNT.
StormRun RunFromEnvironment() {
  StormRun run;
  if (const char* s = std::getenv("OEE_EVENT_SEED")) run.seed = static_cast<uint32_t>(std::strtoul(s, nullptr, 10));
  if (const char* c = std::getenv("OEE_EVENT_COUNT")) run.count = std::atoi(c);
  return run;
}

// The working folder for the life of the object (a file dialog starts there).
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingFolder() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
  }

 private:
  std::filesystem::path old_;
};

void Put(CalcInputs& in, CalcInput f, double v) {
  if (f == CalcInput::occ) {
    in.occ = v;
    return;
  }
  int32_t* const whole[] = {&in.tz, &in.pp,  &in.pz,  &in.pzm,   &in.pzv,   &in.pnp,
                            &in.aw, &in.law, &in.ecp, &in.count, &in.braki, &in.kr};
  *whole[static_cast<int>(f)] = static_cast<int32_t>(v);
}

bool SameInputs(const CalcInputs& a, const CalcInputs& b) {
  for (int i = 0; i < kWindowInputCount; ++i)
    if (a.Get(static_cast<CalcInput>(i)) != b.Get(static_cast<CalcInput>(i))) return false;
  return true;
}

std::string InputsText(const CalcInputs& in) {
  std::string s;
  for (int i = 0; i < kWindowInputCount; ++i) {
    const auto f = static_cast<CalcInput>(i);
    char value[32];
    std::snprintf(value, sizeof value, "%g", in.Get(f));
    s += std::string(i ? " " : "") + InputField(f).name + "=" + value;
  }
  return s;
}

// Empty when the shown picture has exactly the pixels of the expected one.
std::string PixelDifference(const char* name, const QPixmap& shown, const QImage& expected) {
  const QImage a = shown.toImage().convertToFormat(QImage::Format_RGB32);
  const QImage b = expected.convertToFormat(QImage::Format_RGB32);
  if (a.size() != b.size())
    return std::string(name) + ": shown " + std::to_string(a.width()) + "x" + std::to_string(a.height()) +
           ", expected " + std::to_string(b.width()) + "x" + std::to_string(b.height()) + "\n";
  int differ = 0;
  QPoint first;
  for (int y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    if (std::memcmp(ra, rb, static_cast<size_t>(a.width()) * sizeof(QRgb)) == 0) continue;
    for (int x = 0; x < a.width(); ++x)
      if (ra[x] != rb[x] && differ++ == 0) first = QPoint(x, y);
  }
  if (differ == 0) return {};
  return std::string(name) + ": " + std::to_string(differ) + " pixels differ, the first at (" +
         std::to_string(first.x()) + "," + std::to_string(first.y()) + ")\n";
}

// What the window must show, recomputed by a model of its own from what the
// fields show, as the window reads them (an empty field as its minimum, the
// cycle time's comma as a point).
//
// One thing the window shows on purpose differs from that: emptying a
// duration field, the failure count, the scrap count or the cavity count
// leaves the result as it was, computed with the value the field had, until
// something else recomputes, which then reads the empty field as its
// minimum. The oracle follows that promise: while such a field is empty and
// the window has not recomputed, its value is the one of the result last
// checked. The model tells the window of every recompute, and the oracle
// counts what it tells.
class FreshRecompute {
 public:
  FreshRecompute(TForm1& form, std::string setsFile) : form_(form), sets_(std::move(setsFile)) {
    form.model->OnResult = [this, shown = form.model->OnResult] {
      ++results_;
      if (shown) shown();
    };
    // the stored set marked in the comparison is the one loaded last
    QObject::connect(form.XiButton12, &QPushButton::clicked, [this] {
      actb_ = 0;
      loaded_ = true;
    });
    QObject::connect(form.XiButton14, &QPushButton::clicked, [this] {
      actb_ = 1;
      loaded_ = true;
    });
  }

  // Empty when the window agrees, else what differs.
  std::string Check() {
    const qint64 mainKey = form_.Image1->pixmap().cacheKey();
    const bool recomputed = results_ != resultsChecked_;
    CalcInputs expected = FieldValues();
    for (CalcInput f : kKeptWhileEmpty) {
      const auto* field = static_cast<SpinEdit*>(form_.FieldOf(f));
      if (field->text().isEmpty() && !recomputed && shown_.Get(f) != expected.Get(f)) {
        Put(expected, f, shown_.Get(f));
        ++keptWhileEmpty;
      }
    }
    Tcalc_model fresh(sets_);
    fresh.in = expected;
    fresh.UpdateResult();

    std::string diff;
    // a loaded set shows in the fields: every one but the failure count,
    // which no set holds, has a value then
    for (int i = 0; loaded_ && i < kWindowInputCount; ++i) {
      const auto f = static_cast<CalcInput>(i);
      auto* field = qobject_cast<QAbstractSpinBox*>(form_.FieldOf(f));
      if (field && f != CalcInput::law && field->text().isEmpty())
        diff += std::string("after loading a set the field of ") + InputField(f).name + " is empty\n";
    }
    loaded_ = false;
    const QString summary = QString::fromStdString(fresh.summary);
    if (form_.HTMLabel1->htmlText() != summary)
      diff += "summary:\n  shown    " + form_.HTMLabel1->htmlText().toStdString() + "\n  expected " +
              summary.toStdString() + "\n";
    for (size_t i = 0; i < kHintInputs.size(); ++i) {
      const QString hint = form_.FieldOf(kHintInputs[i])->toolTip();
      if (hint.toStdString() != fresh.hints[i])
        diff += std::string("hint of ") + InputField(kHintInputs[i]).name + ": shown \"" + hint.toStdString() +
                "\", expected \"" + fresh.hints[i] + "\"\n";
    }
    // A picture is compared only when the window's or the expected one
    // changed since the last check that found them equal.
    if (recomputed || mainKey != mainKey_ || !SameInputs(expected, shown_)) {
      ++pictureChecks;
      diff += PixelDifference("main picture", form_.Image1->pixmap(),
                              RenderPicture(fresh, PictureKind::Main, form_.Image1->devicePixelRatioF()));
    }
    const qint64 setsKey = form_.Image2->pixmap().cacheKey();
    const std::string stored = ReadFile(sets_) + char('0' + actb_);
    if (setsKey != setsKey_ || stored != stored_) {
      ++pictureChecks;
      fresh.actb = actb_;
      fresh.CalcSets();
      diff += PixelDifference("comparison picture", form_.Image2->pixmap(),
                              RenderPicture(fresh, PictureKind::Sets, form_.Image2->devicePixelRatioF()));
    }
    if (!diff.empty()) return diff + "fields as computed: " + InputsText(expected) + "\n";
    if (recomputed) ++recomputes;
    shown_ = expected;
    resultsChecked_ = results_;
    mainKey_ = mainKey;
    setsKey_ = setsKey;
    stored_ = stored;
    return {};
  }

  int recomputes = 0;
  int pictureChecks = 0;
  int keptWhileEmpty = 0;  // empty fields counted with their last value

 private:
  static constexpr CalcInput kKeptWhileEmpty[] = {CalcInput::tz,    CalcInput::pp, CalcInput::pz,  CalcInput::pzv,
                                                  CalcInput::pnp,   CalcInput::aw, CalcInput::ecp, CalcInput::law,
                                                  CalcInput::braki, CalcInput::kr};

  CalcInputs FieldValues() const {
    CalcInputs in;
    for (int i = 0; i < kWindowInputCount; ++i) {
      const auto f = static_cast<CalcInput>(i);
      if (f == CalcInput::pzm)
        Put(in, f, form_.ComboBox1->currentIndex());
      else if (auto* s = qobject_cast<SpinEdit*>(form_.FieldOf(f)))
        Put(in, f, s->Value());
      else
        Put(in, f, static_cast<DecimalSpinEdit*>(form_.FieldOf(f))->FloatValue());
    }
    return in;
  }

  TForm1& form_;
  std::string sets_;
  uint8_t actb_ = 0;
  bool loaded_ = false;  // a set was loaded since the last check
  CalcInputs shown_;     // the inputs of the result last checked
  int results_ = 0;      // the recomputes the model told the window of
  int resultsChecked_ = 0;
  qint64 mainKey_ = 0;
  qint64 setsKey_ = 0;
  std::string stored_;
};

class WindowRandomEvents : public WindowTest {};

TEST_F(WindowRandomEvents, SummaryHintsAndPicturesFollowTheFields) {
  const StormRun run = RunFromEnvironment();
  const std::string replay = "seed " + std::to_string(run.seed) +
                             " (replay: OEE_EVENT_SEED=" + std::to_string(run.seed) + " ctest -R WindowRandomEvents)";
  WorkingFolder here(tmp.path());
  UrlRecorder urls;
  Open();
  // the real dialogs, answered by the storm
  UseQtDialogs();
  form->show();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

  CrashNote crash;
  EventStorm storm(form.get(), run.seed, QString::fromStdString(tmp.path()));
  storm.crashHeader = "random events, " + replay + ": the process died in\n";
  FreshRecompute oracle(*form, sets);
  ASSERT_EQ(oracle.Check(), "") << "after the start";
  const bool trace = std::getenv("OEE_EVENT_TRACE") != nullptr;
  for (int n = 1; n <= run.count; ++n) {
    const std::string event = storm.Next(n);
    const std::string diff = oracle.Check();
    if (trace) std::cout << event << "\n";
    if (!diff.empty() || !storm.closedEverything()) {
      ADD_FAILURE() << "random events, " << replay << ", event " << n << " of " << run.count << ":\n  " << event << "\n"
                    << (storm.closedEverything() ? diff : "a dialog or menu did not close\n") << "the last events:\n"
                    << storm.Recent();
      return;
    }
  }
  const StormStats& s = storm.stats();
  std::cout << "random events, seed " << run.seed << ": " << run.count << " events (" << s.clicks << " clicks, "
            << s.keys << " keys, " << s.wheels << " wheel turns), " << s.dialogs << " dialogs and " << s.popups
            << " menus answered with " << s.inside << " events inside, " << s.fileNames << " file names, "
            << urls.opened << " links; " << oracle.recomputes << " recomputes, " << oracle.pictureChecks
            << " pictures compared, " << oracle.keptWhileEmpty << " emptied fields counted with their last value\n";
  // A long run that never recomputed or never met a dialog has a broken driver.
  if (run.count >= 1000) {
    EXPECT_GT(oracle.recomputes, run.count / 10);
    EXPECT_GT(s.dialogs, 0);
    EXPECT_GT(s.popups, 0);
  }
}

}  // namespace
