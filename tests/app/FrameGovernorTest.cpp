// The frame governor: what counts as quiet in the authored level and when a quiet runner draws;
// the density a page draws at as the frame gaps come.
#include <limits>

#include <gtest/gtest.h>

#include "app/FrameGovernor.h"
#include "content/Level.h"
#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SettingsStore.h"
#include "platform/input/InputAxes.h"

namespace heist::test {
namespace {

TEST(FrameGovernor, DrawsEveryMovingFrameAndAtMostThirtyQuietOnes) {
  FrameGovernor governor(30.0);
  const double gap = 1.0 / 30.0;
  struct Step {
    bool quiet;
    double now;
    bool draws;
    double waitAfter;  // WaitBefore(quiet, now) once the frame has run
  };
  const Step steps[] = {
      {false, 0.000, true, 0.0},          // moving: every frame, no wait
      {false, 0.016, true, 0.0},
      {true, 0.020, true, gap},           // just gone quiet: drawn at once
      {true, 0.030, false, gap - 0.010},  // an input woke the loop: read, not drawn
      {true, 0.0195 + gap, true, gap},    // the next quiet frame, woken a little early
      {false, 0.060, true, 0.0},          // moving again: at once
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "at " << s.now);
    EXPECT_EQ(governor.ShouldDraw(s.quiet, s.now), s.draws);
    EXPECT_NEAR(governor.WaitBefore(s.quiet, s.now), s.waitAfter, 1e-9);
  }
}

struct Level {
  Engine engine{5};
  InputAxes& input = engine.Service<InputAxes>();
  explicit Level(bool hintDone) {
    engine.Settings().SetInt("FirstRoundHintDone", hintDone ? 1 : 0);
    RegisterGame(engine);
    engine.BootScene(kLevelScene);
    engine.RunFrames(120);
  }
  void Tap() {
    input.SetMouseButton(0, true);
    engine.RunFrame();
    input.SetMouseButton(0, false);
    engine.RunFrame();
  }
};

TEST(FrameGovernor, TheStartPromptAndThePauseAreQuietARoundAndTheFirstRunsHintAreNot) {
  {
    Level first(false);
    EXPECT_FALSE(GameIsQuiet(first.engine)) << "the first run's hint animates on the prompt";
  }

  Level level(true);
  EXPECT_TRUE(GameIsQuiet(level.engine)) << "the start prompt, nothing animating";
  level.Tap();
  ASSERT_TRUE(level.engine.CurrentScene().FindObjectOfType<GameManager>()->roundStarted);
  level.engine.RunFrames(30);
  EXPECT_FALSE(GameIsQuiet(level.engine)) << "a round in play";
  level.engine.SetPaused(true);
  level.engine.RunFrame();
  EXPECT_TRUE(GameIsQuiet(level.engine)) << "paused";
}

// ---- the density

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

TEST(FrameGovernor, SlowFramesLowerTheDensityAStepAWindowDownToTheFloor) {
  FrameGovernor g;
  Feed(g, 0.120, 3.0f, 1);
  EXPECT_FLOAT_EQ(g.Density(3.0f), 1.75f);
  Feed(g, 0.120, 3.0f, 10);
  EXPECT_FLOAT_EQ(g.Density(3.0f), FrameGovernor::kMinDensity);
  // From what is drawn, not from a cap the screen never reached; a screen coarser than the floor
  // keeps its own.
  FrameGovernor coarse;
  Feed(coarse, 0.120, 1.75f, 1);
  EXPECT_FLOAT_EQ(coarse.Density(1.75f), 1.5f);
  FrameGovernor plain;
  Feed(plain, 0.120, 1.0f, 5);
  EXPECT_FLOAT_EQ(plain.Density(1.0f), 1.0f);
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
  g.RestartGaps();
  for (int i = 0; i < FrameGovernor::kWindow - 1; ++i) g.FrameGap(1.0 / 60.0, 3.0f);
  g.FrameGap(0.5, 3.0f);
  EXPECT_FLOAT_EQ(g.Density(3.0f), 2.0f);
  // Clock faults are not gaps.
  for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    for (int i = 0; i < FrameGovernor::kWindow; ++i) g.FrameGap(bad, 3.0f);
  EXPECT_FLOAT_EQ(g.Density(3.0f), 2.0f);
}

}  // namespace
}  // namespace heist::test
