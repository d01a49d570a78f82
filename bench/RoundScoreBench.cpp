// A score change re-ranks the roster and rewrites both boards: the cost of one, six collectors.
#include <benchmark/benchmark.h>

#include "support/RoundLevel.h"

namespace heist::test {
namespace {

void BM_ScoreChangeReRanks(benchmark::State& state) {
  Engine engine(7);
  RoundLevel level;
  level.spec.lvl = 8;
  engine.RegisterScene(0, [&](Scene& s) { level.BuildScene(s); });
  engine.BootScene(0);
  engine.RunFrames(1);
  int score = 0;
  for (auto _ : state) {
    // Alternate the leader so that every write really reorders the roster.
    Collector& c = *level.characters[static_cast<std::size_t>(score % 6)];
    c.PlayerScore(++score);
  }
  benchmark::DoNotOptimize(level.gm->players.front().Get());
}
BENCHMARK(BM_ScoreChangeReRanks);

void BM_RoundPhysicsStep(benchmark::State& state) {
  Engine engine(7);
  RoundLevel level;
  level.spec.lvl = 8;
  level.spec.timer = 1e9f;
  engine.RegisterScene(0, [&](Scene& s) { level.BuildScene(s); });
  engine.BootScene(0);
  engine.RunFrames(1);
  level.gm->roundStarted = true;
  level.gm->timer = 1e9f;
  for (auto _ : state) engine.RunFrame(kFixedStepTicks);  // one step of six characters
}
BENCHMARK(BM_RoundPhysicsStep);

}  // namespace
}  // namespace heist::test

BENCHMARK_MAIN();
