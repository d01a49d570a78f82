#include "app/BrowserGame.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/FrameGovernor.h"
#include "app/GameSession.h"
#include "app/MouseEdges.h"
#include "content/Sounds.h"
#include "effects/Feedback.h"
#include "effects/HapticCues.h"
#include "flow/GameManager.h"
#include "platform/audio/AudioService.h"
#include "platform/services/BrowserHaptics.h"
#include "platform/services/BrowserStorage.h"
#include "platform/presentation/Button.h"
#include "platform/services/HapticsService.h"
#include "platform/input/InputAxes.h"
#include "platform/presentation/Label.h"
#include "platform/presentation/RectPlacement.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SettingsStore.h"
#include "render/BrowserPage.h"
#include "render/Controls.h"
#include "render/Renderer.h"
#include "sound/SoundListener.h"
#include "ui/Notice.h"
#include "platform/core/StoredKeys.h"

namespace heist {

void ShowPageFailure(const std::string& message) {
  // The page puts it on the console too, once.
  EM_ASM({ if (Module.heistFail) Module.heistFail(UTF8ToString($0)); }, message.c_str());
}

namespace {

// Everything the page's frames share; made once and kept for the life of the page.
struct BrowserGame {
  explicit BrowserGame(const Options& o) : options(o), session(o), feedback(session.engine), haptics(session.engine) {}
  Options options;
  BrowserPage page;
  GameSession session;
  Feedback feedback;
  HapticCues haptics;
  std::unique_ptr<Renderer> renderer;
  VirtualJoystick joystick;
  std::optional<int> joystickFinger;  // the finger that holds the joystick: the first one down
  Vec2 joystickAt{0.0f};
  bool fingerOnInterface = false;     // the joystick's finger went down on the interface
  bool held = false;                  // the primary mouse button as last fed
  bool visible = true;
  double last = 0;
  long frames = 0;
  // What the last frames cost inside the callback (game and draw calls), in milliseconds.
  std::array<double, 120> frameMs{};
  long mousePresses = 0;  // as the page reported them: touches must bring none
  long fingersDown = 0;
  std::uint64_t rewritesSynced = 0;
  Vec2 pixels{0.0f};
  // The page's frame callback cannot wait: while nothing moves it runs the game (input is read in
  // every frame) and skips the drawing. The same governor sets the canvas's density.
  FrameGovernor governor;
  Vec2 drawnPixels{0.0f};  // a resized canvas is cleared, so it is drawn whatever the governor says
  float density = 1.0f;    // canvas pixels per CSS pixel, as last drawn
  std::int64_t loadsSeen = 0;
  bool drewMoving = false;  // the last frame was drawn, the game moving: the next gap measures it
  // Start-up runs a step a frame, so that the page paints its loading screen and answers
  // between them: the renderer's font and each of its shaders, the level, the sound's output,
  // each sound.
  int startupStep = 0;
  std::vector<double> startupMs;  // what each step took
  SoundSheet sounds;              // while they are rendered

  bool StartupStep();  // the next step; true once the game runs
  void Frame();
  void LoseFocus();
  void RegainFocus();
  void FeedFingers(const PageState& s, InputAxes& input);
  void FeedMouse(const PageState& s, InputAxes& input);
  std::string State();
};

std::unique_ptr<BrowserGame> game;

// A hidden page is the window's focus loss: through the input the game pauses itself (the menu
// during a round, a plain hold elsewhere) and nothing stays pressed; the sound pauses; and what
// was saved is copied out now, as the page may never be shown again.
void BrowserGame::LoseFocus() {
  session.engine.Service<InputAxes>().SetFocused(false);
  session.engine.Service<AudioService>().Suspend(true);
  joystick.Release();
  joystickFinger.reset();
  held = false;
  visible = false;
  SyncBrowserStorage();
}

void BrowserGame::RegainFocus() {
  session.engine.Service<InputAxes>().SetFocused(true);
  session.engine.Service<AudioService>().Suspend(false);
  visible = true;
}

void BrowserGame::FeedFingers(const PageState& s, InputAxes& input) {
  for (const FingerEvent& f : s.fingers) {
    switch (f.kind) {
      case FingerEvent::Down:
        input.FingerDown(f.id, f.position);
        // A second finger does not take the joystick over.
        if (!joystickFinger) {
          joystickFinger = f.id;
          joystickAt = f.position;
          joystick.Release();  // a new drag starts where this finger is, even within one frame
          // A finger on an interface button (or any while paused) presses it and never steers.
          fingerOnInterface = session.engine.Paused() || input.OverInterface(f.position);
        }
        break;
      case FingerEvent::Move:
        input.FingerMove(f.id, f.position);
        if (joystickFinger == f.id) joystickAt = f.position;
        break;
      case FingerEvent::Up:
      case FingerEvent::Cancel:
        if (f.kind == FingerEvent::Up) input.FingerUp(f.id, f.position);
        else input.FingerCancel(f.id);
        if (joystickFinger == f.id) joystickFinger.reset();
        break;
    }
  }
}

void BrowserGame::FeedMouse(const PageState& s, InputAxes& input) {
  input.SetMousePosition(s.cursor);
  FeedMouseButton(input, held, s.mouseHeld, s.presses, s.releases);
}

// The start-up's steps, in order; their number tells the page how far it is.
// The renderer takes its first steps (the font, then a shader program a step); once the level
// is there it is drawn once under the cover, so that the driver's own work on the shaders' first
// use and the level's meshes land on a loading frame and not on the player's first.
enum StartupSteps { kRendererStep, kLevelStep = Renderer::kStartSteps, kFirstDrawStep, kPlaybackStep, kFirstSoundStep };
constexpr int kStartupSteps = kFirstSoundStep + kCueCount;

bool BrowserGame::StartupStep() {
  const double began = page.Seconds();
  // What the player did before the game runs is not played; the canvas keeps to the page.
  const PageState s = page.Poll(governor.DensityCap());
  Engine& engine = session.engine;
  switch (startupStep < kLevelStep ? kRendererStep : startupStep) {
    case kRendererStep:
      if (!renderer) renderer = std::make_unique<Renderer>(Renderer::InSteps{});
      renderer->StartStep();
      if (!renderer->Error().empty()) {
        ShowPageFailure(renderer->Error());
        emscripten_cancel_main_loop();
        return false;
      }
      renderer->feedback = &feedback;
      break;
    case kLevelStep:
      // Before the first load: the settings panel offers vibration only where there is a device.
      UseBrowserVibration(engine.Service<HapticsService>());
      // The log stays on the console, where a page's diagnostics are looked for.
      if (auto error = PrepareSession(session, options, {.wallClock = true})) {
        ShowPageFailure(*error);
        emscripten_cancel_main_loop();
        return false;
      }
      // Where nothing this page plays is kept, it says so for as long as it plays.
      if (BrowserStorageMode() == BrowserProfileMode::Refused)
        engine.Service<Notices>().Raise(NoticeReason::StorageRefused);
      if (BrowserStorageMode() == BrowserProfileMode::OnTheSide)
        engine.Service<Notices>().Raise(NoticeReason::PracticeLink);
      break;
    case kFirstDrawStep:
      renderer->Draw(engine.CurrentScene(), s.pixels, 0.0f);
      renderer->Finish();
      break;
    case kPlaybackStep:
      // Web Audio starts suspended until the player's first tap; the page script resumes it then.
      engine.Service<AudioService>().OpenPlayback();
      sounds = GameSounds();
      break;
    default:
      // A sound a frame: rendering them all at once is the longest step of all.
      engine.Service<SoundListener>().StartStep(sounds);
      break;
  }
  startupMs.push_back((page.Seconds() - began) * 1000.0);
  ++startupStep;
  EM_ASM({ if (Module.heistStartup) Module.heistStartup($0, $1); }, startupStep, kStartupSteps);
  if (startupStep < kStartupSteps) return false;
  sounds = SoundSheet{};
  last = page.Seconds();
  loadsSeen = engine.LoadsCompleted();
  return true;
}

void BrowserGame::Frame() {
  if (startupStep < kStartupSteps && !StartupStep()) return;
  const double began = page.Seconds();
  const PageState s = page.Poll(governor.DensityCap());
  const double real = began - last;
  last = began;
  pixels = s.pixels;
  density = s.density;
  Engine& engine = session.engine;
  InputAxes& input = engine.Service<InputAxes>();
  input.ScreenSize(s.pixels);
  // Shown the whole time since the last frame: otherwise the time away counts as none.
  const bool shown = visible && s.visible && !s.hiddenMeanwhile;
  if (!s.visible && visible) LoseFocus();
  if (s.visible && !visible) RegainFocus();
  if (s.visible) {
    mousePresses += s.presses;
    for (const FingerEvent& f : s.fingers) fingersDown += f.kind == FingerEvent::Down;
    for (int i = 0; i < s.escapes; ++i) input.PressKey(Key::Escape);
    for (int i = 0; i < s.pPresses; ++i) input.PressKey(Key::P);
    if (engine.Paused()) joystick.Release();
    FeedFingers(s, input);
    FeedMouse(s, input);
    Vec2 drag{0.0f};
    if (joystickFinger) {
      drag = joystick.Update(true, joystickAt, s.pixels, !joystick.Pressed() && (fingerOnInterface || engine.Paused()));
    } else {
      const bool newPress = s.mouseHeld && !joystick.Pressed();
      const bool interfacePress = newPress && (engine.Paused() || input.OverInterface(s.cursor));
      drag = joystick.Update(s.mouseHeld, s.cursor, s.pixels, interfacePress);
    }
    const Vec2 stick = CombineSticks(drag, s.keys, Vec2{0.0f});
    input.SetAxis("Horizontal", stick.x);
    input.SetAxis("Vertical", stick.y);
  }
  const bool pausedFrame = engine.Paused();
  engine.RunFrame(shown ? FrameTicks(real) : 0);
  if (engine.Settings().Rewrites() != rewritesSynced) {
    rewritesSynced = engine.Settings().Rewrites();
    SyncBrowserStorage();
  }
  // A paused world stands still on screen too.
  const float seconds = static_cast<float>(TicksToSeconds(shown && !pausedFrame ? FrameTicks(real) : 0));
  const bool quiet = GameIsQuiet(engine) && !joystick.Pressed();
  const bool draw = governor.ShouldDraw(quiet, began) || s.pixels != drawnPixels;
  if (draw) {
    JoystickView stick = joystick.View();
    stick.shown = stick.shown && JoystickOpen(engine);
    renderer->Draw(engine.CurrentScene(), s.pixels, seconds, stick);
    drawnPixels = s.pixels;
  }
  // The density follows what drawing costs: the gaps between drawn moving frames, none across a
  // load, a return to the page or a quiet stretch (whose frames are held back on purpose).
  const bool loaded = engine.LoadsCompleted() != loadsSeen;
  loadsSeen = engine.LoadsCompleted();
  if (draw && !quiet && drewMoving && shown) governor.FrameGap(real, s.deviceRatio);
  else governor.RestartGaps();
  drewMoving = draw && !quiet && !loaded;
  frameMs[static_cast<std::size_t>(frames) % frameMs.size()] = (page.Seconds() - began) * 1000.0;
  ++frames;
  if (frames == 1) EM_ASM({ if (Module.heistFirstFrame) Module.heistFirstFrame(); });
}

// What the page shows, for the page's own tests: the texts on screen, where the buttons are (CSS
// pixels from the canvas's top-left corner), the player and the wallet.
std::string BrowserGame::State() {
  using nlohmann::json;
  if (startupStep < kStartupSteps)
    return json{{"frames", 0}, {"startupStep", startupStep}, {"startupMs", startupMs},
                {"texts", json::array()}, {"buttons", json::array()}}.dump();
  Engine& engine = session.engine;
  Scene& scene = engine.CurrentScene();
  json texts = json::array(), buttons = json::array();
  const double ratio = density;
  for (SceneObject* object : InterfaceDrawList(scene)) {
    const Label* label = object->GetComponent<Label>();
    if (label && label->EffectiveAlpha() > 0.01f && !label->Text().empty()) texts.push_back(label->Text());
  }
  for (Button* button : scene.FindObjectsOfType<Button>()) {
    const Canvas* canvas = button->Object().GetComponentInParent<Canvas>();
    if (!canvas || !button->IsInteractable()) continue;
    const Vec2 at = canvas->CanvasToScreen(InterfaceRect(button->Object()).Center());
    buttons.push_back({{"name", button->Object().Name()}, {"x", at.x / ratio}, {"y", (pixels.y - at.y) / ratio}});
  }
  const GameManager* gm = scene.FindObjectOfType<GameManager>();
  json player = nullptr;
  json costs = json::array();
  for (long i = std::max(0L, frames - static_cast<long>(frameMs.size())); i < frames; ++i)
    costs.push_back(frameMs[static_cast<std::size_t>(i) % frameMs.size()]);
  if (const SceneObject* p = scene.FindWithTag("Player")) player = {p->Position().x, p->Position().z};
  return json{{"frames", frames},
              {"visible", visible},
              {"texts", texts},
              {"buttons", buttons},
              {"player", player},
              {"roundStarted", gm && gm->roundStarted},
              {"paused", engine.Paused()},
              {"timer", gm ? gm->timer : 0.0f},
              {"mousePresses", mousePresses},
              {"fingersDown", fingersDown},
              {"money", engine.Settings().GetInt(kMoneyKey)},
              {"level", engine.Settings().GetInt(kLVLKey, 1)},
              {"loads", engine.LoadsCompleted()},
              {"failures", engine.Failures().Total()},
              {"density", density},
              {"startupMs", startupMs},
              {"frameMs", costs}}
      .dump();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* heist_state() {
  static std::string text;
  text = game ? game->State() : std::string("null");
  return text.c_str();
}

int RunInBrowser(const Options& given, const content::Tuning& tuning) {
  Options options = given;
  options.profile.reset();
  if (BrowserStorageReady()) options.profile = kBrowserProfileFolder;
  auto g = std::make_unique<BrowserGame>(options);
  // Before the level is built, which reads it.
  g->session.engine.Context().Get<content::Tuning>() = tuning;
  if (!g->page.Valid()) {
    ShowPageFailure(g->page.Error());
    return 1;
  }
  g->page.OnHidden([raw = g.get()] {
    if (raw->visible && raw->startupStep >= kStartupSteps) raw->LoseFocus();
  });
  game = std::move(g);
  emscripten_set_main_loop([] { game->Frame(); }, 0, false);
  return 0;
}

}  // namespace heist
