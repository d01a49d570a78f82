#pragma once
// Contacts between two objects, as the physics world reports them after each step and as the
// engine delivers them: to both objects of each pair, the object created first handling first;
// a pair is dropped as soon as either object is inactive or marked destroyed, even halfway
// through the dispatch.
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace heist {

class SceneObject;

enum class ContactKind { CollisionBegin, CollisionStay, CollisionEnd, TriggerEnter, TriggerStay, TriggerExit };

// One touching pair of one step, as the physics world reports it.
struct ContactEvent {
  ContactKind kind;
  Ref<SceneObject> a, b;
  Vec3 point{0.0f};           // world-space contact point (a volume's centre for triggers)
  Vec3 normal{0.0f};          // from b towards a
  Vec3 relativeVelocity{0.0f};// velocity of a minus velocity of b
};

// A contact as one side's handler sees it.
struct Contact {
  SceneObject& other;
  Vec3 point;
  Vec3 normal;            // pointing towards the handling object
  Vec3 relativeVelocity;  // the handling object's velocity minus the other's
};

}  // namespace heist
