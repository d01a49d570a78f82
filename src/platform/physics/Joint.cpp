/*
 * Ties a joint's life to the physics world: enabling registers it there, and while slot_ holds its
 * record, disabling, destruction and Changed() go through that record's world pointer.
 */
#include "platform/physics/Joint.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace heist {

Joint::~Joint() {
  if (auto* rec = static_cast<JointRec*>(slot_)) rec->world->RemoveJoint(*this);
}

void Joint::OnEnabled() { GetEngine().Service<PhysicsWorld>().Internals().AddJoint(*this); }

void Joint::OnDisabled() {
  if (auto* rec = static_cast<JointRec*>(slot_)) rec->world->RemoveJoint(*this);
}

void Joint::Changed() {
  if (auto* rec = static_cast<JointRec*>(slot_)) rec->world->JointChanged(*this);
}

}  // namespace heist
