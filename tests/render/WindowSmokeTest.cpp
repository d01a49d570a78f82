// The real window under X (a private Xvfb when there is no display): the level opens, a click
// starts the round, a mouse drag steers the player, sound is on (or silent, said once), the
// window closes cleanly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include "app/WindowedGame.h"
#include "flow/GameManager.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Engine.h"
#include "platform/input/InputAxes.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "sound/SoundListener.h"
#include "XDisplay.h"
#include "support/KeepGlDriver.h"
#include "ui/PauseMenu.h"
#include "platform/presentation/RectPlacement.h"

namespace heist {
namespace {

// The script runs inside the afterFrame hook: on chosen frames it injects pointer events into the
// X server and samples the game into captured locals. The expectations on those locals wait until
// RunWindowed has returned.
TEST(WindowSmoke, ClickStartsTheRoundAndADragSteersThePlayer) {
  // When XDisplay starts its own Xvfb it also sets DISPLAY, so it has to exist before RunWindowed.
  // Declared first, it is destroyed last, after the window's run is over.
  testing::XDisplay x;
  // The ASSERT leaves the test at once. MovePointer and Button use the connection without checking
  // it, so nothing below may run without one.
  ASSERT_TRUE(x.Ready()) << x.Error();

  // Frames of the script: a click in the middle, then a drag up from the middle held for a while.
  constexpr long kClickDown = 10, kClickUp = 12, kDragDown = 40, kDragMove = 42, kDragUp = 160, kClose = 200;
  bool started = false, steeredUp = false, soundReady = false;
  int pausedFrames = 0, maxDrawCalls = 0;
  Vec3 dragFrom{0.0f}, dragTo{0.0f};
  long frames = 0;

  Options options;
  options.seed = 5;
  // The process id keeps test processes running side by side out of each other's profile. Ids get
  // reused, so the directory is also cleared before the run.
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
      // rfind with position 0 can match only at the start of the line, so this counts lines that
      // begin with "audio:", not those that mention it further on.
      for (const std::string& line : f.engine.LogLines().Lines()) audioLines += line.rfind("audio:", 0) == 0 ? 1 : 0;
      soundReady = audio && f.engine.FindService<SoundListener>() && (audio->HasDevice() ? audioLines == 0 : audioLines == 1);
    }
    if (f.paused) ++pausedFrames;
    maxDrawCalls = std::max(maxDrawCalls, f.drawCalls);
    // Recomputed each frame, since XTEST takes desktop coordinates: a window at (100, 50) of 800
    // by 600 pixels has its middle at (500, 350).
    const int cx = static_cast<int>(f.desktopAt.x + f.pixels.x / 2), cy = static_cast<int>(f.desktopAt.y + f.pixels.y / 2);
    Scene& scene = f.engine.CurrentScene();
    SceneObject* player = scene.FindWithTag("Player");
    GameManager* gm = scene.FindObjectOfType<GameManager>();
    if (gm && gm->roundStarted) started = true;
    switch (f.frame) {
      // The pointer moves a frame ahead of the press, and stays there until kDragMove, so the
      // click and the start of the drag both land in the middle.
      case kClickDown - 1: x.MovePointer(cx, cy); break;
      case kClickDown: x.Button(true); break;
      case kClickUp: x.Button(false); break;
      case kDragDown: x.Button(true); break;
      case kDragMove:
        x.MovePointer(cx, cy - 120);  // up the screen
        if (player) dragFrom = player->Position();
        break;
      case kDragUp:
        // The axis and the position are read before the button is released, while the drag is
        // still held.
        if (f.engine.Service<InputAxes>().GetAxisRaw("Vertical") > 0.9f) steeredUp = true;
        if (player) dragTo = player->Position();
        x.Button(false);
        break;
      default: break;
    }
    return f.frame < kClose;
  };
  // EXPECT rather than ASSERT, so a failed run still reaches the removal of the profile.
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

TEST(WindowSmoke, EscPausesAndResumesAndAClickOnThePauseButtonNeverSteers) {
  testing::XDisplay x;
  ASSERT_TRUE(x.Ready()) << x.Error();
  constexpr unsigned long kEscape = 0xff1b;
  // The round starts with a click; Esc pauses and resumes it; then a press on the pause button.
  constexpr long kClickDown = 10, kClickUp = 12, kEscDown = 60, kEscUp = 62, kEscAgain = 90, kEscAgainUp = 92,
                 kPressPause = 120, kReleasePause = 124, kClose = 140;
  bool pausedByEsc = false, resumedByEsc = false, steered = false, pausedByButton = false;
  long frames = 0;
  Options options;
  options.seed = 5;
  options.profile = (std::filesystem::temp_directory_path() / ("heist-window-pause-" + std::to_string(::getpid()))).string();
  std::filesystem::remove_all(*options.profile);
  WindowedHooks hooks;
  hooks.afterFrame = [&](const WindowedFrame& f) {
    frames = f.frame;
    if (f.frame == 1) testing::KeepGlDriverLoaded();
    const int cx = static_cast<int>(f.desktopAt.x + f.pixels.x / 2), cy = static_cast<int>(f.desktopAt.y + f.pixels.y / 2);
    Scene& scene = f.engine.CurrentScene();
    PauseMenu* pause = scene.FindObjectOfType<PauseMenu>();
    const InputAxes& input = f.engine.Service<InputAxes>();
    // Input injected after frame 120 can show from frame 121 at the earliest, and the release is
    // sent only after this check on frame 124. Frames 121 to 124 therefore cover the whole press.
    if (f.frame > kPressPause && f.frame <= kReleasePause && (input.GetAxisRaw("Vertical") != 0.0f || input.GetAxisRaw("Horizontal") != 0.0f))
      steered = true;
    switch (f.frame) {
      case kClickDown - 1: x.MovePointer(cx, cy); break;
      case kClickDown: x.Button(true); break;
      case kClickUp: x.Button(false); break;
      case kEscDown: x.Key(kEscape, true); break;
      case kEscUp: x.Key(kEscape, false); break;
      case kEscAgain:
        // Sampled 30 frames after the first Esc and before the second is sent, which would undo
        // the state being checked.
        pausedByEsc = pause && pause->MenuOpen() && f.engine.Time().Paused();
        x.Key(kEscape, true);
        break;
      case kEscAgainUp: x.Key(kEscape, false); break;
      case kPressPause - 1: {
        resumedByEsc = pause && !pause->MenuOpen() && !f.engine.Time().Paused();
        // The pause button's middle, in desktop coordinates (the window's y runs down).
        SceneObject* button = nullptr;
        for (RectPlacement* r : scene.FindObjectsOfType<RectPlacement>())
          if (r->Object().Name() == "PauseButton") button = &r->Object();
        if (!button) break;
        const Canvas& canvas = *button->GetComponent<RectPlacement>()->GetCanvas();
        const Vec2 px = canvas.CanvasToScreen(button->GetComponent<RectPlacement>()->CanvasRect().Center());
        // The canvas point's y runs up from the window's bottom, so it is flipped: in a window 600
        // high with its top at desktop y 50, a button at y 560 is pressed at 50 + 600 - 560 = 90.
        x.MovePointer(static_cast<int>(f.desktopAt.x + px.x), static_cast<int>(f.desktopAt.y + f.pixels.y - px.y));
        break;
      }
      case kPressPause: x.Button(true); break;
      case kPressPause + 2: x.MovePointer(cx, cy - 200); break;  // dragged off, up the screen
      case kReleasePause: x.Button(false); break;
      // Sampled three frames after the release, so the game has had frames in which to act on it.
      case kReleasePause + 3: pausedByButton = pause && pause->MenuOpen(); break;
      default: break;
    }
    return f.frame < kClose;
  };
  EXPECT_EQ(RunWindowed(options, hooks), 0);
  std::filesystem::remove_all(*options.profile);
  EXPECT_EQ(frames, kClose) << "Esc no longer closes the window";
  EXPECT_TRUE(pausedByEsc);
  EXPECT_TRUE(resumedByEsc);
  EXPECT_FALSE(steered) << "the press on the pause button drove the joystick";
  EXPECT_FALSE(pausedByButton) << "a press dragged off the button and released elsewhere is no click";
}

}  // namespace
}  // namespace heist
