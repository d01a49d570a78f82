// One joystick on screen: the round's fixed joystick image shows where to drag while no finger
// is down and is not drawn while one is (the live joystick is under the finger then); its object
// stays active exactly as the round manager drives it.
#include <gtest/gtest.h>

#include "platform/presentation/Image.h"
#include "support/ScreensFixture.h"

namespace heist::test {
namespace {

struct JoystickGuideTest : ScreensFixture {
  SceneObject& joy() { return *gm().joyCanvas; }
  // The image is drawn when its object is active and its pieces are not faded out.
  bool ImageDrawn() {
    if (!joy().ActiveInScene()) return false;
    int drawn = 0;
    for (Image* piece : joy().GetComponentsInChildren<Image>()) drawn += piece->EffectiveAlpha() > 0.0f ? 1 : 0;
    return drawn > 0;
  }
};

TEST_F(JoystickGuideTest, TheImageHidesWhileAFingerOrTheMouseIsDown) {
  Load();
  EXPECT_FALSE(joy().ActiveInScene()) << "no joystick on the start prompt";
  Tap();
  RunFrames(1);
  ASSERT_TRUE(joy().ActiveInScene());
  EXPECT_TRUE(ImageDrawn()) << "shows where to drag";

  input().SetMouseButton(0, true);
  RunFrames(1);
  EXPECT_TRUE(joy().ActiveInScene()) << "the round manager's flag is left alone";
  EXPECT_FALSE(ImageDrawn()) << "the live joystick is the only one while dragging";
  RunFrames(3);
  EXPECT_FALSE(ImageDrawn());
  input().SetMouseButton(0, false);
  RunFrames(1);
  EXPECT_TRUE(ImageDrawn());

  input().FingerDown(1, {500.0f, 300.0f});
  RunFrames(1);
  EXPECT_FALSE(ImageDrawn()) << "a finger too";
  input().FingerMove(1, {560.0f, 300.0f});
  RunFrames(1);
  EXPECT_FALSE(ImageDrawn());
  input().FingerUp(1, {560.0f, 300.0f});
  RunFrames(1);
  EXPECT_TRUE(ImageDrawn()) << "the finger's last frame already shows the image";
  EXPECT_EQ(FailureCount(), 0);
}

TEST_F(JoystickGuideTest, ThePressThatStartsTheRoundAndKeepsDraggingHidesItFromTheFirstFrame) {
  Load();
  input().SetMouseButton(0, true);  // the press starts the round and the thumb stays down
  for (int frame = 0; frame < 10 && !joy().ActiveInScene(); ++frame) {
    RunFrames(1);
    EXPECT_FALSE(ImageDrawn()) << "frame " << frame;
  }
  ASSERT_TRUE(joy().ActiveInScene());
  input().SetMouseButton(0, false);
  RunFrames(1);
  EXPECT_TRUE(ImageDrawn());
  EndRound();
  EXPECT_FALSE(joy().ActiveInScene()) << "off at the end, as the round manager drives it";
}

}  // namespace
}  // namespace heist::test
