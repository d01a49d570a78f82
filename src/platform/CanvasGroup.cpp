/*
 * Combines the enabled groups on an object and its ancestors: alphas multiply, while a single
 * group that refuses interaction or raycasts decides for everything below it.
 */
#include "platform/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/SceneObject.h"

namespace heist {

namespace {
// Infinity becomes 0, not 1, and so does NaN, which std::clamp would let through.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

void CanvasGroup::Alpha(float a) { alpha_ = Clamp01(a); }

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
  // Groups of 0.5 on the object and 0.5 on its parent give 0.25; no groups give 1.
  float alpha = 1.0f;
  for (const SceneObject* o = &object; o; o = o->Parent())
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
      if (g->Enabled()) alpha *= g->Alpha();
  return alpha;
}

bool CanvasGroup::Interactable(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->Parent())
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
      if (g->Enabled() && !g->interactable) return false;
  return true;
}

bool CanvasGroup::BlocksRaycasts(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->Parent())
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
      if (g->Enabled() && !g->blocksRaycasts) return false;
  return true;
}

}  // namespace heist
