/*
 * Keeps a body's settings and velocities in the component and passes changes on to its Bullet body
 * when there is one. Enabling registers a record in slot_, but the record's rb stays null until
 * the world's next step builds it. Until then setters only store, and the build reads the stored
 * values; afterwards velocity reads come from Bullet.
 */
#include "platform/physics/PhysicsBody.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Failure.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace heist {

namespace {
BodyRec* RecOf(void* slot) { return static_cast<BodyRec*>(slot); }
}  // namespace

PhysicsBody::~PhysicsBody() {
  // RemoveBody clears slot_, so a body already disabled, or one that outlived its world, does
  // nothing here.
  if (BodyRec* rec = RecOf(slot_)) rec->world->RemoveBody(*this);
}

void PhysicsBody::OnEnabled() { GetEngine().Service<PhysicsWorld>().Internals().AddBody(*this); }

void PhysicsBody::OnDisabled() {
  if (BodyRec* rec = RecOf(slot_)) rec->world->RemoveBody(*this);
}

void PhysicsBody::Mass(float kg) {
  // Written as a negation so that NaN, which fails every comparison, is rejected too.
  if (!(kg > 0.0f) || !std::isfinite(kg)) throw OutOfRange("mass");
  if (kg == mass_) return;
  mass_ = kg;
  if (BodyRec* rec = RecOf(slot_)) rec->world->ApplyMass(*rec);
}

void PhysicsBody::IsKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  // Set before ApplyKinematic, which reads the flag back through the component.
  kinematic_ = kinematic;
  velocity_ = Vec3(0.0f);
  angularVelocity_ = Vec3(0.0f);
  if (BodyRec* rec = RecOf(slot_)) rec->world->ApplyKinematic(*rec);
}

#define HEIST_BODY_SETTING(Name, Type, field)                        \
  void PhysicsBody::Name(Type v) {                                   \
    field = v;                                                       \
    if (BodyRec* rec = RecOf(slot_)) rec->world->ApplySettings(*rec); \
  }
HEIST_BODY_SETTING(UseGravity, bool, useGravity_)
HEIST_BODY_SETTING(AngularFactor, Vec3, angularFactor_)
HEIST_BODY_SETTING(Friction, float, friction_)
HEIST_BODY_SETTING(Restitution, float, restitution_)
HEIST_BODY_SETTING(LinearDamping, float, linearDamping_)
HEIST_BODY_SETTING(AngularDamping, float, angularDamping_)
HEIST_BODY_SETTING(NeverSleep, bool, neverSleep_)
#undef HEIST_BODY_SETTING

Vec3 PhysicsBody::Velocity() const {
  if (BodyRec* rec = RecOf(slot_); rec && rec->rb) return ToVec(rec->rb->getLinearVelocity());
  return velocity_;
}

void PhysicsBody::Velocity(Vec3 v) {
  if (kinematic_) return;
  velocity_ = v;
  if (BodyRec* rec = RecOf(slot_); rec && rec->rb) {
    rec->rb->setLinearVelocity(ToBt(v));
    // A zero velocity leaves a sleeping body asleep.
    if (v != Vec3(0.0f)) rec->rb->activate(true);
  }
}

Vec3 PhysicsBody::AngularVelocity() const {
  if (BodyRec* rec = RecOf(slot_); rec && rec->rb) return ToVec(rec->rb->getAngularVelocity());
  return angularVelocity_;
}

void PhysicsBody::AngularVelocity(Vec3 w) {
  if (kinematic_) return;
  angularVelocity_ = w;
  if (BodyRec* rec = RecOf(slot_); rec && rec->rb) {
    rec->rb->setAngularVelocity(ToBt(w));
    if (w != Vec3(0.0f)) rec->rb->activate(true);
  }
}

void PhysicsBody::AddImpulse(Vec3 impulse) {
  if (kinematic_) return;
  if (BodyRec* rec = RecOf(slot_); rec && rec->rb) {
    rec->rb->activate(true);
    rec->rb->applyCentralImpulse(ToBt(impulse));
    velocity_ = ToVec(rec->rb->getLinearVelocity());
  } else {
    // An impulse of 6 on a mass of 2 adds 3; a later change of mass does not rescale it.
    velocity_ += impulse / mass_;  // applied when the body is built
  }
}

bool PhysicsBody::IsSleeping() const {
  BodyRec* rec = RecOf(slot_);
  return rec && rec->rb && rec->rb->getActivationState() == ISLAND_SLEEPING;
}

// An object destroyed in place keeps slot_ until the next step removes its record, so the object's
// state is checked too.
bool PhysicsBody::InWorld() const { return slot_ != nullptr && Object().ActiveInScene(); }

}  // namespace heist
