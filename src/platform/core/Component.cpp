/*
 * Connects a component to the engine, which it reaches through its object and that object's scene.
 * Enabling and routine calls are passed on to ComponentDriver, and the destructor removes what the
 * engine still holds of the component. Apart from IsActiveAndEnabled and the destructor, these
 * methods count on the object being set.
 */
#include "platform/core/Component.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/EngineInternal.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace heist {

Component::~Component() {
  // With no object, or neither a list entry nor live routines, the engine is not touched at all.
  if (!object_ || (!listed_ && routineCount_ == 0)) return;
  // Normally the engine has unlinked us before freeing; this keeps it safe if not.
  Engine& e = ComponentDriver::EngineOf(*object_);
  if (routineCount_ > 0) ComponentDriver::StopRoutinesOf(e, *this);
  if (listed_) {
    auto& impl = ComponentDriver::ImplOf(e);
    std::erase_if(impl.callable, [this](const CallableEntry& x) { return x.component == this; });
    impl.CallableChanged();
    std::erase(impl.joining, this);
    listed_ = false;
  }
}

Scene& Component::GetScene() const { return object_->GetScene(); }
Engine& Component::GetEngine() const { return object_->GetScene().GetEngine(); }
const GameTime& Component::Time() const { return GetEngine().Time(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before Reconcile, which is handed only the component and so has to find the new value in
  // it.
  enabled_ = enabled;
  ComponentDriver::Reconcile(GetEngine(), *this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && object_ && object_->ActiveInScene(); }

RoutineId Component::StartRoutine(Routine routine) {
  return ComponentDriver::StartRoutine(GetEngine(), *this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { ComponentDriver::StopRoutine(GetEngine(), *this, id); }

bool Component::IsRunning(RoutineId id) const { return ComponentDriver::IsRunning(GetEngine(), id); }

void Component::StopAllRoutines() {
  if (routineCount_ > 0) ComponentDriver::StopRoutinesOf(GetEngine(), *this);
}

}  // namespace heist
