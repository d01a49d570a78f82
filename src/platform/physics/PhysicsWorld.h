#pragma once
// PhysicsWorld: the rigid-body world of an engine (Engine::Service<PhysicsWorld>()). Bodies,
// colliders and joints (PhysicsBody.h, Collider.h, Joint.h) register with it themselves.
//
// One PhysicsStep(dt):
//   1. bodies and colliders that joined since the last step are built; layer changes applied
//   2. moved transforms are pushed in: kinematic bodies follow their objects, dynamic bodies
//      whose object was written by game code are teleported, triggers and static geometry follow
//   3. the world advances exactly one step of dt
//   4. dynamic bodies write their poses back to their objects (parents before children)
//   5. the step's contacts are appended: the touching pairs (a point at distance <= 0) compared
//      with the previous step's; new = begin / enter, kept = stay, gone = end / exit. A pair at
//      rest, asleep included, keeps reporting stay. Pairs come sorted by the creation order of
//      their objects, with `a` the object created first.
//   6. dynamic bodies below FloorY are deactivated (SetActive(false) on their objects)
//
// What makes a pair: collision contacts need a dynamic body on at least one side; trigger
// contacts need a body (kinematic or dynamic) on at least one side; both need the two layers to
// touch (LayersCollide). A body's own colliders and triggers never meet each other. The objects of
// a pair: the body's object for a solid collider of a body, the collider's own object for a
// trigger or static geometry.
//
// Determinism: a fresh world fed the same bodies in the same order steps to bit-identical poses.
#include <memory>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"

namespace heist {

struct PhysicsWorldImpl;

// The layer matrix: whether objects on layers a and b touch (collide or trigger). Symmetric.
// Layers outside 0..31 touch nothing. The table, with the reasons, is in PhysicsWorld.cpp.
bool LayersCollide(int a, int b);

class PhysicsWorld : public EngineService {
 public:
  static constexpr float FloorY = -100.0f;  // dynamic bodies below this are deactivated

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void PhysicsStep(float dt, std::vector<ContactEvent>& contacts) override;
  void SceneUnloading(Scene& scene) override;

  Vec3 Gravity() const;
  void Gravity(Vec3 g);  // default (0, -9.81, 0)

  // How many rigid bodies are in the Bullet world now.
  int BodyCount() const;

  // Engine side: the world's internals, for the components that register with it.
  PhysicsWorldImpl& Internals() { return *impl_; }

 private:
  std::shared_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace heist
