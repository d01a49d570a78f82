#include "characters/PlayerMovement.h"

#include "characters/AnimationController.h"
#include "characters/Collector.h"
#include "platform/animation/AnimationGraph.h"
#include "platform/core/Engine.h"
#include "platform/services/HapticsService.h"
#include "platform/input/InputAxes.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/core/SceneObject.h"
#include "flow/TraceEvents.h"

namespace heist {

void PlayerMovement::OnSceneStart() { _rb = GetComponent<PhysicsBody>(); }

void PlayerMovement::OnPhysicsStep() {
  if (canMove) {
    const InputAxes& input = GetEngine().Service<InputAxes>();
    // The press that starts the round is already held when the overlay opens: it steers from the
    // overlay's first step on, without being pressed again.
    const bool stickLive = !joystickOverlay || joystickOverlay->ActiveInScene();
    const float h = stickLive ? input.GetAxisRaw("Horizontal") : 0.0f;
    const float v = stickLive ? input.GetAxisRaw("Vertical") : 0.0f;
    // Only the direction counts: half a deflection runs as fast as a full one.
    _inputVector = NormalizedOrZero(Vec3{h, 0.0f, v});
    const Vec3 at = Object().Position();
    Object().LookAt(Vec3{at.x + _inputVector.x, at.y, at.z + _inputVector.z});
    _rb->Velocity(_inputVector * _speed * Time().FixedDeltaTime());
  } else {
    _rb->Velocity(_inputVector * 0.0f);
  }
  _rb->AngularVelocity(Vec3{0.0f});  // contacts never spin the character
}

void PlayerMovement::OnFrame() { _animationController->SetSpeed(glm::length(_rb->Velocity())); }

Routine PlayerMovement::StunPlayer() {
  canMove = false;
  stunEffect->SetActive(true);
  playerCollector->stunned = true;
  anim->SetBool("stunned", true);
  GetEngine().Service<HapticsService>().Play(HapticType::Warning);
  if (Trace::On()) Trace::Emit(traced::Stun{Object().Name(), kStunSeconds});
  co_await WaitRealSeconds{kStunSeconds};
  // Stuns do not stack: each clears the hold at the end of its own two seconds.
  anim->SetBool("stunned", false);
  stunEffect->SetActive(false);
  canMove = true;
  playerCollector->stunned = false;
}

}  // namespace heist
