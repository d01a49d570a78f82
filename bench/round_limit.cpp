// The round's speed against its limit. Each iteration plays level-8 rounds (seeds 1..4) as
// `pocket-heist --headless` plays them and, in the same run, the same rounds' physics again in a
// bare Bullet world: the level's bodies copied as the round begins to run (BareLevel), then
// stepped once per step the round ran, each character at the velocity the round gave it in that
// step, so the world works as the round's did rather than resting. The limit is what a round
// cannot do without: that bare Bullet stepping plus the navigation the round needed (its
// navigation service's time, Detour's crowd and queries). Only the running part of each round is
// timed (from the first step the timer counts down to the step that ends it); the prompt, the end
// screens and the reload are not the round.
//   round_speed     simulated round seconds per wall second, through the whole game
//   limit_speed     the same seconds per wall second of bare Bullet plus navigation
//   share_of_limit  round_speed / limit_speed: how close the round runs to its limit
//   bullet_in_round share of the round's wall time inside Bullet's own internal steps
//   bare_bullet_share  share of the limit that is bare Bullet (the rest is navigation)
// What bare Bullet does not redo: items flying to a collector, containers breaking and arms
// switching under physics keep their state from the copy, and bodies made during the round (drops)
// are not in it; Bullet is left to push the items the characters run into, as in the round.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <vector>

#include "BareLevel.h"
#include "BulletClock.h"
#include "app/HeadlessRunner.h"
#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavSurface.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace {

using namespace heist;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kSeeds = 4;
constexpr int kLevel = 8;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// One round's running part: its copy, the characters' velocities step by step, and its times.
struct Recording {
  std::unique_ptr<bench::BareLevel> bare;
  std::vector<std::vector<Vec3>> velocities;  // per running step, per character
  std::vector<BodyRec*> characters;
  Ref<GameManager> gm;
  bool running = false, over = false;
  Clock::time_point started;
  double roundWall = 0, navWall = 0;
  double bulletAtStart = 0, bulletAtEnd = 0;  // the Bullet clock's reading as the round ran
  Clock::time_point navMark;
  bench::BulletClock bullet;
};

// Called before the physics world in each step (services run in creation order): reads the
// velocities the game has just set for this step.
struct Recorder final : EngineService {
  Engine* engine = nullptr;
  Recording* r = nullptr;
  void PhysicsStep(float, std::vector<ContactEvent>&) override {
    if (r->over) return;
    if (!r->gm) r->gm = engine->CurrentScene().FindObjectOfType<GameManager>();
    GameManager* gm = r->gm.Get();
    const bool running = gm && gm->roundStarted;
    // The level's bodies join Bullet's world in the physics world's first step, which may be the
    // round's first: the copy is taken, and the timing starts, once they are in.
    if (running && !r->bare) {
      if (engine->Service<PhysicsWorld>().Internals().world->getNumCollisionObjects() == 0) return;
      Begin();
    }
    if (!running && r->running) {
      r->roundWall += Since(r->started);
      r->bulletAtEnd = r->bullet.seconds;
      r->over = true;
    }
    r->running = running;
    if (!running) return;
    std::vector<Vec3>& now = r->velocities.emplace_back();
    for (BodyRec* c : r->characters) now.push_back(c->component->Velocity());
  }
  void Begin() {
    PhysicsWorldImpl& impl = engine->Service<PhysicsWorld>().Internals();
    for (auto& b : impl.bodies)
      if (b->inWorld && b->object->Layer() == Layers::Man) r->characters.push_back(b.get());
    r->bare = std::make_unique<bench::BareLevel>(impl, r->characters);
    r->bulletAtStart = r->bullet.seconds;
    r->started = Clock::now();
  }
};
// Around the navigation service, while the round runs.
struct NavBefore final : EngineService {
  Recording* r = nullptr;
  void MoveAgents(float) override { r->navMark = Clock::now(); }
};
struct NavAfter final : EngineService {
  Recording* r = nullptr;
  void MoveAgents(float) override {
    if (r->running && !r->over) r->navWall += Since(r->navMark);
  }
};

void RoundAgainstItsLimit(benchmark::State& state) {
  double simulated = 0, round = 0, bare = 0, nav = 0, bulletInRound = 0;
  for (auto _ : state) {
    simulated = round = bare = nav = bulletInRound = 0;
    for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
      Recording rec;
      Options o;
      o.headless = true;
      o.seed = seed;
      o.level = kLevel;
      HeadlessHooks hooks;
      hooks.setUp = [&](Engine& e) {
        auto& recorder = e.Service<Recorder>();
        recorder.engine = &e;
        recorder.r = &rec;
        PhysicsWorld& physics = e.Service<PhysicsWorld>();
        rec.bullet.Attach(*physics.Internals().world);
        e.Service<NavBefore>().r = &rec;
        e.Service<NavWorld>();
        e.Service<NavAfter>().r = &rec;
      };
      std::ostringstream out;
      if (RunHeadless(o, out, hooks) != 0 || !rec.over || !rec.bare) {
        state.SkipWithError("the round did not finish");
        return;
      }
      bulletInRound += rec.bulletAtEnd - rec.bulletAtStart;
      // The same steps again, in bare Bullet alone.
      const auto replay = Clock::now();
      for (const std::vector<Vec3>& v : rec.velocities) rec.bare->Step(v, TicksToSeconds(kFixedStepTicks));
      bare += Since(replay);
      simulated += static_cast<double>(rec.velocities.size()) * TicksToSeconds(kFixedStepTicks);
      round += rec.roundWall;
      nav += rec.navWall;
    }
  }
  const double limit = bare + nav;
  state.counters["sim_seconds"] = simulated;
  state.counters["round_speed"] = simulated / round;
  state.counters["limit_speed"] = simulated / limit;
  state.counters["share_of_limit"] = limit / round;
  state.counters["bare_bullet_share"] = bare / limit;
  state.counters["bullet_in_round"] = bulletInRound / round;
}
BENCHMARK(RoundAgainstItsLimit)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
