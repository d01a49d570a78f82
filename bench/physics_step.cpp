// One physics step of a busy level, through our layer (sync, step, write-back, contact diff) and
// with the same bodies in bare Bullet, for the layer's overhead. Two scenes:
//   BM_Step*        synthetic: 6 characters running about (each with its pickup volume), 300
//                   items and 20 containers on a walled 40 x 40 floor, no arms
//   BM_LevelStep*   the real level 8 as the game builds it: its rooms, shelves, containers and held
//                   items, six characters with pickup volumes, sensors and jointed arms (half of
//                   them swinging under physics, half posed), running in circles
// Both sides of a pair report bodies, objects (bodies, volumes and static geometry) and joints,
// counted alike, to show they step the same scene. Both also report the time inside Bullet's
// internal steps (`bullet_us`) and the time round them as a share of it (`around_share`): on the
// bare side that is Bullet's own bookkeeping outside its internal step and the driving loop; through
// our layer it adds the sync, write-back and contact diff. Our world skips some of Bullet's work on
// sleeping bodies, so the pair's ratio alone would hide what the layer itself costs.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "BareLevel.h"
#include "BulletClock.h"
#include "content/Level.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/core/Scene.h"
#include "platform/core/SettingsStore.h"

namespace {

using namespace heist;

constexpr int kCharacters = 6, kItems = 300, kContainers = 20, kWarmUp = 100;
constexpr float kDt = 0.02f;

// The level, as plain numbers both worlds are built from.
struct Box {
  Vec3 centre, size;
};
std::vector<Box> Walls() {
  return {{{0, -0.1f, 0}, {40, 0.2f, 40}},  // the floor
          {{0, 1, 20}, {40, 2, 0.4f}},
          {{0, 1, -20}, {40, 2, 0.4f}},
          {{20, 1, 0}, {0.4f, 2, 40}},
          {{-20, 1, 0}, {0.4f, 2, 40}}};
}
Vec3 ItemAt(int i) { return {-15.0f + 1.5f * static_cast<float>(i % 20), 0.25f, -12.0f + 1.6f * static_cast<float>(i / 20)}; }
Vec3 ContainerAt(int i) { return {-16.0f + 8.0f * static_cast<float>(i % 5), 0.5f, 16.0f - 8.0f * static_cast<float>(i / 5)}; }
Vec3 CharacterAt(int i) { return {-10.0f + 4.0f * static_cast<float>(i), 1.0f, 0.0f}; }
// Characters run in circles, so they stay inside and keep waking items up.
Vec3 RunVelocity(int i, long step) {
  const float a = 0.02f * static_cast<float>(step) + static_cast<float>(i);
  return {4.0f * std::cos(a), 0.0f, 4.0f * std::sin(a)};
}

// What a world holds, counted the same way for both sides of a comparison: rigid bodies, all
// collision objects (bodies, trigger volumes and static geometry) and joints.
void CountWorld(benchmark::State& state, btDiscreteDynamicsWorld& world) {
  int bodies = 0;
  const btCollisionObjectArray& all = world.getCollisionObjectArray();
  for (int i = 0; i < all.size(); ++i) bodies += btRigidBody::upcast(all[i]) ? 1 : 0;
  state.counters["bodies"] = bodies;
  state.counters["objects"] = world.getNumCollisionObjects();
  state.counters["joints"] = world.getNumConstraints();
}

// The benchmark's steps, split into Bullet's internal steps and the time round them. `contacts`
// (null on the bare side) is the list our layer fills each step.
template <class StepFn>
void TimeSteps(benchmark::State& state, btDynamicsWorld& world, StepFn&& one,
               const std::vector<ContactEvent>* contacts) {
  bench::BulletClock bullet;
  bullet.Attach(world);
  std::size_t reported = 0;
  const auto start = bench::BulletClock::Clock::now();
  for (auto _ : state) {
    one();
    if (contacts) reported += contacts->size();
  }
  const double wall = std::chrono::duration<double>(bench::BulletClock::Clock::now() - start).count();
  const double steps = static_cast<double>(state.iterations());
  if (contacts) state.counters["contacts/step"] = benchmark::Counter(static_cast<double>(reported) / steps);
  state.counters["bullet_us"] = bullet.seconds / steps * 1e6;
  state.counters["around_share"] = bullet.seconds > 0 ? (wall - bullet.seconds) / bullet.seconds : 0.0;
}

void BM_StepThroughOurLayer(benchmark::State& state) {
  Engine engine(1);
  std::vector<PhysicsBody*> characters;
  engine.RegisterScene(0, [&](Scene& s) {
    for (const Box& w : Walls()) {
      SceneObject& o = s.CreateObject("Wall");
      o.SetPosition(w.centre);
      o.SetLayer(Layers::Wall);
      o.AddComponent<BoxCollider>().size = w.size;
    }
    for (int i = 0; i < kContainers; ++i) {
      SceneObject& o = s.CreateObject("Container");
      o.SetPosition(ContainerAt(i));
      o.SetLayer(Layers::CollectablesKeeper);
      o.AddComponent<PhysicsBody>().IsKinematic(true);
      o.AddComponent<BoxCollider>().size = Vec3(1);
    }
    for (int i = 0; i < kItems; ++i) {
      SceneObject& o = s.CreateObject("Item");
      o.SetPosition(ItemAt(i));
      o.SetLayer(Layers::Collectable);
      o.AddComponent<PhysicsBody>();
      o.AddComponent<BoxCollider>().size = Vec3(0.5f);
    }
    for (int i = 0; i < kCharacters; ++i) {
      SceneObject& o = s.CreateObject("Character");
      o.SetPosition(CharacterAt(i));
      o.SetLayer(Layers::Man);
      auto& body = o.AddComponent<PhysicsBody>();
      body.Mass(60);
      body.AngularFactor(Vec3(0));
      body.NeverSleep(true);
      auto& capsule = o.AddComponent<CapsuleCollider>();
      capsule.radius = 0.4f;
      capsule.height = 2;
      SceneObject& pickup = s.CreateObject("Pickup", &o);
      pickup.SetLayer(Layers::Collector);
      auto& volume = pickup.AddComponent<SphereCollider>();
      volume.radius = 1.2f;
      volume.isTrigger = true;
      characters.push_back(&body);
    }
  });
  engine.BootScene(0);
  PhysicsWorld& world = engine.Service<PhysicsWorld>();
  std::vector<ContactEvent> contacts;
  long step = 0;
  auto one = [&] {
    for (int i = 0; i < kCharacters; ++i) characters[static_cast<std::size_t>(i)]->Velocity(RunVelocity(i, step));
    contacts.clear();
    world.PhysicsStep(kDt, contacts);
    ++step;
  };
  for (int i = 0; i < kWarmUp; ++i) one();
  TimeSteps(state, *world.Internals().world, one, &contacts);
  CountWorld(state, *world.Internals().world);
}
// The same number of steps for both, so both simulate the same stretch of play.
BENCHMARK(BM_StepThroughOurLayer)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// Bare Bullet asked for the same work as our layer asks of it: its solver settings (the sleep
// delay and the broadphase margin are Bullet's globals, set by our layer's world for both).
void SameSolverAsOurLayer(btDiscreteDynamicsWorld& world) {
  Engine engine(1);
  world.getSolverInfo().m_numIterations =
      engine.Service<PhysicsWorld>().Internals().world->getSolverInfo().m_numIterations;
}

void BM_StepBareBullet(benchmark::State& state) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));
  world.setForceUpdateAllAabbs(false);
  SameSolverAsOurLayer(world);
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  auto group = [](int layer) { return static_cast<int>(1u << layer); };
  auto mask = [](int layer) {
    int m = 0;
    for (int l = 0; l < Layers::Count; ++l)
      if (LayersCollide(layer, l)) m |= static_cast<int>(1u << l);
    return m;
  };
  auto add = [&](btCollisionShape* shape, Vec3 at, float mass, int layer, bool kinematic) -> btRigidBody* {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
    if (kinematic) {  // still ones may sleep, as in our layer
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setDeactivationTime(0.0f);
    }
    body->setSleepingThresholds(kSleepLinear, kSleepAngular);  // as our layer's bodies
    btRigidBody* raw = body.get();
    world.addRigidBody(raw, group(layer), mask(layer));
    objects.push_back(std::move(body));
    return raw;
  };
  for (const Box& w : Walls()) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(w.size.x, w.size.y, w.size.z) * 0.5f));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(w.centre.x, w.centre.y, w.centre.z)));
    o->forceActivationState(ISLAND_SLEEPING);  // as our layer does with static geometry
    world.addCollisionObject(o.get(), group(Layers::Wall), mask(Layers::Wall));
    objects.push_back(std::move(o));
  }
  for (int i = 0; i < kContainers; ++i) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
    add(shapes.back().get(), ContainerAt(i), 0, Layers::CollectablesKeeper, true);
  }
  for (int i = 0; i < kItems; ++i) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.25f, 0.25f, 0.25f)));
    add(shapes.back().get(), ItemAt(i), 1, Layers::Collectable, false);
  }
  std::vector<btRigidBody*> characters;
  std::vector<btCollisionObject*> volumes;
  for (int i = 0; i < kCharacters; ++i) {
    shapes.push_back(std::make_unique<btCapsuleShape>(0.4f, 1.2f));
    btRigidBody* c = add(shapes.back().get(), CharacterAt(i), 60, Layers::Man, false);
    c->setAngularFactor(btVector3(0, 0, 0));
    c->setActivationState(DISABLE_DEACTIVATION);
    c->setFriction(0.5f);
    characters.push_back(c);
    shapes.push_back(std::make_unique<btSphereShape>(1.2f));
    auto v = std::make_unique<btCollisionObject>();
    v->setCollisionShape(shapes.back().get());
    v->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
    v->setActivationState(DISABLE_DEACTIVATION);
    v->setWorldTransform(c->getWorldTransform());
    world.addCollisionObject(v.get(), group(Layers::Collector), mask(Layers::Collector));
    volumes.push_back(v.get());
    objects.push_back(std::move(v));
  }
  long step = 0;
  auto one = [&] {
    for (int i = 0; i < kCharacters; ++i) {
      const Vec3 v = RunVelocity(i, step);
      characters[static_cast<std::size_t>(i)]->setLinearVelocity(btVector3(v.x, v.y, v.z));
      volumes[static_cast<std::size_t>(i)]->setWorldTransform(characters[static_cast<std::size_t>(i)]->getWorldTransform());
    }
    world.stepSimulation(kDt, 0, kDt);
    ++step;
  };
  for (int i = 0; i < kWarmUp; ++i) one();
  TimeSteps(state, world, one, nullptr);
  CountWorld(state, world);
  for (auto& o : objects) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_StepBareBullet)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// ---- the real level ---------------------------------------------------------------------------

// Level 8 built and started as a round would be (rooms chosen, items registered), the game's
// components then left out: only the physics world is stepped. Characters 0, 2 and 4 swing their
// arms under physics (as when they carry points), 1, 3 and 5 keep them posed.
struct RealLevel {
  Engine engine{1};
  std::vector<BodyRec*> characters;
  RealLevel() {
    engine.RegisterScene(kLevelScene, [this](Scene& s) {
      engine.SeedRound(1, 1);
      BuildLevel(s);
    });
    engine.Settings().SetInt("LVL", 8);
    engine.BootScene(kLevelScene);
    engine.RunFrames(2);
    PhysicsWorldImpl& impl = engine.Service<PhysicsWorld>().Internals();
    for (auto& b : impl.bodies)
      if (b->inWorld && b->object->Layer() == Layers::Man) characters.push_back(b.get());
    for (std::size_t i = 0; i < characters.size(); i += 2)
      for (PhysicsBody* arm : characters[i]->object->GetComponentsInChildren<PhysicsBody>(true))
        if (arm->Object().Layer() == Layers::ManParts) arm->IsKinematic(false);
    std::vector<ContactEvent> contacts;
    engine.Service<PhysicsWorld>().PhysicsStep(kDt, contacts);  // joints and switches settle in
  }
  Vec3 Run(std::size_t i, long step) const { return RunVelocity(static_cast<int>(i), step) * 0.9f; }
};

void BM_LevelStepThroughOurLayer(benchmark::State& state) {
  RealLevel level;
  PhysicsWorld& world = level.engine.Service<PhysicsWorld>();
  std::vector<ContactEvent> contacts;
  long step = 0;
  auto one = [&] {
    for (std::size_t i = 0; i < level.characters.size(); ++i)
      level.characters[i]->component->Velocity(level.Run(i, step));
    contacts.clear();
    world.PhysicsStep(kDt, contacts);
    ++step;
  };
  for (int i = 0; i < kWarmUp; ++i) one();
  TimeSteps(state, *world.Internals().world, one, &contacts);
  CountWorld(state, *world.Internals().world);
}
BENCHMARK(BM_LevelStepThroughOurLayer)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The same level copied into a bare Bullet world (BareLevel), its characters run alike.
void BM_LevelStepBareBullet(benchmark::State& state) {
  RealLevel level;
  bench::BareLevel bare(level.engine.Service<PhysicsWorld>().Internals(), level.characters);
  long step = 0;
  std::vector<Vec3> velocities(bare.characters.size());
  auto one = [&] {
    for (std::size_t i = 0; i < velocities.size(); ++i) velocities[i] = level.Run(i, step);
    bare.Step(velocities, kDt);
    ++step;
  };
  for (int i = 0; i < kWarmUp; ++i) one();
  TimeSteps(state, bare.world, one, nullptr);
  CountWorld(state, bare.world);
}
BENCHMARK(BM_LevelStepBareBullet)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
