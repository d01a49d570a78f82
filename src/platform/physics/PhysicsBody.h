#pragma once
// PhysicsBody: a rigid body for the object's colliders (Collider.h) and those of its descendants
// that have no body of their own.
//
// Life: the body joins the physics world when the component is enabled on an object active in the
// scene (its Bullet body is made before the next step, where the object is), and leaves it at once
// when the object becomes inactive, the component is disabled or the object is destroyed.
// Activated again, it returns where its object is then, at rest.
//
// Motion: a dynamic body is moved by the world and writes its pose back to its object after each
// step. A kinematic body follows its object. Writing a dynamic body's position or rotation from
// game code (directly, or by moving an ancestor) teleports it there before the next step; its
// velocity is kept and it still meets what it lands in. A dynamic body below y = -100 after a step
// is deactivated (its object's SetActive(false)): the world's floor.
//
// Every setter may be called before the body has joined the world (the value is kept and applied
// when it joins) and at any time after.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace heist {

class PhysicsBody : public Component {
 public:
  ~PhysicsBody() override;

  // ---- settings ----
  float Mass() const { return mass_; }
  void Mass(float kg);                      // > 0; the dynamic mass (kinematic bodies ignore it)
  bool IsKinematic() const { return kinematic_; }
  // Switching zeroes both velocities; setting the value the body already has changes nothing.
  void IsKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void UseGravity(bool on);
  // Rotation locks, per world axis: (0,0,0) keeps the body upright, (0,1,0) lets it turn about y.
  Vec3 AngularFactor() const { return angularFactor_; }
  void AngularFactor(Vec3 factor);
  float Friction() const { return friction_; }
  void Friction(float f);
  float Restitution() const { return restitution_; }
  void Restitution(float r);
  float LinearDamping() const { return linearDamping_; }
  void LinearDamping(float d);
  float AngularDamping() const { return angularDamping_; }
  void AngularDamping(float d);
  // A body that never falls asleep (characters: their velocity is set every step).
  bool NeverSleep() const { return neverSleep_; }
  void NeverSleep(bool on);

  // ---- motion ----
  Vec3 Velocity() const;                    // world units per second
  void Velocity(Vec3 v);                    // wakes the body; ignored while kinematic
  Vec3 AngularVelocity() const;             // radians per second, world axes
  void AngularVelocity(Vec3 w);
  // An instantaneous change of momentum through the centre of mass; wakes the body. Ignored while
  // kinematic.
  void AddImpulse(Vec3 impulse);
  bool IsSleeping() const;

  // True while the body is in the physics world (a destroyed object's body is out at once).
  bool InWorld() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend struct PhysicsWorldImpl;
  float mass_ = 1.0f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  Vec3 angularFactor_{1.0f};
  float friction_ = 0.5f;
  float restitution_ = 0.0f;
  float linearDamping_ = 0.0f;
  float angularDamping_ = 0.05f;
  bool neverSleep_ = false;
  Vec3 velocity_{0.0f};         // kept while out of the world
  Vec3 angularVelocity_{0.0f};
  void* slot_ = nullptr;        // the world's record while registered
};

}  // namespace heist
