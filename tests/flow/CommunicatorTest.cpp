// The level event hub: the order in which its announcements reach their listeners, and the event
// list it is built on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow/Communicator.h"
#include "flow/Event.h"
#include "flow/LevelInfoContainer.h"
#include "platform/core/SettingsStore.h"
#include "support/EngineFixture.h"

namespace heist::test {
namespace {

TEST(EventList, RaisesInSubscriptionOrderAndTakesUnsubscribesDuringTheRaiseInItsStride) {
  Event<int> e;
  std::vector<std::string> seen;
  e.Raise(1);  // no subscriber: nothing happens
  EventToken second = 0;
  const EventToken first = e.Subscribe([&](int v) {
    seen.push_back("a" + std::to_string(v));
    e.Unsubscribe(second);  // the raise under way still reaches it
  });
  second = e.Subscribe([&](int v) { seen.push_back("b" + std::to_string(v)); });
  e.Subscribe([&](int v) {
    seen.push_back("c" + std::to_string(v));
    e.Subscribe([&](int w) { seen.push_back("late" + std::to_string(w)); });  // joins the next raise
  });
  e.Raise(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "c1"}));
  seen.clear();
  e.Unsubscribe(first);
  e.Raise(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"c2", "late2"}));
}

using HubTest = EngineFixture;

TEST_F(HubTest, OwnedSubscriptionsEndWithTheirOwner) {
  Event<> e;
  int calls = 0;
  SceneObject* listener = nullptr;
  Build([&](Scene& s) { listener = &s.CreateObject("Listener"); });
  e.Subscribe(*listener, [&] { ++calls; });
  e.Raise();
  listener->Destroy();
  RunFrames(1);  // freed at the end of the frame
  e.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(e.Empty());
}

// A hub placed with the level, and a log of every event it raises, subscribed after its
// creation (as the UI manager does at scene start).
struct HubWithLog : EngineFixture {
  Communicator* hub = nullptr;
  std::vector<std::string> seen;

  void SetUp() override {
    Build([&](Scene& s) { hub = &s.CreateObject("Hub").AddComponent<Communicator>(); });
    hub->OnLevelPrefabLoad.Subscribe([&] { seen.push_back("LevelPrefabLoad(" + std::to_string(LevelInfoContainer::CurrentUILevel()) + ")"); });
    hub->OnGameStart.Subscribe([&] { seen.push_back("GameStart"); });
    hub->OnGameEnd.Subscribe([&] { seen.push_back("GameEnd"); });
    hub->OnRestart.Subscribe([&] { seen.push_back("Restart"); });
    hub->OnLoose.Subscribe([&] { seen.push_back("Loose"); });
    hub->OnWin.Subscribe([&] { seen.push_back("Win"); });
    hub->OnReplayForWatchingAds.Subscribe([&] { seen.push_back("Replay"); });
  }
};

TEST_F(HubWithLog, EachAnnouncementRaisesItsEventsInOrder) {
  struct Case {
    const char* name;
    std::function<void(Communicator&)> announce;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"StartLevel", [](Communicator& h) { h.StartLevel(); }, {"GameStart"}},
      {"Lose", [](Communicator& h) { h.Lose(); }, {"GameEnd", "Loose"}},
      {"Win", [](Communicator& h) { h.Win(); }, {"GameEnd", "Win"}},
      {"Restart", [](Communicator& h) { h.Restart(); }, {"GameEnd", "Restart", "LevelPrefabLoad(7)"}},
      {"NextLevel", [](Communicator& h) { h.NextLevel(); }, {"LevelPrefabLoad(7)"}},
      {"ReplayForWatchingAds", [](Communicator& h) { h.ReplayForWatchingAds(); }, {"Replay"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    Settings().SetInt("LevelNumber", 7);
    LevelInfoContainer::CurrentUILevel(0);
    c.announce(*hub);
    // The hub's relay to OnGameEnd subscribed first, at creation.
    EXPECT_EQ(seen, c.expected);
  }
}

TEST(HubOnFirstAccess, SurvivesLoadsAndAnnouncesToTheCountersAlone) {
  Engine fresh(2);
  fresh.RegisterScene(0, [](Scene&) {});
  fresh.BootScene(0);
  Communicator& made = *Communicator::Instance();
  EXPECT_TRUE(made.Object().SurvivesLoads());
  made.StartLevel();  // the counters listen; nothing else does
  EXPECT_EQ(LevelInfoContainer::PlayedLevelsCount(), 1);
  EXPECT_EQ(&*Communicator::Instance(), &made);
}

}  // namespace
}  // namespace heist::test
