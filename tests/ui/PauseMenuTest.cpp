// The pause menu and the settings panel on the game's screens, clicked as a player clicks them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/Communicator.h"
#include "flow/Utils.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Label.h"
#include "platform/presentation/RectPlacement.h"
#include "platform/core/SettingsStore.h"
#include "support/ScreensFixture.h"
#include "ui/LoseScreenTimer.h"
#include "ui/Money.h"
#include "ui/PauseMenu.h"
#include "ui/PlayerSettings.h"
#include "ui/SettingToggle.h"
#include "ui/TapToStart.h"
#include "ui/UIManager.h"
#include "ui/WinScreen.h"

namespace heist::test {
namespace {

class PauseMenuTest : public ScreensFixture {
 protected:
  PauseMenu& pause() { return *ui().pauseMenu; }
  // Loads the level and lets the loading overlay uncover it: until then it takes every tap.
  void LoadUncovered() {
    Load();
    RunSeconds(1.0);
  }
  Vec2 PixelOf(const SceneObject& o) {
    return ui().canvas->CanvasToScreen(o.GetComponent<RectPlacement>()->CanvasRect().Center());
  }
  // A mouse click on the middle of the widget: down one frame, up the next.
  void ClickOn(const SceneObject& o) {
    input().SetMousePosition(PixelOf(o));
    Tap();
  }
  void Press(Key key) {
    input().PressKey(key);
    RunFrames(1);
  }
  SceneObject& Widget(const char* name) {
    for (RectPlacement* r : pause().Object().GetComponentsInChildren<RectPlacement>(true))
      if (r->Object().Name() == name) return r->Object();
    throw std::runtime_error(std::string("no widget ") + name);
  }
  SettingToggle& Toggle(const char* name) { return *Widget(name).GetComponent<SettingToggle>(); }
  std::string Shown(const char* name) { return Toggle(name)._state->Text(); }
};

TEST_F(PauseMenuTest, TheButtonEscAndPPauseOnlyWhileTheRoundRunsAndEscResumes) {
  LoadUncovered();
  // The start prompt: any tap there starts the round, so nothing pauses it.
  Press(Key::Escape);
  Press(Key::P);
  EXPECT_FALSE(pause().MenuOpen());
  EXPECT_FALSE(ui().pauseButton->ActiveInScene());

  Tap();
  ASSERT_TRUE(gm().roundStarted);
  ASSERT_TRUE(ui().pauseButton->ActiveInScene());
  EXPECT_TRUE(input().OverInterface(PixelOf(*ui().pauseButton))) << "a press here never steers";
  EXPECT_FALSE(input().OverInterface(input().ScreenSize() * 0.5f));
  std::vector<std::string> trace;
  engine->TraceOut().CaptureTo(&trace);
  ClickOn(*ui().pauseButton);
  EXPECT_TRUE(pause().MenuOpen());
  EXPECT_TRUE(Widget("RestartRoundButton").ActiveInScene());
  RunFrames(1);
  EXPECT_TRUE(engine->Time().Paused());
  Press(Key::Escape);
  EXPECT_FALSE(pause().MenuOpen());
  RunFrames(1);
  EXPECT_FALSE(engine->Time().Paused());
  // Presentation hears of each change of the hold, once.
  std::vector<bool> held;
  for (const std::string& line : trace)
    if (auto j = nlohmann::json::parse(line); j["event"] == "pause") held.push_back(j["paused"].get<bool>());
  EXPECT_EQ(held, (std::vector<bool>{true, false}));
  engine->TraceOut().CaptureTo(nullptr);
  Press(Key::P);
  EXPECT_TRUE(pause().MenuOpen());
  ClickOn(Widget("ResumeButton"));
  EXPECT_FALSE(pause().MenuOpen());

  // The end screens and the coin flight: no menu, and no restart of an ended round.
  EndRound();
  const auto loads = engine->LoadsCompleted();
  Press(Key::Escape);
  pause().Pause();
  pause().RestartRound();
  RunFrames(2);
  EXPECT_FALSE(pause().MenuOpen());
  EXPECT_EQ(engine->LoadsCompleted(), loads);
  ui().winScreen->Claim(false);
  RunFrames(5);
  Press(Key::Escape);
  EXPECT_FALSE(pause().MenuOpen());
  EXPECT_FALSE(engine->Paused());
}

TEST_F(PauseMenuTest, RestartRoundReloadsAtOnceAndPaysReportsAndRaisesNothing) {
  engine->Settings().SetInt("LVL", 3);
  engine->Settings().SetInt("money", 40);
  Load();
  Tap();
  RunSeconds(2.0);
  gm().Timer(10.0f);
  const std::vector<AnalyticsEvent> reported = analytics().Reported();
  ASSERT_EQ(ReportedNames(), (std::vector<std::string>{"level_start"}));
  int raised = 0;
  Communicator& hub = *ui().hub;
  for (Event<>* e : {&hub.OnLevelPrefabLoad, &hub.OnGameStart, &hub.OnGameEnd, &hub.OnRestart, &hub.OnLoose,
                     &hub.OnWin, &hub.OnReplayForWatchingAds})
    e->Subscribe([&] { ++raised; });
  const auto loads = engine->LoadsCompleted();

  ClickOn(*ui().pauseButton);
  ClickOn(Widget("RestartRoundButton"));
  EXPECT_EQ(engine->LoadsCompleted(), loads + 1) << "at the end of the click's frame";
  EXPECT_EQ(raised, 0);
  EXPECT_FALSE(engine->Paused());
  RunFrames(2);
  EXPECT_EQ(gm().LVL(), 3);
  EXPECT_EQ(engine->Settings().GetInt("money"), 40);
  EXPECT_EQ(Money::Instance()->VirtualAmount(), 0);
  EXPECT_EQ(analytics().Reported(), reported) << "no level_finish, nothing else";
  EXPECT_FALSE(gm().roundStarted);
  EXPECT_TRUE(ui().tapToStart->Object().ActiveInScene());
  EXPECT_EQ(ui().tapToStart->_levelNumber->Text(), "LEVEL 3");

  input().SetMousePosition(input().ScreenSize() * 0.5f);
  Tap();
  EXPECT_TRUE(gm().roundStarted);
  ASSERT_EQ(ReportedNames(), (std::vector<std::string>{"level_start", "level_start"}));
  EXPECT_EQ(analytics().Reported()[1], reported[0]) << "the same level, reported the same way";
  EXPECT_EQ(FailureCount(), 0);
}

TEST_F(PauseMenuTest, TheLoseCountDownKeepsItsTimeWhileTheSettingsPanelIsOpen) {
  playerFirst = false;
  LoadUncovered();
  Tap();
  EndRound();
  LoseScreenTimer& timer = *ui().loseScreenTimer;
  int restarts = 0;
  ui().hub->OnRestart.Subscribe([&] { ++restarts; });
  RunSeconds(3.5);
  ASSERT_EQ(timer._countDownText->Text(), "7");
  ClickOn(*ui().loseSettingsButton);
  ASSERT_TRUE(pause().SettingsOpen());
  RunFrames(1);  // the pause holds from the frame after the click
  const float fill = timer._countDownCircle->FillAmount();
  EXPECT_FALSE(pause().MenuOpen()) << "the panel alone, over the end screen";
  RunSeconds(20.0);
  EXPECT_EQ(timer._countDownText->Text(), "7");
  EXPECT_EQ(timer._countDownCircle->FillAmount(), fill);
  ClickOn(Widget("CloseSettingsButton"));  // paused frames
  EXPECT_FALSE(pause().SettingsOpen());
  RunFrames(1);
  EXPECT_FALSE(engine->Time().Paused());
  // The hub restarts 11 s after the count-down appeared, the pause not counted.
  RunSeconds(7.3);
  EXPECT_EQ(restarts, 0);
  RunSeconds(0.3);
  EXPECT_EQ(restarts, 1);
}

TEST_F(PauseMenuTest, TheSettingsAreStoredAndSurviveAReloadAndARestartOfTheGame) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("heist-pause-settings-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  engine->UseSettings(std::make_unique<SettingsStore>(folder));
  LoadUncovered();
  Tap();
  EndRound();  // the player leads at equal scores: the win screen

  ClickOn(*ui().winSettingsButton);
  ASSERT_TRUE(pause().SettingsOpen());
  EXPECT_EQ(Shown("MusicToggle"), "ON");
  ClickOn(Widget("MusicToggle"));
  ClickOn(Widget("VibrationToggle"));
  EXPECT_EQ(Shown("MusicToggle"), "OFF");
  EXPECT_EQ(Shown("VibrationToggle"), "OFF");
  EXPECT_EQ(engine->Settings().GetInt("MusicOn", -1), 0);
  EXPECT_EQ(Toggle("VibrationToggle")._switch->GetColor(), Toggle("VibrationToggle")._offColor);
  ClickOn(Widget("CloseSettingsButton"));
  EXPECT_FALSE(pause().SettingsOpen());
  EXPECT_FALSE(pause().MenuOpen()) << "back to the win screen, not to a menu";

  // The next load: the panel opened from the pause menu shows what was stored, and goes back to it.
  engine->LoadScene(0);
  RunSeconds(1.0);
  Tap();
  ClickOn(*ui().pauseButton);
  ClickOn(Widget("SettingsButton"));
  ASSERT_TRUE(pause().SettingsOpen());
  EXPECT_EQ(Shown("SoundEffectsToggle"), "ON");
  EXPECT_EQ(Shown("MusicToggle"), "OFF");
  EXPECT_EQ(Shown("VibrationToggle"), "OFF");
  ClickOn(Widget("VibrationToggle"));
  Press(Key::Escape);  // back, as DONE
  EXPECT_TRUE(pause().MenuOpen());

  // A new run of the game reads them from the profile.
  engine.reset();
  engine = std::make_unique<Engine>(kSeed);
  engine->UseSettings(std::make_unique<SettingsStore>(folder));
  EXPECT_TRUE(Utils::GetBoolSetting("SoundEffectsOn", true));
  EXPECT_FALSE(Utils::GetBoolSetting("MusicOn", true));
  EXPECT_TRUE(Utils::GetBoolSetting("VibrationOn", true));
  engine.reset();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace heist::test
