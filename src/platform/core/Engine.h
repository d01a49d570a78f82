#pragma once
// Engine: owns the current scene, the clocks, the random streams, the services, the settings
// store, the log, the trace and the per-run context, and runs frames.
//
// A frame, in order (RunFrame):
//   1. services' BeginFrame (input is sampled)
//   2. zero or more fixed steps: whole ticks of scaled time accumulate; while a step's worth is
//      there (at most kMaxStepsPerFrame): physics-step callbacks, services' PhysicsStep (the world
//      advances and reports contacts), then the contacts are delivered (Contact.h)
//   3. frame callbacks
//   4. services' MoveAgents (navigation agents move)
//   5. routines waiting on time, real time, the next frame or a predicate resume
//   6. services' Animate (tweens and animation clips advance)
//   7. late-frame callbacks
//   8. end-of-frame routines
//   9. deferred destroys are freed (their Refs read empty from here on)
//  10. a released scene load swaps in (old scene freed, new one built, survivors moved, the new
//      scene's OnCreated/OnEnabled run)
//  11. services' EndFrame; the settings store flushes if something changed
// A paused frame (SetPaused) keeps steps 1, 3, 5, 7 to 11 for what runs while paused only
// (SceneObject::RunsWhilePaused): input is sampled and clicks reach only such objects, their frame
// callbacks and routines run, and everything is drawn; no fixed step, navigation move, tween or
// animation clip advances, and neither the real nor the scaled clock moves (Time.h), so every
// wait of the level keeps what it has left.
// Pending scene starts are drained, repeatedly, before every phase from 2 on, contact dispatch
// included (and once at the top of the frame, so a loaded scene starts before input is sampled).
// A component that becomes callable during a phase (created, enabled or activated) joins at the
// next phase. When the step cap is hit, the whole steps left over are dropped (the sub-step
// remainder is kept), so a long hitch does not snowball into ever longer frames.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/Failure.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RunContext.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace heist {

// Held and flushed by the engine; its users include it themselves.
class SettingsStore;

// A background load of a scene, held back until AllowSceneActivation is set.
class SceneLoad {
 public:
  int SceneIndex() const { return index_; }
  bool allowSceneActivation = false;  // true: the scene swaps in at the end of the frame
  bool Done() const { return done_; }
  bool Discarded() const { return discarded_; }

 private:
  friend class Engine;
  int index_ = 0;
  bool done_ = false;
  bool discarded_ = false;
};

class Engine {
 public:
  using SceneBuilder = std::function<void(Scene&)>;

  explicit Engine(std::uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this run. One engine exists at a time; using Current() without one throws.
  static Engine& Current();
  static bool Exists();

  // ---- scenes ----
  void RegisterScene(int index, SceneBuilder build);
  // Builds the scene now (no frame running) and runs its OnCreated/OnEnabled; scene starts run
  // before the first phase of the next frame. Used to boot and by tests.
  void BootScene(int index);
  // Immediate load: discards a pending background load; the scene swaps in at the end of this
  // frame (at once when no frame is running).
  void LoadScene(int index);
  // Background load held back while its allowSceneActivation is false: nothing of the scene is
  // created, registered or findable before it is released.
  std::shared_ptr<SceneLoad> LoadSceneAsync(int index);
  Scene& CurrentScene();
  bool HasScene() const { return scene_ != nullptr; }
  std::int64_t LoadsCompleted() const { return loads_; }

  // ---- frames ----
  // Not re-entrant: calling it inside a frame throws std::logic_error.
  void RunFrame(Ticks realDelta = kHeadlessFrameTicks);
  void RunFrames(int count, Ticks realDelta = kHeadlessFrameTicks);
  void RunSeconds(double seconds, Ticks realDelta = kHeadlessFrameTicks);
  GameTime& Time() { return time_; }

  // ---- pause ----
  // Takes effect from the next frame on: the frame running now ends as it began. A scene swap
  // ends the pause (the new scene starts running).
  void SetPaused(bool paused) { paused_ = paused; }
  bool Paused() const { return paused_; }

  // ---- services ----
  template <class T>
  T& Service() {
    if (T* s = FindService<T>()) return *s;
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    serviceIndex_.emplace(typeid(T), services_.size());
    services_.push_back(std::move(owned));
    return ref;
  }
  template <class T>
  T* FindService() {
    auto it = serviceIndex_.find(typeid(T));
    return it == serviceIndex_.end() ? nullptr : static_cast<T*>(services_[it->second].get());
  }

  // ---- everything else a run owns ----
  RandomStream& Random(RandomKind kind);
  void SetRandom(RandomKind kind, std::unique_ptr<RandomStream> stream);  // tests inject draws
  void SeedRound(std::uint64_t runSeed, int round);  // reseeds both streams
  FailureLog& Failures() { return failures_; }
  LogSink& LogLines() { return log_; }
  TraceSink& TraceOut() { return trace_; }
  RunContext& Context() { return context_; }
  SettingsStore& Settings() { return *settings_; }
  void UseSettings(std::unique_ptr<SettingsStore> store);  // e.g. a profile folder's

  // Runs fn at the failure boundary: a Failure or std::exception is caught, recorded against
  // (object, component, callback) and logged the first time. Returns false when it caught.
  template <class Fn>
  bool Guard(const SceneObject* object, const Component* component, const char* callback, Fn&& fn) {
    try {
      fn();
      return true;
    } catch (const std::exception& e) {
      RecordFailure(object, component, callback, e.what());
      return false;
    } catch (...) {
      RecordFailure(object, component, callback, "unknown exception");
      return false;
    }
  }
  void RecordFailure(const SceneObject* object, const Component* component, const char* callback,
                     const char* what);
  void RecordFailureNamed(std::string_view object, std::string_view component, std::string_view callback,
                          std::string_view what);

 private:
  friend class Scene;
  friend class SceneObject;
  friend class Component;
  friend class ComponentDriver;
  friend struct Routine::promise_type;
  struct Impl;
  void DiscardPendingAsync();  // marks a pending background load discarded and drops it
  std::unique_ptr<Impl> impl_;  // scheduler, component lists, pending starts, loads

  std::unique_ptr<Scene> scene_;
  GameTime time_;
  bool inFrame_ = false;
  bool paused_ = false;
  std::int64_t loads_ = 0;
  std::unordered_map<std::type_index, std::size_t> serviceIndex_;
  std::vector<std::unique_ptr<EngineService>> services_;
  std::unique_ptr<RandomStream> gameplay_, presentation_;
  FailureLog failures_;
  LogSink log_;
  TraceSink trace_;
  RunContext context_;
  std::unique_ptr<SettingsStore> settings_;
};

}  // namespace heist
