#pragma once
// LevelManager: the level's list of rooms that still hold items (the bots choose from it). When
// the last room runs empty it ends the round early, once, by cutting the round timer to 0.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class GameManager;
class LevelPart;

class LevelManager : public Component {
 public:
  Ref<GameManager> GM_;                  // the round manager (scene data)
  std::vector<Ref<LevelPart>> levelParts;  // registered rooms with items; rooms append themselves
  bool endCollectables = false;          // the level ran out of items and the timer was cut

  // Drops the rooms whose item lists are empty; cuts the timer the first time none is left.
  void PruneLevelParts();

 protected:
  void OnFrame() override { PruneLevelParts(); }
};

}  // namespace heist
