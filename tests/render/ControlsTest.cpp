// The window's controls: the drag joystick, how sticks combine, and the frame time clamp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "render/Controls.h"

namespace heist {
namespace {

constexpr Vec2 kWindow{1000.0f, 600.0f};  // radius = 0.15 * 600 = 90 pixels

TEST(VirtualJoystick, ADragFromThePressPointIsTheStick) {
  struct Case {
    const char* what;
    Vec2 drag;  // from the press point, pixels, y up
    Vec2 stick;
    Vec2 knob;  // where the knob is drawn, from the press point
  };
  const float d = 90.0f * std::sqrt(0.5f);
  const Case cases[] = {
      {"full right", {90, 0}, {1, 0}, {90, 0}},
      {"screen up is +vertical", {0, 90}, {0, 1}, {0, 90}},
      {"half down", {0, -45}, {0, -0.5f}, {0, -45}},
      {"beyond the radius is full, the knob on the rim", {360, 0}, {1, 0}, {90, 0}},
      {"diagonal beyond is length 1", {180, 180}, {std::sqrt(0.5f), std::sqrt(0.5f)}, {d, d}},
      {"inside the dead zone is none, the knob still under the finger", {3, 2}, {0, 0}, {3, 2}},
  };
  for (const Case& c : cases) {
    VirtualJoystick j;
    const Vec2 press{400, 300};
    EXPECT_EQ(j.Update(true, press, kWindow), Vec2(0.0f)) << c.what;
    const Vec2 s = j.Update(true, press + c.drag, kWindow);
    EXPECT_NEAR(s.x, c.stick.x, 1e-5f) << c.what;
    EXPECT_NEAR(s.y, c.stick.y, 1e-5f) << c.what;
    const JoystickView v = j.View();
    EXPECT_TRUE(v.shown);
    EXPECT_EQ(v.base, press) << "drawn where the drag began";
    EXPECT_FLOAT_EQ(v.radius, 90.0f);
    EXPECT_NEAR(v.knob.x - v.base.x, c.knob.x, 1e-3f) << c.what;
    EXPECT_NEAR(v.knob.y - v.base.y, c.knob.y, 1e-3f) << c.what;
  }
}

TEST(VirtualJoystick, ReleasingRecentresAndTheNextPressMovesTheBase) {
  VirtualJoystick j;
  j.Update(true, {100, 100}, kWindow);
  j.Update(true, {160, 100}, kWindow);
  EXPECT_EQ(j.Update(false, {160, 100}, kWindow), Vec2(0.0f));
  EXPECT_FALSE(j.View().shown);
  EXPECT_EQ(j.Update(true, {500, 500}, kWindow), Vec2(0.0f)) << "a new press is a new centre, not a jump";
  EXPECT_EQ(j.View().base, Vec2(500, 500));
  // Focus lost mid-drag: the next frame held starts over from where the pointer is.
  j.Release();
  EXPECT_EQ(j.Update(true, {520, 500}, kWindow), Vec2(0.0f));
}

TEST(VirtualJoystick, APressOnTheInterfaceNeverSteersUntilItIsReleased) {
  VirtualJoystick j;
  const Vec2 button{900, 550};
  EXPECT_EQ(j.Update(true, button, kWindow, true), Vec2(0.0f));
  EXPECT_TRUE(j.Pressed());
  // Dragged off the button, and asked again as if it were new: still the button's press.
  EXPECT_EQ(j.Update(true, button - Vec2(300, 0), kWindow, false), Vec2(0.0f));
  EXPECT_FALSE(j.View().shown);
  j.Update(false, button, kWindow);
  EXPECT_FALSE(j.Pressed());
  // The next press elsewhere steers; an interface answer mid-drag changes nothing.
  j.Update(true, {400, 300}, kWindow, false);
  EXPECT_EQ(j.Update(true, {490, 300}, kWindow, true), Vec2(1.0f, 0.0f));
  EXPECT_TRUE(j.View().shown);
}

TEST(VirtualJoystick, TheRadiusFollowsTheWindow) {
  VirtualJoystick j;
  j.Update(true, {0, 0}, {400, 2000});  // portrait: the shorter side is the width, radius 60
  EXPECT_NEAR(j.Update(true, {30, 0}, {400, 2000}).x, 0.5f, 1e-5f);
}

TEST(Controls, SticksSumAndClampPerAxis) {
  EXPECT_EQ(CombineSticks({0.5f, 0}, {1, 0}, {0, 0}), Vec2(1, 0));
  EXPECT_EQ(CombineSticks({0, 0}, {-1, 1}, {0.25f, 0}), Vec2(-0.75f, 1));
  EXPECT_EQ(CombineSticks({0.3f, -0.2f}, {0, 0}, {0, 0}), Vec2(0.3f, -0.2f));
}

TEST(Controls, AFrameNeverHandsTheGameMoreThanATenthOfASecond) {
  struct Case {
    double seconds;
    Ticks ticks;
  };
  const Case cases[] = {
      {1.0 / 60.0, 10000}, {0.1, 60000}, {4.0, 60000}, {0.0, 0}, {-2.0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 60000},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameTicks(c.seconds), c.ticks) << c.seconds;
}

}  // namespace
}  // namespace heist
