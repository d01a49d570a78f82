// A bot's frame: forgetting what left play, choosing a room and an item, the item sensor, the
// timed ends of targets and the round's end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bots/BotWorld.h"

namespace heist::test {
namespace {

// Stands in for the physics world's contact report: scripted pairs in the next step.
struct ScriptedContacts : EngineService {
  std::vector<ContactEvent> next;
  void PhysicsStep(float, std::vector<ContactEvent>& out) override {
    for (auto& e : next) out.push_back(e);
    next.clear();
  }
};

class AiAgentLoop : public BotWorld {
 protected:
  // Rooms "A" (2 items) and "B" (3 items), the player and the bot "Red"; the round is running.
  void Build2(bool started = true, bool withBlue = false) {
    Build([&](Scene& s) {
      Round(s);
      gm->roundStarted = started;
      Room(s, "A", 2);
      Room(s, "B", 3);
      Player(s);
      Bot(s, "Red");
      if (withBlue) Bot(s, "Blue");
    });
  }
  AiAgent& red() { return *bots[0]; }
  LevelPart& A() { return *rooms[0]; }
  LevelPart& B() { return *rooms[1]; }
  void RunToNextStep() {
    const auto steps = engine->Time().StepCount();
    while (engine->Time().StepCount() == steps) RunFrames(1);
  }
  SceneObject& SensorOf(AiAgent& ai) { return *ai.Object().FindChild(ai.Object().Name() + ".sensor"); }
  // Reports `other` in the bot's sensor volume in the next physics step, as `kind`.
  void Sense(AiAgent& ai, SceneObject& other, ContactKind kind) {
    engine->Service<ScriptedContacts>().next.push_back(
        {kind, Ref<SceneObject>(SensorOf(ai)), Ref<SceneObject>(other), {}, {}, {}});
    RunToNextStep();
  }
  // `other` passes through the bot's sensor volume in two steps, reported as the physics world
  // reports an overlap: enter in its first step, stay in the next.
  void PassSensor(AiAgent& ai, SceneObject& other) {
    Sense(ai, other, ContactKind::TriggerEnter);
    Sense(ai, other, ContactKind::TriggerStay);
  }
  using Asked = std::vector<std::pair<int, int>>;
};

TEST_F(AiAgentLoop, BeforeTheRoundStartsTheBotStandsAndChoosesNothing) {
  Build2(false);
  RunFrames(3);
  EXPECT_FALSE(red().currentRoom);
  EXPECT_FALSE(red().target);
  EXPECT_TRUE(Nav(red()).IsStopped());
  EXPECT_TRUE(draws->asked.empty());
}

TEST_F(AiAgentLoop, TheBotPicksARoomThenOneOfItsItemsAndWalksThere) {
  Build2();
  Push({1, 2});
  RunFrames(1);
  EXPECT_EQ(draws->asked, (Asked{{0, 2}, {0, 3}}));
  EXPECT_EQ(red().currentRoom.Get(), &B());
  EXPECT_EQ(red().target.Get(), &Item(B(), 2));
  EXPECT_FALSE(Nav(red()).IsStopped());
  RunFrames(2);  // both stay while the item is there
  EXPECT_EQ(draws->asked.size(), 2u);
  EXPECT_EQ(red().target.Get(), &Item(B(), 2));
}

TEST_F(AiAgentLoop, AnItemSomeoneElseTookIsReplacedInTheSameFrame) {
  Build2();
  Push({1, 2});
  RunFrames(1);
  Item(B(), 2).SetActive(false);
  draws->asked.clear();
  Push({0});
  RunFrames(1);
  EXPECT_EQ(draws->asked, (Asked{{0, 2}}));  // the room's list already lost the taken item
  EXPECT_EQ(red().target.Get(), &Item(B(), 0));
}

TEST_F(AiAgentLoop, ATargetStaysOnlyOnTheItemOrCharacterLayers) {
  struct Case {
    const char* what;
    int layer;
    bool kept;
  };
  const Case cases[] = {
      {"item", Layers::Collectable, true},
      {"character", Layers::Man, true},
      {"pocket item", Layers::CollectablePocket, false},
      {"item on its starting layer", Layers::Default, false},
  };
  Build2();
  Push({0, 0});
  RunFrames(1);
  ASSERT_EQ(red().currentRoom.Get(), &A());
  SceneObject& stray = CurrentScene().CreateObject("Stray");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stray.SetLayer(c.layer);
    red().target = stray;
    Push({1});
    RunFrames(1);
    EXPECT_EQ(red().target.Get(), c.kept ? &stray : &Item(A(), 1));
    draws->script = ScriptedRandom();
  }
}

TEST_F(AiAgentLoop, APocketItemDrawnFromTheRoomIsRedrawnNextFrame) {
  Build([&](Scene& s) {
    Round(s);
    gm->roundStarted = true;
    LevelPart& room = Room(s, "A", 2);
    Item(room, 0).SetLayer(Layers::CollectablePocket);
    Player(s);
    Bot(s, "Red");
  });
  Push({0, 0});
  RunFrames(1);
  EXPECT_EQ(red().target.Get(), &Item(A(), 0));
  Push({1});
  RunFrames(1);
  EXPECT_EQ(red().target.Get(), &Item(A(), 1));
}

TEST_F(AiAgentLoop, AnEmptiedRoomIsLeftAndTheNextRoomIsDrawn) {
  Build2();
  Push({0, 1});
  RunFrames(1);
  ASSERT_EQ(red().target.Get(), &Item(A(), 1));
  Item(A(), 0).SetActive(false);
  Item(A(), 1).SetActive(false);
  draws->asked.clear();
  Push({1, 2});
  RunFrames(1);
  // The level manager prunes before the room does, so A is still listed in this frame.
  EXPECT_EQ(draws->asked, (Asked{{0, 2}, {0, 3}}));
  EXPECT_EQ(red().currentRoom.Get(), &B());
  EXPECT_EQ(red().target.Get(), &Item(B(), 2));
}

TEST_F(AiAgentLoop, WithoutRoomsHoldingItemsTheBotStandsStill) {
  Build([&](Scene& s) {
    Round(s);
    gm->roundStarted = true;
    Room(s, "A", 0);
    Player(s);
    Bot(s, "Red");
  });
  RunFrames(3);
  EXPECT_FALSE(red().currentRoom);
  EXPECT_FALSE(red().target);
  EXPECT_TRUE(Nav(red()).IsStopped());
}

TEST_F(AiAgentLoop, ThePassingItemRedirectsTheBotUnlessItIsAfterThePlayer) {
  struct Case {
    const char* what;
    int targetKind;  // 0 none, 1 an item, 2 the player, 3 another bot
    bool switchedBefore;
    int passingLayer;
    bool redirected;
  };
  const Case cases[] = {
      {"no target", 0, false, Layers::Collectable, true},
      {"gathering", 1, false, Layers::Collectable, true},
      {"hunting the player", 2, false, Layers::Collectable, false},
      {"hunting a bot", 3, false, Layers::Collectable, true},
      {"already redirected", 1, true, Layers::Collectable, false},
      {"a pocket item passes", 1, false, Layers::CollectablePocket, false},
      {"an item on its starting layer passes", 1, false, Layers::Default, false},
  };
  Build([&](Scene& s) {
    Round(s);  // the round waits: nothing but the sensor moves the target
    Room(s, "A", 2);
    Player(s);
    Bot(s, "Red");
    Bot(s, "Blue");
  });
  RunFrames(1);
  SceneObject& passing = CurrentScene().CreateObject("Passing");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* before = c.targetKind == 0   ? nullptr
                          : c.targetKind == 1 ? &Item(A(), 0)
                          : c.targetKind == 2 ? &player->Object()
                                              : &bots[1]->Object();
    red().target = before;
    red().switchedTarget = c.switchedBefore;
    passing.SetLayer(c.passingLayer);
    PassSensor(red(), passing);
    EXPECT_EQ(red().target.Get(), c.redirected ? &passing : before);
    EXPECT_EQ(red().switchedTarget, c.redirected || c.switchedBefore);
  }
}

// The sensor reacts while an item stays in it: not on the step the overlap begins.
TEST_F(AiAgentLoop, TheSensorWaitsForThePassingItemToStay) {
  Build2(false);
  RunFrames(1);
  SceneObject& passing = CurrentScene().CreateObject("Passing");
  passing.SetLayer(Layers::Collectable);
  Sense(red(), passing, ContactKind::TriggerEnter);
  EXPECT_FALSE(red().target);
  EXPECT_FALSE(red().switchedTarget);
  Sense(red(), passing, ContactKind::TriggerStay);
  EXPECT_EQ(red().target.Get(), &passing);
  EXPECT_TRUE(red().switchedTarget);
}

// Through the physics world: an item put inside the sensor's volume turns the bot one step later.
TEST_F(AiAgentLoop, AnItemInsideTheSensorVolumeTurnsTheBotOnTheStepAfter) {
  Build2(false);
  RunFrames(1);
  auto& volume = SensorOf(red()).AddComponent<SphereCollider>();
  volume.isTrigger = true;
  volume.radius = 2.0f;
  SceneObject& item = CurrentScene().CreateObject("Item");
  item.SetLayer(Layers::Collectable);
  item.SetPosition(red().Object().Position() + Vec3{0.0f, 30.0f, 0.0f});
  item.AddComponent<SphereCollider>().radius = 0.2f;
  item.AddComponent<PhysicsBody>().UseGravity(false);
  RunToNextStep();
  ASSERT_FALSE(red().target);
  item.SetPosition(red().Object().Position() + Vec3{1.3f, 0.9f, 0.0f});  // clear of the bot's body
  RunToNextStep();
  EXPECT_FALSE(red().target);  // the overlap began
  RunToNextStep();
  EXPECT_EQ(red().target.Get(), &item);  // it stays
}

TEST_F(AiAgentLoop, TheSensorRedirectsOnceUntilTheBotTakesAnItem) {
  Build2(false);
  RunFrames(1);
  SceneObject& first = CurrentScene().CreateObject("First");
  SceneObject& second = CurrentScene().CreateObject("Second");
  first.SetLayer(Layers::Collectable);
  second.SetLayer(Layers::Collectable);
  PassSensor(red(), first);
  PassSensor(red(), second);
  EXPECT_EQ(red().target.Get(), &first);
  // The bot's body touches an item: it is counted, and the sensor listens again.
  SceneObject& taken = CurrentScene().CreateObject("Taken");
  taken.SetLayer(Layers::Collectable);
  engine->Service<ScriptedContacts>().next.push_back(
      {ContactKind::CollisionStay, Ref<SceneObject>(red().Object()), Ref<SceneObject>(taken), {}, {}, {}});
  RunToNextStep();
  EXPECT_EQ(Of(red()).PlayerScore(), 1);
  EXPECT_FALSE(red().switchedTarget);
  PassSensor(red(), second);
  EXPECT_EQ(red().target.Get(), &second);
}

TEST_F(AiAgentLoop, AnItemTargetEndsSevenRealSecondsAfterItWasChosen) {
  Build2();
  engine->Time().SetTimeScale(0.5f);  // real seconds, not game seconds
  Push({1, 2});
  RunFrames(1);
  red().canHit = true;
  RunFrames(419);
  EXPECT_EQ(red().target.Get(), &Item(B(), 2));
  RunFrames(1);
  EXPECT_FALSE(red().target);
  EXPECT_FALSE(red().canHit);
  EXPECT_EQ(red().AIStateNumber(), 0);
  Push({0});
  RunFrames(1);
  EXPECT_EQ(red().target.Get(), &Item(B(), 0));
}

TEST_F(AiAgentLoop, AnItemsSevenSecondsEndAHuntBegunAfterIt) {
  Build2();
  Push({1, 2});
  RunFrames(1);
  RunFrames(300);  // 5 s later the hunt begins
  red().canHit = true;
  red().AIStateNumber(1);
  ASSERT_EQ(red().target.Get(), &player->Object());
  RunFrames(119);
  EXPECT_EQ(red().target.Get(), &player->Object());
  RunFrames(1);  // 7 s after the item was chosen, 2 s into the hunt
  EXPECT_FALSE(red().target);
  EXPECT_EQ(red().AIStateNumber(), 0);
}

TEST_F(AiAgentLoop, AHuntsFourSecondsEndAnItemChosenAfterIt) {
  Build2();
  Push({1, 2});
  RunFrames(1);
  red().canHit = true;
  red().AIStateNumber(1);
  red().target.Reset();  // as a contact with the player does
  Push({0});
  RunFrames(1);
  ASSERT_EQ(red().target.Get(), &Item(B(), 0));
  RunFrames(238);
  EXPECT_EQ(red().target.Get(), &Item(B(), 0));
  RunFrames(1);  // 4 s after the hunt began
  EXPECT_FALSE(red().target);
}

TEST_F(AiAgentLoop, AHuntEndsFourRealSecondsAfterItBegan) {
  Build2(true, true);
  Push({1, 2});
  RunFrames(1);
  red().canHit = true;
  Push({1});  // the victim: Blue, after the player
  red().AIStateNumber(2);
  ASSERT_EQ(red().target.Get(), &bots[1]->Object());
  RunFrames(239);
  EXPECT_EQ(red().target.Get(), &bots[1]->Object());
  EXPECT_EQ(red().AIStateNumber(), 2);
  RunFrames(1);
  EXPECT_FALSE(red().target);
  EXPECT_FALSE(red().canHit);
  EXPECT_EQ(red().AIStateNumber(), 0);
}

TEST_F(AiAgentLoop, WhenTheRoundEndsTheBotStopsOnItsNextFrameEvenMidHunt) {
  Build2();
  Push({1, 2});
  RunFrames(1);
  red().canHit = true;
  red().AIStateNumber(1);
  RunFrames(1);
  ASSERT_FALSE(Nav(red()).IsStopped());
  gm->roundStarted = false;
  RunFrames(1);
  EXPECT_TRUE(Nav(red()).IsStopped());
}

TEST_F(AiAgentLoop, TheTraceRecordsEachChangeOfStateAndTarget) {
  std::vector<std::string> lines;
  engine->TraceOut().CaptureTo(&lines);
  Build2();
  Push({1, 2});
  RunFrames(2);
  red().canHit = true;
  red().AIStateNumber(1);
  Item(B(), 2).SetActive(false);
  RunFrames(240);  // the item's 7 s are not up yet; the hunt's 4 s are
  std::vector<nlohmann::json> states;
  for (const auto& line : lines) {
    auto j = nlohmann::json::parse(line);
    if (j["event"] == "bot_state") states.push_back(j);
  }
  ASSERT_EQ(states.size(), 3u);
  const nlohmann::json expected[] = {
      {{"who", "Red"}, {"state", 0}, {"target_kind", "item"}, {"target", "B.2"}},
      {{"who", "Red"}, {"state", 1}, {"target_kind", "character"}, {"target", "Player"}},
      {{"who", "Red"}, {"state", 0}, {"target_kind", "none"}, {"target", nullptr}},
  };
  for (std::size_t i = 0; i < 3; ++i)
    for (const auto& [key, value] : expected[i].items()) EXPECT_EQ(states[i][key], value) << i << " " << key;
}

}  // namespace
}  // namespace heist::test
