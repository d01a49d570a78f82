#pragma once
// CanvasGroup: transparency and interactivity for a whole subtree of the interface. The alpha a
// widget is drawn with is its own times every group's alpha at or above its object.
#include "platform/core/Component.h"

namespace heist {

class SceneObject;

class CanvasGroup : public Component {
 public:
  float Alpha() const { return alpha_; }
  void Alpha(float a);  // clamped to 0..1

  bool interactable = true;    // false: buttons below take no clicks
  bool blocksRaycasts = true;  // false: nothing below is hit by the pointer

  // Products and conjunctions over the enabled groups at or above `object`.
  static float EffectiveAlpha(const SceneObject& object);
  static bool Interactable(const SceneObject& object);
  static bool BlocksRaycasts(const SceneObject& object);

 private:
  float alpha_ = 1.0f;
};

}  // namespace heist
