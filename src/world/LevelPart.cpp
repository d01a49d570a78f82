/*
 * Feeds LevelManager's early end: an enabled room joins its list, and pruning here empties
 * collectables, which is what makes the manager drop the room.
 */
#include "world/LevelPart.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "world/LevelManager.h"

namespace heist {

void LevelPart::OnEnabled() {
  _lvlManager = GetScene().FindObjectOfType<LevelManager>();
  _lvlManager->levelParts.push_back(Ref<LevelPart>(this));
}

void LevelPart::PruneCollectables() {
  std::erase_if(collectables, [](const Ref<SceneObject>& item) {
    const SceneObject* o = item.Get();
    return o == nullptr || !o->ActiveInScene();
  });
}

}  // namespace heist
