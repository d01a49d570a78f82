#pragma once
// ShirtKeeper: a shirt rack that tips over when run into and throws its shirts up. Its room is
// the rack's grandparent (racks stand in a group).
#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace heist {

class LevelPart;
class PhysicsBody;
class SceneObject;

class ShirtKeeper : public Component {
 public:
  Ref<LevelPart> levelPart;
  std::vector<Ref<PhysicsBody>> collectablesRb;
  std::vector<Ref<SceneObject>> collectablesObj;
  Ref<PhysicsBody> KeeperRb;  // the rack's own body; set at scene start

  void OnSceneStart() override;
  void OnCollisionBegin(const Contact& contact) override;

 private:
  void Break();
};

}  // namespace heist
