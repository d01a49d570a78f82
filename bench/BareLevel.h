#pragma once
// A level's physics copied object by object, in the same insertion order, into a bare Bullet world
// of its own: same shapes (copies it owns, so it outlives the engine it was taken from), masses,
// flags, filters, velocities and joints. What our layer does for the characters' volumes and posed
// arms (they follow their character) is done here by hand. The benchmarks step it beside our layer
// to tell Bullet's cost from ours.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace heist::bench {

// What a careful user of bare Bullet filters too: pairs that could never touch (nothing dynamic
// and no trigger among them) are not made, as our layer's filter does.
struct BareFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!o0->hasContactResponse() || !o1->hasContactResponse()) return true;
    return !o0->isStaticOrKinematicObject() || !o1->isStaticOrKinematicObject();
  }
};

class BareLevel {
 public:
  // A copy of `source` as it stands; `characters` are the bodies Step drives.
  BareLevel(PhysicsWorldImpl& source, const std::vector<BodyRec*>& characterRecs)
      : dispatcher_(&config_), world(&dispatcher_, &broadphase_, &solver_, &config_) {
    world.setGravity(source.world->getGravity());
    world.setForceUpdateAllAabbs(false);
    world.getSolverInfo().m_numIterations = source.world->getSolverInfo().m_numIterations;
    world.getPairCache()->setOverlapFilterCallback(&filter_);
    auto characterOf = [&](const SceneObject* o) -> btRigidBody* {
      for (; o; o = o->Parent())
        for (BodyRec* c : characterRecs)
          if (c->object == o) return static_cast<btRigidBody*>(CopyOf(c->rb.get()));
      return nullptr;
    };
    btCollisionObjectArray& all = source.world->getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
      const btCollisionObject* from = all[i];
      const btBroadphaseProxy* proxy = from->getBroadphaseHandle();
      std::unique_ptr<btCollisionObject> to;
      if (const btRigidBody* rb = btRigidBody::upcast(from)) {
        const float mass = rb->getInvMass() > 0 ? 1.0f / rb->getInvMass() : 0.0f;
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, Clone(rb->getCollisionShape()), rb->getLocalInertia());
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(rb->getCollisionFlags());
        body->setWorldTransform(rb->getWorldTransform());
        body->setInterpolationWorldTransform(rb->getInterpolationWorldTransform());
        world.addRigidBody(body.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
        body->setFriction(rb->getFriction());
        body->setRestitution(rb->getRestitution());
        body->setDamping(rb->getLinearDamping(), rb->getAngularDamping());
        body->setAngularFactor(rb->getAngularFactor());
        body->setFlags(rb->getFlags());
        body->setGravity(rb->getGravity());
        body->setLinearVelocity(rb->getLinearVelocity());
        body->setAngularVelocity(rb->getAngularVelocity());
        body->forceActivationState(rb->getActivationState());
        body->setDeactivationTime(rb->getDeactivationTime());
        body->setSleepingThresholds(rb->getLinearSleepingThreshold(), rb->getAngularSleepingThreshold());
        to = std::move(body);
      } else {
        to = std::make_unique<btCollisionObject>();
        to->setCollisionShape(Clone(from->getCollisionShape()));
        to->setCollisionFlags(from->getCollisionFlags());
        to->setFriction(from->getFriction());
        to->setWorldTransform(from->getWorldTransform());
        to->setInterpolationWorldTransform(from->getInterpolationWorldTransform());
        to->forceActivationState(from->getActivationState());
        world.addCollisionObject(to.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
      }
      copies_.emplace_back(from, to.get());
      objects_.push_back(std::move(to));
    }
    for (BodyRec* c : characterRecs) characters.push_back(static_cast<btRigidBody*>(CopyOf(c->rb.get())));
    // Kinematic parts and trigger volumes of a character ride along with it.
    for (auto& [from, to] : copies_) {
      const SceneObject* object = nullptr;
      if (from->getUserIndex() == kBodyTag) {
        const auto* rec = static_cast<const BodyRec*>(from->getUserPointer());
        if (rec->component->IsKinematic()) object = rec->object;
      } else if (static_cast<const ColliderRec*>(from->getUserPointer())->Trigger()) {
        object = static_cast<const ColliderRec*>(from->getUserPointer())->object;
      }
      btRigidBody* root = object ? characterOf(object) : nullptr;
      if (root && root != to) followers_.push_back({to, root, root->getWorldTransform().inverse() * to->getWorldTransform()});
    }
    for (auto& j : source.joints) {
      auto* p2p = dynamic_cast<btPoint2PointConstraint*>(j->constraint.get());
      if (!p2p) continue;
      auto* a = static_cast<btRigidBody*>(CopyOf(&p2p->getRigidBodyA()));
      auto* b = static_cast<btRigidBody*>(CopyOf(&p2p->getRigidBodyB()));
      auto c = std::make_unique<btPoint2PointConstraint>(*a, *b, p2p->getPivotInA(), p2p->getPivotInB());
      c->setEnabled(p2p->isEnabled());
      world.addConstraint(c.get(), true);
      constraints_.push_back(std::move(c));
    }
  }
  BareLevel(const BareLevel&) = delete;
  BareLevel& operator=(const BareLevel&) = delete;
  ~BareLevel() {
    for (auto& c : constraints_) world.removeConstraint(c.get());
    for (auto& o : objects_) world.removeCollisionObject(o.get());
  }

  // One step of `dt` with character i running at velocities[i]; what follows them is moved first.
  void Step(const std::vector<Vec3>& velocities, float dt) {
    for (std::size_t i = 0; i < characters.size() && i < velocities.size(); ++i) {
      const Vec3 v = velocities[i];
      characters[i]->setLinearVelocity(btVector3(v.x, v.y, v.z));
    }
    for (const Follower& f : followers_) {
      const btTransform t = f.root->getWorldTransform() * f.offset;
      f.object->setWorldTransform(t);
      if (!btRigidBody::upcast(f.object)) f.object->setInterpolationWorldTransform(t);
    }
    world.stepSimulation(dt, 0, dt);
  }

 private:
  // The shapes our layer makes: boxes, spheres, capsules and compounds of them.
  btCollisionShape* Clone(const btCollisionShape* from) {
    std::unique_ptr<btCollisionShape> to;
    switch (from->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE:
        to = std::make_unique<btBoxShape>(static_cast<const btBoxShape*>(from)->getHalfExtentsWithMargin());
        break;
      case SPHERE_SHAPE_PROXYTYPE:
        to = std::make_unique<btSphereShape>(static_cast<const btSphereShape*>(from)->getRadius());
        break;
      case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* c = static_cast<const btCapsuleShape*>(from);
        const btScalar r = c->getRadius(), h = 2 * c->getHalfHeight();
        if (c->getUpAxis() == 0) to = std::make_unique<btCapsuleShapeX>(r, h);
        else if (c->getUpAxis() == 2) to = std::make_unique<btCapsuleShapeZ>(r, h);
        else to = std::make_unique<btCapsuleShape>(r, h);
        break;
      }
      case COMPOUND_SHAPE_PROXYTYPE: {
        const auto* c = static_cast<const btCompoundShape*>(from);
        auto compound = std::make_unique<btCompoundShape>(c->getDynamicAabbTree() != nullptr, c->getNumChildShapes());
        for (int i = 0; i < c->getNumChildShapes(); ++i)
          compound->addChildShape(c->getChildTransform(i), Clone(c->getChildShape(i)));
        to = std::move(compound);
        break;
      }
      default:
        throw std::logic_error(std::string("BareLevel cannot copy a ") + from->getName());
    }
    to->setLocalScaling(from->getLocalScaling());
    if (from->getShapeType() != SPHERE_SHAPE_PROXYTYPE) to->setMargin(from->getMargin());
    shapes_.push_back(std::move(to));
    return shapes_.back().get();
  }
  btCollisionObject* CopyOf(const btCollisionObject* o) {
    for (auto& [from, to] : copies_)
      if (from == o) return to;
    return nullptr;
  }
  struct Follower {
    btCollisionObject* object;
    btRigidBody* root;
    btTransform offset;
  };

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  BareFilter filter_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
  std::vector<std::pair<const btCollisionObject*, btCollisionObject*>> copies_;
  std::vector<Follower> followers_;

 public:
  btDiscreteDynamicsWorld world;     // declared after what it steps with
  std::vector<btRigidBody*> characters;  // in the order given
};

}  // namespace heist::bench
