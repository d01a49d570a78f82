// A score change re-ranks the roster and rewrites both boards: the cost of one, six collectors.
#include <benchmark/benchmark.h>

#include "platform/core/SettingsStore.h"
#include "support/RoundLevel.h"

namespace heist::test {
namespace {

// range(0) = 1: the in-round board follows every change; 0: the last tenth of a second, when it
// does not, so only the ranking itself (roster, crown, permission, both lists, pockets) is timed.
void BM_ScoreChangeReRanks(benchmark::State& state) {
  Engine engine(7);
  RoundLevel level;
  engine.Settings().SetInt("LVL", 8);  // all six take part
  engine.RegisterScene(0, [&](Scene& s) { level.BuildScene(s); });
  engine.BootScene(0);
  engine.RunFrames(1);
  if (state.range(0) == 0) level.gm->timer = 0.05f;
  int score = 0;
  for (auto _ : state) {
    // Alternate the leader so that every write really reorders the roster.
    Collector& c = *level.characters[static_cast<std::size_t>(score % 6)];
    c.PlayerScore(++score);
  }
  benchmark::DoNotOptimize(level.gm->players.front().Get());
}
BENCHMARK(BM_ScoreChangeReRanks)->Arg(1)->Arg(0);

void BM_RoundPhysicsStep(benchmark::State& state) {
  Engine engine(7);
  RoundLevel level;
  engine.Settings().SetInt("LVL", 8);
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
