/*
 * Activates the closing wall only if one is set and madeCreation is false.
 */
#include "world/CurrentCreator.h"

#include "platform/core/SceneObject.h"

namespace heist {

void CurrentCreator::CreateWall() {
  if (creatorWall && !madeCreation) creatorWall->SetActive(true);
}

}  // namespace heist
