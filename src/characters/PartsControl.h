#pragma once
// PartsControl: switches a character's two arms between following the animation (followers on,
// bodies kinematic) and hanging free under physics (followers off, bodies dynamic). An
// empty-handed character's arms follow the animation; a character carrying items swings them.
#include "characters/CopyMotion.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class PhysicsBody;

class PartsControl : public Component {
 public:
  // One arm joint each: the follower that copies the animated pose, and the joint's body.
  Ref<CopyMotion> LeftShoulder;
  Ref<PhysicsBody> LeftShoulderRb;
  Ref<CopyMotion> LeftElbow;
  Ref<PhysicsBody> LeftElbowRb;
  Ref<CopyMotion> RightShoulder;
  Ref<PhysicsBody> RightShoulderRb;
  Ref<CopyMotion> RightElbow;
  Ref<PhysicsBody> RightElbowRb;

  void PartsOn();   // arms posed by the animation
  void PartsOff();  // arms swing under physics

 protected:
  void OnSceneStart() override { PartsOn(); }

 private:
  // Posed: followers on, bodies kinematic; otherwise both off.
  void SetArmsPosed(bool posed);
};

}  // namespace heist
