#include "app/FrameGovernor.h"

#include <limits>

#include <gtest/gtest.h>

namespace heist {
namespace {

// Feeds `windows` windows of the same gap on a screen of `ratio`.
void Feed(FrameGovernor& g, double gap, float ratio, int windows) {
  for (int i = 0; i < windows * FrameGovernor::kWindow; ++i) g.FrameGap(gap, ratio);
}

TEST(FrameGovernor, DrawsAtTheDevicesDensityUpToTheCap) {
  const FrameGovernor g;
  struct Case {
    float device, drawn;
  } cases[] = {{3.0f, 2.0f}, {2.0f, 2.0f}, {1.5f, 1.5f}, {1.0f, 1.0f}, {0.75f, 0.75f}, {0.0f, 1.0f}, {-2.0f, 1.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(g.Density(c.device), c.drawn) << "device " << c.device;
}

TEST(FrameGovernor, SlowFramesLowerTheDensityAStepAWindowDownToOne) {
  FrameGovernor g;
  Feed(g, 0.120, 3.0f, 1);
  EXPECT_FLOAT_EQ(g.Density(3.0f), 1.75f);
  Feed(g, 0.120, 3.0f, 10);
  EXPECT_FLOAT_EQ(g.Density(3.0f), 1.0f);
  // From what is drawn, not from a cap the screen never reached.
  FrameGovernor coarse;
  Feed(coarse, 0.120, 1.5f, 1);
  EXPECT_FLOAT_EQ(coarse.Density(1.5f), 1.25f);
}

TEST(FrameGovernor, AFewHitchesInAWindowChangeNothing) {
  FrameGovernor g;
  for (int i = 0; i < 20 * FrameGovernor::kWindow; ++i) g.FrameGap(i % 5 == 0 ? 0.200 : 1.0 / 60.0, 3.0f);
  EXPECT_FLOAT_EQ(g.Density(3.0f), 2.0f);
}

TEST(FrameGovernor, ComesBackUpAfterALongCalmAndWaitsLongerWhenThatProvesTooMuch) {
  FrameGovernor g;
  Feed(g, 0.120, 3.0f, 1);
  ASSERT_FLOAT_EQ(g.Density(3.0f), 1.75f);
  Feed(g, 1.0 / 60.0, 3.0f, FrameGovernor::kWindowsBeforeRaise - 1);
  EXPECT_FLOAT_EQ(g.Density(3.0f), 1.75f) << "not before the calm has lasted";
  Feed(g, 1.0 / 60.0, 3.0f, 1);
  EXPECT_FLOAT_EQ(g.Density(3.0f), 2.0f);
  // The step up is too much: down again, and the next try waits twice as long.
  Feed(g, 0.040, 3.0f, 1);
  ASSERT_FLOAT_EQ(g.Density(3.0f), 1.75f);
  Feed(g, 1.0 / 60.0, 3.0f, 2 * FrameGovernor::kWindowsBeforeRaise - 1);
  EXPECT_FLOAT_EQ(g.Density(3.0f), 1.75f);
  Feed(g, 1.0 / 60.0, 3.0f, 1);
  EXPECT_FLOAT_EQ(g.Density(3.0f), 2.0f);
}

TEST(FrameGovernor, GapsThatSayNothingAreNotCounted) {
  FrameGovernor g;
  // A partial window forgotten on a restart (a load, a return to the page) is not judged.
  for (int i = 0; i < FrameGovernor::kWindow - 1; ++i) g.FrameGap(0.5, 3.0f);
  g.Restart();
  for (int i = 0; i < FrameGovernor::kWindow - 1; ++i) g.FrameGap(1.0 / 60.0, 3.0f);
  g.FrameGap(0.5, 3.0f);
  EXPECT_FLOAT_EQ(g.Density(3.0f), 2.0f);
  // Clock faults are not gaps.
  for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    for (int i = 0; i < FrameGovernor::kWindow; ++i) g.FrameGap(bad, 3.0f);
  EXPECT_FLOAT_EQ(g.Density(3.0f), 2.0f);
}

}  // namespace
}  // namespace heist
