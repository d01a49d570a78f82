#pragma once
// Component: behaviour attached to a SceneObject. The engine calls its moments; each call is a
// failure boundary of its own (see Failure.h).
//
// Moments, and exactly when they run:
//   OnCreated     once, when its object is loaded or instantiated active in the scene, or at its
//                 first activation; for AddComponent on an active object, inside AddComponent.
//   OnEnabled     right after OnCreated, and again inside every SetActive(true) that makes the
//                 object active in the scene, and inside SetEnabled(true) of the component.
//   OnDisabled    inside the SetActive(false) that makes the object inactive in the scene, and
//                 inside SetEnabled(false). Not on destroy: destroy ends all callbacks at once.
//   OnSceneStart  once, after every component present and active at the load has been created,
//                 before its first callback of any other kind. Components that become active
//                 later get theirs before the next phase of the frame begins.
//   OnPhysicsStep every fixed step, before the physics world advances.
//   OnFrame       every frame, after the fixed steps.
//   OnLateFrame   every frame, after routines, tweens and animation have advanced.
//   On...Contact  after each physics step, for the contacts of that step (Contact.h).
// Only components that are enabled, on objects active in the scene and not destroyed, are called.
// Within every phase components are visited in creation order.
//
// The pause (Engine::SetPaused, from the next frame until cleared or a scene swaps in): only
// components on objects that run while paused (SceneObject::SetProcessMode(ProcessMode::Always),
// inherited by children) get OnFrame, OnLateFrame, their clicks and their routines. No physics
// step, contact, navigation move, tween or animation clip runs, and neither the real nor the
// scaled clock moves, so every wait of the level (game or real seconds, next frame, a predicate,
// end of frame) goes on after the pause with exactly what it had left. What runs while paused
// reads Time().InterfaceDeltaTime(), and its WaitRealSeconds count on that clock. OnCreated,
// OnEnabled, OnDisabled and scene starts still run inside the calls that cause them.
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/core/Contact.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace heist {

class SceneObject;
class Scene;
class Engine;
class GameTime;

class Component : public Lifetime {
 public:
  ~Component() override;

  SceneObject& Object() const { return *object_; }
  Scene& GetScene() const;
  Engine& GetEngine() const;
  const GameTime& Time() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Same-object lookups (forwarders to the object).
  template <class T> T* GetComponent() const;

  // Starts a routine: runs its first step now (the step may start, stop or deactivate anything;
  // a routine whose object stops being active is ended once that step has suspended). Its owner is the component whose method made it
  // (this one if it has none). Starting on an owner that is not active in the scene runs nothing
  // and records a failure at the boundary. Returns an id that StopRoutine accepts.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);  // any started routine, whichever component owns it
  void StopAllRoutines();          // the routines this component owns
  bool IsRunning(RoutineId id) const;  // false once it has ended or been stopped

  std::string TypeName() const { return DemangledTypeName(typeid(*this).name()); }
  std::uint64_t CreationOrder() const { return order_; }

 protected:
  Component() = default;

  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnSceneStart() {}
  // The phase and contact defaults note that they ran, and the engine stops calling that method
  // of this component: most components override none of them. An override must not call them.
  virtual void OnPhysicsStep() { defaultPhases_ |= kPhysicsStepPhase; }
  virtual void OnFrame() { defaultPhases_ |= kFramePhase; }
  virtual void OnLateFrame() { defaultPhases_ |= kLateFramePhase; }
  virtual void OnCollisionBegin(const Contact&) { defaultContacts_ |= ContactBit(ContactKind::CollisionBegin); }
  virtual void OnCollisionStay(const Contact&) { defaultContacts_ |= ContactBit(ContactKind::CollisionStay); }
  virtual void OnCollisionEnd(const Contact&) { defaultContacts_ |= ContactBit(ContactKind::CollisionEnd); }
  virtual void OnTriggerEnter(const Contact&) { defaultContacts_ |= ContactBit(ContactKind::TriggerEnter); }
  virtual void OnTriggerStay(const Contact&) { defaultContacts_ |= ContactBit(ContactKind::TriggerStay); }
  virtual void OnTriggerExit(const Contact&) { defaultContacts_ |= ContactBit(ContactKind::TriggerExit); }

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Engine;
  friend class ComponentDriver;

  static constexpr std::uint8_t kPhysicsStepPhase = 1, kFramePhase = 2, kLateFramePhase = 4;
  static constexpr std::uint8_t ContactBit(ContactKind kind) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(kind));
  }

  SceneObject* object_ = nullptr;
  std::uint64_t order_ = 0;     // global creation order
  bool enabled_ = true;         // the component's own flag
  bool created_ = false;        // OnCreated has run
  bool enabledCalled_ = false;  // OnEnabled ran more recently than OnDisabled
  bool started_ = false;        // OnSceneStart has run (or is running)
  bool startQueued_ = false;    // waiting in the engine's pending scene starts
  bool listed_ = false;         // has an entry in the engine's list of callable components
  std::uint64_t activatedWalk_ = 0;  // the phase walk during which it last became callable
  int routineCount_ = 0;        // live routines this component owns
  std::uint8_t defaultPhases_ = 0;    // phases whose method is not overridden (found by calling it)
  std::uint8_t defaultContacts_ = 0;  // the same for the contact methods, by ContactBit
};

}  // namespace heist
