#pragma once
// FirstRoundHint: on the first round ever, from the start prompt on, a hand drags over the fixed
// joystick's place and one line says what to do. The first drag (stick input while the round runs, the autopilot's as a person's)
// ends it for good: the key FirstRoundHintDone goes into the settings store. It reads the input
// and the store, and writes only that key and its own widgets, so a round plays the same with it
// or without it.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace heist {

class CanvasGroup;
class SceneObject;

class FirstRoundHint : public Component {
 public:
  Ref<SceneObject> _prompt;    // the start prompt and the fixed joystick's object: the hint
  Ref<SceneObject> _joystick;  // shows while either is active (not on the end screens)
  Ref<SceneObject> _hint;      // the hand and the line
  Ref<SceneObject> _hand;      // moved along the drag; its fingertip is its placement's pivot
  Ref<CanvasGroup> _handGroup; // fades the hand between two drags
  Ref<SceneObject> _press;     // the ring under the fingertip while the hand presses
  Ref<SceneObject> _stick;     // the joystick's outline, while the prompt is up and it is not
  Vec2 _dragFrom{0.0f};        // the hand's anchored positions: the stick's centre, then its rim
  Vec2 _dragTo{0.0f};
  float _period = 2.0f;        // seconds for one press, drag, hold and lift

  bool Done() const { return done_; }

 protected:
  void OnSceneStart() override;
  void OnFrame() override;

 private:
  void Finish();
  void Animate(float t);  // t: seconds into the period

  bool done_ = false;
  float clock_ = 0.0f;  // real seconds the hand has been shown
};

}  // namespace heist
