#include "characters/PartsControl.h"

#include "platform/PhysicsBody.h"

namespace heist {

void PartsControl::PartsOn() {
  LeftShoulder->SetEnabled(true);
  LeftShoulderRb->IsKinematic(true);
  LeftElbow->SetEnabled(true);
  LeftElbowRb->IsKinematic(true);
  RightShoulder->SetEnabled(true);
  RightShoulderRb->IsKinematic(true);
  RightElbow->SetEnabled(true);
  RightElbowRb->IsKinematic(true);
}

void PartsControl::PartsOff() {
  LeftShoulder->SetEnabled(false);
  LeftShoulderRb->IsKinematic(false);
  LeftElbow->SetEnabled(false);
  LeftElbowRb->IsKinematic(false);
  RightShoulder->SetEnabled(false);
  RightShoulderRb->IsKinematic(false);
  RightElbow->SetEnabled(false);
  RightElbowRb->IsKinematic(false);
}

}  // namespace heist
