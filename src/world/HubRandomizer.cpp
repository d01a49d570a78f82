#include "world/HubRandomizer.h"

#include "flow/GameManager.h"
#include "platform/core/Failure.h"
#include "platform/navigation/NavSurface.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"

namespace heist {

void HubRandomizer::OnSceneStart() {
  GenerateRooms();
  navMap->BuildNavMesh();
}

void HubRandomizer::Activate(std::vector<Ref<SceneObject>>& rooms, int index, int& record,
                             const char* list) {
  SceneObject& room = At(rooms, index, list).Checked();
  record = index;
  room.SetActive(true);
}

void HubRandomizer::GenerateRooms() {
  auto& L = leftRooms;
  auto& R = rightRooms;
  auto& U = upRooms;
  const int lvl = GM_->LVL();
  auto size = [](const std::vector<Ref<SceneObject>>& list) { return static_cast<int>(list.size()); };
  Activated& a = activatedRooms;

  if (lvl == 1) {
    Activate(L, 0, a.left, "leftRooms");
    Activate(R, 0, a.right, "rightRooms");
    Activate(U, 0, a.up, "upRooms");
  } else if (lvl == 2 || lvl == 3) {
    // One side varies among its first rooms; the bounds are fixed, not the list sizes.
    const int side = Random::Range(0, 3);
    if (side == 0) {
      const int i = Random::Range(0, 3);
      Activate(L, i, a.left, "leftRooms");
      Activate(R, 0, a.right, "rightRooms");
      Activate(U, 0, a.up, "upRooms");
    } else if (side == 1) {
      const int i = Random::Range(0, 3);
      Activate(R, i, a.right, "rightRooms");
      Activate(L, 0, a.left, "leftRooms");
      Activate(U, 0, a.up, "upRooms");
    } else {
      const int i = Random::Range(0, 2);
      Activate(U, i, a.up, "upRooms");
      Activate(L, 0, a.left, "leftRooms");
      Activate(R, 0, a.right, "rightRooms");
    }
  } else if (lvl >= 4 && lvl <= 10) {
    // Two sides vary over their whole lists; the third side's index is drawn and discarded.
    const int side = Random::Range(0, 3);
    const int l = Random::Range(0, size(L));
    const int r = Random::Range(0, size(R));
    const int u = Random::Range(0, size(U));
    Activate(L, side == 2 ? 0 : l, a.left, "leftRooms");
    Activate(R, side == 1 ? 0 : r, a.right, "rightRooms");
    Activate(U, side == 0 ? 0 : u, a.up, "upRooms");
  } else {
    // Every side varies; each index is drawn just before its room activates.
    Activate(L, Random::Range(0, size(L)), a.left, "leftRooms");
    Activate(R, Random::Range(0, size(R)), a.right, "rightRooms");
    Activate(U, Random::Range(0, size(U)), a.up, "upRooms");
  }
}

}  // namespace heist
