#pragma once
// Routines: C++20 coroutines owned by the component whose method made them.
//
//   Routine Collector::LoseCollectables(int n, Ref<SceneObject> parent) {
//     for (...) { ...; co_await WaitSeconds{0.01f}; }
//   }
//   otherComponent.StartRoutine(loser.LoseCollectables(n, root));   // owned by `loser`
//
// Making a routine (calling the method) runs nothing. Starting it runs its first step at once,
// before StartRoutine returns; a throw in that step is caught there (a nested moment) and the
// caller goes on. The routine then resumes in the routines phase of later frames:
//   WaitSeconds      scaled game seconds          WaitRealSeconds  real seconds
//   NextFrame        the next frame               WaitUntil        until a predicate holds
//   EndOfFrame       the end of this frame (of the next one when registered during that phase)
// Time, next-frame and predicate waits registered in frame N are first checked in frame N+1.
// A routine stops (its frame is destroyed, running its locals' destructors) when its owner's
// object stops being active in the scene or is destroyed; disabling only the component does not
// stop it. Routines of one frame resume in the order they were started.
// g++ 12 destroys a capturing lambda twice when it is built inside the co_await expression
// (`co_await WaitUntil{[&] {...}}`): name the wait first, then `co_await wait;`.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/Coroutine.h"

namespace heist {

class Component;

struct WaitSeconds { float seconds; };
struct WaitRealSeconds { float seconds; };
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil { std::function<bool()> predicate; };

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until };

struct PendingWait {
  WaitKind kind = WaitKind::None;
  double seconds = 0;               // for the two timed kinds
  std::function<bool()> predicate;  // for Until
};

class Routine {
 public:
  struct promise_type {
    Component* owner = nullptr;  // the component whose method made the routine
    PendingWait wait;            // what the routine waits for, set at each suspension
    bool done = false;

    promise_type() = default;
    // Member coroutines receive *this first: that component owns the routine. A free function
    // whose first parameter is a component belongs to that component the same way.
    template <class First, class... Rest>
    explicit promise_type(First& first, Rest&...) {
      if constexpr (std::is_base_of_v<Component, std::remove_cvref_t<First>>)
        owner = const_cast<Component*>(static_cast<const Component*>(&first));
    }

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept {
      done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();  // recorded at the failure boundary; the routine ends

    struct Awaiter {
      promise_type* promise;
      PendingWait wait;
      bool await_ready() const noexcept { return false; }
      void await_suspend(coro::coroutine_handle<>) noexcept { promise->wait = std::move(wait); }
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(WaitSeconds w) { return {this, {WaitKind::Seconds, w.seconds, {}}}; }
    Awaiter await_transform(WaitRealSeconds w) { return {this, {WaitKind::RealSeconds, w.seconds, {}}}; }
    Awaiter await_transform(NextFrame) { return {this, {WaitKind::NextFrame, 0, {}}}; }
    Awaiter await_transform(EndOfFrame) { return {this, {WaitKind::EndOfFrame, 0, {}}}; }
    Awaiter await_transform(WaitUntil w) { return {this, {WaitKind::Until, 0, std::move(w.predicate)}}; }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();  // destroys a routine that was never started

  bool Valid() const { return static_cast<bool>(handle_); }
  Component* Owner() const { return handle_ ? handle_.promise().owner : nullptr; }
  // Hands the coroutine over (to the scheduler); the Routine is empty afterwards.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_{};
};

// Identifies a started routine, for stopping it. Reads finished once it has ended or stopped.
class RoutineId {
 public:
  RoutineId() = default;
  explicit RoutineId(std::uint64_t id) : id_(id) {}
  std::uint64_t Value() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  std::uint64_t id_ = 0;
};

}  // namespace heist
