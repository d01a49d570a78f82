/*
 * Registers a joint with the physics world when enabled, and reaches that world through the record
 * in slot_ to remove or remake it; without a record those calls do nothing.
 */
#include "platform/Joint.h"

#include "platform/Engine.h"
#include "platform/PhysicsWorld.h"
#include "platform/PhysicsWorldImpl.h"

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
