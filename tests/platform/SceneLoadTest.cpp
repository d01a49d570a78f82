// Scene loads: held-back loads, the swap at the end of the frame, survivors, discarded loads.
#include <gtest/gtest.h>

#include "platform/core/RunContext.h"
#include "support/EngineFixture.h"

namespace heist::test {
namespace {

struct UnloadWatcher : EngineService {
  std::vector<std::string> unloaded;  // names of the roots of each scene being unloaded
  void SceneUnloading(Scene& s) override {
    std::string names;
    for (SceneObject* o : s.Roots()) names += o->Name() + " ";
    unloaded.push_back(names);
  }
};

struct LevelStatics {
  Ref<Component> instance;
};

class SceneLoads : public EngineFixture {
 protected:
  SceneLoads() {
    engine->RegisterScene(0, [this](Scene& s) {
      ++builds[0];
      Record(s.CreateObject("Old"));
    });
    engine->RegisterScene(1, [this](Scene& s) {
      ++builds[1];
      inBuild = s.Building();
      Record(s.CreateObject("New1"));
      Record(s.CreateObject("New2"));
      log.push_back("built");
    });
    engine->BootScene(0);
  }
  int builds[2] = {0, 0};
  bool inBuild = false;
  UnloadWatcher& watcher = engine->Service<UnloadWatcher>();
};

TEST_F(SceneLoads, AHeldBackLoadBuildsNothingUntilReleasedThenSwapsAtTheEndOfTheFrame) {
  Ref<SceneObject> old(CurrentScene().FindByName("Old"));
  RunFrames(1);
  Take();
  auto load = engine->LoadSceneAsync(1);
  RunFrames(5);
  EXPECT_EQ(builds[1], 0);
  EXPECT_EQ(CurrentScene().FindByName("New1", true), nullptr);
  EXPECT_FALSE(load->Done());
  load->allowSceneActivation = true;
  EXPECT_EQ(builds[1], 0);  // released: still only at the end of the next frame
  Take();
  RunFrames(1);
  EXPECT_TRUE(load->Done());
  EXPECT_FALSE(load->Discarded());
  EXPECT_TRUE(inBuild);
  EXPECT_EQ(engine->LoadsCompleted(), 2);
  EXPECT_FALSE(old);
  EXPECT_EQ(watcher.unloaded, (std::vector<std::string>{"Old "}));
  // The old scene's frame ran in full, it was freed without moments, then the new one was built
  // and its moments ran in creation order; its scene starts come with the next frame.
  EXPECT_EQ(Take(), (Moments{"Old.Frame", "Old.LateFrame", "built", "New1.Created", "New1.Enabled", "New2.Created",
                             "New2.Enabled"}));
  // The new scene starts on a whole step, as a booted one: its first 1/60 s frame has no step.
  RunFrames(1);
  EXPECT_EQ(Take(), (Moments{"New1.SceneStart", "New2.SceneStart", "New1.Frame", "New2.Frame", "New1.LateFrame",
                             "New2.LateFrame"}));
  RunFrames(1);
  EXPECT_EQ(Take(), (Moments{"New1.PhysicsStep", "New2.PhysicsStep", "New1.Frame", "New2.Frame", "New1.LateFrame",
                             "New2.LateFrame"}));
}

TEST_F(SceneLoads, SurvivorsMoveOverWithoutMomentsAndTheRestEndsWithTheOldScene) {
  int ticks = 0;
  SceneObject& holder = CurrentScene().CreateObject("Holder");
  SceneObject& part = CurrentScene().CreateObject("Part", &holder);
  Record(part);
  holder.SurviveLoads();
  EXPECT_THROW(part.SurviveLoads(), OutOfRange);
  auto* old = CurrentScene().FindByName("Old")->GetComponent<RecordingComponent>();
  RunContext::Current().Get<LevelStatics>().instance = Ref<Component>(old);
  auto counter = [](int* n) -> Routine {
    for (;;) {
      ++*n;
      co_await NextFrame{};
    }
  };
  part.GetComponent<RecordingComponent>()->StartRoutine(counter(&ticks));
  Moments oldTicks;
  old->StartRoutine([](Moments* l) -> Routine {
    struct End {
      Moments* l;
      ~End() { l->push_back("old routine ended"); }
    } end{l};
    for (;;) co_await NextFrame{};
  }(&oldTicks));
  RunFrames(1);
  Take();
  engine->LoadScene(1);  // outside a frame: at once
  EXPECT_EQ(oldTicks, (Moments{"old routine ended"}));
  EXPECT_FALSE(RunContext::Current().Get<LevelStatics>().instance);
  EXPECT_EQ(Take(), (Moments{"built", "New1.Created", "New1.Enabled", "New2.Created", "New2.Enabled"}));
  RunFrames(2);
  EXPECT_EQ(Matching("Part.Start"), Moments{});
  EXPECT_EQ(Matching("Part.Frame").size(), 2u);
  EXPECT_EQ(ticks, 4);
  std::vector<std::string> names;
  for (SceneObject* o : CurrentScene().Objects()) names.push_back(o->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Holder", "Part", "New1", "New2"}));
  EXPECT_EQ(&part.GetScene(), &CurrentScene());
}

TEST_F(SceneLoads, AnImmediateLoadDiscardsAPendingOne) {
  auto load = engine->LoadSceneAsync(1);
  engine->LoadScene(0);
  EXPECT_TRUE(load->Discarded());
  load->allowSceneActivation = true;
  RunFrames(2);
  EXPECT_FALSE(load->Done());
  EXPECT_EQ(builds[1], 0);
  EXPECT_EQ(builds[0], 2);
}

TEST_F(SceneLoads, ALoadAskedForInsideAFrameSwapsAtItsEnd) {
  auto* old = CurrentScene().FindByName("Old")->GetComponent<RecordingComponent>();
  old->then = [&](RecordingComponent&, std::string_view m) {
    if (m == "Frame") engine->LoadScene(1);
  };
  RunFrames(1);
  EXPECT_EQ(Take(), (Moments{"Old.Created", "Old.Enabled", "Old.SceneStart", "Old.Frame", "Old.LateFrame", "built",
                             "New1.Created", "New1.Enabled", "New2.Created", "New2.Enabled"}));
  EXPECT_THROW(engine->LoadScene(7), OutOfRange);
}

// Steps per frame over the first frames of a scene.
std::vector<std::int64_t> StepPattern(Engine& e, int frames) {
  std::vector<std::int64_t> pattern;
  for (int i = 0; i < frames; ++i) {
    const std::int64_t before = e.Time().StepCount();
    e.RunFrame();
    pattern.push_back(e.Time().StepCount() - before);
  }
  return pattern;
}

TEST_F(SceneLoads, ASwappedInSceneStepsAsIfBootedWhateverTheOldSceneLeftOver) {
  // 1/60 s frames against 0.02 s steps leave a different remainder after each frame count.
  const std::vector<std::int64_t> booted = StepPattern(*engine, 12);
  for (int framesBefore : {1, 2, 3, 4, 5, 7}) {
    engine->BootScene(0);
    engine->RunFrames(framesBefore);
    engine->LoadScene(1);  // outside a frame: swaps at once
    EXPECT_EQ(StepPattern(*engine, 12), booted) << framesBefore << " frames before the load";
    auto load = engine->LoadSceneAsync(0);
    engine->RunFrames(framesBefore);
    load->allowSceneActivation = true;
    engine->RunFrame();  // the held-back load swaps in at the end of this frame
    EXPECT_EQ(StepPattern(*engine, 12), booted) << framesBefore << " frames before the released load";
  }
}

}  // namespace
}  // namespace heist::test
