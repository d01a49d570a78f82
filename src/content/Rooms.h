#pragma once
// The shop rooms of the mall. Each side of the hub (left, right, up) has its own list of
// alternative rooms; entry 0 is that side's standard room. A room is built in its own space: the
// doorway at z = 0 between x = -3 and 3, the floor running from x = -7 to 7 and z = 0 to 14. Every
// room is inactive as loaded; the hub generator opens one per side.
#include <vector>

#include "platform/core/Handle.h"

namespace heist {
class Scene;
class SceneObject;
}  // namespace heist

namespace heist::content {

struct Palette;

inline constexpr float kRoomHalfWidth = 7.0f;
inline constexpr float kRoomDepth = 14.0f;
inline constexpr float kDoorHalfWidth = 3.0f;
inline constexpr float kWallHeight = 3.2f;
inline constexpr float kWallThickness = 0.4f;

using RoomBuilder = void (*)(Scene&, Palette&, SceneObject& side);

// The rooms of each side, standard room first. Each builder adds one inactive room under `side`.
const std::vector<RoomBuilder>& LeftRooms();
const std::vector<RoomBuilder>& RightRooms();
const std::vector<RoomBuilder>& UpRooms();

// Builds every room of a list under `side`, returning them in list order.
std::vector<Ref<SceneObject>> BuildRooms(Scene& s, Palette& p, SceneObject& side,
                                         const std::vector<RoomBuilder>& rooms);

}  // namespace heist::content
