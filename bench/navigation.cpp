// Navigation: a surface rebuild for a hub-sized level (40 x 40 floor, outer walls, a wall across
// the middle, three rooms with doorways and some fixed furniture), and one frame of 6 agents.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavSurface.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/core/Scene.h"

namespace {

using namespace heist;

void Static(Scene& s, Vec3 centre, Vec3 size, int layer) {
  SceneObject& o = s.CreateObject("Static");
  o.SetPosition(centre);
  o.SetLayer(layer);
  auto& box = o.AddComponent<BoxCollider>();
  box.size = size;
  box.navigationSurface = true;
}

void HubLevel(Scene& s) {
  Static(s, {0, -0.1f, 0}, {40, 0.2f, 40}, Layers::Ground);
  for (float side : {-1.0f, 1.0f}) {
    Static(s, {0, 1.5f, 20 * side}, {40, 3, 0.4f}, Layers::Wall);
    Static(s, {20 * side, 1.5f, 0}, {0.4f, 3, 40}, Layers::Wall);
  }
  // A wall across the middle with a passage at each end.
  Static(s, {0, 1.5f, 0}, {30, 3, 0.4f}, Layers::Wall);
  // Three rooms (left, right, up), each walled on three sides with a doorway.
  const Vec3 rooms[] = {{-13, 0, 12}, {13, 0, 12}, {0, 0, -13}};
  for (const Vec3& r : rooms) {
    Static(s, r + Vec3(0, 1.5f, -4), {3, 3, 0.3f}, Layers::Wall);  // either side of the door
    Static(s, r + Vec3(-4.5f, 1.5f, -4), {3, 3, 0.3f}, Layers::Wall);
    Static(s, r + Vec3(4.5f, 1.5f, -4), {3, 3, 0.3f}, Layers::Wall);
    Static(s, r + Vec3(-6, 1.5f, 0), {0.3f, 3, 8}, Layers::Wall);
    Static(s, r + Vec3(6, 1.5f, 0), {0.3f, 3, 8}, Layers::Wall);
    for (int k = 0; k < 4; ++k)  // shelves
      Static(s, r + Vec3(-4.0f + 2.6f * static_cast<float>(k), 0.6f, 2), {1.2f, 1.2f, 0.6f}, Layers::Wall);
  }
}

void BM_NavMeshRebuild(benchmark::State& state) {
  Engine engine(1);
  engine.RegisterScene(0, HubLevel);
  engine.BootScene(0);
  NavWorld& nav = engine.Service<NavWorld>();
  NavBuildSettings settings;
  for (auto _ : state) benchmark::DoNotOptimize(nav.Build(engine.CurrentScene(), settings));
  state.counters["polygons"] = nav.PolygonCount();
}
BENCHMARK(BM_NavMeshRebuild)->Unit(benchmark::kMillisecond);

void BM_SixAgentsOneFrame(benchmark::State& state) {
  Engine engine(1);
  std::vector<NavAgent*> agents;
  engine.RegisterScene(0, [&](Scene& s) {
    HubLevel(s);
    for (int i = 0; i < 6; ++i) {
      SceneObject& o = s.CreateObject("Bot" + std::to_string(i));
      o.SetPosition({-15.0f + 6.0f * static_cast<float>(i), 1, 5});
      o.SetLayer(Layers::Man);
      auto& body = o.AddComponent<PhysicsBody>();
      body.AngularFactor(Vec3(0));
      body.NeverSleep(true);
      o.AddComponent<CapsuleCollider>().radius = 0.4f;
      agents.push_back(&o.AddComponent<NavAgent>());
    }
  });
  engine.BootScene(0);
  NavWorld& nav = engine.Service<NavWorld>();
  nav.Build(engine.CurrentScene(), NavBuildSettings{});
  // Each bot heads for a room on the far side of the middle wall.
  const Vec3 goals[] = {{-13, 0, 14}, {13, 0, 14}, {0, 0, -14}, {13, 0, 10}, {-13, 0, 10}, {2, 0, -12}};
  for (int i = 0; i < 6; ++i) agents[static_cast<std::size_t>(i)]->SetDestination(goals[i]);
  for (auto _ : state) nav.MoveAgents(1.0f / 60.0f);
  int withPath = 0;
  for (NavAgent* a : agents) withPath += a->HasPath() ? 1 : 0;
  state.counters["agents_with_path"] = withPath;
}
BENCHMARK(BM_SixAgentsOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
