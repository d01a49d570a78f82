#pragma once
// Joints: hang this object's PhysicsBody from another body (an arm's shoulder from the torso, the
// elbow from the shoulder). The joint sits on the hanging object, which must have its own body.
//
// The joint is made when both bodies are in the world, anchored where the two bodies are at that
// moment, and works while both are dynamic: a kinematic end is posed by its object, so the joint
// holds still meanwhile and takes over again when both are dynamic. The two jointed bodies never
// collide with each other. Fields are read when the joint is made; after changing them call
// Changed().
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace heist {

class PhysicsBody;

class Joint : public Component {
 public:
  Ref<PhysicsBody> connectedBody;  // the body this one hangs from (empty: hangs from the world)
  Vec3 anchor{0.0f};               // the pivot, in this object's local space

  void Changed();  // remakes the joint from the fields and the bodies' current poses
  ~Joint() override;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend struct PhysicsWorldImpl;
  void* slot_ = nullptr;
};

// A ball joint: the pivot is shared, any rotation about it is free.
class PointJoint : public Joint {};

// A hinge: rotation only about one axis through the pivot.
class HingeJoint : public Joint {
 public:
  Vec3 axis{1.0f, 0.0f, 0.0f};  // in this object's local space
  bool useLimits = false;
  float lowerDegrees = -90.0f;  // limits of the hinge angle while useLimits
  float upperDegrees = 90.0f;
};

}  // namespace heist
