// The wallet and the flying coins: how an amount is split into coins, what each arrival adds,
// the icon's pulse, and the claim that ends with the loading overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/Communicator.h"
#include "flow/SceneTransition.h"
#include "platform/animation/AnimationGraph.h"
#include "platform/animation/Ease.h"
#include "platform/presentation/Label.h"
#include "platform/core/SettingsStore.h"
#include "platform/animation/TweenService.h"
#include "support/ScreensFixture.h"
#include "support/ScriptedRandom.h"
#include "ui/Coin.h"
#include "ui/CoinsSpawner.h"
#include "ui/Money.h"

namespace heist::test {
namespace {

struct Coins : ScreensFixture {
  std::vector<int> Carried() {
    std::vector<int> out;
    for (Coin* c : CurrentScene().FindObjectsOfType<Coin>()) out.push_back(c->MoneyAmount());
    return out;
  }
  int prompts = 0;
  void CountPrompts() { ui().hub->OnLevelPrefabLoad.Subscribe([this] { ++prompts; }); }
  AnimationGraph& overlay() { return *ui().sceneTransition->_anim; }
  static int CoinLines(const std::vector<std::string>& trace) {
    int n = 0;
    for (const auto& line : trace) n += line.find("\"event\":\"coin\"") != std::string::npos;
    return n;
  }
};

TEST_F(Coins, AnAmountIsSplitIntoAtMost35CoinsTheLastCarryingTheRest) {
  struct Case {
    int amount, coins, share, last;
  };
  const Case cases[] = {{1, 1, 1, 1}, {20, 20, 1, 1}, {35, 35, 1, 1}, {36, 35, 1, 2}, {40, 35, 1, 6}, {100, 35, 2, 32}};
  std::vector<std::string> trace;
  engine->TraceOut().CaptureTo(&trace);
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    const int money = ui().money->RealAmount();
    ui().coinsSpawner->Spawn(c.amount, false);
    std::vector<int> expected(static_cast<std::size_t>(c.coins), c.share);
    expected.back() = c.last;
    EXPECT_EQ(Carried(), expected);
    trace.clear();
    RunSeconds(1.5);  // every coin lives 0.9 to 1.3 s
    EXPECT_TRUE(Carried().empty());
    EXPECT_EQ(ui().money->RealAmount(), money + c.amount);
    EXPECT_EQ(CoinLines(trace), c.coins);  // one arrival each
  }
  EXPECT_EQ(FailureCount(), 0);
}

// A coin's flight: 0.3 s out along its side direction (the default ease), then to the wallet in its
// drawn 0.6 to 1 s, easing in with a back swing. The draws are scripted at the top of each range
// (the tilt's too), so a narrower range would not take them.
TEST_F(Coins, ACoinFliesOutSidewaysThenBacksIntoTheWalletInItsDrawnTime) {
  Load();
  auto scripted = std::make_unique<ScriptedRandom>();
  // The side: the sphere's equator at angle 0, straight along +x; the slowest flight; the most tilt.
  scripted->Push(0.0f).Push(0.0f).Push(1.0f).Push(89);
  ScriptedRandom& draws = *scripted;
  engine->SetRandom(RandomKind::Presentation, std::move(scripted));
  CoinsSpawner& spawner = *ui().coinsSpawner;
  spawner.Spawn(1, false);
  ASSERT_EQ(draws.Pending(), 0u) << "every draw was in its range";
  Coin& coin = *CurrentScene().FindObjectsOfType<Coin>().front();
  const Vec3 start = coin.Object().Position();
  const Vec3 wallet = spawner._mainCoin->Position();
  const Vec3 out = start + Vec3{1.0f, 0.0f, 0.0f};
  const double from = engine->Time().TimeSinceStart();
  auto until = [&](double t) {
    while (engine->Time().TimeSinceStart() - from < t - 1e-9) RunFrames(1);
  };
  auto at = [&](double t) { return static_cast<float>(engine->Time().TimeSinceStart() - from - t); };
  until(0.15);
  EXPECT_NEAR(glm::length(coin.Object().Position() - glm::mix(start, out, Evaluate(kDefaultEase, at(0.0) / 0.3f))),
              0.0f, 1e-3f);
  until(0.8);
  const float leg = at(0.3);  // seconds into the second leg, of 1.0
  EXPECT_NEAR(glm::length(coin.Object().Position() - glm::mix(out, wallet, Evaluate(Ease::InBack, leg))), 0.0f,
              0.02f);
  until(1.3 + 2.0 / 60.0);
  EXPECT_TRUE(CurrentScene().FindObjectsOfType<Coin>().empty()) << "arrived after 0.3 + 1.0 s";
}

TEST_F(Coins, EachArrivalAdvancesScoreAndRankProgressByOneCoin) {
  std::vector<std::string> trace;
  engine->TraceOut().CaptureTo(&trace);
  Load();
  ui().coinsSpawner->Spawn(36, false);
  RunSeconds(1.5);
  // 35 coins: the 20th ranks up (score back to 0, requirement 32), 15 more follow.
  EXPECT_EQ(gm().Rang(), 1);
  EXPECT_EQ(gm().GameScore(), 15);
  // The ranking coin restarts the progress at one coin of the new requirement.
  EXPECT_FLOAT_EQ(gm().RangProgressValue(), 16.0f / 32.0f);
  EXPECT_EQ(Settings().GetInt("GameScore"), 15);
  EXPECT_EQ(Settings().GetInt("money"), 36);
  // Each line has the state after its coin arrived; the last one the final state, and the coin
  // carrying the rest is among them.
  std::string last;
  int carriedTwo = 0;
  for (const auto& line : trace)
    if (line.find("\"event\":\"coin\"") != std::string::npos) {
      last = line;
      carriedTwo += line.find("\"amount\":2,") != std::string::npos;
    }
  EXPECT_NE(last.find("\"money\":36,\"game_score\":15,\"rank\":1"), std::string::npos) << last;
  EXPECT_EQ(carriedTwo, 1);
}

TEST_F(Coins, NothingToSpawnAnnouncesTheLevelOnlyWhenAClaimWaits) {
  Load();
  CountPrompts();
  const struct {
    int amount;
    bool wait;
    int announcements;
  } cases[] = {{0, true, 1}, {-5, true, 1}, {-5, false, 0}, {0, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    prompts = 0;
    ui().coinsSpawner->Spawn(c.amount, c.wait);
    EXPECT_TRUE(Carried().empty());
    EXPECT_EQ(prompts, c.announcements);
    EXPECT_TRUE(ui().coinsSpawner->Coins().empty());
  }
  EXPECT_EQ(ui().money->RealAmount(), 0);
}

TEST_F(Coins, WalletKindsAddWhereTheyBelong) {
  Load();
  Money& money = *ui().money;
  money.Add(MoneyType::Real, 5, false);
  EXPECT_EQ(Settings().GetInt("money"), 5);
  EXPECT_TRUE(Carried().empty());
  EXPECT_EQ(gm().GameScore(), 0);

  money.Add(MoneyType::Virtual, 10, true);
  EXPECT_EQ(money.VirtualAmount(), 10);
  EXPECT_TRUE(Carried().empty());
  EXPECT_EQ(Settings().GetInt("money"), 5);

  money.Add(MoneyType::Real, 5, true);
  EXPECT_EQ(Carried(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_EQ(Settings().GetInt("money"), 5);  // the balance grows as they arrive
  RunSeconds(1.5);
  EXPECT_EQ(Settings().GetInt("money"), 10);
  EXPECT_EQ(gm().GameScore(), 5);

  try {
    money.Add(static_cast<MoneyType>(2), 7, false);
    ADD_FAILURE() << "accepted";
  } catch (const OutOfRange& e) {
    EXPECT_NE(std::string(e.what()).find("moneyType = 2"), std::string::npos) << e.what();
  }
  EXPECT_EQ(money.VirtualAmount(), 10);
  EXPECT_EQ(Settings().GetInt("money"), 10);
  EXPECT_EQ(money._moneyText->Text(), "10");  // the wallet shows what is stored
}

TEST_F(Coins, ArrivalsDuringAPulseDoNotRestartIt) {
  Load();
  Money& money = *ui().money;
  auto& tweens = engine->Service<TweenService>();
  const Vec3 rest = money._coinImage->LocalScale();
  money.Blink();
  RunFrames(3);   // 0.05 s into the 0.1 s pulse
  money.Blink();  // a second coin arrives
  EXPECT_TRUE(money.IsBlinking());
  RunFrames(4);
  EXPECT_FALSE(money.IsBlinking());  // the first pulse ended on time: no second one began
  EXPECT_FALSE(tweens.IsTweening(*money._coinImage));
  EXPECT_EQ(money._coinImage->LocalScale(), rest);
  money.Blink();  // a later arrival pulses again
  EXPECT_TRUE(tweens.IsTweening(*money._coinImage));
}

TEST_F(Coins, TheClaimEmptiesTheRoundAtOnceFillsTheWalletCoinByCoinThenCoversTheScreen) {
  Load();
  Money& money = *ui().money;
  money.Add(MoneyType::Virtual, 20, true);
  ui().coinsSpawner->SpawnCoinsFromWinScreen();
  EXPECT_EQ(money.VirtualAmount(), 0);
  EXPECT_EQ(money.RealAmount(), 0);
  EXPECT_EQ(ui().coinsSpawner->Coins().size(), 20u);
  ui().coinsSpawner->SpawnCoinsFromWinScreen();  // a second claim changes nothing
  EXPECT_EQ(Carried().size(), 20u);
  int frames = 0;
  while (overlay().TriggerCount("loadingStart") == 0 && frames < 200) {
    if (!Carried().empty()) {
      EXPECT_LT(money.RealAmount(), 20);  // the wallet fills coin by coin
    }
    RunFrames(1);
    ++frames;
  }
  EXPECT_EQ(money.RealAmount(), 20);
  EXPECT_TRUE(Carried().empty());
  EXPECT_TRUE(ui().coinsSpawner->Coins().empty());
  EXPECT_EQ(overlay().TriggerCount("loadingStart"), 1);
}

TEST_F(Coins, AClaimOfNothingStillCoversTheScreenOneFrameLater) {
  Load();
  CountPrompts();
  ui().coinsSpawner->SpawnCoinsFromWinScreen();
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(overlay().TriggerCount("loadingStart"), 0);
  RunFrames(1);
  EXPECT_EQ(overlay().TriggerCount("loadingStart"), 1);
}

TEST_F(Coins, TheClaimStoresTheCoinsInTheAirAndEachArrivalTakesItselfOff) {
  Load();
  Money& money = *ui().money;
  money.Add(MoneyType::Virtual, 40, true);
  ui().coinsSpawner->SpawnCoinsFromWinScreen();
  EXPECT_EQ(Settings().GetInt("CoinsOwedCount", -1), 35);
  EXPECT_EQ(Settings().GetInt("CoinsOwedAmount", -1), 40);
  // Until the last coin lands (the loading overlay, then a reload, follow it).
  for (int frame = 0; frame < 120 && !Carried().empty(); ++frame) {
    RunFrames(1);
    // At the end of every frame, what has landed and what is still owed make the claim.
    ASSERT_EQ(Settings().GetInt("money") + Settings().GetInt("CoinsOwedAmount"), 40) << "frame " << frame;
    ASSERT_EQ(Settings().GetInt("CoinsOwedCount"), static_cast<int>(Carried().size())) << "frame " << frame;
  }
  EXPECT_TRUE(Carried().empty());
  EXPECT_EQ(Settings().GetInt("money"), 40);
  EXPECT_EQ(Settings().GetInt("CoinsOwedCount", -1), 0);
  EXPECT_EQ(Settings().GetInt("CoinsOwedAmount", -1), 0);
  EXPECT_EQ(FailureCount(), 0);
}

TEST_F(Coins, CoinsOwedAtALoadArePaidOneByOneAfterTheStartUp) {
  struct Case {
    const char* what;
    int score, money, owedCount, owedAmount;
    int rank, scoreAfter, moneyAfter;
    float progress;
  };
  const Case cases[] = {
      // 8 coins from a score of 15: the 5th reaches the requirement of 20 exactly and ranks up.
      {"a rank-up among them", 15, 7, 8, 12, 1, 3, 19, 4.0f / 32.0f},
      {"nothing owed", 15, 7, 0, 0, 0, 15, 7, 0.0f},
      {"a count beyond any claim stops at 35", 0, 0, 1000000, 35, 1, 15, 35, 16.0f / 32.0f},
      {"a negative amount pays nothing", 0, 5, 2, -9, 0, 2, 5, 2.0f / 20.0f},
  };
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings().DeleteAll();
    Settings().SetInt("GameScore", c.score);
    Settings().SetInt("money", c.money);
    Settings().SetInt("CoinsOwedCount", c.owedCount);
    Settings().SetInt("CoinsOwedAmount", c.owedAmount);
    engine->LoadScene(0);  // the next level load
    RunFrames(1);
    EXPECT_EQ(gm().Rang(), c.rank);
    EXPECT_EQ(gm().GameScore(), c.scoreAfter);
    EXPECT_EQ(ui().money->RealAmount(), c.moneyAfter);
    EXPECT_FLOAT_EQ(gm().RangProgressValue(), c.progress);
    EXPECT_EQ(ui().money->_moneyText->Text(), std::to_string(c.moneyAfter));
    EXPECT_EQ(Settings().GetInt("CoinsOwedCount", 0), 0);
    EXPECT_EQ(Settings().GetInt("CoinsOwedAmount", 0), 0);
    EXPECT_TRUE(Carried().empty()) << "paid at once, without flying coins";
  }
  EXPECT_EQ(FailureCount(), 0);
}

}  // namespace
}  // namespace heist::test
