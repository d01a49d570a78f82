/*
 * Sets the group's alpha from the pointer state on each call, so no state is kept between frames.
 */
#include "ui/JoystickGuide.h"

#include "platform/presentation/CanvasGroup.h"
#include "platform/core/Engine.h"
#include "platform/input/InputAxes.h"

namespace heist {

bool JoystickGuide::PointerDown(const InputAxes& input) {
  if (input.GetMouseButton(0)) return true;
  for (int i = 0; i < input.TouchCount(); ++i) {
    const TouchPhase phase = input.GetTouch(i).phase;
    // A touch may still be listed with an ended or cancelled phase; it no longer counts as down.
    if (phase != TouchPhase::Ended && phase != TouchPhase::Canceled) return true;
  }
  return false;
}

void JoystickGuide::Show() { _group->Alpha(PointerDown(GetEngine().Service<InputAxes>()) ? 0.0f : 1.0f); }

}  // namespace heist
