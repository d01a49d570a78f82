// Whole rounds through the real flow on the authored level: the start prompt's tap, the round,
// the end screen, the claim, the coins, the overlay and the reload; what is stored and reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "content/Level.h"
#include "flow/GameManager.h"
#include "platform/services/AnalyticsService.h"
#include "platform/presentation/Button.h"
#include "platform/core/Engine.h"
#include "platform/input/InputAxes.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SettingsStore.h"
#include "ui/LoseScreen.h"
#include "ui/LoseScreenTimer.h"
#include "ui/Money.h"
#include "ui/TapToStart.h"
#include "ui/UIManager.h"
#include "ui/WinScreen.h"

namespace heist::test {
namespace {

namespace fs = std::filesystem;

class FlowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per process and test: builds of other presets may run the same test at once.
    profile = fs::temp_directory_path() / (std::string("heist-flow-e2e-") + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(profile);
    fs::create_directories(profile);
    engine = std::make_unique<Engine>(7);
    engine->UseSettings(std::make_unique<SettingsStore>(profile));
    engine->Service<AnalyticsService>().UseFolder(profile);
    RegisterGame(*engine);
    engine->BootScene(kLevelScene);
    engine->RunFrames(1);
  }
  void TearDown() override {
    engine.reset();
    fs::remove_all(profile);
  }

  GameManager& gm() { return *engine->CurrentScene().FindObjectOfType<GameManager>(); }
  template <class T>
  T* Shown() {
    return engine->CurrentScene().FindObjectOfType<T>();
  }
  void Tap() {
    InputAxes& input = engine->Service<InputAxes>();
    input.SetMouseButton(0, true);
    engine->RunFrames(1);
    input.SetMouseButton(0, false);
    engine->RunFrames(1);
  }
  // Runs frames until the predicate holds; false after `seconds` of simulated time.
  template <class Pred>
  bool RunUntil(Pred done, double seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60.0); ++f) {
      if (done()) return true;
      engine->RunFrames(1);
    }
    return done();
  }
  // Taps the first button of whichever end screen is up (claim).
  bool Claim() {
    if (WinScreen* w = Shown<WinScreen>()) return w->_buttonsToDisable.front()->Click();
    if (LoseScreen* l = Shown<LoseScreen>()) return l->_button->GetComponentInChildren<Button>()->Click();
    return false;
  }
  std::vector<nlohmann::json> AnalyticsFile() {
    engine->Service<AnalyticsService>().Flush();
    std::vector<nlohmann::json> out;
    std::ifstream in(profile / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  nlohmann::json SettingsFile() {
    engine->Settings().Flush();
    std::ifstream in(profile / "settings.json");
    return nlohmann::json::parse(in);
  }

  // One round from the prompt to the reload; returns the coins paid.
  int PlayRound() {
    const auto loads = engine->LoadsCompleted();
    const int money = engine->Settings().GetInt("money", 0);
    EXPECT_TRUE(RunUntil([&] { return !gm().roundStarted; }, 1.0));
    Tap();
    EXPECT_TRUE(gm().roundStarted);
    EXPECT_TRUE(RunUntil([&] { return Shown<WinScreen>() || Shown<LoseScreen>(); }, 65.0));
    const int paid = Money::Instance()->VirtualAmount();
    EXPECT_TRUE(Claim());
    EXPECT_TRUE(RunUntil([&] { return engine->LoadsCompleted() > loads; }, 5.0));
    engine->RunFrames(1);
    EXPECT_EQ(engine->Settings().GetInt("money", 0), money + paid);
    return paid;
  }

  fs::path profile;
  std::unique_ptr<Engine> engine;
};

TEST_F(FlowEndToEnd, TwoRoundsStoreTheirProgressAndReportTheirLevels) {
  const int first = PlayRound();
  const int second = PlayRound();
  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0);
  EXPECT_EQ(gm().LVL(), 3);
  EXPECT_TRUE(Shown<UIManager>()->StartPrompt()->Object().ActiveSelf());

  const nlohmann::json stored = SettingsFile();
  EXPECT_EQ(engine->Settings().GetInt("LVL"), 3);
  EXPECT_EQ(engine->Settings().GetInt("money"), first + second);
  EXPECT_EQ(engine->Settings().GetInt("playedLevelsCount"), 2);
  EXPECT_FALSE(engine->Settings().HasKey("LevelNumber"));  // nothing raises the hub's win
  EXPECT_FALSE(stored.empty());

  // Payouts of at most 20 fly one coin each, and every coin is one game-score step: 20 make the
  // first rank, the next 32 the second.
  const int coins = first + second;
  EXPECT_EQ(engine->Settings().GetInt("GameRang", 0), coins >= 20 ? 1 : 0);
  EXPECT_EQ(engine->Settings().GetInt("GameScore", 0), coins >= 20 ? coins - 20 : coins);

  const auto events = AnalyticsFile();
  std::vector<std::string> names;
  for (const auto& e : events) names.push_back(e["event"]);
  EXPECT_EQ(names, (std::vector<std::string>{"level_start", "level_finish", "level_start", "level_finish"}));
  EXPECT_EQ(events[0]["params"]["level_number"], 1);
  EXPECT_EQ(events[1]["params"]["level_name"], "1_level");
  EXPECT_EQ(events[2]["params"]["level_number"], 2);
  EXPECT_EQ(events[3]["params"]["level_count"], 2);
  EXPECT_EQ(engine->Failures().Total(), 0);
}

TEST_F(FlowEndToEnd, ALostRoundLeftToItsCountDownRestartsOnceThroughAFreshLoad) {
  Tap();
  ASSERT_TRUE(RunUntil([&] { return Shown<WinScreen>() || Shown<LoseScreen>(); }, 30.0));
  if (!Shown<LoseScreen>()) {
    // The round was won: play on until one is lost, claiming as a player would.
    for (int round = 0; round < 6 && !Shown<LoseScreen>(); ++round) {
      const auto loads = engine->LoadsCompleted();
      ASSERT_TRUE(Claim());
      ASSERT_TRUE(RunUntil([&] { return engine->LoadsCompleted() > loads; }, 5.0));
      engine->RunFrames(1);
      Tap();
      ASSERT_TRUE(RunUntil([&] { return Shown<WinScreen>() || Shown<LoseScreen>(); }, 65.0));
    }
  }
  ASSERT_TRUE(Shown<LoseScreen>()) << "no round was lost";
  const int lvl = gm().LVL();
  const int money = engine->Settings().GetInt("money", 0);
  const auto loads = engine->LoadsCompleted();
  ASSERT_TRUE(RunUntil([&] { return engine->LoadsCompleted() > loads; }, 13.0));
  engine->RunFrames(1);
  EXPECT_EQ(engine->LoadsCompleted(), loads + 1);
  EXPECT_EQ(gm().LVL(), lvl);  // raised once, by the round's one end
  EXPECT_EQ(engine->Settings().GetInt("money", 0), money);  // unclaimed coins are not paid
  EXPECT_FALSE(gm().roundStarted);
  EXPECT_TRUE(Shown<UIManager>()->StartPrompt()->Object().ActiveSelf());
  int finishes = 0;
  for (const auto& e : engine->Service<AnalyticsService>().Reported()) finishes += e.name == "level_finish";
  EXPECT_EQ(finishes, lvl - 1);
  EXPECT_EQ(engine->Failures().Total(), 0);
}

}  // namespace
}  // namespace heist::test
