#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/EngineInternal.h"
#include "platform/core/Failure.h"
#include "platform/physics/LevelDynamicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/core/Scene.h"

namespace heist {

// ---- the layer matrix ------------------------------------------------------------------------
//
// Which layers touch (collide, or trigger). Symmetric. Layers the table does not name behave as
// Default; UI touches nothing.
//
//                      Def Man Col MPa Ctr Kpr Gnd Wal Pkt Gls Sns
//   Default             x   x   x   x   .   x   x   x   x   x   .
//   Man                 x   x   x   .   .   x   x   x   x   x   .
//   Collectable         x   x   x   .   x   .   x   x   x   x   x
//   ManParts            x   .   .   .   .   x   .   x   .   x   .
//   Collector           .   .   x   .   .   .   .   .   x   .   .
//   CollectablesKeeper  x   x   .   x   .   x   x   x   .   x   .
//   Ground              x   x   x   .   .   x   .   .   x   .   .
//   Wall                x   x   x   x   .   x   .   .   x   .   .
//   CollectablePocket   x   x   x   .   x   .   x   x   x   x   .
//   Glass               x   x   x   x   .   x   .   .   x   .   .
//   Sensor              .   .   x   .   .   .   .   .   .   .   .
//
// Why: items rest on floors, walls and each other, reach character roots (arrival) and meet
// pickup volumes and bot sensors; pickup volumes see items only. Arms (ManParts) break containers
// and are stopped by walls and glass, but pass through characters (their own torso included) and
// items, so swinging arms neither push their character apart nor bat items away. Containers meet
// characters, arms, each other (a tumbling one breaks the next), floors, walls and glass, but not
// items: released items start inside the container and would be blasted out. Floors, walls and
// glass are static and never need to meet each other.

namespace {

using Row = std::uint32_t;

constexpr Row Bit(int layer) { return Row{1} << layer; }

struct Matrix {
  std::array<Row, Layers::Count> rows{};
  constexpr void Set(int a, int b) {
    rows[static_cast<std::size_t>(a)] |= Bit(b);
    rows[static_cast<std::size_t>(b)] |= Bit(a);
  }
};

constexpr bool Named(int layer) {
  using namespace Layers;
  return layer == Default || layer == UI || layer == Man || layer == Collectable ||
         layer == ManParts || layer == Collector || layer == CollectablesKeeper ||
         layer == Ground || layer == Wall || layer == CollectablePocket || layer == Glass ||
         layer == Sensor;
}

constexpr Matrix BuildMatrix() {
  using namespace Layers;
  Matrix m;
  // Default, and every layer the table does not name, touches the solid world.
  for (int l = 0; l < Count; ++l) {
    if (Named(l) && l != Default) continue;
    for (int o : {Man, Collectable, ManParts, CollectablesKeeper, Ground, Wall, CollectablePocket,
                  Glass})
      m.Set(l, o);
    for (int o = 0; o < Count; ++o)
      if (!Named(o) || o == Default) m.Set(l, o);
  }
  for (int o : {Man, Collectable, CollectablesKeeper, Ground, Wall, CollectablePocket, Glass})
    m.Set(Man, o);
  for (int o : {Collectable, Collector, Ground, Wall, CollectablePocket, Glass, Sensor})
    m.Set(Collectable, o);
  for (int o : {CollectablesKeeper, Wall, Glass}) m.Set(ManParts, o);
  m.Set(Collector, CollectablePocket);
  for (int o : {CollectablesKeeper, Ground, Wall, Glass}) m.Set(CollectablesKeeper, o);
  for (int o : {Ground, Wall, CollectablePocket, Glass}) m.Set(CollectablePocket, o);
  return m;
}

constexpr Matrix kMatrix = BuildMatrix();

constexpr int kSolverIterations = 5;
constexpr int kJointIterations = 2;

// The bounding-volume tree's margin round a moving body: with Bullet's 0.05 m a running character
// or a swinging arm left its box nearly every step, and each exit is a tree query.
constexpr float kBroadphaseMargin = 0.2f;

int GroupOf(int layer) { return static_cast<int>(Bit(layer)); }
int MaskOf(int layer) { return static_cast<int>(kMatrix.rows[static_cast<std::size_t>(layer)]); }

bool ValidLayer(int layer) { return layer >= 0 && layer < Layers::Count; }

// ---- transforms ------------------------------------------------------------------------------

// The object's world rotation composed as its world cache composes it (parent's, then its own),
// without composing the object's own world matrix: neither needs it, and the objects pushed every
// step (volumes and posed arms following their character) are leaves nothing else asks.
btTransform WorldRT(const SceneObject& o) {
  const SceneObject* parent = o.Parent();
  const Quat rotation = parent ? parent->Rotation() * o.LocalRotation() : o.LocalRotation();
  return btTransform(ToBt(rotation), ToBt(o.Position()));
}

Vec3 WorldScale(const SceneObject& o) {
  const Mat4 m = o.WorldMatrix();
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

bool NearIdentity(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-7f;
}

// The shape of a collider at its object's world scale, centred on its own origin.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, Vec3 scale) {
  const float maxXZ = std::max(scale.x, scale.z);
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    const Vec3 half = glm::abs(box->size * scale) * 0.5f;
    return std::make_unique<btBoxShape>(ToBt(glm::max(half, Vec3(1e-4f))));
  }
  if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    const float r = std::fabs(sphere->radius) * std::max(maxXZ, scale.y);
    return std::make_unique<btSphereShape>(std::max(r, 1e-4f));
  }
  if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    const float r = std::max(std::fabs(capsule->radius) * maxXZ, 1e-4f);
    const float cylinder = std::max(std::fabs(capsule->height) * scale.y - 2.0f * r, 0.0f);
    return std::make_unique<btCapsuleShape>(r, cylinder);
  }
  return nullptr;  // an unknown kind of collider: nothing to collide with
}

struct Owner {
  BodyRec* body = nullptr;  // the body it belongs to (a trigger's attached body), if any
  bool isBody = false;      // the collision object is the body itself
  bool trigger = false;
  SceneObject* object = nullptr;
};

Owner OwnerOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyTag) {
    auto* b = static_cast<BodyRec*>(o->getUserPointer());
    return {b, true, false, b->object};
  }
  auto* c = static_cast<ColliderRec*>(o->getUserPointer());
  return {c->body, false, c->Trigger(), c->object};
}

// The velocity of the body a collision object moves with (zero for static geometry).
Vec3 VelocityOf(const btCollisionObject* o) {
  if (const btRigidBody* rb = btRigidBody::upcast(o)) return ToVec(rb->getLinearVelocity());
  const BodyRec* b = static_cast<const ColliderRec*>(o->getUserPointer())->body;
  return b && b->rb ? ToVec(b->rb->getLinearVelocity()) : Vec3(0.0f);
}

// Broadphase filter: layers first (group / mask), then what kinds of bodies can meet at all.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const Owner a = OwnerOf(o0), b = OwnerOf(o1);
    if (a.body && a.body == b.body) return false;  // one body's own parts
    if (a.trigger || b.trigger) return a.body || b.body;
    const bool dynA = a.isBody && !o0->isStaticOrKinematicObject();
    const bool dynB = b.isBody && !o1->isStaticOrKinematicObject();
    return dynA || dynB;
  }
};

// A ball joint for the sequential-impulse solver only: Bullet's buildJacobian fills Jacobian
// entries that only its old solvers read, and it ran for every joint every step.
struct PointConstraint final : btPoint2PointConstraint {
  using btPoint2PointConstraint::btPoint2PointConstraint;
  void buildJacobian() override { m_appliedImpulse = 0.0f; }
};

}  // namespace

bool LayersCollide(int a, int b) {
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  return (kMatrix.rows[static_cast<std::size_t>(a)] & Bit(b)) != 0;
}

// ---- the world -------------------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl() {
  world = std::make_unique<LevelDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
  world->setGravity(ToBt(gravity));
  world->setForceUpdateAllAabbs(false);
  filter = std::make_unique<PairFilter>();
  world->getPairCache()->setOverlapFilterCallback(filter.get());
  // Half of Bullet's default of 10: the solver was half the step, and nothing here stacks high
  // or hangs long chains (an arm is two links); rests and arms look the same at 5.
  world->getSolverInfo().m_numIterations = kSolverIterations;
  // Bullet keeps these two as globals: every world of the process sets the same values.
  gDeactivationTime = kSleepSeconds;
  gDbvtMargin = kBroadphaseMargin;
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
  // Components outlive no world: tell the survivors they are out.
  for (auto& j : joints) {
    if (j->constraint) world->removeConstraint(j->constraint.get());
    j->joint->slot_ = nullptr;
  }
  joints.clear();
  for (auto& b : bodies) {
    if (b->inWorld) world->removeRigidBody(b->rb.get());
    b->component->slot_ = nullptr;
  }
  for (auto& c : colliders) {
    if (c->inWorld) world->removeCollisionObject(c->standalone.get());
    c->collider->slot_ = nullptr;
  }
  bodies.clear();
  colliders.clear();
  world.reset();
}

void PhysicsWorldImpl::AddBody(PhysicsBody& body) {
  if (body.slot_) return;
  auto rec = std::make_unique<BodyRec>();
  rec->world = this;
  rec->component = &body;
  rec->object = &body.Object();
  for (const SceneObject* o = rec->object->Parent(); o; o = o->Parent()) ++rec->depth;
  body.slot_ = rec.get();
  // Colliders below it that are registered may now belong to it.
  for (Collider* c : rec->object->GetComponentsInChildren<Collider>(true))
    if (c->slot_) static_cast<ColliderRec*>(c->slot_)->resolved = false;
  bodies.push_back(std::move(rec));
  topologyDirty = true;
  joined = true;
  writeOrderDirty = true;
  jointsDirty = true;
}

void PhysicsWorldImpl::RemoveBody(PhysicsBody& body) {
  auto* rec = static_cast<BodyRec*>(body.slot_);
  if (!rec) return;
  DetachJointsOf(*rec);
  if (rec->inWorld) RemoveBodyFromWorld(*rec);
  for (auto& c : colliders) {
    if (c->body != rec) continue;
    if (c->inWorld) RemoveStandalone(*c);
    c->body = nullptr;
    c->resolved = false;
  }
  // Returns at rest: what it carried is forgotten.
  body.velocity_ = Vec3(0.0f);
  body.angularVelocity_ = Vec3(0.0f);
  body.slot_ = nullptr;
  std::erase_if(bodies, [rec](const auto& b) { return b.get() == rec; });
  std::erase(writeOrder, rec);
  topologyDirty = true;
  jointsDirty = true;
}

void PhysicsWorldImpl::AddCollider(Collider& collider) {
  if (collider.slot_) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->world = this;
  rec->collider = &collider;
  rec->object = &collider.Object();
  rec->serial = nextSerial++;
  collider.slot_ = rec.get();
  colliders.push_back(std::move(rec));
  topologyDirty = true;
  joined = true;
}

void PhysicsWorldImpl::RemoveCollider(Collider& collider) {
  auto* rec = static_cast<ColliderRec*>(collider.slot_);
  if (!rec) return;
  Detach(*rec);
  collider.slot_ = nullptr;
  std::erase_if(colliders, [rec](const auto& c) { return c.get() == rec; });
}

void PhysicsWorldImpl::ColliderChanged(Collider& collider) {
  auto* rec = static_cast<ColliderRec*>(collider.slot_);
  if (!rec) return;
  Detach(*rec);
  rec->shape.reset();
  rec->body = nullptr;
  rec->resolved = false;
  topologyDirty = true;
}

// Out of Bullet and out of its body's shape; by what the records hold, not by isTrigger, which
// may have changed since the collider joined.
void PhysicsWorldImpl::Detach(ColliderRec& rec) {
  if (rec.inWorld) RemoveStandalone(rec);
  if (BodyRec* b = rec.body; b && std::erase(b->solids, &rec)) DropShape(*b);
}

void PhysicsWorldImpl::AddJoint(Joint& joint) {
  if (joint.slot_) return;
  auto rec = std::make_unique<JointRec>();
  rec->world = this;
  rec->joint = &joint;
  joint.slot_ = rec.get();
  joints.push_back(std::move(rec));
  jointsDirty = true;
}

void PhysicsWorldImpl::RemoveJoint(Joint& joint) {
  auto* rec = static_cast<JointRec*>(joint.slot_);
  if (!rec) return;
  if (rec->constraint) world->removeConstraint(rec->constraint.get());
  joint.slot_ = nullptr;
  std::erase_if(joints, [rec](const auto& j) { return j.get() == rec; });
}

void PhysicsWorldImpl::JointChanged(Joint& joint) {
  auto* rec = static_cast<JointRec*>(joint.slot_);
  if (!rec) return;
  ResetJoint(*rec);
  jointsDirty = true;
}

void PhysicsWorldImpl::ResetJoint(JointRec& rec) {
  if (rec.constraint) world->removeConstraint(rec.constraint.get());
  rec.constraint.reset();
  rec.own = rec.connected = nullptr;
}

void PhysicsWorldImpl::DropShape(BodyRec& rec) {
  // The body must not keep a shape that is about to be freed, and this may run while objects are
  // being freed: no transform is read here. The body is rebuilt and returns before the next step.
  if (rec.rb) {
    DetachJointsOf(rec);
    if (rec.inWorld) RemoveBodyFromWorld(rec);
    rec.rb->setCollisionShape(&rec.empty);
    rec.compound.reset();
  }
  rec.shapeDirty = true;
  topologyDirty = true;
}

void PhysicsWorldImpl::DetachJointsOf(BodyRec& rec) {
  for (auto& j : joints)
    if (j->own == &rec || j->connected == &rec) ResetJoint(*j);
  jointsDirty = true;
}

// ---- building --------------------------------------------------------------------------------

namespace {

void ConfigureMotion(BodyRec& rec) {
  btRigidBody& rb = *rec.rb;
  const PhysicsBody& c = *rec.component;
  if (c.IsKinematic()) {
    rb.setMassProps(0.0f, btVector3(0, 0, 0));
    rb.setCollisionFlags((rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                         ~btCollisionObject::CF_STATIC_OBJECT);
    // Held items never move until released: once still they may sleep, so Bullet stops refreshing
    // their bounds and motion every step. PushTransforms wakes one that its object moved. Volumes
    // never sleep, so they still see a sleeper every step.
    rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0.0f);
  } else {
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = rb.getCollisionShape();
    if (shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE)
      shape->calculateLocalInertia(c.Mass(), inertia);
    else
      inertia.setValue(c.Mass(), c.Mass(), c.Mass());  // a point mass with no shape
    rb.setCollisionFlags(rb.getCollisionFlags() &
                         ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
    rb.setMassProps(c.Mass(), inertia);
    rb.updateInertiaTensor();
    rb.forceActivationState(c.NeverSleep() ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    rb.setDeactivationTime(0.0f);
    rb.setSleepingThresholds(kSleepLinear, kSleepAngular);
  }
}

}  // namespace

void PhysicsWorldImpl::ApplySettings(BodyRec& rec) {
  if (!rec.rb) return;
  btRigidBody& rb = *rec.rb;
  const PhysicsBody& c = *rec.component;
  rb.setFriction(c.Friction());
  rb.setRestitution(c.Restitution());
  rb.setDamping(c.LinearDamping(), c.AngularDamping());
  rb.setAngularFactor(ToBt(c.AngularFactor()));
  // A body that cannot turn (an upright character) has no gyroscopic torque worth integrating.
  if (c.AngularFactor() == Vec3(0.0f))
    rb.setFlags(rb.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  else
    rb.setFlags(rb.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  if (c.UseGravity()) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(ToBt(gravity));
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  if (!c.IsKinematic()) {
    if (c.NeverSleep())
      rb.forceActivationState(DISABLE_DEACTIVATION);
    else if (rb.getActivationState() == DISABLE_DEACTIVATION)
      rb.forceActivationState(ACTIVE_TAG);
  }
}

void PhysicsWorldImpl::ApplyMass(BodyRec& rec) {
  if (!rec.rb || rec.component->IsKinematic()) return;
  ConfigureMotion(rec);
  ApplySettings(rec);
}

void PhysicsWorldImpl::AddBodyToWorld(BodyRec& rec) {
  const int layer = rec.object->Layer();
  rec.layer = layer;
  world->addRigidBody(rec.rb.get(), GroupOf(layer), MaskOf(layer));
  ApplySettings(rec);  // addRigidBody resets gravity
  rec.inWorld = true;
}

namespace {
// Wakes the dynamic bodies whose bounds meet the given ones, but `self`.
struct WakeCallback final : btBroadphaseAabbCallback {
  const btCollisionObject* self = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o != self && btRigidBody::upcast(o) && !o->isStaticOrKinematicObject() && !o->isActive()) o->activate(true);
    return true;
  }
};
}  // namespace

// What sleeps against an object that leaves must not hang in the air: a sleeping body is not
// tested against sleeping or static neighbours, so it would never notice the floor or the box
// under it gone (or changed).
void PhysicsWorldImpl::WakeAround(const btCollisionObject& o) {
  const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  if (!proxy) return;
  WakeCallback wake;
  wake.self = &o;
  const btVector3 reach(0.05f, 0.05f, 0.05f);  // resting contacts may sit just apart
  broadphase.aabbTest(proxy->m_aabbMin - reach, proxy->m_aabbMax + reach, wake);
}

void PhysicsWorldImpl::RemoveBodyFromWorld(BodyRec& rec) {
  WakeAround(*rec.rb);
  world->removeRigidBody(rec.rb.get());
  rec.inWorld = false;
}

void PhysicsWorldImpl::BuildBody(BodyRec& rec) {
  const bool fresh = !rec.rb;
  if (rec.inWorld) RemoveBodyFromWorld(rec);

  // The shape: one plain shape when it sits on the body's origin, else a compound.
  const btTransform bodyRT = WorldRT(*rec.object);
  const btTransform inv = bodyRT.inverse();
  btCollisionShape* shape = &rec.empty;
  std::unique_ptr<btCompoundShape> compound;
  if (!rec.solids.empty()) {
    std::vector<std::pair<btTransform, btCollisionShape*>> parts;
    for (ColliderRec* s : rec.solids) {
      if (!s->shape) continue;
      parts.emplace_back(inv * WorldRT(*s->object) * s->offset, s->shape.get());
    }
    if (parts.size() == 1 && NearIdentity(parts[0].first)) {
      shape = parts[0].second;
    } else if (!parts.empty()) {
      compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
      for (auto& [t, s] : parts) compound->addChildShape(t, s);
      shape = compound.get();
    }
  }

  if (fresh) {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
    rec.rb = std::make_unique<btRigidBody>(info);
    rec.rb->setUserPointer(&rec);
    rec.rb->setUserIndex(kBodyTag);
    SetOrderOf(*rec.rb, rec.object->CreationOrder());
    rec.rb->setWorldTransform(bodyRT);
    rec.rb->setInterpolationWorldTransform(bodyRT);
    rec.version = rec.object->TransformVersion();
  } else {
    rec.rb->setCollisionShape(shape);
  }
  rec.compound = std::move(compound);  // the old compound (if any) is no longer referenced
  ConfigureMotion(rec);
  if (fresh && !rec.component->IsKinematic()) {
    rec.rb->setLinearVelocity(ToBt(rec.component->velocity_));
    rec.rb->setAngularVelocity(ToBt(rec.component->angularVelocity_));
  }
  AddBodyToWorld(rec);
  rec.shapeDirty = false;
  writeOrderDirty = true;
  jointsDirty = true;
}

void PhysicsWorldImpl::AddStandalone(ColliderRec& rec) {
  if (!rec.shape) return;
  if (!rec.standalone) {
    rec.standalone = std::make_unique<btCollisionObject>();
    rec.standalone->setUserPointer(&rec);
    rec.standalone->setUserIndex(kColliderTag);
    SetOrderOf(*rec.standalone, rec.object->CreationOrder());
  }
  btCollisionObject& o = *rec.standalone;
  o.setCollisionShape(rec.shape.get());
  if (rec.Trigger()) {
    // A trigger is tested even against sleeping bodies: it never sleeps itself.
    o.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                        btCollisionObject::CF_KINEMATIC_OBJECT);
    o.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    o.setFriction(0.5f);
    // Asleep, static geometry is not tested against sleeping bodies again and again: their
    // manifolds are kept as they were, so those pairs still report stay.
    o.forceActivationState(ISLAND_SLEEPING);
  }
  const btTransform t = WorldRT(*rec.object) * rec.offset;
  o.setWorldTransform(t);
  o.setInterpolationWorldTransform(t);
  rec.layer = rec.object->Layer();
  rec.version = rec.object->TransformVersion();
  world->addCollisionObject(&o, GroupOf(rec.layer), MaskOf(rec.layer));
  rec.inWorld = true;
}

void PhysicsWorldImpl::RemoveStandalone(ColliderRec& rec) {
  if (rec.standalone->hasContactResponse()) WakeAround(*rec.standalone);  // static geometry
  world->removeCollisionObject(rec.standalone.get());
  rec.inWorld = false;
}

void PhysicsWorldImpl::Resolve() {
  if (!topologyDirty) return;
  topologyDirty = false;
  // Every collider whose attachment may have changed has resolved == false.
  for (auto& cp : colliders) {
    ColliderRec& rec = *cp;
    if (rec.resolved) continue;
    rec.resolved = true;
    PhysicsBody* attached = rec.collider->AttachedBody();
    BodyRec* nb = attached ? static_cast<BodyRec*>(attached->slot_) : nullptr;
    if (!rec.shape) {
      const Vec3 scale = WorldScale(*rec.object);
      rec.shape = MakeShape(*rec.collider, scale);
      rec.offset = btTransform(btQuaternion::getIdentity(), ToBt(rec.collider->center * scale));
    }
    const bool solid = !rec.Trigger();
    if (nb == rec.body && (solid && nb ? true : rec.inWorld)) continue;
    if (rec.inWorld) RemoveStandalone(rec);
    if (rec.body && solid) {
      std::erase(rec.body->solids, &rec);
      rec.body->shapeDirty = true;
    }
    rec.body = nb;
    if (solid && nb) {
      auto at = std::lower_bound(nb->solids.begin(), nb->solids.end(), &rec,
                                 [](const ColliderRec* x, const ColliderRec* y) { return x->serial < y->serial; });
      nb->solids.insert(at, &rec);
      nb->shapeDirty = true;
    } else {
      AddStandalone(rec);
    }
  }
  for (auto& b : bodies)
    if (b->shapeDirty) BuildBody(*b);
}

void PhysicsWorldImpl::ApplyKinematic(BodyRec& rec) {
  if (!rec.rb) return;  // not built yet: the build reads the flag
  const bool wasIn = rec.inWorld;
  if (wasIn) RemoveBodyFromWorld(rec);
  ConfigureMotion(rec);
  const btTransform t = WorldRT(*rec.object);
  rec.rb->setWorldTransform(t);
  rec.rb->setInterpolationWorldTransform(t);
  rec.rb->setLinearVelocity(btVector3(0, 0, 0));
  rec.rb->setAngularVelocity(btVector3(0, 0, 0));
  rec.rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  rec.rb->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  rec.rb->clearForces();
  rec.version = rec.object->TransformVersion();
  if (wasIn) AddBodyToWorld(rec);
  writeOrderDirty = true;
  jointsDirty = true;
}

void PhysicsWorldImpl::UpdateJoints() {
  if (!jointsDirty) return;
  jointsDirty = false;
  for (auto& jp : joints) {
    JointRec& j = *jp;
    Joint& joint = *j.joint;
    auto* ownBody = joint.Object().GetComponent<PhysicsBody>();
    BodyRec* own = ownBody ? static_cast<BodyRec*>(ownBody->slot_) : nullptr;
    PhysicsBody* otherBody = joint.connectedBody.Get();
    BodyRec* other = otherBody ? static_cast<BodyRec*>(otherBody->slot_) : nullptr;
    const bool ready = own && own->rb && own->inWorld &&
                       (!otherBody || (other && other->rb && other->inWorld)) && own != other;
    if (j.constraint && (!ready || j.own != own || j.connected != other)) {
      world->removeConstraint(j.constraint.get());
      j.constraint.reset();
    }
    j.own = ready ? own : nullptr;
    j.connected = ready ? other : nullptr;
    if (!ready) continue;
    if (!j.constraint) {
      const SceneObject& obj = joint.Object();
      const Vec3 pivotWorld = Vec3(obj.WorldMatrix() * Vec4(joint.anchor, 1.0f));
      const btTransform ta = own->rb->getWorldTransform();
      const btVector3 pivotA = ta.inverse() * ToBt(pivotWorld);
      btTransform tb = other ? other->rb->getWorldTransform() : btTransform::getIdentity();
      const btVector3 pivotB = tb.inverse() * ToBt(pivotWorld);
      if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
        const btVector3 axisWorld = ToBt(obj.Rotation() * NormalizedOrZero(hinge->axis));
        const btVector3 axisA = ta.getBasis().transpose() * axisWorld;
        const btVector3 axisB = tb.getBasis().transpose() * axisWorld;
        std::unique_ptr<btHingeConstraint> c =
            other ? std::make_unique<btHingeConstraint>(*own->rb, *other->rb, pivotA, pivotB, axisA, axisB)
                  : std::make_unique<btHingeConstraint>(*own->rb, pivotA, axisA);
        if (hinge->useLimits)
          c->setLimit(glm::radians(hinge->lowerDegrees), glm::radians(hinge->upperDegrees));
        j.constraint = std::move(c);
      } else {
        j.constraint = other ? std::make_unique<PointConstraint>(*own->rb, *other->rb, pivotA, pivotB)
                             : std::make_unique<PointConstraint>(*own->rb, pivotA);
      }
      // Joints hold two-link arms that nothing hangs from: two of the solver's passes keep the
      // pivots together, and the contacts get the rest to themselves.
      j.constraint->setOverrideNumSolverIterations(kJointIterations);
      world->addConstraint(j.constraint.get(), true);
    }
    // A kinematic hanging end is posed by its object; the joint must not drag the other body.
    j.constraint->setEnabled(!own->component->IsKinematic());
  }
}

// ---- a step ----------------------------------------------------------------------------------

void PhysicsWorldImpl::PushTransforms() {
  for (auto& bp : bodies) {
    BodyRec& rec = *bp;
    if (!rec.inWorld) continue;
    const std::uint64_t v = rec.object->TransformVersion();
    if (v == rec.version) continue;
    rec.version = v;
    const btTransform t = WorldRT(*rec.object);
    rec.rb->setWorldTransform(t);  // kinematic: Bullet derives the velocity from the move
    rec.rb->activate(true);
    if (!rec.component->IsKinematic()) rec.rb->setInterpolationWorldTransform(t);
  }
  for (auto& cp : colliders) {
    ColliderRec& rec = *cp;
    if (!rec.inWorld) continue;
    const std::uint64_t v = rec.object->TransformVersion();
    if (v == rec.version) continue;
    rec.version = v;
    const btTransform t = WorldRT(*rec.object) * rec.offset;
    rec.standalone->setWorldTransform(t);
    rec.standalone->setInterpolationWorldTransform(t);
    // Bullet refreshes the bounds of awake objects (triggers never sleep) itself in the step.
    if (!rec.standalone->isActive()) world->updateSingleAabb(rec.standalone.get());
  }
}

void PhysicsWorldImpl::WriteBack(std::vector<Ref<SceneObject>>& fallen) {
  if (writeOrderDirty) {
    writeOrderDirty = false;
    writeOrder.clear();
    for (auto& b : bodies)
      if (b->rb && !b->component->IsKinematic()) writeOrder.push_back(b.get());
    std::stable_sort(writeOrder.begin(), writeOrder.end(),
                     [](const BodyRec* x, const BodyRec* y) { return x->depth < y->depth; });
  }
  for (BodyRec* rec : writeOrder) {
    // Sleeping bodies do not move; the step that put one to sleep still moved it.
    const bool awake = rec->rb->isActive();
    const bool write = rec->inWorld && (awake || rec->awake);
    rec->awake = awake;
    if (!write) continue;
    const btTransform& t = rec->rb->getWorldTransform();
    rec->object->SetPosition(ToVec(t.getOrigin()));
    rec->object->SetRotation(ToQuat(t.getRotation()));
    rec->version = rec->object->TransformVersion();
    // Only a body that moved can have crossed the floor: one still asleep was seen as it fell.
    if (t.getOrigin().y() < PhysicsWorld::FloorY) fallen.emplace_back(rec->object);
  }
}

namespace {
std::size_t HashOf(const PairKey& k) {
  std::uint64_t h = k.a * 0x9E3779B97F4A7C15ull ^ (k.b * 0xC2B2AE3D27D4EB4Full + (k.trigger ? 1u : 0u));
  return static_cast<std::size_t>(h ^ (h >> 29));
}

constexpr int kPrefetchAhead = 6;

// Asks the cache for what the gathering reads of a manifold: its points' distances and, past the
// points, its bodies and point count.
void Prefetch(const btPersistentManifold& m) {
  for (int p = 0; p < MANIFOLD_CACHE_SIZE; ++p) __builtin_prefetch(&m.getContactPoint(p).m_distance1);
  __builtin_prefetch(reinterpret_cast<const char*>(&m.getContactPoint(MANIFOLD_CACHE_SIZE - 1)) + sizeof(btManifoldPoint));
}
}  // namespace

void PhysicsWorldImpl::GatherContacts(std::vector<ContactEvent>& out) {
  // The touching manifolds as small records, in the dispatcher's order.
  touches.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    // The manifolds lie apart in memory: ask for the ones a few ahead while this one is read.
    if (i + kPrefetchAhead < n) Prefetch(*dispatcher.getManifoldByIndexInternal(i + kPrefetchAhead));
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    int deepest = -1;
    float depth = 0.0f;
    for (int p = 0; p < points; ++p) {
      const float d = m->getContactPoint(p).getDistance();
      if (d <= 0.0f && (deepest < 0 || d < depth)) {
        deepest = p;
        depth = d;
      }
    }
    if (deepest < 0) continue;
    const btCollisionObject* c0 = m->getBody0();
    const btCollisionObject* c1 = m->getBody1();
    const std::uint64_t o0 = OrderOf(*c0), o1 = OrderOf(*c1);
    if (o0 == o1) continue;  // one object's own parts
    // Triggers are the only objects without contact response.
    const bool trigger = !c0->hasContactResponse() || !c1->hasContactResponse();
    touches.push_back({{std::min(o0, o1), std::max(o0, o1), trigger}, depth, i, deepest, o1 < o0});
  }

  // Most pairs were touching last step too: they find their old state through a hash of the last
  // step's keys, so only the new pairs need sorting. Of several manifolds of one pair the deepest
  // speaks (the first in the dispatcher's order among equals).
  std::size_t size = 16;
  while (size < 2 * previous.size()) size *= 2;
  const std::size_t mask = size - 1;
  pairTable.assign(size, -1);
  for (std::size_t p = 0; p < previous.size(); ++p) {
    std::size_t h = HashOf(previous[p].key) & mask;
    while (pairTable[h] >= 0) h = (h + 1) & mask;
    pairTable[h] = static_cast<std::int32_t>(p);
  }
  keptBy.assign(previous.size(), -1);
  fresh.clear();
  for (std::size_t t = 0; t < touches.size(); ++t) {
    const TouchRec& touch = touches[t];
    std::size_t h = HashOf(touch.key) & mask;
    std::int32_t p = pairTable[h];
    while (p >= 0 && !(previous[static_cast<std::size_t>(p)].key == touch.key)) {
      h = (h + 1) & mask;
      p = pairTable[h];
    }
    if (p < 0) {
      fresh.push_back(touch);
      continue;
    }
    std::int32_t& by = keptBy[static_cast<std::size_t>(p)];
    if (by < 0 || touch.depth < touches[static_cast<std::size_t>(by)].depth) by = static_cast<std::int32_t>(t);
  }
  std::sort(fresh.begin(), fresh.end(), [](const TouchRec& x, const TouchRec& y) {
    if (!(x.key == y.key)) return x.key < y.key;
    if (x.depth != y.depth) return x.depth < y.depth;
    return x.manifold < y.manifold;
  });

  // What a touch says of its pair this step: where, which way, how fast.
  auto measure = [&](PairState& s, const TouchRec& touch) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(touch.manifold);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    if (touch.key.trigger) {
      const btCollisionObject* volume = o0->hasContactResponse() ? o1 : o0;
      s.point = ToVec(volume->getWorldTransform().getOrigin());
    } else {
      const btManifoldPoint& pt = m->getContactPoint(touch.point);
      s.point = ToVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      // Bullet's normal points from body1 towards body0.
      const Vec3 n01 = ToVec(pt.m_normalWorldOnB);
      s.normal = touch.swap ? -n01 : n01;
    }
    const Vec3 v0 = VelocityOf(o0), v1 = VelocityOf(o1);
    s.relativeVelocity = touch.swap ? v1 - v0 : v0 - v1;
  };
  auto report = [&](const PairState& s, bool began) {
    const ContactKind kind = s.key.trigger ? (began ? ContactKind::TriggerEnter : ContactKind::TriggerStay)
                                           : (began ? ContactKind::CollisionBegin : ContactKind::CollisionStay);
    out.push_back(ContactEvent{kind, s.a, s.b, s.point, s.normal, s.relativeVelocity});
  };

  // Most steps no pair begins or ends: the pairs stay where they are and take this step's touch.
  const bool reshaped = !fresh.empty() || std::find(keptBy.begin(), keptBy.end(), -1) != keptBy.end();
  if (!reshaped) {
    for (std::size_t j = 0; j < previous.size(); ++j) {
      PairState& p = previous[j];
      measure(p, touches[static_cast<std::size_t>(keptBy[j])]);
      report(p, false);
    }
    return;
  }

  // Otherwise one walk over the last step's pairs and the new ones, both in key order: new pairs
  // begin, kept ones stay (and keep their handles), missing ones end.
  std::vector<PairState>& now = pairScratch;
  now.clear();
  now.reserve(touches.size());
  std::size_t j = 0, f = 0;
  while (j < previous.size() || f < fresh.size()) {
    if (f < fresh.size() && (j == previous.size() || fresh[f].key < previous[j].key)) {
      const TouchRec& touch = fresh[f];
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(touch.manifold);
      SceneObject* x0 = OwnerOf(m->getBody0()).object;
      SceneObject* x1 = OwnerOf(m->getBody1()).object;
      PairState& s = now.emplace_back();
      s.key = touch.key;
      s.a = touch.swap ? x1 : x0;
      s.b = touch.swap ? x0 : x1;
      measure(s, touch);
      report(s, true);
      while (f < fresh.size() && fresh[f].key == touch.key) ++f;  // shallower manifolds of the same pair
      continue;
    }
    PairState& p = previous[j];
    if (const std::int32_t by = keptBy[j]; by >= 0) {
      PairState& s = now.emplace_back(std::move(p));
      measure(s, touches[static_cast<std::size_t>(by)]);
      report(s, false);
    } else {
      out.push_back(ContactEvent{p.key.trigger ? ContactKind::TriggerExit : ContactKind::CollisionEnd,
                                 std::move(p.a), std::move(p.b), p.point, p.normal, p.relativeVelocity});
    }
    ++j;
  }
  previous.swap(now);
}

void PhysicsWorldImpl::Step(float dt, std::vector<ContactEvent>& out) {
  // Objects destroyed in place get no OnDisabled: take them out here. Only objects that left the
  // scene, and records that joined since the last look, can be out of it.
  const bool sceneMoved = sceneStamp != gSceneStateStamp || joined;
  if (sceneMoved) {
    for (std::size_t i = bodies.size(); i-- > 0;)
      if (!bodies[i]->object->ActiveInScene()) RemoveBody(*bodies[i]->component);
    for (std::size_t i = colliders.size(); i-- > 0;)
      if (!colliders[i]->object->ActiveInScene()) RemoveCollider(*colliders[i]->collider);
  }

  Resolve();

  // Layers changed by game code (items move to their layer after a countdown). Objects joining
  // the world take their layer as they join.
  if (sceneMoved) {
    for (auto& b : bodies) {
      if (b->inWorld && b->object->Layer() != b->layer) {
        RemoveBodyFromWorld(*b);
        AddBodyToWorld(*b);
      }
    }
    for (auto& c : colliders) {
      if (c->inWorld && c->object->Layer() != c->layer) {
        RemoveStandalone(*c);
        AddStandalone(*c);
      }
    }
  }
  sceneStamp = gSceneStateStamp;
  joined = false;
  UpdateJoints();
  PushTransforms();

  world->stepSimulation(dt, 0, dt);  // exactly one step of dt

  std::vector<Ref<SceneObject>> fallen;
  WriteBack(fallen);
  GatherContacts(out);

  // The world's floor.
  for (auto& f : fallen)
    if (SceneObject* o = f.Get()) o->SetActive(false);
}

namespace {
// Objects of the unloading scene that do not move over to the next one.
bool Leaving(const SceneObject& o, const Scene& scene) {
  const SceneObject* root = &o;
  while (root->Parent()) root = root->Parent();
  return &o.GetScene() == &scene && !root->SurvivesLoads();
}
}  // namespace

void PhysicsWorldImpl::RemoveScene(const Scene& scene) {
  for (std::size_t i = joints.size(); i-- > 0;)
    if (Leaving(joints[i]->joint->Object(), scene)) RemoveJoint(*joints[i]->joint);
  for (std::size_t i = bodies.size(); i-- > 0;)
    if (Leaving(*bodies[i]->object, scene)) RemoveBody(*bodies[i]->component);
  for (std::size_t i = colliders.size(); i-- > 0;)
    if (Leaving(*colliders[i]->object, scene)) RemoveCollider(*colliders[i]->collider);
  std::erase_if(previous, [&scene](const PairState& s) {
    const SceneObject* a = s.a.Get();
    const SceneObject* b = s.b.Get();
    return !a || !b || Leaving(*a, scene) || Leaving(*b, scene);
  });
  // Left empty, the world starts the next scene as a fresh one: Bullet's broadphase tree, proxy
  // ids and solver seed would otherwise carry the old scene's history, and the same level loaded
  // again would not step the same.
  if (bodies.empty() && colliders.empty() && joints.empty() && world->getNumCollisionObjects() == 0) {
    broadphase.resetPool(&dispatcher);
    solver.reset();
  }
}

// ---- the service -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_shared<PhysicsWorldImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep(float dt, std::vector<ContactEvent>& contacts) {
  impl_->Step(dt, contacts);
}

void PhysicsWorld::SceneUnloading(Scene& scene) { impl_->RemoveScene(scene); }

Vec3 PhysicsWorld::Gravity() const { return impl_->gravity; }

void PhysicsWorld::Gravity(Vec3 g) {
  impl_->gravity = g;
  impl_->world->setGravity(ToBt(g));
  for (auto& b : impl_->bodies) impl_->ApplySettings(*b);
}

int PhysicsWorld::BodyCount() const {
  int n = 0;
  for (auto& b : impl_->bodies) n += b->inWorld ? 1 : 0;
  return n;
}

}  // namespace heist
