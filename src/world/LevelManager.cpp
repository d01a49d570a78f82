#include "world/LevelManager.h"

#include <algorithm>

#include "flow/GameManager.h"
#include "flow/TraceEvents.h"
#include "world/LevelPart.h"

namespace heist {

void LevelManager::PruneLevelParts() {
  std::erase_if(levelParts, [](const Ref<LevelPart>& room) {
    const LevelPart* part = room.Get();
    return part == nullptr || part->collectables.empty();
  });
  if (!endCollectables && levelParts.empty()) {
    // Set first: a missing round manager must not make the cut repeat every frame.
    endCollectables = true;
    // The round ended by running dry, not by its clock: the balance report counts these.
    if (Trace::On()) Trace::Emit(traced::LevelEmpty{});
    GM_->Timer(0.0f);
  }
}

}  // namespace heist
