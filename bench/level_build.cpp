// The authored level: building the mall into a fresh scene and its first frame (rooms opened,
// the walkable surface rebuilt), at the level band that varies every side.
#include <benchmark/benchmark.h>

#include "content/Level.h"
#include "platform/core/Engine.h"
#include "platform/navigation/NavSurface.h"
#include "platform/core/SettingsStore.h"

namespace {

using namespace heist;

void BM_BootLevelAndFirstFrame(benchmark::State& state) {
  std::uint64_t seed = 1;
  for (auto _ : state) {
    Engine engine(seed++);
    engine.Settings().SetInt("LVL", 11);
    RegisterGame(engine);
    engine.BootScene(kLevelScene);
    engine.RunFrame();
    benchmark::DoNotOptimize(engine.Service<NavWorld>().PolygonCount());
  }
}
BENCHMARK(BM_BootLevelAndFirstFrame)->Unit(benchmark::kMillisecond);

void BM_LevelFrame(benchmark::State& state) {
  Engine engine(3);
  engine.Settings().SetInt("LVL", 11);
  RegisterGame(engine);
  engine.BootScene(kLevelScene);
  engine.RunFrames(2);
  for (auto _ : state) engine.RunFrame();
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
