/*
 * Turns a screen point into callbacks on scene objects. ClickAt asks ClickTargetAt for the hit
 * object or its nearest ancestor with an enabled click target, then DeliverClick calls
 * OnPointerClick on that object's enabled targets. Button and PointerClickHandler answer by
 * running a snapshot of their listener lists through the engine's Guard.
 */
#include "platform/presentation/Button.h"

#include "platform/presentation/CanvasGroup.h"
#include "platform/core/Engine.h"
#include "platform/presentation/RectPlacement.h"
#include "platform/core/SceneObject.h"
#include "platform/core/PlatformTraceEvents.h"

namespace heist {

bool Button::IsInteractable() const {
  return interactable_ && IsActiveAndEnabled() && !Object().IsDestroyed() && CanvasGroup::Interactable(Object());
}

void Button::AddListener(std::function<void()> listener) {
  // An empty std::function is dropped here, since calling one throws std::bad_function_call.
  if (listener) listeners_.push_back(std::move(listener));
}

bool Button::Click() {
  if (!IsInteractable()) return false;
  // Heard before the listeners run: a listener may load another scene or hide the button.
  if (Trace::On()) Trace::Emit(traced::Button{Object().Name()});
  // A listener may add listeners (or hide the button): run the ones there now.
  const std::vector<std::function<void()>> now = listeners_;
  for (const auto& listener : now) GetEngine().Guard(&Object(), this, "Button.onClick", listener);
  return true;
}

void PointerClickHandler::AddListener(std::function<void(const PointerEvent&)> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

void PointerClickHandler::OnPointerClick(const PointerEvent& event) {
  // Iterating a copy keeps the loop valid when a listener adds another, which could reallocate
  // listeners_; the new one first runs on the next click.
  const auto now = listeners_;
  for (const auto& listener : now)
    GetEngine().Guard(&Object(), this, "PointerClickHandler", [&] { listener(event); });
}

bool DeliverClick(SceneObject& object, const PointerEvent& event) {
  if (!object.ActiveInScene() || object.IsDestroyed()) return false;
  std::vector<Component*> targets;
  for (const auto& c : object.Components())
    if (c->Enabled() && dynamic_cast<PointerClickTarget*>(c.get())) targets.push_back(c.get());
  if (targets.empty()) return false;
  Engine& engine = object.GetScene().GetEngine();
  Ref<SceneObject> alive(object);
  for (Component* c : targets) {
    // The Ref is tested first because `object` is a plain reference that an earlier target may
    // have left dangling.
    if (!alive || object.IsDestroyed() || !object.ActiveInScene()) break;  // a click hid or destroyed it
    engine.Guard(&object, c, "OnPointerClick", [&] { dynamic_cast<PointerClickTarget*>(c)->OnPointerClick(event); });
  }
  // True means there were enabled targets, even if a Button among them ignored the click.
  return true;
}

namespace {
bool HasClickTargets(const SceneObject& o) {
  for (const auto& c : o.Components())
    if (c->Enabled() && dynamic_cast<PointerClickTarget*>(c.get())) return true;
  return false;
}
}  // namespace

SceneObject* ClickTargetAt(Scene& scene, Vec2 screenPixel) {
  // A Button with interactable_ off still counts while its component is enabled, so it absorbs the
  // click instead of passing it to an ancestor.
  for (SceneObject* o = HitTest(scene, screenPixel); o; o = o->Parent())
    if (HasClickTargets(*o)) return o;
  return nullptr;
}

SceneObject* ClickAt(Scene& scene, Vec2 screenPixel, int pointerId) {
  SceneObject* target = ClickTargetAt(scene, screenPixel);
  if (target) DeliverClick(*target, PointerEvent{screenPixel, pointerId});
  return target;
}

}  // namespace heist
