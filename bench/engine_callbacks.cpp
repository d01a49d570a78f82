// Cost of one component callback: 1,000 objects x 3 components running whole frames (a fixed
// step, the frame and the late frame each frame), plus 1,000 dormant objects that must cost nothing.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace {

using namespace heist;

struct Ticker : Component {
  std::uint64_t* calls;
  explicit Ticker(std::uint64_t* c) : calls(c) {}
  void OnPhysicsStep() override { ++*calls; }
  void OnFrame() override { ++*calls; }
  void OnLateFrame() override { ++*calls; }
};

void BM_FrameCallbacks(benchmark::State& state) {
  // Initialisation
  Engine engine(1);
  std::uint64_t calls = 0;
  engine.RegisterScene(0, [&](Scene& s) {
    for (int i = 0; i < 1000; ++i) {
      SceneObject& o = s.CreateObject("Object");
      for (int k = 0; k < 3; ++k) o.AddComponent<Ticker>(&calls);
    }
    for (int i = 0; i < 1000; ++i) {
      SceneObject& o = s.CreateObject("Dormant");
      o.AddComponent<Ticker>(&calls);
      o.SetActive(false);
    }
  });
  engine.BootScene(0);
  engine.RunFrame(kFixedStepTicks);
  calls = 0;
  // Update: one fixed step per frame, so every component gets three callbacks.
  for (auto _ : state) engine.RunFrame(kFixedStepTicks);
  // De-initialisation
  if (calls != static_cast<std::uint64_t>(state.iterations()) * 9000) state.SkipWithError("callbacks lost");
  state.counters["callbacks_per_frame"] = 9000;
  state.counters["ns_per_callback"] =
      benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameCallbacks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
