// What sound costs a frame, and what it costs at start.
//   RoundFrames/0   level-1 rounds of seeds 1..4 without sound (as headless runs play)
//   RoundFrames/1   the same with the sound listener and the mixer, but no device
//   RoundFrames/2   the same rendered through OpenAL Soft's loopback device (--audio to /dev/null):
//                   the mixing a window's audio thread does, here on the game's thread
//     us_per_frame   wall microseconds per engine frame (the whole flow: prompt, round, claim,
//                    reload), from the first frame to the exit: the sounds' rendering at start
//                    is SoundSheet's
//   SoundSheet      renders every sound of the game, as a window does at start
//     buffer_bytes   the 16-bit buffers made
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

#include "app/HeadlessRunner.h"
#include "content/Sounds.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Engine.h"
#include "sound/SoundListener.h"

namespace {

using namespace heist;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kSeeds = 4;

void RoundFrames(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  double wall = 0, frames = 0;
  for (auto _ : state) {
    wall = frames = 0;
    for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
      Options o;
      o.headless = true;
      o.seed = seed;
      o.level = 1;
      if (mode == 2) o.audio = "/dev/null";
      HeadlessHooks hooks;
      Clock::time_point start;
      // The frames only: the sounds are rendered before (SoundSheet measures that).
      hooks.setUp = [&](Engine& e) {
        if (mode == 1) e.Service<SoundListener>().Start(GameSounds());
        start = Clock::now();
      };
      hooks.roundDone = [&](Engine& e, const nlohmann::ordered_json&) {
        frames += static_cast<double>(e.Time().FrameCount());
      };
      std::ostringstream out;
      if (RunHeadless(o, out, hooks) != 0) state.SkipWithError("the round failed");
      wall += std::chrono::duration<double>(Clock::now() - start).count();
    }
  }
  state.counters["us_per_frame"] = frames > 0 ? wall / frames * 1e6 : 0;
}
BENCHMARK(RoundFrames)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

void SoundSheetBench(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const SoundSheet sheet = GameSounds();
    bytes = 0;
    for (const SoundDesign& d : sheet.designs) bytes += RenderSound(d).Bytes();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["buffer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(SoundSheetBench)->Name("SoundSheet")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
