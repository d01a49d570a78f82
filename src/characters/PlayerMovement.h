#pragma once
// PlayerMovement: steers the player's character from the virtual joystick, turns it to face the
// input, feeds its speed to the animation and runs the player's stun. The stick counts only while
// the joystick overlay is shown.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace heist {

class AnimationController;
class AnimationGraph;
class Collector;
class PhysicsBody;
class SceneObject;

class PlayerMovement : public Component {
 public:
  static constexpr float kStunSeconds = 2.0f;  // real time

  Ref<AnimationController> _animationController;
  Ref<AnimationGraph> anim;            // for the "stunned" flag
  float _speed = 0.0f;                 // speed factor (scene data)
  Ref<Collector> playerCollector;
  Ref<SceneObject> stunEffect;         // shown while stunned
  Ref<PhysicsBody> _rb;                // the character's body, fetched at scene start
  Vec3 _inputVector{0.0f};             // last normalised input, horizontal
  bool canMove = true;                 // movement permission (starting value: scene data)
  // The on-screen joystick (scene data): while it is inactive the stick reads zero, so the round's
  // end stops the character even when a stun ends afterwards. Unset: the stick is always read.
  Ref<SceneObject> joystickOverlay;

  void AllowMovement() { canMove = true; }
  void BanMovement() { canMove = false; }
  // Freezes the character for two real seconds and marks it stunned for fights.
  Routine StunPlayer();

 protected:
  void OnSceneStart() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
};

}  // namespace heist
