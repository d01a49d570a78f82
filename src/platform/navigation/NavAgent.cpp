#include "platform/navigation/NavAgent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/navigation/NavSurface.h"
#include "platform/navigation/NavWorldImpl.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/core/SceneObject.h"

namespace heist {

namespace {

// Closer than this (horizontally) a corner counts as reached.
constexpr float kReach = 0.1f;
// Within this of the end (beyond the stopping distance) the agent halts and counts as arrived.
constexpr float kArrive = 0.05f;
// Replanning: every this many frames, or sooner when the destination moves this far.
constexpr int kReplanFrames = 6;
constexpr float kReplanMove = 0.25f;

Vec3 Flat(Vec3 v) { return {v.x, 0.0f, v.z}; }

}  // namespace

NavAgent::~NavAgent() {
  if (world_) world_->Remove(*this);
}

void NavAgent::OnEnabled() { GetEngine().Service<NavWorld>().Register(*this); }

void NavAgent::OnDisabled() {
  if (world_) world_->Remove(*this);
  HaltBody();
}

void NavAgent::IsStopped(bool stopped) {
  stopped_ = stopped;
  if (stopped) HaltBody();
}

bool NavAgent::SetDestination(Vec3 target) {
  destination_ = target;
  hasDestination_ = true;
  // Asked of the engine's surface, so a disabled agent gets a true answer too.
  NavWorld* nav = GetEngine().FindService<NavWorld>();
  if (!nav) return false;
  const NavWorldImpl& world = nav->Internals();
  // The same point, bit for bit, on the same build of the same surface: the same answer.
  if (askedOf_ == &world && askedOn_ == world.surfaceVersion && std::memcmp(&asked_, &target, sizeof target) == 0)
    return answer_;
  dtPolyRef ref;
  Vec3 on;
  answer_ = world.Nearest(target, NavWorldImpl::kQueryExtents, ref, on);
  askedOf_ = &world;
  askedOn_ = world.surfaceVersion;
  asked_ = target;
  return answer_;
}

void NavAgent::ResetPath() {
  hasDestination_ = false;
  hasPath_ = false;
  replanIn_ = 0;
  remaining_ = 0.0f;
  corners_.clear();
}

Vec3 NavAgent::Velocity() const { return velocity_; }

bool NavAgent::Arrived() const { return hasPath_ && remaining_ <= stoppingDistance + kArrive; }

void NavAgent::HaltBody() {
  velocity_ = Vec3(0.0f);
  HoldVelocity();
}

void NavAgent::HoldVelocity() {
  if (!body_) body_ = GetComponent<PhysicsBody>();
  if (PhysicsBody* body = body_.Get()) {
    const Vec3 v = body->Velocity();
    body->Velocity(Vec3(velocity_.x, v.y, velocity_.z));
  }
}

void NavAgent::OnPhysicsStep() {
  // Friction would eat the velocity set once per frame: hold it through every step.
  HoldVelocity();
}

void NavAgent::Steer(float dt) {
  if (!world_ || stopped_ || !hasDestination_) {
    velocity_ = Vec3(0.0f);
    return;
  }
  const Vec3 pos = Object().Position();
  // A path costs more than the rest of a bot's frame: it is asked for again when it may have
  // changed, and at least every kReplanFrames frames (a bot is pushed about by others).
  if (!hasPath_ || corners_.empty() || --replanIn_ <= 0 || plannedOn_ != world_->surfaceVersion ||
      glm::length(Flat(destination_ - plannedFor_)) > kReplanMove) {
    hasPath_ = world_->Path(pos, destination_, NavWorldImpl::kQueryExtents, corners_);
    plannedFor_ = destination_;
    plannedOn_ = world_->surfaceVersion;
    replanIn_ = kReplanFrames;
  }
  Vec3 desired(0.0f);
  remaining_ = 0.0f;
  if (hasPath_) {
    // The corners ahead: Detour's first point is where the agent stands.
    Vec3 from = pos;
    std::size_t next = corners_.size();
    for (std::size_t i = 0; i < corners_.size(); ++i) {
      const float d = glm::length(Flat(corners_[i] - from));
      const bool last = i + 1 == corners_.size();
      if (next == corners_.size() && (last || glm::length(Flat(corners_[i] - pos)) > kReach)) next = i;
      if (next != corners_.size()) {
        remaining_ += d;
        from = corners_[i];
      }
    }
    corners_.erase(corners_.begin(), corners_.begin() + static_cast<std::ptrdiff_t>(next));
    const float toGo = remaining_ - stoppingDistance;
    if (corners_.empty() || toGo <= kArrive) {
      velocity_ = Vec3(0.0f);  // arrived: halt here rather than coast past
    } else {
      const Vec3 dir = NormalizedOrZero(Flat(corners_.front() - pos));
      // Brake so as to halt at the end of the path.
      const float brake = std::sqrt(2.0f * std::max(acceleration, 0.0f) * toGo);
      desired = dir * std::min(std::max(speed, 0.0f), brake);
    }
  }
  if (!Arrived()) {
    const Vec3 dv = desired - velocity_;
    const float maxDv = std::max(acceleration, 0.0f) * dt;
    const float len = glm::length(dv);
    velocity_ = len > maxDv && len > 0.0f ? velocity_ + dv * (maxDv / len) : desired;
  }

  HoldVelocity();
  if (updateRotation && glm::length(velocity_) > 0.05f)
    Object().LookAt(Object().Position() + Flat(velocity_));
}

}  // namespace heist
