// The level counters: what they store across wins, losses and restarts, the level-selection
// rules, and what they forward to the analytics reporter.
#include <gtest/gtest.h>

#include <string>

#include "analytics/AppsFlyerAdapter.h"
#include "flow/Communicator.h"
#include "flow/LevelInfoContainer.h"
#include "platform/core/SettingsStore.h"
#include "support/EngineFixture.h"

namespace heist::test {
namespace {

// Fixture for the counter tests. Counters are changed through the hub's announcements and read
// back through LevelInfoContainer's static accessors, so a test can place a second hub and carry
// on from the values already stored.
struct Counters : EngineFixture {
  Communicator* hub = nullptr;
  void Place(bool enableAppmetrica = true) {
    Build([&](Scene& s) {
      SceneObject& o = s.CreateObject("Hub");
      // Inactive while it is assembled, so the component's creation waits until EnableAppmetrica
      // holds the wanted value; creation already fills the analytics snapshot.
      o.SetActive(false);
      hub = &o.AddComponent<Communicator>();
      hub->EnableAppmetrica = enableAppmetrica;
      o.SetActive(true);  // created now, with the scene data in place
    });
  }
  struct Stored {
    int currentLevel, levelNumber, played, loop;
    friend bool operator==(const Stored&, const Stored&) = default;
  };
  // Field order is index, level number, rounds started, loop: {1, 2, 3, 1} means index 1, level 2,
  // three starts, first loop.
  static Stored Read() {
    return {LevelInfoContainer::CurrentLevel(), LevelInfoContainer::LevelNumber(),
            LevelInfoContainer::PlayedLevelsCount(), LevelInfoContainer::LevelLoop()};
  }
};

// Reading must not write: the level number reads as 1 while its key stays absent from the
// settings.
TEST_F(Counters, FirstRunReadsTheDefaultsWithoutStoringThem) {
  Place();
  EXPECT_EQ(Read(), (Stored{0, 1, 0, 1}));
  EXPECT_FALSE(Settings().HasKey("LevelNumber"));
  EXPECT_EQ(LevelInfoContainer::CurrentUILevel(), 1);
  EXPECT_EQ(LevelInfoContainer::GetComplexity(), "easy");
}

TEST_F(Counters, StartWinLossAndRestartChangeOnlyWhatTheyOwn) {
  Place();
  hub->StartLevel();
  EXPECT_EQ(Read(), (Stored{0, 1, 1, 1}));
  // A non-zero seed, so that a loss keeping the count can be told from one clearing it.
  LevelInfoContainer::ReplaysForWatchingAds(3);
  hub->Lose();
  EXPECT_EQ(Read(), (Stored{0, 1, 1, 1}));
  EXPECT_EQ(LevelInfoContainer::ReplaysForWatchingAds(), 3);
  hub->StartLevel();
  hub->Restart();
  EXPECT_EQ(Read(), (Stored{0, 1, 2, 1}));
  EXPECT_EQ(LevelInfoContainer::ReplaysForWatchingAds(), 0);
  hub->ReplayForWatchingAds();
  hub->ReplayForWatchingAds();
  EXPECT_EQ(LevelInfoContainer::ReplaysForWatchingAds(), 2);
  hub->StartLevel();
  hub->Win();
  EXPECT_EQ(Read(), (Stored{1, 2, 3, 1}));
  EXPECT_EQ(LevelInfoContainer::ReplaysForWatchingAds(), 0);
  // Stored at once, read back on every access.
  EXPECT_EQ(Settings().GetInt("playedLevelsCount"), 3);
  Settings().SetInt("LevelNumber", 40);
  EXPECT_EQ(LevelInfoContainer::LevelNumber(), 40);
}

// Index and loop depend on the filter, while the level number rises by one per win however many
// indices are skipped. In the last case, with 3 levels from index 1, index 2 is rejected, the wrap
// adds a loop, 0 is rejected and 1 is accepted again.
TEST_F(Counters, AWinStepsToTheNextAcceptedIndexAndWrapsTheList) {
  struct Case {
    const char* name;
    int levels, from;
    LevelInfoContainer::LevelFilter filter;
    int to, loopsAdded;
  };
  const Case cases[] = {
      {"last index wraps", 3, 2, [](int) { return true; }, 0, 1},
      {"rejected index skipped", 5, 0, [](int i) { return i != 1; }, 2, 0},
      {"no filter: one step", 5, 3, nullptr, 4, 0},
      {"skip over the wrap", 3, 1, [](int i) { return i == 1; }, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place();  // a fresh hub, as each level load brings, set up again with this case's rules
    LevelInfoContainer::Initialize(c.levels, [] { return std::string("hard"); }, c.filter);
    LevelInfoContainer::CurrentLevel(c.from);
    // Baselines, because the counters carry over from one case to the next.
    const int loop = LevelInfoContainer::LevelLoop(), number = LevelInfoContainer::LevelNumber();
    hub->Win();
    EXPECT_EQ(LevelInfoContainer::CurrentLevel(), c.to);
    EXPECT_EQ(LevelInfoContainer::LevelLoop(), loop + c.loopsAdded);
    EXPECT_EQ(LevelInfoContainer::LevelNumber(), number + 1);
  }
}

// From index 0 of 4, the search rejects 1, 2 and 3, wraps (loop 1 becomes 2), rejects 0 and
// throws. The level number is already 2 by then, so the exception does not undo the win's count.
TEST_F(Counters, AFilterThatAcceptsNothingStopsAfterOnePassInsteadOfSpinning) {
  Place();
  LevelInfoContainer::Initialize(4, [] { return std::string("easy"); }, [](int) { return false; });
  EXPECT_THROW(hub->Win(), OutOfRange);  // after one pass through the list
  EXPECT_EQ(LevelInfoContainer::LevelLoop(), 2);
  EXPECT_EQ(LevelInfoContainer::LevelNumber(), 2);
}

TEST_F(Counters, TheAnalyticsSnapshotFollowsOnlyWhileEnabled) {
  // Stored before the hub is placed, since its creation copies these values into the snapshot.
  Settings().SetInt("LevelNumber", 4);
  Settings().SetInt("CurrentLevel", 2);
  Place(true);
  EXPECT_EQ(AppsFlyerAdapter::State()._lastLevel, 4);
  EXPECT_EQ(AppsFlyerAdapter::State()._currentRealLevel, 2);
  hub->StartLevel();
  // The round start is already counted, and the level index is given 1-based.
  EXPECT_EQ(AppsFlyerAdapter::State()._lastPlayedLevelsCount, 1);
  EXPECT_EQ(AppsFlyerAdapter::State()._currentRealLevel, 3);

  // Switched off on a live hub: the flag counts at each announcement, not just at creation. The
  // win raises the level number to 5, yet the snapshot keeps 4.
  hub->EnableAppmetrica = false;
  hub->Win();
  hub->StartLevel();
  EXPECT_EQ(LevelInfoContainer::PlayedLevelsCount(), 2);  // the counters still move
  EXPECT_EQ(AppsFlyerAdapter::State()._lastPlayedLevelsCount, 1);
  EXPECT_EQ(AppsFlyerAdapter::State()._lastLevel, 4);
}

}  // namespace
}  // namespace heist::test
