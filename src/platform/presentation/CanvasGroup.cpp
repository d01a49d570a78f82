#include "platform/presentation/CanvasGroup.h"

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

namespace heist {

namespace {
// Calls fn on each enabled group at or above `object`, nearest first, until fn returns false;
// false if it did. Runs per drawn widget per frame: walks the components in place.
template <class Fn>
bool EachGroup(const SceneObject& object, Fn&& fn) {
  for (const SceneObject* o = &object; o; o = o->Parent())
    for (const auto& c : o->Components())
      if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->Enabled() && !fn(*g)) return false;
  return true;
}
}  // namespace

void CanvasGroup::Alpha(float a) { alpha_ = Clamp01(a); }

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
  float alpha = 1.0f;
  EachGroup(object, [&alpha](const CanvasGroup& g) {
    alpha *= g.Alpha();
    return true;
  });
  return alpha;
}

bool CanvasGroup::Interactable(const SceneObject& object) {
  return EachGroup(object, [](const CanvasGroup& g) { return g.interactable; });
}

bool CanvasGroup::BlocksRaycasts(const SceneObject& object) {
  return EachGroup(object, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

}  // namespace heist
