/*
 * Samples the pointer when enabled and on each frame, and sets the image's alpha to 0 or 1 without
 * a fade.
 */
#include "ui/JoystickGuide.h"

#include "platform/CanvasGroup.h"
#include "platform/Engine.h"
#include "platform/InputAxes.h"

namespace heist {

bool JoystickGuide::PointerDown(const InputAxes& input) {
  if (input.GetMouseButton(0)) return true;
  for (int i = 0; i < input.TouchCount(); ++i) {
    const TouchPhase phase = input.GetTouch(i).phase;
    // A touch in one of these phases has already left the screen.
    if (phase != TouchPhase::Ended && phase != TouchPhase::Canceled) return true;
  }
  return false;
}

void JoystickGuide::Show() { _group->Alpha(PointerDown(GetEngine().Service<InputAxes>()) ? 0.0f : 1.0f); }

}  // namespace heist
