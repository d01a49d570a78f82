// The loading overlay: it uncovers every fresh level, and only the end of its covering clip lets
// the preloaded level replace the current one.
#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "flow/SceneTransition.h"
#include "platform/animation/AnimationGraph.h"
#include "platform/core/SceneObject.h"
#include "support/ScreensFixture.h"

namespace heist::test {
namespace {

using Overlay = ScreensFixture;

TEST_F(Overlay, AFreshLevelUncoversOnceAndOnlyTheCoveringClipsEndReleasesTheNext) {
  Load();
  AnimationGraph& anim = *ui().sceneTransition->_anim;
  EXPECT_EQ(anim.TriggerCount("loadingEnd"), 1);
  EXPECT_EQ(anim.TriggerCount("loadingStart"), 0);
  RunFrames(30);
  const auto loads = engine->LoadsCompleted();
  ASSERT_TRUE(gm().asyncOperationLoad);  // the next copy waits, held back

  ui().sceneTransition->StartLoading();
  RunFrames(29);  // the 0.5 s covering clip has not ended
  EXPECT_EQ(engine->LoadsCompleted(), loads);
  EXPECT_FALSE(gm().asyncOperationLoad->allowSceneActivation);
  RunFrames(2);
  EXPECT_EQ(engine->LoadsCompleted(), loads + 1);
  RunFrames(1);
  // The new level: a new overlay, uncovered once.
  EXPECT_EQ(ui().sceneTransition->_anim->TriggerCount("loadingEnd"), 1);
  EXPECT_EQ(FailureCount(), 0);
}

TEST_F(Overlay, ReleasingThePreloadedLevelSwapsItInAtTheEndOfTheFrame) {
  Load();
  RunFrames(2);
  const auto loads = engine->LoadsCompleted();
  SceneObject* confetti = ui().sceneTransition->_confetti.Get();
  confetti->SetActive(true);
  ui().sceneTransition->EndConfetti();
  EXPECT_FALSE(confetti->ActiveSelf());
  ui().sceneTransition->ReloadScene();
  EXPECT_EQ(engine->LoadsCompleted(), loads);
  RunFrames(1);
  EXPECT_EQ(engine->LoadsCompleted(), loads + 1);
}

TEST_F(Overlay, ReleasingBeforeThePreloadHasStartedFails) {
  Boot();  // the preload starts one frame after creation: not yet
  EXPECT_THROW(ui().sceneTransition->ReloadScene(), MissingReference);
}

}  // namespace
}  // namespace heist::test
