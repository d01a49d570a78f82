#pragma once
// EnemyController: feeds a bot's walking speed to its animation every physics step.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class AnimationController;
class NavAgent;
class PhysicsBody;

class EnemyController : public Component {
 public:
  Ref<AnimationController> _animationController;  // scene data
  Ref<PhysicsBody> _rb;                           // the root's body, fetched at creation
  Ref<NavAgent> _navMeshAgent;                    // the root's agent, fetched at creation

  // Sets the animation speed to the length of the agent's velocity (units per second).
  void RunnerAiMovementController();

 protected:
  void OnCreated() override;
  void OnPhysicsStep() override { RunnerAiMovementController(); }
};

}  // namespace heist
