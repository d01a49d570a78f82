/*
 * Lists the shirts with the grandparent's LevelPart at scene start, then on a collision with a
 * breaking layer frees the rack and throws them. Later collisions call Break again, but
 * collectablesRb is empty by then, so only the rack's release repeats.
 */
#include "world/ShirtKeeper.h"

#include "platform/physics/PhysicsBody.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"
#include "world/Containers.h"
#include "world/LevelPart.h"

namespace heist {

void ShirtKeeper::OnSceneStart() {
  KeeperRb = GetComponent<PhysicsBody>();
  SceneObject* parent = Object().Parent();
  SceneObject* grandparent = parent ? parent->Parent() : nullptr;
  levelPart = grandparent ? grandparent->GetComponent<LevelPart>() : nullptr;
  for (const Ref<SceneObject>& item : collectablesObj) levelPart->collectables.push_back(item);
}

void ShirtKeeper::OnCollisionBegin(const Contact& contact) {
  if (BreaksContainer(contact.other.Layer())) Break();
}

void ShirtKeeper::Break() {
  if (Trace::On() && !collectablesRb.empty()) TraceBreak(Object(), "container");
  // The rack gets no impulse of its own; without a body the shirts still fly.
  if (KeeperRb) KeeperRb->IsKinematic(false);
  for (const Ref<PhysicsBody>& ref : collectablesRb) {
    PhysicsBody& body = ref.Checked();
    body.IsKinematic(false);
    body.AddImpulse(kUp * 5.0f);
  }
  collectablesRb.clear();
}

}  // namespace heist
