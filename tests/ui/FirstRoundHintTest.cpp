// The first-run hint: on the first round ever a hand drags over the joystick and one line says
// what to do, until the first drag; then never again.
#include <gtest/gtest.h>

#include "platform/presentation/Label.h"
#include "platform/presentation/RectPlacement.h"
#include "platform/core/SettingsStore.h"
#include "support/ScreensFixture.h"
#include "ui/FirstRoundHint.h"

namespace heist::test {
namespace {

struct FirstRoundHintTest : ScreensFixture {
  FirstRoundHint& hint() { return *CurrentScene().FindObjectOfType<FirstRoundHint>(true); }
  bool Shown() { return hint()._hint->ActiveInScene(); }
  Vec2 HandAt() { return hint()._hand->GetComponent<RectPlacement>()->AnchoredPosition(); }
  int Done() { return Settings().GetInt("FirstRoundHintDone", -1); }
};

TEST_F(FirstRoundHintTest, ShowsFromThePromptUntilTheFirstDragAndNeverAgain) {
  Load();
  ASSERT_TRUE(Shown()) << "the first round ever: on the prompt already";
  const Label* line = hint()._hint->GetComponentsInChildren<Label>().at(0);
  EXPECT_EQ(line->Text(), "Grab items \u00B7 bump rivals who carry less");
  EXPECT_EQ(Done(), -1) << "nothing stored before the drag";

  Tap();
  RunFrames(2);
  ASSERT_TRUE(gm().joyCanvas->ActiveInScene());
  EXPECT_TRUE(Shown()) << "a tap is not a drag";
  // The hand moves along the drag, from the stick's centre towards its rim and back.
  float farthest = 0.0f;
  for (int frame = 0; frame < 120; ++frame) {
    RunFrames(1);
    const float from = glm::length(HandAt() - hint()._dragFrom);
    EXPECT_LE(from, glm::length(hint()._dragTo - hint()._dragFrom) + 1e-4f);
    farthest = std::max(farthest, from);
  }
  EXPECT_GT(farthest, 0.5f) << "the hand reaches out to the rim";

  input().SetAxis("Horizontal", 0.6f);
  RunFrames(1);
  EXPECT_FALSE(Shown()) << "the first drag ends it";
  EXPECT_EQ(Done(), 1);
  input().SetAxis("Horizontal", 0.0f);
  RunFrames(5);
  EXPECT_FALSE(Shown());

  EndRound();
  engine->BootScene(0);  // the next round, in the same profile
  RunFrames(3);
  EXPECT_FALSE(Shown()) << "never comes back";
  Tap();
  RunFrames(3);
  EXPECT_FALSE(Shown());
}

TEST_F(FirstRoundHintTest, StickInputOnThePromptAndAHeldPressDoNotEndIt) {
  Load();
  input().SetAxis("Vertical", 1.0f);  // keys held before the round: nothing moves yet
  RunFrames(2);
  EXPECT_TRUE(Shown());
  input().SetAxis("Vertical", 0.0f);
  input().SetMouseButton(0, true);  // the press that starts the round, held still
  RunFrames(3);
  ASSERT_TRUE(gm().joyCanvas->ActiveInScene());
  EXPECT_TRUE(Shown()) << "the line stays";
  EXPECT_FALSE(hint()._hand->ActiveInScene()) << "the hand makes way for the thumb";
  EXPECT_EQ(Done(), -1);
  input().SetAxis("Vertical", -0.2f);  // the thumb moves
  RunFrames(1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Done(), 1);
}

TEST_F(FirstRoundHintTest, AProfileThatHasDraggedBeforeNeverSeesIt) {
  configure = [](Screens&, GameManager&) { Settings().SetInt("FirstRoundHintDone", 1); };
  Load();
  EXPECT_FALSE(Shown());
  Tap();
  RunFrames(3);
  EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace heist::test
