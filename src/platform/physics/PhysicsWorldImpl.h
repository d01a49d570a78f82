#pragma once
// Inside of the physics world: Bullet objects and the records that tie them to components.
// Included by the platform's physics .cpp files only; game code never sees it.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/core/Contact.h"
#include "platform/core/Handle.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/core/SceneObject.h"

namespace heist {

struct BodyRec;
struct PhysicsWorldImpl;

// Sleeping: a dynamic body still (below these speeds) for kSleepSeconds falls asleep. Bullet's
// 2 s kept resting items and broken containers in the solver long after they had stopped; its
// thresholds are lowered with the delay, so an item still sliding slowly is not stopped sooner.
inline constexpr float kSleepSeconds = 0.3f;
inline constexpr float kSleepLinear = 0.3f;   // m/s (Bullet's default 0.8)
inline constexpr float kSleepAngular = 0.5f;  // rad/s (Bullet's default 1.0)

// Tags in btCollisionObject::getUserIndex(), saying what the user pointer is.
inline constexpr int kBodyTag = 1;      // a BodyRec (a rigid body)
inline constexpr int kColliderTag = 2;  // a ColliderRec (a trigger or static geometry)

// The creation order of a collision object's scene object, kept in Bullet's two spare user
// indices: the contact gathering reads it from the object Bullet has just touched instead of
// chasing the records to the scene objects.
inline void SetOrderOf(btCollisionObject& o, std::uint64_t order) {
  o.setUserIndex2(static_cast<int>(static_cast<std::uint32_t>(order)));
  o.setUserIndex3(static_cast<int>(static_cast<std::uint32_t>(order >> 32)));
}
inline std::uint64_t OrderOf(const btCollisionObject& o) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(o.getUserIndex2())) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(o.getUserIndex3())) << 32;
}

struct ColliderRec {
  PhysicsWorldImpl* world = nullptr;
  Collider* collider = nullptr;
  SceneObject* object = nullptr;
  std::uint64_t serial = 0;                   // registration order (deterministic ordering)
  BodyRec* body = nullptr;                    // the body it is attached to, if any
  std::unique_ptr<btCollisionShape> shape;    // in the collider object's frame, centre applied
                                              // by `offset`
  btTransform offset;                         // shape frame relative to the collider object
  std::unique_ptr<btCollisionObject> standalone;  // triggers and static geometry
  bool inWorld = false;
  bool resolved = false;                      // attachment decided since the last change
  std::uint64_t version = ~0ull;              // object TransformVersion last pushed
  int layer = -1;
  bool Trigger() const { return collider->isTrigger; }
};

struct BodyRec {
  PhysicsWorldImpl* world = nullptr;
  PhysicsBody* component = nullptr;
  SceneObject* object = nullptr;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;  // when the body has more than one plain shape
  btEmptyShape empty;                          // a body with no colliders yet
  std::vector<ColliderRec*> solids;            // registration order
  bool inWorld = false;
  bool shapeDirty = true;
  std::uint64_t version = ~0ull;
  int layer = -1;
  int depth = 0;       // hierarchy depth: parents write back before children
  bool awake = true;   // awake after the last step
};

struct JointRec {
  PhysicsWorldImpl* world = nullptr;
  Joint* joint = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyRec* own = nullptr;
  BodyRec* connected = nullptr;
};

// One touching pair of a step: the creation orders a < b, then trigger pairs after collision
// pairs of the same objects. Compared field by field by hand: the defaulted <=> cost a fifth of
// the contact gathering.
struct PairKey {
  std::uint64_t a = 0, b = 0;
  bool trigger = false;
  friend bool operator==(const PairKey& x, const PairKey& y) {
    return x.a == y.a && x.b == y.b && x.trigger == y.trigger;
  }
  friend bool operator<(const PairKey& x, const PairKey& y) {
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    return x.trigger < y.trigger;
  }
};

struct PairState {
  PairKey key;
  Ref<SceneObject> a, b;
  Vec3 point{0.0f}, normal{0.0f}, relativeVelocity{0.0f};
};

// A touching manifold of a step, before pairs are merged.
struct TouchRec {
  PairKey key;
  float depth;
  int manifold, point;
  bool swap;  // the manifold's body1 is the pair's `a`
};

struct PhysicsWorldImpl {
  PhysicsWorldImpl();
  ~PhysicsWorldImpl();

  // Registration, called by the components.
  void AddBody(PhysicsBody& body);
  void RemoveBody(PhysicsBody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void ColliderChanged(Collider& collider);
  void AddJoint(Joint& joint);
  void RemoveJoint(Joint& joint);
  void JointChanged(Joint& joint);

  // Body settings changed at run time.
  void ApplyKinematic(BodyRec& rec);
  void ApplySettings(BodyRec& rec);
  void ApplyMass(BodyRec& rec);

  void Step(float dt, std::vector<ContactEvent>& out);
  void RemoveScene(const Scene& scene);

  // Parts of a step.
  void Resolve();
  void BuildBody(BodyRec& rec);
  void AddBodyToWorld(BodyRec& rec);
  void RemoveBodyFromWorld(BodyRec& rec);
  void WakeAround(const btCollisionObject& o);
  void AddStandalone(ColliderRec& rec);
  void RemoveStandalone(ColliderRec& rec);
  void Detach(ColliderRec& rec);
  void ResetJoint(JointRec& rec);
  void DropShape(BodyRec& rec);
  void DetachJointsOf(BodyRec& rec);
  void UpdateJoints();
  void PushTransforms();
  void WriteBack(std::vector<Ref<SceneObject>>& fallen);  // and the bodies below the floor
  void GatherContacts(std::vector<ContactEvent>& out);

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;  // Bullet's
  std::unique_ptr<btOverlapFilterCallback> filter;
  Vec3 gravity{0.0f, -9.81f, 0.0f};

  std::uint64_t nextSerial = 1;
  std::vector<std::unique_ptr<BodyRec>> bodies;        // registration order
  std::vector<std::unique_ptr<ColliderRec>> colliders; // registration order
  std::vector<std::unique_ptr<JointRec>> joints;
  std::vector<BodyRec*> writeOrder;  // dynamic write-back order: depth, then registration
  bool topologyDirty = false;
  bool writeOrderDirty = true;
  bool jointsDirty = false;
  std::uint64_t sceneStamp = ~0ull;  // gSceneStateStamp when the records were last checked
  bool joined = false;               // records registered since then
  std::vector<PairState> previous;  // last step's touching pairs, sorted by key
  // Scratch of GatherContacts, kept to save allocations.
  std::vector<TouchRec> touches;       // this step's touching manifolds
  std::vector<TouchRec> fresh;         // those of pairs that did not touch last step
  std::vector<std::int32_t> pairTable; // open hash of `previous` by key
  std::vector<std::int32_t> keptBy;    // per previous pair: the touch that keeps it, or -1
  std::vector<PairState> pairScratch;  // this step's pairs while they are gathered
};

// Bullet <-> glm.
inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace heist
