#pragma once
// The engine's machinery, shared by the platform's own .cpp files. Game code never includes it.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"

namespace heist {

// Bumped whenever objects leave the active scene or change layer, in any engine of the process:
// while it stands still, the physics world need not ask each of its objects again.
inline std::uint64_t gSceneStateStamp = 0;

// One started routine, in the scheduler's start-ordered list.
struct RoutineEntry {
  std::uint64_t id = 0;
  Routine::Handle handle{};            // empty once ended
  Component* owner = nullptr;
  std::int64_t registeredFrame = 0;    // frame in which its current wait was registered
  bool registeredInEndOfFrame = false; // ... during that frame's end-of-frame phase
  Ticks deadline = 0;                  // for the timed waits, on the wait's own clock
  bool interfaceClock = false;         // a real-seconds wait of an owner that runs while paused
  bool running = false;                // being resumed right now (never destroyed then)
  bool stopRequested = false;          // stop once it suspends
};

// A component in the engine's callable list, with the phases it does not override, kept beside
// the pointer so a walk skips those without touching the component.
struct CallableEntry {
  Component* component;
  std::uint8_t skip;
};

struct Engine::Impl {
  std::uint64_t nextOrder = 1;  // creation order shared by objects and components

  // Components that may be called back, in creation order. Entries that stopped being callable
  // stay until the next phase begins (each visit re-checks); new ones wait in `joining`.
  std::vector<CallableEntry> callable;
  std::vector<Component*> joining;
  bool callableDirty = false;
  // Per phase (physics step, frame, late frame): the indices into `callable` of the entries that
  // phase visits, rebuilt after the list changed or a visit found a method not overridden.
  struct PhaseList {
    std::vector<std::uint32_t> entries;
    bool stale = true;
  };
  PhaseList phases[3];
  void CallableChanged() {
    for (PhaseList& p : phases) p.stale = true;
  }
  std::uint64_t walk = 0;  // bumped as every phase walk begins

  std::vector<Ref<Component>> pendingStarts;

  std::vector<std::unique_ptr<RoutineEntry>> routines;  // start order
  std::uint64_t nextRoutineId = 1;
  bool endOfFramePhase = false;
  int routinePhases = 0;  // routine phases iterating the list (no compaction then)

  bool destroyedThisFrame = false;  // some object was destroyed: the end of the frame frees it

  int busy = 0;  // callbacks and routine steps running (an immediate load must wait)

  std::unordered_map<int, SceneBuilder> builders;
  std::shared_ptr<SceneLoad> pendingAsync;
  std::optional<int> pendingImmediate;

  Ticks accumulator = 0;
  std::vector<ContactEvent> contacts;
  // The step's contacts while they are delivered (no handler reaches this list); kept between
  // steps so neither list regrows.
  std::vector<ContactEvent> delivering;
};

// The rules of the moments, in one place: what runs when, for components, objects and routines.
class ComponentDriver {
 public:
  using Impl = Engine::Impl;
  static Engine::Impl& ImplOf(Engine& e) { return *e.impl_; }
  static Engine& EngineOf(const SceneObject& o) { return *o.scene_->engine_; }

  // Runs whatever moments are due for the component's present state (Created, Enabled or
  // Disabled), each at its own failure boundary, re-checking the state before each.
  static void Reconcile(Engine& e, Component& c);
  // Reconciles every component of the objects, in creation order.
  static void ReconcileObjects(Engine& e, const std::vector<SceneObject*>& objects);
  // Callable in a phase: enabled, active in the scene, its scene start has run.
  static bool Callable(const Component& c) {
    return c.enabledCalled_ && c.started_ && c.object_->activeInScene_;
  }
  // Objects that just stopped being active in the scene: their routines stop.
  static void ObjectsLeft(Engine& e, const std::vector<SceneObject*>& objects);

  static void DrainStarts(Engine& e);
  static void SyncCallable(Engine& e);
  template <class Fn>
  static void Walk(Engine& e, const char* callback, std::uint8_t phase, Fn&& call);
  static void DispatchContacts(Engine& e, std::vector<ContactEvent>& contacts);
  // Calls every service present when it begins, each at its own failure boundary; countBusy holds
  // off immediate loads while each runs.
  template <class Fn>
  static void EachService(Engine& e, const char* moment, bool countBusy, Fn&& call);

  static RoutineId StartRoutine(Engine& e, Component& starter, Routine routine);
  static void StopRoutine(Engine& e, Component& c, RoutineId id);
  static bool IsRunning(Engine& e, RoutineId id);
  static RoutineEntry* FindRoutine(Engine& e, RoutineId id);
  static void StopRoutinesOf(Engine& e, Component& c);
  static void ResumeRoutines(Engine& e, bool endOfFrame);
  static void Resume(Engine& e, RoutineEntry& r);
  static void Stop(Engine& e, RoutineEntry& r);
  static void Finish(Engine& e, RoutineEntry& r);
  static void CompactRoutines(Engine& e);

  // Before objects are freed: their routines end, their components leave the callable lists.
  static void Unlink(Engine& e, const std::vector<SceneObject*>& objects);
  // Frees objects, leaves first, each detached from its parent as it goes.
  static void FreeObjects(std::vector<std::unique_ptr<SceneObject>> objects);
  // The objects of a finished template copy (creation order >= first) run their moments.
  static void Unpend(Engine& e, Scene& s, std::uint64_t first, bool runMoments);
  static void FreeDestroyed(Engine& e);
  static void SwapScene(Engine& e, int index);
  static void ForgetCallable(Engine& e);
};

}  // namespace heist
