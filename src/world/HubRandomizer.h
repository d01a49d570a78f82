#pragma once
// HubRandomizer: assembles the hub when the scene starts. Each side (left, right, up) has a list
// of alternative rooms, all inactive as loaded, entry 0 the side's standard room; exactly one per
// side is activated, with more variety as the level number grows. Then the navigation surface is
// rebuilt from the new layout, before bots take their first step.
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class GameManager;
class NavSurface;
class SceneObject;

class HubRandomizer : public Component {
 public:
  Ref<GameManager> GM_;                        // its LVL picks the table row
  std::vector<Ref<SceneObject>> leftRooms;     // at least 3
  std::vector<Ref<SceneObject>> rightRooms;    // at least 3
  std::vector<Ref<SceneObject>> upRooms;       // at least 2
  Ref<NavSurface> navMap;                      // rebuilt after the rooms are placed

  // The list index activated per side by the last GenerateRooms (-1: none yet). The round trace
  // reports it.
  struct Activated {
    int left = -1, right = -1, up = -1;
  };
  Activated activatedRooms;

  // Activates one room per side. A room's own activation (registration, item variants) runs
  // inside, in the activation order, and may draw random numbers between the hub's draws.
  void GenerateRooms();

 protected:
  void OnSceneStart() override;

 private:
  void Activate(std::vector<Ref<SceneObject>>& rooms, int index, int& record, const char* list);
};

}  // namespace heist
