#include "app/BrowserGame.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "flow/GameManager.h"
#include "platform/BrowserStorage.h"
#include "platform/Button.h"
#include "platform/InputAxes.h"
#include "platform/Label.h"
#include "platform/RectPlacement.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/SettingsStore.h"
#include "render/BrowserPage.h"
#include "render/Controls.h"
#include "render/Renderer.h"

namespace heist {

void ShowPageFailure(const std::string& message) {
  std::fprintf(stderr, "pocket-heist: %s\n", message.c_str());
  EM_ASM({ if (Module.heistFail) Module.heistFail(UTF8ToString($0)); }, message.c_str());
}

namespace {

// Everything the page's frames share; made once and kept for the life of the page.
struct BrowserGame {
  explicit BrowserGame(const Options& o) : session(o) {}
  BrowserPage page;
  GameSession session;
  std::unique_ptr<Renderer> renderer;
  VirtualJoystick joystick;
  std::optional<int> joystickFinger;  // the finger that holds the joystick: the first one down
  Vec2 joystickAt{0.0f};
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

  void Frame();
  void LoseFocus();
  void FeedFingers(const PageState& s, InputAxes& input);
  void FeedMouse(const PageState& s, InputAxes& input);
  std::string State();
};

std::unique_ptr<BrowserGame> game;

// Game time stands still while the page is hidden; nothing stays pressed while the player is
// away; and what was saved is copied out now, as the page may not come back.
void BrowserGame::LoseFocus() {
  session.engine.Service<InputAxes>().ReleaseAll();
  joystick.Release();
  joystickFinger.reset();
  held = false;
  SyncBrowserStorage();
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
  // Replay the button's edges, so a click quicker than a frame still reads as a tap.
  bool state = held;
  if (!state && s.presses > 0) input.SetMouseButton(0, state = true);
  if (state && s.releases > 0) input.SetMouseButton(0, state = false);
  if (state != s.mouseHeld) input.SetMouseButton(0, s.mouseHeld);
  held = s.mouseHeld;
}

void BrowserGame::Frame() {
  const double began = page.Seconds();
  const PageState s = page.Poll();
  const double real = began - last;
  last = began;
  pixels = s.pixels;
  Engine& engine = session.engine;
  InputAxes& input = engine.Service<InputAxes>();
  input.ScreenSize(s.pixels);
  // Shown the whole time since the last frame: otherwise the time away counts as none.
  const bool shown = visible && s.visible && !s.hiddenMeanwhile;
  if (!s.visible) {
    if (visible) LoseFocus();
  } else {
    mousePresses += s.presses;
    for (const FingerEvent& f : s.fingers) fingersDown += f.kind == FingerEvent::Down;
    FeedFingers(s, input);
    FeedMouse(s, input);
    const bool dragging = joystickFinger.has_value() || s.mouseHeld;
    const Vec2 drag = joystick.Update(dragging, joystickFinger ? joystickAt : s.cursor, s.pixels);
    const Vec2 stick = CombineSticks(drag, s.keys, Vec2{0.0f});
    input.SetAxis("Horizontal", stick.x);
    input.SetAxis("Vertical", stick.y);
    engine.RunFrame(shown ? FrameTicks(real) : 0);
  }
  visible = s.visible;
  if (engine.Settings().Rewrites() != rewritesSynced) {
    rewritesSynced = engine.Settings().Rewrites();
    SyncBrowserStorage();
  }
  const float seconds = static_cast<float>(TicksToSeconds(shown ? FrameTicks(real) : 0));
  renderer->Draw(engine.CurrentScene(), s.pixels, seconds, joystick.View());
  frameMs[static_cast<std::size_t>(frames) % frameMs.size()] = (page.Seconds() - began) * 1000.0;
  ++frames;
  if (frames == 1) EM_ASM({ if (Module.heistFirstFrame) Module.heistFirstFrame(); });
}

// What the page shows, for the page's own tests: the texts on screen, where the buttons are (CSS
// pixels from the canvas's top-left corner), the player and the wallet.
std::string BrowserGame::State() {
  using nlohmann::json;
  Engine& engine = session.engine;
  Scene& scene = engine.CurrentScene();
  json texts = json::array(), buttons = json::array();
  const double ratio = emscripten_get_device_pixel_ratio();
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
              {"timer", gm ? gm->timer : 0.0f},
              {"mousePresses", mousePresses},
              {"fingersDown", fingersDown},
              {"money", engine.Settings().GetInt("money")},
              {"level", engine.Settings().GetInt("LVL", 1)},
              {"loads", engine.LoadsCompleted()},
              {"failures", engine.Failures().Total()},
              {"frameMs", costs}}
      .dump();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* heist_state() {
  static std::string text;
  text = game ? game->State() : std::string("null");
  return text.c_str();
}

int RunInBrowser(const Options& given) {
  Options options = given;
  options.profile.reset();
  if (BrowserStorageReady()) options.profile = kBrowserProfileFolder;
  auto g = std::make_unique<BrowserGame>(options);
  if (!g->page.Valid()) {
    ShowPageFailure(g->page.Error());
    return 1;
  }
  g->renderer = std::make_unique<Renderer>();
  if (!g->renderer->Valid()) {
    ShowPageFailure(g->renderer->Error());
    return 1;
  }
  if (auto error = PrepareSession(g->session, options, false, true)) {
    ShowPageFailure(*error);
    return 2;
  }
  g->last = g->page.Seconds();
  g->page.OnHidden([raw = g.get()] {
    raw->LoseFocus();
    raw->visible = false;
  });
  game = std::move(g);
  emscripten_set_main_loop([] { game->Frame(); }, 0, false);
  return 0;
}

}  // namespace heist
