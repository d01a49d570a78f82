/*
 * Loops a hand dragging a stick until the player first steers, then stores that the hint is done.
 * OnFrame decides what is visible and advances the clock; Animate derives the whole pose from the
 * time within one period.
 */
#include "ui/FirstRoundHint.h"

#include <algorithm>
#include <cmath>

#include "platform/presentation/CanvasGroup.h"
#include "platform/core/Engine.h"
#include "platform/input/InputAxes.h"
#include "platform/presentation/RectPlacement.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SettingsStore.h"
#include "ui/JoystickGuide.h"
#include "platform/core/StoredKeys.h"

namespace heist {

namespace {
// Eases in and out, 0.25 giving about 0.156; the clamp holds 0 before the drag and 1 after it.
float Smooth(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}
}  // namespace

void FirstRoundHint::OnSceneStart() {
  done_ = Settings().GetInt(kFirstRoundHintDoneKey, 0) != 0;
  _hint->SetActive(false);
  if (done_) SetEnabled(false);
}

void FirstRoundHint::OnFrame() {
  if (done_) return;
  const bool running = _joystick->ActiveInScene();
  const InputAxes& input = GetEngine().Service<InputAxes>();
  // Steering counts only while the joystick is in the scene; input during the prompt does not end
  // the hint.
  if (running && (input.GetAxisRaw("Horizontal") != 0.0f || input.GetAxisRaw("Vertical") != 0.0f)) {
    Finish();
    return;
  }
  const bool shown = running || _prompt->ActiveInScene();
  if (_hint->ActiveSelf() != shown) _hint->SetActive(shown);
  if (!shown) return;
  // The hint's own stick is shown just while the joystick is absent.
  if (_stick->ActiveSelf() == running) _stick->SetActive(!running);
  // A thumb already down hides the hand, as it hides the joystick image under it.
  _hand->SetActive(!JoystickGuide::PointerDown(input));
  // Unscaled time keeps the hand moving even when game time is slowed or stopped.
  clock_ += Time().UnscaledDeltaTime();
  Animate(std::fmod(clock_, _period));
}

void FirstRoundHint::Animate(float t) {
  // Shares of the period: press, drag to the rim, hold, lift and fade, back at the centre.
  const float p = t / _period;
  // The drag runs from 0.1 to 0.5 of the period; at 0.3 the hand is halfway.
  const float drag = Smooth((p - 0.1f) / 0.4f);
  const bool away = p >= 0.8f;
  RectPlacement* place = _hand->GetComponent<RectPlacement>();
  // The jump back to the start happens at 0.8, when the hand has faded out, so it is not seen.
  if (place) place->AnchoredPosition(away ? _dragFrom : _dragFrom + (_dragTo - _dragFrom) * drag);
  _press->SetActive(p >= 0.1f && p < 0.7f);
  float alpha = 1.0f;
  if (p >= 0.7f && p < 0.8f) alpha = 1.0f - (p - 0.7f) / 0.1f;
  else if (p >= 0.8f && p < 0.9f) alpha = 0.0f;
  else if (p >= 0.9f) alpha = (p - 0.9f) / 0.1f;
  _handGroup->Alpha(alpha);
}

void FirstRoundHint::Finish() {
  done_ = true;
  // Stored so that OnSceneStart switches the hint off in later scenes too.
  Settings().SetInt(kFirstRoundHintDoneKey, 1);
  _hint->SetActive(false);
  SetEnabled(false);
}

}  // namespace heist
