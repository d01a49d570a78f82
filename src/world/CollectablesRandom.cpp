/*
 * Draws one index across the whole list on every enable and activates that item, leaving earlier
 * picks active.
 */
#include "world/CollectablesRandom.h"

#include "platform/Failure.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"

namespace heist {

void CollectablesRandom::OnEnabled() {
  _rand = Random::Range(0, static_cast<int>(collectables.size()));
  At(collectables, _rand, "collectables")->SetActive(true);
}

}  // namespace heist
