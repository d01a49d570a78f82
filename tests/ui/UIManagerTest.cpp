// The interface switchboard and the in-game screens: which screen shows when, the start prompt's
// taps, the level reports, and the progress bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/Communicator.h"
#include "flow/LevelInfoContainer.h"
#include "platform/services/AnalyticsService.h"
#include "platform/presentation/Image.h"
#include "platform/input/InputAxes.h"
#include "platform/presentation/Label.h"
#include "platform/core/SettingsStore.h"
#include "platform/animation/TweenService.h"
#include "support/ScreensFixture.h"
#include "ui/InGameScreen.h"
#include "ui/ProgressBar.h"
#include "ui/TapToStart.h"
#include "ui/UIManager.h"
#include "ui/WinScreen.h"

namespace heist::test {
namespace {

struct Switchboard : ScreensFixture {
  struct Shown {
    bool prompt, inGame, win, adsWin, lose, adsLose, progress;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  Shown Now() {
    UIManager& m = *ui().uiManager;
    return {m.StartPrompt()->Object().ActiveSelf(), m.InGame()->Object().ActiveSelf(), m._winScreen->Object().ActiveSelf(),
            m._adsWinScreen->Object().ActiveSelf(), m._loseScreen->ActiveSelf(),  m._adsLoseScreen->ActiveSelf(),
            m._levelProgress->ActiveSelf()};
  }
  std::vector<AnalyticsEvent> Reported() { return analytics().Reported(); }
};

TEST_F(Switchboard, ARoundGoesFromThePromptToPlayToTheEndScreen) {
  Settings().SetInt("LVL", 3);
  Load();
  EXPECT_EQ(Now(), (Shown{true, false, false, false, false, false, false}));
  EXPECT_EQ(ui().tapToStart->_levelNumber->Text(), "LEVEL 3");
  Tap();
  EXPECT_TRUE(gm().roundStarted);
  EXPECT_EQ(Now(), (Shown{false, true, false, false, false, false, false}));
  EndRound();
  EXPECT_EQ(Now(), (Shown{false, false, true, false, false, false, true}));
  // The reports: the start of level 3, and its finish although LVL already reads 4.
  ASSERT_EQ(Reported().size(), 2u);
  EXPECT_EQ(Reported()[0], (AnalyticsEvent{"level_start", {{"level_number", 3}, {"level_name", std::string("3_level")}, {"level_count", 3}}}));
  EXPECT_EQ(Reported()[1], (AnalyticsEvent{"level_finish",
                                           {{"level_number", 3}, {"level_name", std::string("3_level")}, {"level_count", 3},
                                            {"result", std::string("win")}}}));
  EXPECT_EQ(gm().LVL(), 4);
  EXPECT_EQ(analytics().Buffered(), 0u);
}

TEST_F(Switchboard, TheLoadedLevelIsAnnouncedToTheManagerAtSceneStart) {
  configure = [](Screens& made, GameManager&) {
    made.tapToStart->Object().SetActive(false);
    made.winScreen->Object().SetActive(true);
  };
  Load();
  EXPECT_EQ(Now(), (Shown{true, false, false, false, false, false, false}));
}

TEST_F(Switchboard, ThePredicatePicksThePlainOrTheAdvertVariant) {
  const struct {
    bool ads, playerFirst;
    Shown shown;
  } cases[] = {
      {false, true, {false, false, true, false, false, false, true}},
      {true, true, {false, false, false, true, false, false, true}},
      {false, false, {false, false, false, false, true, false, true}},
      {true, false, {false, false, false, false, false, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ads) + std::to_string(c.playerFirst));
    playerFirst = c.playerFirst;
    Settings().SetInt("LVL", 1);  // two take part: second place loses
    Load();
    ui().uiManager->Initialize([ads = c.ads] { return ads; });
    Tap();
    EndRound();
    EXPECT_EQ(Now(), c.shown);
  }
}

TEST_F(Switchboard, WithoutUIEventsTheHubMovesNoScreenButTheRoundsEndStillDoes) {
  configure = [](Screens& made, GameManager&) { made.uiManager->EnableUIEvents = false; };
  Load();
  Tap();
  EXPECT_TRUE(gm().roundStarted);
  EXPECT_EQ(Now(), (Shown{true, false, false, false, false, false, false}));  // no OnGameStart heard
  EndRound();  // the round manager calls the manager directly
  EXPECT_EQ(Now(), (Shown{true, false, true, false, false, false, true}));
  ui().hub->NextLevel();
  ui().hub->Restart();
  EXPECT_EQ(Now(), (Shown{true, false, true, false, false, false, true}));
}

// Before the round has ended, the hub's restart and its announcement of the level each bring the
// start prompt back; the announcement also takes the win screens down.
TEST_F(Switchboard, BeforeTheRoundEndsARestartOrTheLevelsAnnouncementShowsThePromptAgain) {
  for (const bool restart : {true, false}) {
    SCOPED_TRACE(restart ? "Restart" : "NextLevel");
    Load();
    Tap();
    ASSERT_TRUE(gm().roundStarted);
    UIManager& m = *ui().uiManager;
    ASSERT_FALSE(m.StartPrompt()->Object().ActiveSelf());
    m._winScreen->Object().SetActive(true);
    m._adsWinScreen->Object().SetActive(true);
    // The restart event alone (the hub's Restart then announces the level too), or the announcement.
    if (restart) ui().hub->OnRestart.Raise();
    else ui().hub->NextLevel();
    EXPECT_TRUE(m.StartPrompt()->Object().ActiveSelf());
    EXPECT_EQ(m._winScreen->Object().ActiveSelf(), restart) << "the announcement takes them down";
    EXPECT_EQ(m._adsWinScreen->Object().ActiveSelf(), restart);
  }
}

TEST_F(Switchboard, ATapStartsTheRoundOnceAndOnlyOnAFreshTouch) {
  Load();
  // A finger that lands while the prompt shows starts the round.
  input().FingerDown(1, {500.0f, 500.0f});
  RunFrames(1);
  EXPECT_TRUE(gm().roundStarted);  // it began this frame: that is a new touch
  // The same finger, still down when the next prompt appears, does not start it.
  Load();
  RunFrames(2);
  EXPECT_FALSE(gm().roundStarted);  // held from before: not a new touch
  input().FingerDown(2, {600.0f, 600.0f});  // a second finger does not count
  RunFrames(1);
  EXPECT_FALSE(gm().roundStarted);
  input().FingerUp(1, {500.0f, 500.0f});
  input().FingerUp(2, {600.0f, 600.0f});
  RunFrames(2);
  // Touch and mouse in the same frame: one start, one report.
  input().FingerDown(3, {500.0f, 500.0f});
  input().SetMouseButton(0, true);
  RunFrames(1);
  EXPECT_TRUE(gm().roundStarted);
  int starts = 0;
  for (const auto& e : analytics().Reported()) starts += e.name == "level_start";
  EXPECT_EQ(starts, 2);  // one for the first load's round, one for this one
}

TEST_F(Switchboard, TheLevelAnnouncementLeavesALoseScreenUpAndHidesTheWinScreens) {
  playerFirst = false;
  Load();
  Tap();
  EndRound();
  EXPECT_EQ(Now(), (Shown{false, false, false, false, true, false, true}));
  ui().hub->NextLevel();
  EXPECT_EQ(Now(), (Shown{false, false, false, false, true, false, true}));
}

TEST_F(Switchboard, TheProgressBarShowsTheLevelBeingPlayedAndEasesToItsTarget) {
  Settings().SetInt("LVL", 9);
  Load();
  // The counters' own level number never moves (nothing raises the hub's win); the bar follows
  // the round manager's.
  EXPECT_EQ(LevelInfoContainer::LevelNumber(), 1);
  // The tap, with the round held before its first running step: only the targets set here
  // move the bar.
  input().SetMouseButton(0, true);
  RunFrames(1);
  gm().roundStarted = false;
  input().SetMouseButton(0, false);
  RunFrames(1);
  ProgressBar& bar = *ui().uiManager->InGame()->ProgressBar;
  EXPECT_EQ(bar._fromLevel->Text(), "9");
  EXPECT_EQ(bar._toLevel->Text(), "10");
  EXPECT_EQ(bar._progressBar->FillAmount(), 0.0f);
  RunFrames(5);
  EXPECT_EQ(bar._progressBar->FillAmount(), 0.0f);  // a target of 0 keeps it empty

  ui().uiManager->SetProgress(1.0f);
  RunFrames(1);  // closes 1/60 of the gap
  EXPECT_NEAR(bar._progressBar->FillAmount(), 1.0f / 60.0f, 1e-6f);
  bar._speed = 60.0f;  // speed times the frame at 1: lands at once
  ui().uiManager->SetProgress(0.5f);
  RunFrames(1);
  EXPECT_FLOAT_EQ(bar._progressBar->FillAmount(), 0.5f);
}

TEST_F(Switchboard, TheRunningRoundFeedsTheBarItsProgress) {
  Load();  // level 1: a round of 25 seconds
  Tap();
  ProgressBar& bar = *ui().uiManager->InGame()->ProgressBar;
  RunSeconds(12.5);
  EXPECT_NEAR(bar.CurrentProgress(), 0.5f, 0.01f);
  EXPECT_EQ(bar.CurrentProgress(), gm().RoundProgress());
  EXPECT_GT(bar._progressBar->FillAmount(), 0.2f);  // easing after it
  EXPECT_LT(bar._progressBar->FillAmount(), bar.CurrentProgress());
}

TEST_F(Switchboard, RestartingTheLevelDropsEveryTweenAndLoadsItAtOnce) {
  Load();
  Tap();
  EndRound();  // the final board's rows are sliding in
  auto& tweens = engine->Service<TweenService>();
  EXPECT_GT(tweens.ActiveCount(), 0);
  const auto loads = engine->LoadsCompleted();
  ui().uiManager->RestartLevel();
  EXPECT_EQ(tweens.ActiveCount(), 0);
  RunFrames(1);
  EXPECT_EQ(engine->LoadsCompleted(), loads + 1);
  RunFrames(1);
  EXPECT_TRUE(ui().tapToStart->Object().ActiveSelf());
  EXPECT_EQ(ui().tapToStart->_levelNumber->Text(), "LEVEL 2");
}

}  // namespace
}  // namespace heist::test
