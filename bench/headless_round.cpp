// Whole headless rounds, as `pocket-heist --headless` plays them.
//   HeadlessRound/8/0   level-8 rounds of seeds 1..8, trace off; HeadlessRound/8/1 the same traced
//     sim_per_wall   simulated seconds per wall second (the whole flow: prompt, round, claim,
//                    coin flight, reload)
//     bullet_share   share of the wall time inside Bullet's own step
//     physics_share  share inside the physics service (Bullet plus our sync and contact diff)
//     nav_share      share inside the navigation service (agents moving)
//     logic_share    the rest: game components, routines, tweens, the autopilot, the flow
//   HundredRounds    one process plays 100 rounds from level 1: resident memory after 10 and
//                    after 100, to show nothing grows across reloads
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "BulletClock.h"
#include "app/HeadlessRunner.h"
#include "platform/core/Engine.h"
#include "platform/navigation/NavSurface.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace {

using namespace heist;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kSeeds = 8;  // rounds per measurement, seeds 1..8

struct Split {
  double physics = 0, nav = 0;  // wall seconds
  Clock::time_point mark;
  bench::BulletClock bullet;
};

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Services called in creation order: Before, PhysicsWorld, Between, NavWorld, After. The time from
// one probe to the next is the service in between.
struct Before final : EngineService {
  Split* split = nullptr;
  void PhysicsStep(float, std::vector<ContactEvent>&) override { split->mark = Clock::now(); }
  void MoveAgents(float) override { split->mark = Clock::now(); }
};
struct Between final : EngineService {
  Split* split = nullptr;
  void PhysicsStep(float, std::vector<ContactEvent>&) override {
    split->physics += Since(split->mark);
    split->mark = Clock::now();
  }
  void MoveAgents(float) override {
    split->physics += Since(split->mark);
    split->mark = Clock::now();
  }
};
struct After final : EngineService {
  Split* split = nullptr;
  void PhysicsStep(float, std::vector<ContactEvent>&) override { split->nav += Since(split->mark); }
  void MoveAgents(float) override { split->nav += Since(split->mark); }
};

void HeadlessRound(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const bool traced = state.range(1) != 0;
  Split split;
  double simulated = 0, wall = 0, running = 0;
  for (auto _ : state) {
    split = Split{};
    simulated = wall = running = 0;
    // One seed plays one round of its own length: the figure is over several.
    for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
      Options o;
      o.headless = true;
      o.seed = seed;
      o.level = level;
      if (traced) o.trace = "/tmp/heist-bench-trace.jsonl";
      HeadlessHooks hooks;
      hooks.setUp = [&](Engine& e) {
        e.Service<Before>().split = &split;
        PhysicsWorld& physics = e.Service<PhysicsWorld>();
        e.Service<Between>().split = &split;
        e.Service<NavWorld>();
        e.Service<After>().split = &split;
        btDiscreteDynamicsWorld& world = *physics.Internals().world;
        split.bullet.Attach(world);
      };
      hooks.roundDone = [&](Engine& e, const nlohmann::ordered_json& line) {
        simulated += e.Time().TimeSinceStart();
        running += line.at("duration").get<double>();
      };
      std::ostringstream out;
      const auto start = Clock::now();
      if (RunHeadless(o, out, hooks) != 0) state.SkipWithError("the round did not finish");
      wall += Since(start);
    }
  }
  state.counters["sim_seconds"] = simulated;
  state.counters["round_seconds"] = running;
  state.counters["sim_per_wall"] = simulated / wall;
  state.counters["bullet_share"] = split.bullet.seconds / wall;
  state.counters["physics_share"] = split.physics / wall;
  state.counters["nav_share"] = split.nav / wall;
  state.counters["logic_share"] = (wall - split.physics - split.nav) / wall;
}
BENCHMARK(HeadlessRound)->Args({8, 0})->Args({8, 1})->Unit(benchmark::kMillisecond)->Repetitions(3);

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void HundredRounds(benchmark::State& state) {
  Options o;
  o.headless = true;
  o.seed = 11;
  o.rounds = 100;
  double after10 = 0, after100 = 0;
  for (auto _ : state) {
    HeadlessHooks hooks;
    hooks.roundDone = [&](Engine&, const nlohmann::ordered_json& line) {
      const int round = line.at("round");
      if (round == 10) after10 = ResidentMegabytes();
      if (round == 100) after100 = ResidentMegabytes();
    };
    std::ostringstream out;
    if (RunHeadless(o, out, hooks) != 0) state.SkipWithError("a round did not finish");
  }
  state.counters["rss_after_10_MB"] = after10;
  state.counters["rss_after_100_MB"] = after100;
}
BENCHMARK(HundredRounds)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
