#pragma once
// CurrentCreator: one side of the level builder, holding the wall that closes the side. Nothing
// in the game calls CreateWall; it is kept for level tools.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class SceneObject;

class CurrentCreator : public Component {
 public:
  Ref<SceneObject> creatorWall;  // the wall that closes this side (scene data)
  bool madeCreation = false;     // the side has been built: no wall

  // Shows the wall, unless the side was built or there is no wall.
  void CreateWall();
};

}  // namespace heist
