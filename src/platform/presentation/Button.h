#pragma once
// Pointer clicks. A click lands on the object HitTest finds and goes to the click targets of that
// object, or of its nearest ancestor that has any (a tap on a button's label clicks the button).
// A click is a press and a release on the same object; the pointer (InputAxes) delivers them at
// the start of the frame, before the fixed steps. Button is the usual click target;
// PointerClickTarget is the interface any component implements to take clicks (the cheat menu's
// hidden image counts them).
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace heist {

class Scene;
class SceneObject;

struct PointerEvent {
  Vec2 screenPosition{0.0f};  // pixels, origin bottom-left
  int pointerId = -1;         // -1 the mouse, else the finger
};

class PointerClickTarget {
 public:
  virtual ~PointerClickTarget() = default;
  virtual void OnPointerClick(const PointerEvent& event) = 0;
};

class Button : public Component, public PointerClickTarget {
 public:
  bool Interactable() const { return interactable_; }
  void Interactable(bool on) { interactable_ = on; }
  // Interactable itself, active and enabled, and no CanvasGroup above forbids it.
  bool IsInteractable() const;

  // onClick: listeners run in the order added, each at its own failure boundary.
  void AddListener(std::function<void()> listener);

  // A click, as a tap gives it (the autopilot and tests use this): runs the listeners when the
  // button IsInteractable (tracing "button" {name} first, for the tap's sound); returns whether
  // it did.
  bool Click();
  void OnPointerClick(const PointerEvent&) override { Click(); }

 private:
  std::vector<std::function<void()>> listeners_;
  bool interactable_ = true;
};

// Delivers a click at a screen point: HitTest, then the nearest object at or above the hit that
// has enabled click targets gets OnPointerClick on each of them. Returns that object, or null.
SceneObject* ClickAt(Scene& scene, Vec2 screenPixel, int pointerId = -1);
// A click target that runs a list of callbacks, for objects that need no class of their own.
class PointerClickHandler : public Component, public PointerClickTarget {
 public:
  // Listeners run in the order added, each at its own failure boundary.
  void AddListener(std::function<void(const PointerEvent&)> listener);
  void OnPointerClick(const PointerEvent& event) override;

 private:
  std::vector<std::function<void(const PointerEvent&)>> listeners_;
};

// The object a click at the point would go to (the hit or its nearest ancestor with enabled click
// targets), or null.
SceneObject* ClickTargetAt(Scene& scene, Vec2 screenPixel);
// Delivers a click to the click targets of exactly this object (its enabled ones, active object).
bool DeliverClick(SceneObject& object, const PointerEvent& event);

}  // namespace heist
