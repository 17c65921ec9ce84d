// The dialog service's rules, with a recording backend in place of windows.
#include <gtest/gtest.h>

#include <memory>

#include "core/uPLX_D.h"
#include "tests/support/recording_dialogs.h"

namespace {

// Checks TPLX_Dialog's message boxes and messages against a RecordingDialogs backend. The backend
// logs every box and message it is asked to show and answers with a preset tag and result text.
// Before each test the fixture gives the backend a pointer back to D and installs it with SetUI,
// so calls on D are recorded instead of reaching windows. The tests then read the backend's boxes,
// messages, layers and touch flag.
struct Service : ::testing::Test {
  TPLX_Dialog D;
  std::shared_ptr<RecordingDialogs> ui = std::make_shared<RecordingDialogs>();
  void SetUp() override {
    ui->owner = &D;
    D.SetUI(ui);
  }
};

// Box styles follow call order from 1 to 7, and the two YesNo calls differ only by their Boolean.
// The four message calls record styles 0 to 3.
TEST_F(Service, EachOperationOpensItsStyle) {
  D.OK_Info("a");
  D.OK_Note("b");
  D.OK_Warning("c");
  D.OK_Stop("d");
  D.YesNo("e", false);
  D.YesNo("f", true);
  D.InfoBox("g");
  std::vector<int> styles;
  for (const auto& b : ui->boxes) styles.push_back(b.styl);
  EXPECT_EQ(styles, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(ui->boxes[6].tbody, "g");
  EXPECT_FALSE(ui->boxes[0].big_size);

  D.MSG_Info("m", 6);
  D.MSG_Note("n", 1);
  D.MSG_Warning("o", 0);
  D.MSG_Show("p", 3, 2);
  ASSERT_EQ(ui->messages.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ui->messages[i].styl, i);
  EXPECT_EQ(ui->messages[0].atime, 6);
}

TEST_F(Service, AnswersFollowTheTagAndTheResultText) {
  ui->boxAnswer = {1, "OK"};
  EXPECT_TRUE(D.YesNo("q", false));
  ui->boxAnswer = {0, "ANULUJ"};
  EXPECT_FALSE(D.YesNo("q", false));
  ui->boxAnswer = {1, "HLP1"};
  EXPECT_EQ(D.InfoBox("i"), "");
  EXPECT_EQ(D.return_anchor, "HLP1");
  D.use_Layer = 2;
  D.OK_Info("x");
  EXPECT_EQ(ui->layers.back(), 2);
}

// The loop runs once with touch mode off and once with it on, so the check that it is restored
// covers both starting values.
TEST_F(Service, YesNoBIsLargeDuringTheCallAndRestoresTouchMode) {
  for (bool touch : {false, true}) {
    D.dialog_touch = touch;
    ui->boxAnswer = {1, "OK"};
    EXPECT_TRUE(D.YesNoB("q", true));
    EXPECT_TRUE(ui->boxes.back().big_size);
    EXPECT_EQ(ui->boxes.back().styl, 6);
    EXPECT_TRUE(ui->touchDuringCall);
    EXPECT_EQ(D.dialog_touch, touch);
  }
}

// With no backend installed, questions answer false, InfoBox leaves the cancel tag in
// return_anchor, and the service still reports its components as registered.
TEST(ServiceWithoutWindows, AnswersAsCancelled) {
  TPLX_Dialog D;
  EXPECT_EQ(D.DGMToSec("", -60), -60);
  EXPECT_FALSE(D.YesNo("q", false));
  D.InfoBox("i");
  EXPECT_EQ(D.return_anchor, "ANULUJ");
  D.MSG_Info("m", 2);  // nothing to show, nothing happens
  EXPECT_TRUE(D.components_registered);
}

}  // namespace
