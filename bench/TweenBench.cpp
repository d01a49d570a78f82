// Cost of one frame of tweens: N objects each moving endlessly (Yoyo), advanced as Animate does.
//   cmake --preset release && cmake --build --preset release --target TweenBench && build/release/TweenBench
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/animation/TweenService.h"

namespace heist {
namespace {

void BM_AdvanceTweens(benchmark::State& state) {
  Engine engine(1);
  const int n = static_cast<int>(state.range(0));
  engine.RegisterScene(0, [n](Scene& s) {
    for (int i = 0; i < n; ++i) s.CreateObject("Coin" + std::to_string(i));
  });
  engine.BootScene(0);
  TweenService& tweens = engine.Service<TweenService>();
  for (SceneObject* o : engine.CurrentScene().Objects())
    tweens.MoveX(*o, 5.0f, 0.8f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo);
  std::int64_t frame = 1;
  for (auto _ : state) tweens.Advance(kHeadlessFrameTicks, kHeadlessFrameTicks, ++frame);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AdvanceTweens)->Arg(40)->Arg(1000);

}  // namespace
}  // namespace heist

BENCHMARK_MAIN();
