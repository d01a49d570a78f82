// The pause in the authored level, through the input a player uses: the round stands still
// while the menu is open, and goes on exactly where it was.
#include <gtest/gtest.h>

#include <vector>

#include "bots/AiAgent.h"
#include "platform/core/SettingsStore.h"
#include "characters/Collector.h"
#include "characters/PlayerMovement.h"
#include "content/Level.h"
#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/input/InputAxes.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "ui/PauseMenu.h"
#include "ui/SettingToggle.h"
#include "platform/services/HapticsService.h"

namespace heist::test {
namespace {

struct Level {
  Engine engine{7};
  InputAxes& input = engine.Service<InputAxes>();

  explicit Level(int lvl) {
    engine.Settings().SetInt("LVL", lvl);
    RegisterGame(engine);
    engine.BootScene(kLevelScene);
    engine.RunFrames(3);
    input.SetMouseButton(0, true);  // the start prompt's tap
    engine.RunFrame();
    input.SetMouseButton(0, false);
    engine.RunFrame();
  }
  Scene& scene() { return engine.CurrentScene(); }
  GameManager& gm() { return *scene().FindObjectOfType<GameManager>(); }
  PauseMenu& pause() { return *scene().FindObjectOfType<PauseMenu>(); }
  std::vector<Vec3> Positions() {
    std::vector<Vec3> out;
    for (const auto& c : gm().players) out.push_back(c->Object().Position());
    return out;
  }
  // Runs until the predicate holds; returns how many frames that took (the limit when it never did).
  int FramesUntil(const std::function<bool()>& done, int limit = 2000) {
    int n = 0;
    while (!done() && n < limit) {
      engine.RunFrame();
      ++n;
    }
    return n;
  }
};

TEST(PauseFlow, AStunPausedHalfwayLastsItsFullLengthAndTheRoundStandsMeanwhile) {
  Level level(2);
  ASSERT_TRUE(level.gm().roundStarted);
  level.engine.RunFrames(60);

  // The player and a bot are stunned: 2 and 3.5 real seconds.
  PlayerMovement& movement = *level.scene().FindWithTag("Player")->GetComponent<PlayerMovement>();
  Collector& player = *movement.playerCollector;
  AiAgent* bot = nullptr;
  for (AiAgent* a : level.scene().FindObjectsOfType<AiAgent>())
    if (a->Object().ActiveInScene()) bot = a;
  ASSERT_NE(bot, nullptr);
  movement.StartRoutine(movement.StunPlayer());
  bot->StartRoutine(bot->AiStun());
  level.engine.RunFrames(59);

  // Esc opens the menu; the pause holds from the next frame on.
  level.input.PressKey(Key::Escape);
  level.engine.RunFrame();  // the 60th frame of both stuns
  ASSERT_TRUE(level.pause().MenuOpen());
  const GameTime& t = level.engine.Time();
  const Ticks real = t.RealNow(), scaled = t.ScaledNow();
  const std::int64_t steps = t.StepCount();
  const float timer = level.gm().Timer();
  const std::vector<Vec3> at = level.Positions();

  level.engine.RunFrames(600);  // ten seconds on the menu
  EXPECT_EQ(t.RealNow(), real);
  EXPECT_EQ(t.ScaledNow(), scaled);
  EXPECT_EQ(t.StepCount(), steps);
  EXPECT_EQ(level.gm().Timer(), timer);
  EXPECT_EQ(level.Positions(), at);
  EXPECT_TRUE(player.stunned);
  EXPECT_FALSE(movement.canMove);
  EXPECT_TRUE(bot->_stunned);

  level.input.PressKey(Key::Escape);  // Esc on the menu resumes
  level.engine.RunFrame();            // still paused: the menu closes in it
  EXPECT_FALSE(level.pause().MenuOpen());
  // 60 running frames were spent before the pause; the rest of each stun follows it.
  EXPECT_EQ(level.FramesUntil([&] { return !player.stunned; }), 60);
  EXPECT_TRUE(movement.canMove);
  EXPECT_EQ(level.FramesUntil([&] { return !bot->_stunned; }), 90);  // 3.5 s in all
  EXPECT_LT(level.gm().Timer(), timer) << "the round runs on";
}

TEST(PauseFlow, FocusLossDuringARoundOpensTheMenuAndElsewhereOnlyHoldsTheGame) {
  Level level(1);
  level.input.SetFocused(false);
  level.engine.RunFrame();
  EXPECT_TRUE(level.pause().MenuOpen());
  level.input.SetFocused(true);
  level.engine.RunFrames(5);
  EXPECT_TRUE(level.pause().MenuOpen()) << "the player resumes, not the window";
  EXPECT_TRUE(level.engine.Paused());

  // The end screen: a focus loss holds the lose screen's count-down without a menu.
  level.pause().Resume();
  level.engine.RunFrame();
  level.gm().Timer(0.0f);
  level.engine.RunFrames(3);
  ASSERT_FALSE(level.gm().roundStarted);
  level.input.SetFocused(false);
  level.engine.RunFrame();
  EXPECT_FALSE(level.pause().MenuOpen());
  EXPECT_TRUE(level.engine.Paused());
  level.input.PressKey(Key::Escape);  // no menu outside a round
  level.engine.RunFrame();
  EXPECT_FALSE(level.pause().MenuOpen());
  level.input.SetFocused(true);
  level.engine.RunFrame();
  EXPECT_FALSE(level.engine.Paused());
}

}  // namespace
}  // namespace heist::test

namespace heist::test {
namespace {

// Vibration is offered where the device has it (a phone's browser installs its hook first), never
// on a desktop.
TEST(PauseFlow, TheSettingsPanelOffersVibrationOnlyWithADeviceThatVibrates) {
  for (const bool device : {false, true}) {
    Engine engine{3};
    if (device) engine.Service<HapticsService>().SetDeviceHook([](HapticType) {});
    RegisterGame(engine);
    engine.BootScene(kLevelScene);
    engine.RunFrames(2);
    Scene& scene = engine.CurrentScene();
    std::vector<std::string> rows;
    for (const SettingToggle* t : scene.FindObjectsOfType<SettingToggle>(true)) rows.push_back(t->_key);
    const std::vector<std::string> phone = {"SoundEffectsOn", "MusicOn", "VibrationOn"};
    const std::vector<std::string> desktop = {"SoundEffectsOn", "MusicOn"};
    EXPECT_EQ(rows, device ? phone : desktop);
  }
}

}  // namespace
}  // namespace heist::test
