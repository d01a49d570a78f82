// The idle frame rate: what counts as quiet in the authored level, and when a quiet runner draws.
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

}  // namespace
}  // namespace heist::test
