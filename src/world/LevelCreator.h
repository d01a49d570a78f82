#pragma once
// LevelCreator and LevelCreationManager: level-building data kept with the level; neither acts
// during play (the hub generator builds the rooms).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class CurrentCreator;
class LevelManager;
class SceneObject;

class LevelCreator : public Component {
 public:
  std::vector<Ref<SceneObject>> levelParts;       // candidate rooms (scene data)
  std::vector<Ref<CurrentCreator>> SideCreators;  // one per side (scene data)
  Ref<LevelManager> levelManager;
  int rand = 0;
};

class LevelCreationManager : public Component {};

}  // namespace heist
