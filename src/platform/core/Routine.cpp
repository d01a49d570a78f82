/*
 * Ends a routine's life in two ways: an escaping exception is recorded with the current engine, if
 * one exists, and a handle still held is destroyed with its coroutine frame.
 */
#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace heist {

void Routine::promise_type::unhandled_exception() {
  // The routine ends here (final_suspend follows); the failure is recorded at the boundary.
  const SceneObject* object = owner ? &owner->Object() : nullptr;
  try {
    // The bare rethrow works because the coroutine calls this from inside its own catch handler.
    throw;
  } catch (const std::exception& e) {
    if (Engine::Exists()) Engine::Current().RecordFailure(object, owner, "Routine", e.what());
  } catch (...) {
    if (Engine::Exists()) Engine::Current().RecordFailure(object, owner, "Routine", "unknown exception");
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

}  // namespace heist
