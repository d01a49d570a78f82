#pragma once
// NavAgent: walks its object over the navigation surface (NavSurface.h) by steering the velocity of
// the object's dynamic PhysicsBody; it never teleports the object.
//
// In the MoveAgents phase of every frame an enabled, unstopped agent with a destination finds a
// path from where its object stands to the destination's nearest point on the surface and sets the
// body's horizontal velocity towards the next corner (accelerating up to `speed`, braking to halt
// within `stoppingDistance` of the end); the body's vertical velocity is left to gravity. The same
// horizontal velocity is applied again before every physics step, so floor friction does not eat
// it. Stopped or disabled, the agent zeroes the body's horizontal velocity and the body keeps its
// place. An agent with no surface under it, or a destination off the surface, does not move.
// The object turns to face its horizontal velocity when updateRotation is set.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace heist {

class PhysicsBody;
struct NavWorldImpl;

class NavAgent : public Component {
 public:
  // ---- settings (scene data) ----
  float speed = 3.5f;             // top speed, units per second
  float acceleration = 8.0f;      // units per second squared
  float stoppingDistance = 0.0f;  // halts this close to the end of its path
  float radius = 0.5f;            // the agent's footprint and height, as scene data; the surface
  float height = 2.0f;            // itself keeps NavBuildSettings::agentRadius clear of walls
  bool updateRotation = true;     // face the direction of motion

  // ---- commands and state ----
  // Sets the destination; returns false when no point of the surface is near it (nothing moves).
  bool SetDestination(Vec3 target);
  bool IsStopped() const { return stopped_; }
  void IsStopped(bool stopped);
  void ResetPath();               // forgets the destination
  Vec3 Velocity() const;          // the agent's current horizontal velocity
  bool HasPath() const { return hasPath_; }
  // Length of the remaining path to the destination (0 without a path).
  float RemainingDistance() const { return remaining_; }
  // Arrived: has a path whose remaining (horizontal) distance is within the stopping distance plus
  // 0.05; an arrived agent halts there.
  bool Arrived() const;

  // Engine side: one frame of steering (the navigation service calls it in MoveAgents).
  void Steer(float dt);
  ~NavAgent() override;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnPhysicsStep() override;

 private:
  friend struct NavWorldImpl;
  friend class NavWorld;
  void HaltBody();     // velocity_ = 0, and so the body's horizontal velocity
  void HoldVelocity();  // the body's horizontal velocity = velocity_; its vertical one stays
  NavWorldImpl* world_ = nullptr;  // while registered
  // The object's body, held on every physics step; components are only ever added, so once
  // found it stays the object's first one.
  Ref<PhysicsBody> body_;
  Vec3 destination_{0.0f};
  bool hasDestination_ = false;
  bool stopped_ = false;
  bool hasPath_ = false;
  float remaining_ = 0.0f;
  Vec3 velocity_{0.0f};
  std::vector<Vec3> corners_;
  // Replanning: the path is asked of the surface again every few frames, or at once when the
  // destination has moved or the surface changed; in between the agent walks the corners it has.
  Vec3 plannedFor_{0.0f};
  std::uint64_t plannedOn_ = 0;
  int replanIn_ = 0;
  // The last SetDestination answer: a bot sets its destination every frame, mostly to a point
  // that has not moved, on a surface that has not changed.
  const NavWorldImpl* askedOf_ = nullptr;
  std::uint64_t askedOn_ = 0;
  Vec3 asked_{0.0f};
  bool answer_ = false;
};

}  // namespace heist
