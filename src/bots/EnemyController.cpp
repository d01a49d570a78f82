/*
 * Reduces the navigation agent's velocity to a single speed for the animation, so direction is
 * lost: a velocity of (3, 0, 4) gives 5.
 */
#include "bots/EnemyController.h"

#include <glm/geometric.hpp>

#include "characters/AnimationController.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/core/SceneObject.h"

namespace heist {

void EnemyController::OnCreated() {
  _rb = GetComponent<PhysicsBody>();
  _navMeshAgent = GetComponent<NavAgent>();
}

void EnemyController::RunnerAiMovementController() {
  _animationController->SetSpeed(glm::length(_navMeshAgent->Velocity()));
}

}  // namespace heist
