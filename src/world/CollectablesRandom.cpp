/*
 * Draws an index below the list's size at each enabling and activates that item; three
 * alternatives give 0, 1 or 2.
 */
#include "world/CollectablesRandom.h"

#include "platform/core/Failure.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"

namespace heist {

void CollectablesRandom::OnEnabled() {
  _rand = Random::Range(0, static_cast<int>(collectables.size()));
  At(collectables, _rand, "collectables")->SetActive(true);
}

}  // namespace heist
