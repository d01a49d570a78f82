#pragma once
// The hub of the mall: a square court with doorways to the left, right and far (up) sides, where
// the shop rooms attach, and a closed near side. Its set piece in the middle comes from the level
// templates (LevelRandomize).
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Template.h"

namespace heist {
class Scene;
class SceneObject;
}  // namespace heist

namespace heist::content {

struct Palette;

inline constexpr float kHubHalf = 9.0f;  // inner faces of the hub's walls
// Where the level sits in the world: the set piece spot of LevelRandomize is the hub's centre,
// just under a metre above the floor.
inline constexpr Vec3 kMallOrigin{58.7f, 0.0f, 136.273f};
inline constexpr float kSetPieceHeight = 0.95204f;

struct HubSides {
  SceneObject* left = nullptr;   // rooms hang here; their +z leads away from the hub
  SceneObject* right = nullptr;
  SceneObject* up = nullptr;
};

// Floor, walls with three doorways, planters and benches. Returns the three side frames.
HubSides BuildHub(Scene& s, Palette& p, SceneObject& hub);

// The set pieces LevelRandomize chooses from: a kiosk, a fountain, a flower bed.
std::vector<Template> SetPieceTemplates(Palette& p);

}  // namespace heist::content
