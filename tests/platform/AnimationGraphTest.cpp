// Animation graphs: parameters and their observers, triggers consumed once, clips and their end.
#include "platform/animation/AnimationGraph.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace heist::test {
namespace {

class Graphs : public EngineFixture {
 protected:
  Graphs() {
    Build([&](Scene& s) {
      overlay = &s.CreateObject("Loading").AddComponent<AnimationGraph>();
      overlay->clips.push_back({"Cover", 0.5f, "loadingStart", [this] { ++coverEnds; }});
      overlay->clips.push_back({"Uncover", 0.25f, "loadingEnd", {}});
    });
    overlay->AddObserver([this](const AnimParamChange& c) { changes.push_back(c); });
  }

  AnimationGraph* overlay = nullptr;
  std::vector<AnimParamChange> changes;
  int coverEnds = 0;
};

TEST_F(Graphs, ParametersKeepTheirKindAndValue) {
  AnimationGraph& g = *overlay;
  g.SetFloat("speed", 3.5f);
  g.SetInteger("punch", 2);
  g.SetBool("stunned", true);
  EXPECT_EQ(g.GetFloat("speed"), 3.5f);
  EXPECT_EQ(g.GetInteger("punch"), 2);
  EXPECT_TRUE(g.GetBool("stunned"));
  // Ids and names are interchangeable.
  const int speedId = AnimationGraph::StringToHash("speed");
  g.SetFloat(speedId, 1.0f);
  EXPECT_EQ(g.GetFloat("speed"), 1.0f);
  g.SetBool(AnimationGraph::StringToHash("inFight"), true);
  EXPECT_TRUE(g.GetBool("inFight"));
  EXPECT_EQ(changes.back().name, "inFight");  // named though first set by id
  // Unknown: defaults; another kind: refused, value kept.
  EXPECT_EQ(g.GetFloat("kick"), 0.0f);
  EXPECT_FALSE(g.GetBool("kick"));
  EXPECT_FALSE(g.HasParameter("kick"));
  EXPECT_THROW(g.SetInteger("speed", 4), OutOfRange);
  EXPECT_THROW(g.SetTrigger("stunned"), OutOfRange);
  EXPECT_EQ(g.GetFloat("speed"), 1.0f);
  EXPECT_EQ(g.GetInteger("speed"), 0);
}

TEST_F(Graphs, ObserversHearRealChangesAndEveryTrigger) {
  AnimationGraph& g = *overlay;
  g.SetFloat("speed", 2.0f);
  g.SetFloat("speed", 2.0f);  // the same value every frame is no change
  g.SetBool("stunned", false);  // a new bool starts false: no change either
  g.SetBool("stunned", true);
  g.SetTrigger("pickUp");
  g.SetTrigger("pickUp");
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[0].name, "speed");
  EXPECT_EQ(changes[0].floatValue, 2.0f);
  EXPECT_EQ(changes[1].kind, AnimParamKind::Bool);
  EXPECT_TRUE(changes[1].boolValue);
  EXPECT_EQ(changes[2].kind, AnimParamKind::Trigger);
  EXPECT_EQ(changes[3].name, "pickUp");
}

TEST_F(Graphs, ATriggerIsConsumedOnce) {
  AnimationGraph& g = *overlay;
  g.SetTrigger("pickUp");
  g.SetTrigger("pickUp");  // raised twice before anyone looked: still one firing
  EXPECT_TRUE(g.GetTrigger("pickUp"));
  EXPECT_TRUE(g.ConsumeTrigger("pickUp"));
  EXPECT_FALSE(g.ConsumeTrigger("pickUp"));
  EXPECT_FALSE(g.GetTrigger("pickUp"));
  EXPECT_EQ(g.TriggerCount("pickUp"), 2);
  g.SetTrigger("pickUp");
  g.ResetTrigger("pickUp");
  EXPECT_FALSE(g.ConsumeTrigger("pickUp"));
  EXPECT_FALSE(g.ConsumeTrigger("neverSet"));
}

TEST_F(Graphs, ATriggerStartsItsClipWhichEndsOnceAfterItsDuration) {
  AnimationGraph& g = *overlay;
  g.SetTrigger("loadingStart");
  RunFrames(1);  // consumed, the clip starts at 0
  EXPECT_FALSE(g.GetTrigger("loadingStart"));
  EXPECT_TRUE(g.IsPlaying("Cover"));
  EXPECT_EQ(g.ClipTime(), 0.0f);
  RunFrames(29);
  EXPECT_EQ(coverEnds, 0);
  EXPECT_NEAR(g.NormalizedTime(), 29.0f / 30.0f, 1e-6f);
  RunFrames(1);  // 0.5 s after it started
  EXPECT_EQ(coverEnds, 1);
  EXPECT_TRUE(g.ClipFinished());
  EXPECT_EQ(g.CurrentClip(), "Cover");  // holds its last pose
  EXPECT_EQ(g.NormalizedTime(), 1.0f);
  RunFrames(60);
  EXPECT_EQ(coverEnds, 1);
  EXPECT_EQ(g.TriggerCount("loadingStart"), 1);
}

TEST_F(Graphs, ANewTriggerReplacesThePlayingClipWhichThenDoesNotEnd) {
  AnimationGraph& g = *overlay;
  std::vector<std::string> ended;
  g.AddEndListener([&](const AnimationClip& c) { ended.push_back(c.name); });
  g.SetTrigger("loadingStart");
  RunFrames(10);
  g.SetTrigger("loadingEnd");
  RunFrames(16);  // the next frame starts Uncover, 15 more end it
  EXPECT_EQ(ended, (std::vector<std::string>{"Uncover"}));
  EXPECT_EQ(coverEnds, 0);
}

TEST_F(Graphs, AnInactiveGraphHoldsItsTriggersAndTime) {
  AnimationGraph& g = *overlay;
  g.Object().SetActive(false);
  g.SetTrigger("loadingStart");
  RunFrames(60);
  EXPECT_TRUE(g.GetTrigger("loadingStart"));
  EXPECT_EQ(coverEnds, 0);
  g.Object().SetActive(true);
  RunFrames(31);
  EXPECT_EQ(coverEnds, 1);
}

TEST_F(Graphs, AClipEndThatThrowsIsCaughtAndListenersStillHearIt) {
  AnimationGraph& g = *overlay;
  g.clips.push_back({"Flash", 0.0f, "flash", [] { throw MissingReference("GameManager"); }});
  int heard = 0;
  g.AddEndListener([&](const AnimationClip&) { ++heard; });
  g.SetTrigger("flash");
  RunFrames(1);  // a zero-length clip ends in the frame it starts
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(FailureCount(), 1);
}

}  // namespace
}  // namespace heist::test

namespace heist::test {
namespace {

using ClipLoads = EngineFixture;

TEST_F(ClipLoads, ACoveringClipsEndReleasesTheHeldBackLevel) {
  // The loading overlay: "loadingStart" covers the screen; the clip's end lets the next level in.
  std::shared_ptr<SceneLoad> load;
  engine->RegisterScene(1, [](Scene& s) { s.CreateObject("NextLevel"); });
  Build([&](Scene& s) {
    AnimationGraph& g = s.CreateObject("Overlay").AddComponent<AnimationGraph>();
    g.clips.push_back({"Cover", 0.5f, "loadingStart", [&] { load->allowSceneActivation = true; }});
  });
  load = engine->LoadSceneAsync(1);
  RunFrames(10);
  EXPECT_FALSE(load->Done());
  CurrentScene().FindObjectOfType<AnimationGraph>()->SetTrigger("loadingStart");
  RunFrames(30);
  EXPECT_FALSE(load->Done());
  RunFrames(1);  // the clip ends, and the level swaps in at the end of that frame
  EXPECT_TRUE(load->Done());
  EXPECT_NE(CurrentScene().FindByName("NextLevel"), nullptr);
  EXPECT_EQ(CurrentScene().FindObjectOfType<AnimationGraph>(), nullptr);
  RunFrames(5);  // the old graph is gone from the service without a trace
  EXPECT_EQ(FailureCount(), 0);
}

}  // namespace
}  // namespace heist::test
