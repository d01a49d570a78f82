/*
 * Drives an item from its countdown to its flight. Each physics step moves a chosen item, applies
 * the height check where the kind has one, then advances the countdown. Overlap reports go to
 * Choose, which fixes the target once, and later steps fly towards that object's current position.
 */
#include "world/Collectable.h"

#include <algorithm>

#include "flow/GameManager.h"
#include "platform/core/Layers.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "flow/TraceEvents.h"

namespace heist {

Collectable::Collectable() : CollectableItem(kDefaultCount, Layers::Collectable, true) {}
CollectablePocket::CollectablePocket() : CollectableItem(kDefaultCount, Layers::CollectablePocket, false) {}

void CollectableItem::OnSceneStart() {
  GM_ = GetScene().FindObjectOfType<GameManager>();
  _rb = GetComponent<PhysicsBody>();
}

void CollectableItem::OnPhysicsStep() {
  if (_startMove) MoveToHero();
  if (fallsOut_ && Object().Position().y < Collectable::kFallOutY) Object().SetActive(false);
  StartCountdown();
}

void CollectableItem::MoveToHero() {
  if (!GM_->roundStarted) return;
  _movementProgress += kProgressPerStep;
  // The fraction applies to the gap still left, not to the whole path, so the flight speeds up:
  // the first step closes 0.5% of the gap, step 100 about half of what remains, and around step
  // 200 the item lands on its target even if that moves.
  const float t = std::clamp(_movementProgress, 0.0f, 1.0f);
  const Vec3 from = Object().Position();
  const Vec3 to = TargetToMove->Position();
  Object().SetPosition(from + (to - from) * t);
}

void CollectableItem::StartCountdown() {
  // With the default counts, a single item starts at 1.2, changes layer on its first step and
  // becomes takeable after about 0.7 seconds; a pocket item starts at 0 and does both on its first
  // step.
  if (count > 0.0f) count -= Time().FixedDeltaTime();
  if (Object().Layer() != layer_ && count < kLayerBelow) Object().SetLayer(layer_);
  if (count < kTakeableBelow && !canBeTaken) canBeTaken = true;
}

void CollectableItem::Choose(SceneObject& other) {
  if (_rb->IsKinematic()) return;  // still inside an unbroken container
  if (other.Layer() != Layers::Collector || TargetToMove || !canBeTaken) return;
  // The overlapping object is only the pickup volume; the item flies to its parent, the character.
  TargetToMove = other.Parent();
  _startMove = true;
  if (Trace::On())
    Trace::Emit(traced::Pickup{Object().Name(), TargetToMove ? TargetToMove->Name() : ""});
}

}  // namespace heist
