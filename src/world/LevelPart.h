#pragma once
// LevelPart: one shop room and the items it still holds. The room registers with the level's
// LevelManager each time it becomes enabled (no duplicate check: enabled twice, listed twice), and
// every frame drops the items that left play (deactivated: taken, or fallen out of the world).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class LevelManager;
class SceneObject;

class LevelPart : public Component {
 public:
  // The room's items still in play: scene data at first; containers append theirs at scene start.
  // Others read it or append to it, never remove.
  std::vector<Ref<SceneObject>> collectables;
  Ref<LevelManager> _lvlManager;  // found when the room becomes enabled

  // Removes every item that is not active in the scene.
  void PruneCollectables();

 protected:
  void OnEnabled() override;
  void OnFrame() override { PruneCollectables(); }
};

}  // namespace heist
