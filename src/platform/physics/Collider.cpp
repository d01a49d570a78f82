/*
 * Keeps a collider's record in the physics world in step with its enabled state; while slot_ is
 * null, disabling, destroying and Changed() do nothing.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace heist {

Collider::~Collider() {
  if (auto* rec = static_cast<ColliderRec*>(slot_)) rec->world->RemoveCollider(*this);
}

void Collider::OnEnabled() { GetEngine().Service<PhysicsWorld>().Internals().AddCollider(*this); }

void Collider::OnDisabled() {
  if (auto* rec = static_cast<ColliderRec*>(slot_)) rec->world->RemoveCollider(*this);
}

void Collider::Changed() {
  if (auto* rec = static_cast<ColliderRec*>(slot_)) rec->world->ColliderChanged(*this);
}

// The nearest body decides: if it is disabled the result is nullptr, even when an ancestor further
// up has an enabled one.
PhysicsBody* Collider::AttachedBody() const {
  for (const SceneObject* o = &Object(); o; o = o->Parent())
    if (auto* body = o->GetComponent<PhysicsBody>()) return body->Enabled() ? body : nullptr;
  return nullptr;
}

}  // namespace heist
