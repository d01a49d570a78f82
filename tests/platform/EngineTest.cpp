// The engine as a whole: one at a time, services at their places in the frame, teardown order.
#include <gtest/gtest.h>

#include "platform/core/RunContext.h"
#include "platform/core/SettingsStore.h"
#include "support/EngineFixture.h"

namespace heist::test {
namespace {

// Checks the order of work inside one engine frame, and what survives from one engine to the next.
// The service and the recording components write the hooks they receive into the fixture's shared
// log, and a test takes that log and compares it with the expected sequence. The fixture owns the
// running engine; a test that needs another must reset it first, because two cannot exist
// together. Destruction order is read through the alive flag, which the service clears when it
// goes.
struct RecordingService : EngineService {
  Moments* log = nullptr;
  bool alive = true;
  ~RecordingService() override { alive = false; }
  void Note(const char* what) {
    if (log) log->push_back(std::string("Service.") + what);
  }
  void BeginFrame() override { Note("BeginFrame"); }
  void PhysicsStep(float, std::vector<ContactEvent>&) override { Note("PhysicsStep"); }
  void MoveAgents(float) override { Note("MoveAgents"); }
  void Animate(float, float) override { Note("Animate"); }
  void EndFrame() override { Note("EndFrame"); }
};

using Engines = EngineFixture;

TEST_F(Engines, ServicesAndComponentsTakeTheirPlacesInTheFrame) {
  engine->Service<RecordingService>().log = &log;
  RecordingComponent* c = nullptr;
  Build([&](Scene& s) { c = &Record(s.CreateObject("C")); });
  RunFrames(1);
  // The log comes in as a parameter, not a capture: a coroutine keeps copies of its parameters,
  // while captures live in the lambda object, which is gone after this statement.
  c->StartRoutine([](Moments* l) -> Routine {
    for (;;) {
      co_await NextFrame{};
      l->push_back("routine");
      co_await EndOfFrame{};
      l->push_back("end-of-frame routine");
    }
  }(&log));
  // Drops what the build and the first frame logged, so the expected list covers exactly one
  // frame.
  Take();
  RunFrames(1);
  EXPECT_EQ(Take(), (Moments{"Service.BeginFrame", "C.PhysicsStep", "Service.PhysicsStep", "C.Frame",
                             "Service.MoveAgents", "routine", "Service.Animate", "C.LateFrame",
                             "end-of-frame routine", "Service.EndFrame"}));
}

TEST_F(Engines, OneEngineAtATimeAndEachStartsClean) {
  EXPECT_EQ(&Engine::Current(), engine.get());
  EXPECT_THROW(Engine second, std::logic_error);
  RunContext::Current().Get<int>() = 5;
  Settings().SetInt("LVL", 3);
  Log::Info("hello {}", 1);
  EXPECT_EQ(engine->LogLines().Lines().back(), "hello 1");
  engine.reset();
  EXPECT_FALSE(Engine::Exists());
  EXPECT_THROW(Engine::Current(), std::logic_error);
  engine = std::make_unique<Engine>(kSeed);
  EXPECT_EQ(RunContext::Current().Get<int>(), 0);
  EXPECT_FALSE(Settings().HasKey("LVL"));
}

TEST_F(Engines, TheSceneIsFreedBeforeTheServicesAndSettingsFlushEveryFrame) {
  struct Unregisters : Component {
    RecordingService* service = nullptr;
    bool* sawAlive = nullptr;
    ~Unregisters() override { *sawAlive = service->alive; }
  };
  // Starts false, so the final check also proves that the destructor ran.
  bool sawAlive = false;
  Build([&](Scene& s) {
    auto& u = s.CreateObject("U").AddComponent<Unregisters>();
    u.service = &engine->Service<RecordingService>();
    u.sawAlive = &sawAlive;
  });
  Settings().SetInt("money", 20);
  EXPECT_TRUE(Settings().Dirty());
  RunFrames(1);
  EXPECT_FALSE(Settings().Dirty());
  EXPECT_EQ(Settings().GetInt("money"), 20);
  engine.reset();
  EXPECT_TRUE(sawAlive);
}

TEST_F(Engines, TheSameSeedReplaysTheSameRun) {
  // Objects spawn, die and draw numbers at random; two runs from one seed must match line by line.
  auto run = [&]() {
    // The old engine must go before the new one is made: make_unique runs ahead of the assignment,
    // and the constructor would throw while the old one exists.
    engine.reset();
    engine = std::make_unique<Engine>(kSeed);
    Take();
    Build([&](Scene& s) {
      Record(s.CreateObject("Spawner")).then = [&](RecordingComponent& self, std::string_view m) {
        if (m != "Frame") return;
        Scene& scene = self.GetScene();
        if (Random::Range(0, 3) == 0) Record(scene.CreateObject("Coin" + std::to_string(Random::Range(0, 100))));
        auto coins = scene.Objects();
        // Index 0 is spared, and the upper bound has to be exclusive since the draw indexes the
        // list.
        if (coins.size() > 3) coins[static_cast<std::size_t>(Random::Range(1, static_cast<int>(coins.size())))]->Destroy();
        log.push_back(std::to_string(Random::Presentation().Range(0.0f, 1.0f)));
      };
    });
    RunFrames(200);
    return Take();
  };
  const Moments first = run();
  EXPECT_EQ(run(), first);
  // Rules out two runs that match because hardly anything was logged.
  EXPECT_GT(first.size(), 1000u);
}

TEST_F(Engines, RunningAFrameInsideAFrameIsAFailureNotARecursion) {
  Build([&](Scene& s) {
    Record(s.CreateObject("C")).then = [&](RecordingComponent&, std::string_view m) {
      if (m == "Frame") engine->RunFrame();
    };
  });
  RunFrames(2);
  EXPECT_EQ(engine->Time().FrameCount(), 2);
  ASSERT_EQ(engine->Failures().Entries().size(), 1u);
  // The nested call fails in both frames under one key, so a single entry counts 2.
  EXPECT_EQ(engine->Failures().Entries()[0].count, 2);
  EXPECT_THROW(engine->BootScene(99), OutOfRange);
}

}  // namespace
}  // namespace heist::test
