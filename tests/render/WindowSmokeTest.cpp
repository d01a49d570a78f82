// The real window under X (a private Xvfb when there is no display): the level opens, a click
// starts the round, a mouse drag steers the player, sound is on (or silent, said once), the
// window closes cleanly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include "app/WindowedGame.h"
#include "flow/GameManager.h"
#include "platform/AudioService.h"
#include "platform/Engine.h"
#include "platform/InputAxes.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "sound/SoundListener.h"
#include "XDisplay.h"
#include "support/KeepGlDriver.h"

namespace heist {
namespace {

TEST(WindowSmoke, ClickStartsTheRoundAndADragSteersThePlayer) {
  testing::XDisplay x;
  ASSERT_TRUE(x.Ready()) << x.Error();

  // Frames of the script: a click in the middle, then a drag up from the middle held for a while.
  constexpr long kClickDown = 10, kClickUp = 12, kDragDown = 40, kDragMove = 42, kDragUp = 160, kClose = 200;
  bool started = false, steeredUp = false, soundReady = false;
  int pausedFrames = 0, maxDrawCalls = 0;
  Vec3 dragFrom{0.0f}, dragTo{0.0f};
  long frames = 0;

  Options options;
  options.seed = 5;
  options.profile = (std::filesystem::temp_directory_path() / ("heist-window-smoke-" + std::to_string(::getpid()))).string();
  std::filesystem::remove_all(*options.profile);
  WindowedHooks hooks;
  hooks.afterFrame = [&](const WindowedFrame& f) {
    frames = f.frame;
    if (f.frame == 1) {
      testing::KeepGlDriverLoaded();
      // The window plays to the system's output, or silent with one line saying why.
      const AudioService* audio = f.engine.FindService<AudioService>();
      int audioLines = 0;
      for (const std::string& line : f.engine.LogLines().Lines()) audioLines += line.rfind("audio:", 0) == 0 ? 1 : 0;
      soundReady = audio && f.engine.FindService<SoundListener>() && (audio->HasDevice() ? audioLines == 0 : audioLines == 1);
    }
    if (f.paused) ++pausedFrames;
    maxDrawCalls = std::max(maxDrawCalls, f.drawCalls);
    const int cx = static_cast<int>(f.desktopAt.x + f.pixels.x / 2), cy = static_cast<int>(f.desktopAt.y + f.pixels.y / 2);
    Scene& scene = f.engine.CurrentScene();
    SceneObject* player = scene.FindWithTag("Player");
    GameManager* gm = scene.FindObjectOfType<GameManager>();
    if (gm && gm->roundStarted) started = true;
    switch (f.frame) {
      case kClickDown - 1: x.MovePointer(cx, cy); break;
      case kClickDown: x.Button(true); break;
      case kClickUp: x.Button(false); break;
      case kDragDown: x.Button(true); break;
      case kDragMove:
        x.MovePointer(cx, cy - 120);  // up the screen
        if (player) dragFrom = player->Position();
        break;
      case kDragUp:
        if (f.engine.Service<InputAxes>().GetAxisRaw("Vertical") > 0.9f) steeredUp = true;
        if (player) dragTo = player->Position();
        x.Button(false);
        break;
      default: break;
    }
    return f.frame < kClose;
  };
  EXPECT_EQ(RunWindowed(options, hooks), 0);
  std::filesystem::remove_all(*options.profile);

  EXPECT_EQ(frames, kClose);
  EXPECT_EQ(pausedFrames, 0) << "the window should have the focus";
  EXPECT_TRUE(started) << "the click should have started the round";
  EXPECT_TRUE(steeredUp) << "dragging up the screen is +Vertical";
  EXPECT_GT(glm::length(dragTo - dragFrom), 0.5f) << "the player ran while the drag was held";
  EXPECT_TRUE(soundReady);
  EXPECT_GT(maxDrawCalls, 0);
  EXPECT_LT(maxDrawCalls, 100);
}

}  // namespace
}  // namespace heist
