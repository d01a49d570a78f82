// Frame cost of the renderer at 1280x720, offscreen on whatever GL the machine has (llvmpipe
// here): the full level as the start prompt shows it and mid-round (with the round's feedback
// listening, as the window has it), a moment of a fight with its feedback in the air, against
// the same target drawing nothing. Counters: draw calls and mesh instances of a frame.
//   cmake --preset release && cmake --build --preset release -j6 --target render_frame
//   ./build/release/render_frame --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "platform/core/SettingsStore.h"
#include "app/Autopilot.h"
#include "content/Level.h"
#include "effects/Feedback.h"
#include "platform/core/Engine.h"
#include "platform/core/SettingsStore.h"
#include "platform/input/InputAxes.h"
#include "platform/core/SettingsStore.h"
#include "render/Framebuffer.h"
#include "render/OffscreenContext.h"
#include "render/Renderer.h"
#include "support/RenderTestScene.h"

namespace heist {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Target {
  OffscreenContext context;
  std::unique_ptr<Framebuffer> fb;
  std::unique_ptr<Renderer> renderer;
  bool Ready(benchmark::State& state) {
    if (!context.Valid()) {
      state.SkipWithError(context.Error().c_str());
      return false;
    }
    fb = std::make_unique<Framebuffer>(kWidth, kHeight);
    renderer = std::make_unique<Renderer>();
    if (!renderer->Valid()) {
      state.SkipWithError(renderer->Error().c_str());
      return false;
    }
    fb->Bind();
    return true;
  }
};

void DrawScene(benchmark::State& state, Engine& engine, bool world = true, bool ui = true, Feedback* feedback = nullptr) {
  Target t;
  if (!t.Ready(state)) return;
  t.renderer->feedback = feedback;
  t.renderer->drawWorld = world;
  t.renderer->drawInterface = ui;
  const Vec2 pixels{kWidth, kHeight};
  for (auto _ : state) {
    t.renderer->Draw(engine.CurrentScene(), pixels, 1.0f / 60.0f);
    Renderer::Finish();
  }
  state.counters["draw_calls"] = t.renderer->Stats().drawCalls;
  state.counters["instances"] = t.renderer->Stats().meshInstances;
  state.counters["widgets"] = t.renderer->Stats().widgets;
}

void BM_DrawNothing(benchmark::State& state) {
  Target t;
  if (!t.Ready(state)) return;
  for (auto _ : state) {
    t.renderer->DrawNothing({kWidth, kHeight});
    Renderer::Finish();
  }
}
BENCHMARK(BM_DrawNothing)->Unit(benchmark::kMillisecond);

// Argument: 1 the level's meshes only, 2 the interface only, 3 both.
void BM_DrawLevelAtStartPrompt(benchmark::State& state) {
  Engine engine(7);
  engine.Service<InputAxes>().ScreenSize({kWidth, kHeight});
  RegisterGame(engine);
  engine.BootScene(kLevelScene);
  engine.RunFrames(30);
  DrawScene(state, engine, state.range(0) & 1, state.range(0) & 2);
}
BENCHMARK(BM_DrawLevelAtStartPrompt)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Argument: the level played (1: two characters and a small hub; 10: six characters, the full hub).
void BM_DrawLevelMidRound(benchmark::State& state) {
  Engine engine(7);
  InputAxes& input = engine.Service<InputAxes>();
  input.ScreenSize({kWidth, kHeight});
  engine.Settings().SetInt("LVL", static_cast<int>(state.range(0)));
  RegisterGame(engine);
  engine.BootScene(kLevelScene);
  Feedback feedback(engine);
  engine.RunFrames(5);
  // A tap starts the round; then the player runs ahead for a few seconds.
  input.SetMouseButton(0, true);
  engine.RunFrame();
  input.SetMouseButton(0, false);
  input.SetAxis("Vertical", 1.0f);
  engine.RunFrames(300);
  DrawScene(state, engine, true, true, &feedback);
}
BENCHMARK(BM_DrawLevelMidRound)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Just after the player's first fight at level 10: the loser's number, flash and loot, the stun's
// stars and ring, the shake, the markers, all drawn (the moment is held, so every frame is alike).
void BM_DrawLevelMidFight(benchmark::State& state) {
  Engine engine(7);
  engine.Service<InputAxes>().ScreenSize({kWidth, kHeight});
  engine.Settings().SetInt("LVL", 10);
  RegisterGame(engine);
  engine.BootScene(kLevelScene);
  Feedback feedback(engine);
  bool fought = false;
  engine.TraceOut().Observe([&fought](std::string_view event, const nlohmann::ordered_json& line) {
    if (event != "fight" || line.value("loser", nlohmann::ordered_json()).is_null()) return;
    fought = fought || line.value("handler", "") == "Player" || line.value("other", "") == "Player";
  });
  Autopilot autopilot(engine);
  for (int frame = 0; frame < 60 * 120 && !fought; ++frame) {
    autopilot.BeforeFrame();
    engine.RunFrame();
  }
  if (!fought) {
    state.SkipWithError("no fight of the player's in two minutes");
    return;
  }
  engine.RunFrames(6);
  DrawScene(state, engine, true, true, state.range(0) ? &feedback : nullptr);
}
// Argument: 1 the feedback drawn, 0 the same moment without it (its cost is the difference).
BENCHMARK(BM_DrawLevelMidFight)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A synthetic scene that grows: the cost of many instances of few meshes.
void BM_DrawGoodsGrid(benchmark::State& state) {
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  engine.RegisterScene(0, [n](Scene& s) { testing::BuildRenderScene(s, {.goodsPerSide = n}); });
  engine.BootScene(0);
  engine.RunFrame();
  DrawScene(state, engine);
}
BENCHMARK(BM_DrawGoodsGrid)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace heist

BENCHMARK_MAIN();
