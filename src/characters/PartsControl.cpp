/*
 * Switches both arms as one unit: every follower and every body's kinematic flag get the same
 * value, so no follower poses a joint that physics is moving.
 */
#include "characters/PartsControl.h"

#include "platform/physics/PhysicsBody.h"

namespace heist {

void PartsControl::PartsOn() { SetArmsPosed(true); }
void PartsControl::PartsOff() { SetArmsPosed(false); }

void PartsControl::SetArmsPosed(bool posed) {
  LeftShoulder->SetEnabled(posed);
  LeftShoulderRb->IsKinematic(posed);
  LeftElbow->SetEnabled(posed);
  LeftElbowRb->IsKinematic(posed);
  RightShoulder->SetEnabled(posed);
  RightShoulderRb->IsKinematic(posed);
  RightElbow->SetEnabled(posed);
  RightElbowRb->IsKinematic(posed);
}

}  // namespace heist
