// The end screens: what they show, the claims (once only, doubled after a watched advert), and
// the lose screen's count-down, which restarts the level through a fresh load.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "analytics/RewardAd.h"
#include "flow/Communicator.h"
#include "flow/SceneTransition.h"
#include "platform/animation/AnimationGraph.h"
#include "platform/animation/Ease.h"
#include "platform/presentation/Button.h"
#include "platform/core/Color.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Label.h"
#include "platform/core/SettingsStore.h"
#include "support/ScreensFixture.h"
#include "ui/Coin.h"
#include "ui/CoinsSpawner.h"
#include "ui/EndScreenTexts.h"
#include "ui/LoseScreen.h"
#include "ui/LoseScreenTimer.h"
#include "ui/Money.h"
#include "ui/TapToStart.h"
#include "ui/WinScreen.h"

namespace heist::test {
namespace {

constexpr Color kYellow{1.0f, 0.9215686f, 0.0156863f, 1.0f};
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

struct EndScreens : ScreensFixture {
  int CoinCount() { return static_cast<int>(CurrentScene().FindObjectsOfType<Coin>().size()); }
  int CarriedTotal() {
    int n = 0;
    for (Coin* c : CurrentScene().FindObjectsOfType<Coin>()) n += c->MoneyAmount();
    return n;
  }
  AnimationGraph& overlay() { return *ui().sceneTransition->_anim; }
  int Count(const std::string& name) {
    int n = 0;
    for (const auto& e : ReportedNames()) n += e == name;
    return n;
  }
};

TEST_F(EndScreens, TheWinScreenShowsTheLevelJustPlayedAndTheSignedReward) {
  Settings().SetInt("LVL", 7);
  Load();
  WinScreen& win = *ui().winScreen;
  const Color before{0.2f, 0.3f, 0.4f, 1.0f};
  const struct {
    int amount;
    const char* text;
    Color color;
  } cases[] = {{20, "+20", kYellow}, {0, "0", before}, {-5, "-5", kRed}, {1, "+1", kYellow}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ui().money->VirtualAmount(c.amount);
    win._reward->SetColor(before);
    win.UpdateStats();
    EXPECT_EQ(win._reward->Text(), c.text);
    EXPECT_EQ(win._reward->GetColor(), c.color);
  }
  // The round's end raises LVL to 8 before the screens open: both read the level played.
  ui().money->VirtualAmount(0);
  Tap();
  EndRound();
  EXPECT_EQ(gm().LVL(), 8);
  EXPECT_TRUE(win.Object().ActiveSelf());
  EXPECT_EQ(win._level->Text(), "LEVEL 7");
  EXPECT_EQ(win._reward->Text(), "+20");
  EXPECT_EQ(ui().loseScreen->_currentLevel->Text(), "LEVEL 1");  // not shown, not set
  ui().loseScreen->Object().SetActive(true);
  EXPECT_EQ(ui().loseScreen->_currentLevel->Text(), "LEVEL 7");
}

// At the top level LVL stays where it is: the screens show the level played, not one less.
TEST_F(EndScreens, AtTheTopLevelTheLevelPlayedIsShown) {
  constexpr int kTop = 2147483647;
  Settings().SetInt("LVL", kTop);
  Load();
  Tap();
  EndRound();
  EXPECT_EQ(gm().LVL(), kTop);
  EXPECT_EQ(ui().winScreen->_level->Text(), "LEVEL 2147483647");
  ui().loseScreen->Object().SetActive(true);
  EXPECT_EQ(ui().loseScreen->_currentLevel->Text(), "LEVEL 2147483647");
}

// The payout is owed from the round's end, not from the claim: a load that ends on an end screen
// (the game quit, killed, or waiting for an advert) pays it at the next load, coin by coin.
TEST_F(EndScreens, ThePayoutIsOwedFromTheRoundsEndAndTheNextLoadPaysIt) {
  const struct {
    const char* what;
    bool advert;        // Claim(true) first, its advert never completing
    bool watched;       // ... or completing, watched, with the coins still in the air
    int count, amount;  // owed when the load ends
    int rang, score;    // after one rank step per coin: the first rank takes 20
  } cases[] = {
      {"left on the win screen", false, false, 20, 20, 1, 0},
      {"waiting for the advert", true, false, 20, 20, 1, 0},
      {"the watched advert's coins in the air", true, true, 35, 40, 1, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Settings().DeleteAll();
    Load();
    Tap();
    EndRound();
    EXPECT_EQ(gm().LVL(), 2);
    EXPECT_EQ(Settings().GetInt("CoinsOwedCount", -1), 20) << "owed with the raised level";
    EXPECT_EQ(Settings().GetInt("CoinsOwedAmount", -1), 20);
    if (c.advert) {
      ui().winScreen->Claim(true);
      RunFrames(2);
      if (c.watched) {
        ui().rewardAd->OnComplete.Raise(AdResult::Watched);
        RunFrames(1);
        ASSERT_EQ(CoinCount(), 35);
      }
    }
    EXPECT_EQ(Settings().GetInt("CoinsOwedCount", -1), c.count);
    EXPECT_EQ(Settings().GetInt("CoinsOwedAmount", -1), c.amount);
    engine->LoadScene(0);  // what the next start of the game does with the same profile
    RunFrames(1);
    EXPECT_EQ(Settings().GetInt("money", 0), c.amount);
    EXPECT_EQ(Settings().GetInt("GameRang", 0), c.rang) << "one rank step per owed coin";
    EXPECT_EQ(Settings().GetInt("GameScore", 0), c.score);
    EXPECT_EQ(Settings().GetInt("CoinsOwedCount", -1), 0);
    EXPECT_EQ(gm().LVL(), 2);
  }
}

TEST_F(EndScreens, AClaimHidesTheButtonsFadesTheTextsAndCountsOnce) {
  Load();
  Tap();
  EndRound();
  WinScreen& win = *ui().winScreen;
  ASSERT_TRUE(win.Object().ActiveSelf());
  RunFrames(1);
  for (auto& b : win._buttonsToDisable) EXPECT_TRUE(b->Object().ActiveSelf());
  for (auto& t : win._textToFade) EXPECT_EQ(t->Alpha(), 1.0f);
  Button& claim = *win._buttonsToDisable.front();
  EXPECT_TRUE(claim.Click());
  for (auto& b : win._buttonsToDisable) EXPECT_FALSE(b->Object().ActiveSelf());
  for (auto& t : win._textToFade) EXPECT_EQ(t->Alpha(), 0.0f);  // in the same frame
  EXPECT_EQ(CoinCount(), 20);
  win.NoThanks();  // a second claim
  win.Claim(true);
  EXPECT_EQ(CoinCount(), 20);
  RunSeconds(1.5);
  EXPECT_EQ(ui().money->RealAmount(), 20);
  RunSeconds(0.6);  // the covering clip runs, then the level reloads
  EXPECT_EQ(overlay().TriggerCount("loadingStart"), 0);  // a fresh overlay of the new load
  EXPECT_EQ(ui().money->RealAmount(), 20);
  EXPECT_EQ(ui().money->VirtualAmount(), 0);
  EXPECT_EQ(gm().LVL(), 2);
  EXPECT_EQ(Count("level_finish"), 1);
}

// The claim's exit effect: the reward rises 7 units above the screen in 1.3 s, easing in cubically,
// while it fades out in 1 s with the default ease.
TEST_F(EndScreens, TheClaimedRewardRisesSevenUnitsInCubicallyAndFadesInOneSecond) {
  Load();
  Tap();
  EndRound();
  WinScreen& win = *ui().winScreen;
  RunFrames(1);
  const Vec3 from = win._reward->Object().Position();
  const Vec3 to = win.Object().Position() + kUp * 7.0f;
  const double claimed = engine->Time().TimeSinceStart();
  win.Claim(false);
  const struct {
    double at;  // seconds after the claim
    float moved, alpha;
  } samples[] = {{0.5, Evaluate(Ease::InCubic, 0.5f / 1.3f), 1.0f - Evaluate(kDefaultEase, 0.5f)},
                 {1.0, Evaluate(Ease::InCubic, 1.0f / 1.3f), 0.0f},
                 {1.3, 1.0f, 0.0f}};
  for (const auto& c : samples) {
    SCOPED_TRACE(c.at);
    while (engine->Time().TimeSinceStart() - claimed < c.at - 1e-9) RunFrames(1);
    const Vec3 at = win._reward->Object().Position();
    EXPECT_NEAR(glm::length(at - from), c.moved * glm::length(to - from), 0.02f);
    EXPECT_NEAR(win._reward->Alpha(), c.alpha, 0.02f);
  }
  EXPECT_LT(glm::length(win._reward->Object().Position() - to), 1e-3f);
}

TEST_F(EndScreens, AnAdvertClaimPaysDoubleOnlyForAWatchedAdvert) {
  const struct {
    AdResult result;
    const char* label;
    int coins, carried;
  } cases[] = {{AdResult::Watched, "+40", 35, 40}, {AdResult::Cancelled, "+20", 20, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Load();
    Tap();
    EndRound();
    WinScreen& win = *ui().winScreen;
    win.Claim(true);
    RunFrames(3);
    EXPECT_EQ(CoinCount(), 0);  // waits for the advert
    win.Claim(false);           // buttons still live: changes nothing
    EXPECT_EQ(CoinCount(), 0);
    ui().rewardAd->OnComplete.Raise(c.result);
    RunFrames(1);
    EXPECT_EQ(win._reward->Text(), c.label);
    EXPECT_EQ(CoinCount(), c.coins);
    EXPECT_EQ(CarriedTotal(), c.carried);
  }
}

TEST_F(EndScreens, WithoutAnAdvertTheAdvertClaimWaitsForNothingAndLeavesTheOthersOpen) {
  Load();
  Tap();
  EndRound();
  ui().rewardAd->Object().Destroy();
  RunFrames(1);
  WinScreen& win = *ui().winScreen;
  EXPECT_THROW(win.Claim(true), MissingReference);
  EXPECT_FALSE(win.Claimed());
  win.Claim(false);
  EXPECT_EQ(CoinCount(), 20);
}

TEST_F(EndScreens, TheLoseClaimHidesItsButtonAndFliesTheConsolationIn) {
  playerFirst = false;  // the bot leads at equal scores: second of two loses
  Load();
  Tap();
  EndRound();
  LoseScreen& lose = *ui().loseScreen;
  ASSERT_TRUE(lose.Object().ActiveSelf());
  lose.Claim();
  lose.Claim();
  EXPECT_FALSE(lose._button->ActiveSelf());
  EXPECT_EQ(CoinCount(), 15);
  EXPECT_EQ(CarriedTotal(), 15);
}

TEST_F(EndScreens, BothScreensSayWhereThePlayerPlaced) {
  // Level 5 seats four: third of four still wins, fourth loses; level 3 seats three, where
  // second loses.
  const struct {
    int lvl, place;  // the player's index in the authored order: its place at equal scores
    bool win;
    const char* text;
  } cases[] = {{5, 2, true, "3rd of 4"}, {5, 3, false, "4th of 4"}, {3, 1, false, "2nd of 3"}, {1, 0, true, "1st of 2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Settings().SetInt("LVL", c.lvl);
    playerPlace = c.place;
    Load();
    Tap();
    EndRound();
    const Label& shown = c.win ? *ui().winScreen->_placement : *ui().loseScreen->_placement;
    EXPECT_TRUE(c.win ? ui().winScreen->Object().ActiveSelf() : ui().loseScreen->Object().ActiveSelf());
    EXPECT_EQ(shown.Text(), c.text);
  }
}

TEST_F(EndScreens, TheLoseScreenShowsWhatTheClaimPaysWhileItCountsDown) {
  playerFirst = false;  // second of two: 15 coins
  Load();
  Tap();
  EndRound();
  LoseScreen& lose = *ui().loseScreen;
  ASSERT_TRUE(lose._claimAmount->Object().ActiveInScene());
  EXPECT_EQ(lose._claimAmount->Text(), "+15");
  RunSeconds(3.0);  // the count-down runs beside it
  EXPECT_TRUE(lose._claimAmount->Object().ActiveInScene());
  // Whatever doubles the round's coins (a watched advert), the label says what the claim pays now.
  ui().money->VirtualAmount(30);
  RunFrames(1);
  EXPECT_EQ(lose._claimAmount->Text(), "+30");
  lose.Claim();
  EXPECT_EQ(CarriedTotal(), 30);
  EXPECT_FALSE(lose._claimAmount->Object().ActiveInScene());  // gone with the claim button
}

TEST(EndScreenTexts, PlacementsAndSignedAmounts) {
  const struct {
    int place, of;
    const char* text;
  } places[] = {{1, 6, "1st of 6"}, {2, 2, "2nd of 2"}, {3, 4, "3rd of 4"}, {4, 6, "4th of 6"}, {11, 12, "11th of 12"},
                {12, 13, "12th of 13"}, {13, 20, "13th of 20"}, {21, 30, "21st of 30"}, {22, 30, "22nd of 30"},
                {0, 4, ""}, {5, 4, ""}, {-1, 2, ""}};
  for (const auto& c : places) EXPECT_EQ(PlacementText(c.place, c.of), c.text) << c.place << " of " << c.of;
  EXPECT_EQ(SignedCoins(15), "+15");
  EXPECT_EQ(SignedCoins(0), "0");
  EXPECT_EQ(SignedCoins(-5), "-5");
  EXPECT_EQ(SignedCoins(std::numeric_limits<int>::min()), "-2147483648");
}

TEST_F(EndScreens, TheCountDownShowsTenToZeroAndRestartsOnceThroughAFreshLoad) {
  playerFirst = false;
  Load();
  Tap();
  EndRound();
  LoseScreenTimer& timer = *ui().loseScreenTimer;
  ASSERT_TRUE(timer.Object().ActiveInScene());
  int restarts = 0;
  ui().hub->OnRestart.Subscribe([&] { ++restarts; });
  engine->RunSeconds(0.5);  // sample between the steps of the count-down
  std::vector<std::string> shown{timer._countDownText->Text()};
  for (int s = 0; s < 10; ++s) {
    engine->RunSeconds(1.0);
    shown.push_back(timer._countDownText->Text());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
  EXPECT_EQ(restarts, 0);
  EXPECT_FLOAT_EQ(timer._countDownCircle->FillAmount(), 0.0f);  // emptied a second ago
  engine->RunSeconds(0.55);  // 11.05 s: restarted, the overlay is covering
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(overlay().TriggerCount("loadingStart"), 1);
  // The prompt does not come back over the ended round; a tap now starts nothing.
  EXPECT_FALSE(ui().tapToStart->Object().ActiveSelf());
  Tap();
  EXPECT_FALSE(gm().roundStarted);
  const auto loads = engine->LoadsCompleted();
  engine->RunSeconds(0.5);  // the covering clip ends: the preloaded level comes in
  EXPECT_EQ(engine->LoadsCompleted(), loads + 1);
  RunFrames(1);
  EXPECT_EQ(restarts, 1);
  // One end: LVL raised once, one finish report; the fresh level waits for its tap.
  EXPECT_EQ(gm().LVL(), 2);
  EXPECT_EQ(Count("level_finish"), 1);
  EXPECT_TRUE(ui().tapToStart->Object().ActiveSelf());
  EXPECT_EQ(ui().tapToStart->_levelNumber->Text(), "LEVEL 2");
  // The payout owed since the round's end was given up with the count-down: nothing is paid.
  EXPECT_EQ(Settings().GetInt("CoinsOwedCount", -1), 0);
  EXPECT_EQ(Settings().GetInt("money", 0), 0);
  EXPECT_EQ(FailureCount(), 0);
}

// A claim late in the count-down, even while it reads 0, pays the whole consolation: the
// count-down stops with the claim, and the reload waits for the last coin.
struct LateLoseClaim : EndScreens, ::testing::WithParamInterface<double> {};

TEST_P(LateLoseClaim, StopsTheCountDownAndPaysInFull) {
  const double claimAt = GetParam();  // game seconds after the lose screen opened
  playerFirst = false;  // second of two: 15 coins and the lose screen
  Load();
  Tap();
  int restarts = 0;
  ui().hub->OnRestart.Subscribe([&] { ++restarts; });
  gm().Timer(0.0f);
  while (!ui().loseScreen->Object().ActiveSelf()) RunFrames(1);
  const double opened = engine->Time().TimeSinceStart();
  SettingsStore& store = engine->Settings();
  const int before = store.GetInt("money");
  LoseScreen& lose = *ui().loseScreen;
  AnimationGraph& cover = overlay();
  while (engine->Time().TimeSinceStart() - opened < claimAt) RunFrames(1);
  Button* claim = lose.Object().GetComponentInChildren<Button>();
  ASSERT_NE(claim, nullptr);
  ASSERT_TRUE(claim->Click());
  EXPECT_FALSE(ui().loseScreenTimer->Object().ActiveInScene());

  // Until the overlay starts, coins are still flying; when it starts, none is left.
  const auto loads = engine->LoadsCompleted();
  int covers = 0, coinsWhenCovered = -1;
  for (int frame = 0; frame < 240; ++frame) {
    RunFrames(1);
    if (engine->LoadsCompleted() != loads) break;  // the old scene, overlay included, is gone
    covers = cover.TriggerCount("loadingStart");
    if (covers > 0 && coinsWhenCovered < 0) coinsWhenCovered = CoinCount();
  }
  EXPECT_EQ(engine->LoadsCompleted(), loads + 1);
  EXPECT_EQ(covers, 1);
  EXPECT_EQ(coinsWhenCovered, 0);
  EXPECT_EQ(store.GetInt("money"), before + 15);
  EXPECT_EQ(restarts, 0);
  EXPECT_EQ(FailureCount(), 0);
}

// Well before the end, while 1 shows, and while 0 shows.
INSTANTIATE_TEST_SUITE_P(EndScreens, LateLoseClaim, ::testing::Values(9.9, 10.3, 10.9));

TEST_F(EndScreens, HidingTheCountDownRefillsTheCircleAndStopsIt) {
  playerFirst = false;
  Load();
  Tap();
  EndRound();
  LoseScreenTimer& timer = *ui().loseScreenTimer;
  const auto loads = engine->LoadsCompleted();
  engine->RunSeconds(3.0);
  EXPECT_LT(timer._countDownCircle->FillAmount(), 1.0f);
  timer.Object().SetActive(false);
  EXPECT_EQ(timer._countDownCircle->FillAmount(), 1.0f);
  engine->RunSeconds(12.0);
  EXPECT_EQ(timer._countDownCircle->FillAmount(), 1.0f);
  EXPECT_FALSE(gm().roundStarted);
  EXPECT_EQ(engine->LoadsCompleted(), loads);  // no restart came
}

}  // namespace
}  // namespace heist::test
