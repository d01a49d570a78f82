#include "app/WindowedGame.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/Autopilot.h"
#include "app/FrameGovernor.h"
#include "app/GameSession.h"
#include "app/MouseEdges.h"
#include "content/Sounds.h"
#include "effects/Feedback.h"
#include "effects/HapticCues.h"
#include "flow/GameManager.h"
#include "flow/TraceEvents.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Engine.h"
#include "platform/input/InputAxes.h"
#include "platform/core/Scene.h"
#include "platform/core/SettingsStore.h"
#include "sound/SoundListener.h"
#include "ui/Notice.h"
#include "ui/PauseMenu.h"

#if HEIST_HAS_RENDER
#include "render/Controls.h"
#include "platform/core/ProfileFile.h"
#include "render/Framebuffer.h"
#include "render/GlDriverPin.h"
#include "render/OffscreenContext.h"
#include "render/Renderer.h"
#include "render/Window.h"
#endif

namespace heist {
#if HEIST_HAS_RENDER
namespace {

constexpr double kShotLimitSeconds = 600.0;   // a moment not reached in 10 simulated minutes is a stuck flow
constexpr double kStartSettleSeconds = 1.0;  // the loading overlay has uncovered the prompt
constexpr double kEndSettleSeconds = 1.5;    // the final leaderboard's rows have slid in by then
constexpr double kFightSettleSeconds = 0.2;  // the fight's feedback is in full flight
constexpr double kPauseShotSeconds = 5.0;    // into the round: the board and the pockets have filled a little

GameManager* FindGameManager(Engine& engine) {
  return engine.HasScene() ? engine.CurrentScene().FindObjectOfType<GameManager>() : nullptr;
}

// Plays in simulated time up to the moment; false if it is never reached.
bool PlayUntil(Engine& engine, const ShotMoment& moment) {
  Autopilot autopilot(engine);
  const double begin = engine.Time().TimeSinceStart();
  auto overdue = [&] { return engine.Time().TimeSinceStart() - begin > kShotLimitSeconds; };
  auto settle = [&](double seconds) {
    const double until = engine.Time().TimeSinceStart() + seconds;
    while (engine.Time().TimeSinceStart() < until) engine.RunFrame();
  };
  if (moment.kind == ShotMoment::Start) {
    // The prompt waits for a tap, so the autopilot stays off.
    settle(kStartSettleSeconds);
    return true;
  }
  std::optional<double> startedAt;
  const std::int64_t load = engine.LoadsCompleted();
  bool fought = false;  // a fight of the player's in which someone lost points
  const std::uint64_t watch = engine.TraceOut().Observe([&fought](std::string_view event, const nlohmann::ordered_json& line) {
    const auto fight = ReadTrace<traced::Fight>(event, line);
    if (!fight || !fight->loser) return;
    if (fight->handler == "Player" || fight->other == "Player") fought = true;
  });
  struct Unwatch {
    Engine& engine;
    std::uint64_t id;
    ~Unwatch() { engine.TraceOut().StopObserving(id); }
  } unwatch{engine, watch};
  while (!overdue()) {
    autopilot.BeforeFrame();
    engine.RunFrame();
    if (engine.LoadsCompleted() != load) return false;  // the round ended and moved on unseen
    GameManager* gm = FindGameManager(engine);
    if (!gm) continue;
    if (!startedAt && gm->roundStarted) startedAt = engine.Time().TimeSinceStart();
    if (!startedAt) continue;
    const bool ended = !gm->roundStarted;
    if (moment.kind == ShotMoment::Seconds && (ended || engine.Time().TimeSinceStart() - *startedAt >= moment.seconds))
      return true;
    if (moment.kind == ShotMoment::Fight && fought) {
      settle(kFightSettleSeconds);
      return true;
    }
    if ((moment.kind == ShotMoment::Pause || moment.kind == ShotMoment::Settings) &&
        engine.Time().TimeSinceStart() - *startedAt >= kPauseShotSeconds) {
      PauseMenu* pause = engine.CurrentScene().FindObjectOfType<PauseMenu>();
      if (!pause || !pause->RoundRunning()) return false;
      pause->Pause();
      if (moment.kind == ShotMoment::Settings) pause->OpenSettings();
      engine.RunFrames(2);
      return pause->MenuOpen() || pause->SettingsOpen();
    }
    if (moment.kind == ShotMoment::End && ended) {
      // Before the autopilot would press claim: the end screen as a person first sees it.
      settle(kEndSettleSeconds);
      return true;
    }
  }
  return false;
}

}  // namespace


int RunWindowed(const Options& options, const WindowedHooks& hooks) {
  Window window(hooks.width, hooks.height, "Pocket Heist");
  if (!window.Valid()) {
    std::fprintf(stderr, "pocket-heist: %s; --headless plays without one\n", window.Error().c_str());
    return 1;
  }
  KeepGlDriverLoaded();
  GameSession game(options);
  if (auto error = PrepareSession(game, options, {.defaultProfile = true, .logInFolder = true, .wallClock = true})) {
    std::fprintf(stderr, "pocket-heist: %s\n", error->c_str());
    return 2;
  }
  Renderer renderer;
  if (!renderer.Valid()) {
    std::fprintf(stderr, "pocket-heist: %s\n", renderer.Error().c_str());
    return 1;
  }
  Engine& engine = game.engine;
  AudioService& audio = engine.Service<AudioService>();
  audio.OpenPlayback();
  engine.Service<SoundListener>().Start(GameSounds());
  Feedback feedback(engine);
  HapticCues haptics(engine);
  renderer.feedback = &feedback;
  InputAxes& input = engine.Service<InputAxes>();
  Notices& notices = engine.Service<Notices>();
  VirtualJoystick joystick;
  bool held = false, focused = true;
  double last = window.Seconds();
  long frame = 0;
  FrameGovernor governor;
  bool quiet = false;
  for (;;) {
    const WindowState s = window.Poll(focused ? governor.WaitBefore(quiet, window.Seconds()) : 0.05);
    if (s.closeRequested) break;
    const double now = window.Seconds();
    const double real = now - last;
    last = now;
    input.ScreenSize(s.pixels);
    // Focus goes through the input, as the browser's hidden page does: the game pauses itself
    // (the menu during a round, a plain hold elsewhere), and nothing stays pressed meanwhile.
    if (s.focused != focused) input.SetFocused(s.focused);
    if (!s.focused) {
      if (focused) {
        joystick.Release();
        held = false;
      }
    } else {
      for (int i = 0; i < s.escapePresses; ++i) input.PressKey(Key::Escape);
      for (int i = 0; i < s.pPresses; ++i) input.PressKey(Key::P);
      // A press on an interface button (or any press while paused) never also steers.
      if (engine.Paused()) joystick.Release();
      const bool newPress = s.mouseHeld && !joystick.Pressed();
      const bool interfacePress = newPress && (engine.Paused() || input.OverInterface(s.cursor));
      const Vec2 drag = joystick.Update(s.mouseHeld, s.cursor, s.pixels, interfacePress);
      const Vec2 stick = CombineSticks(drag, s.keys, s.stick);
      input.SetAxis("Horizontal", stick.x);
      input.SetAxis("Vertical", stick.y);
      input.SetMousePosition(s.cursor);
      FeedMouseButton(input, held, s.mouseHeld, s.presses, s.releases);
    }
    const bool pausedFrame = engine.Paused();
    engine.RunFrame(FrameTicks(real));
    // Still dirty after the frame's own flush: the profile cannot be written. Said on screen for
    // as long as it lasts.
    if (engine.Settings().Dirty()) notices.Raise(NoticeReason::ProgressNotSaved);
    else notices.Clear(NoticeReason::ProgressNotSaved);
    if (s.focused != focused) audio.Suspend(!s.focused);
    focused = s.focused;
    // A paused world stands still on screen too.
    const float seconds = static_cast<float>(TicksToSeconds(pausedFrame ? 0 : FrameTicks(real)));
    quiet = GameIsQuiet(engine) && !joystick.Pressed();
    if (governor.ShouldDraw(quiet, now)) {
      JoystickView stick = joystick.View();
      stick.shown = stick.shown && JoystickOpen(engine);
      renderer.Draw(engine.CurrentScene(), s.pixels, seconds, stick);
      window.Present();
    }
    ++frame;
    if (hooks.afterFrame &&
        !hooks.afterFrame({engine, frame, s.pixels, window.DesktopPosition(), !s.focused, renderer.Stats().drawCalls}))
      break;
  }
  return engine.TraceOut().WriteFailed() ? 1 : 0;
}

int TakeScreenshot(const Options& options, int width, int height, const ShotInspector& inspect) {
  const std::optional<ShotMoment> moment = ParseShotMoment(options.at);
  if (!moment) {
    std::fprintf(stderr, "pocket-heist: --at takes start, end, fight, pause, settings or a number of seconds, not '%s'\n",
                 options.at.c_str());
    return 2;
  }
  if (!options.screenshot || width < 1 || height < 1) {
    std::fprintf(stderr, "pocket-heist: --screenshot needs a file\n");
    return 2;
  }
  if (!RegularOrAbsent(*options.screenshot)) {
    std::fprintf(stderr, "pocket-heist: --screenshot: %s is there and is not a regular file; left as it is\n",
                 options.screenshot->c_str());
    return 2;
  }
  GameSession game(options);
  if (auto error = PrepareSession(game, options, {})) {
    std::fprintf(stderr, "pocket-heist: %s\n", error->c_str());
    return 2;
  }
  Engine& engine = game.engine;
  Feedback feedback(engine);  // from the start, so the moment's feedback is there to draw
  // The screen the interface is laid out and tapped on is the picture's.
  engine.Service<InputAxes>().ScreenSize({static_cast<float>(width), static_cast<float>(height)});
  if (!PlayUntil(engine, *moment)) {
    std::fprintf(stderr, "pocket-heist: --screenshot: the moment '%s' was not reached\n", options.at.c_str());
    return 1;
  }
  OffscreenContext context;
  if (!context.Valid()) {
    std::fprintf(stderr, "pocket-heist: no offscreen GL context: %s\n", context.Error().c_str());
    return 1;
  }
  KeepGlDriverLoaded();
  Framebuffer target(width, height);
  Renderer renderer;
  renderer.feedback = &feedback;
  if (!target.Complete() || !renderer.Valid()) {
    std::fprintf(stderr, "pocket-heist: cannot render offscreen: %s\n", renderer.Error().c_str());
    return 1;
  }
  auto draw = [&] {
    target.Bind();
    renderer.Draw(engine.CurrentScene(), {static_cast<float>(width), static_cast<float>(height)}, 0.0f);
    return target.Read();
  };
  const Picture picture = draw();
  if (!WritePng(picture, *options.screenshot)) {
    if (!RegularOrAbsent(*options.screenshot)) {
      std::fprintf(stderr, "pocket-heist: --screenshot: %s is there and is not a regular file; left as it is\n",
                   options.screenshot->c_str());
      return 2;
    }
    std::fprintf(stderr, "pocket-heist: cannot write %s\n", options.screenshot->c_str());
    return 1;
  }
  if (inspect) inspect({engine, picture, draw});
  return engine.TraceOut().WriteFailed() ? 1 : 0;
}

#else

int RunWindowed(const Options&, const WindowedHooks&) {
  std::fprintf(stderr, "pocket-heist: built without the window; --headless plays without one\n");
  return 1;
}

int TakeScreenshot(const Options&, int, int, const ShotInspector&) {
  std::fprintf(stderr, "pocket-heist: built without the renderer; no screenshots\n");
  return 1;
}

#endif

}  // namespace heist
