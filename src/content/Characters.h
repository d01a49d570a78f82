#pragma once
// The characters: the player's and five bots, in the roster's authored order (the player first,
// so the first level, which seats two, is the player against the first bot). A bot is named by
// its colour, which its body wears and the leaderboards tint its row with.
#include <array>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/presentation/Material.h"
#include "platform/core/Math.h"

namespace heist {
class Collector;
class GameManager;
class Scene;
class SceneObject;
}  // namespace heist

namespace heist::content {

struct Palette;

struct CastMember {
  const char* name;
  Color body;
  float speed;  // units per second, as authored (the default of its speed knob)
  Vec3 spawn;   // on the hub's floor
  float yawDeg;
};

inline constexpr int kPocketCount = 12;
inline constexpr int kPocketsDevider = 5;    // item points per pocket, every character
inline constexpr float kPlayerSpeed = 4.5f;  // units per second at full deflection
inline constexpr float kStepSeconds = 0.02f;

// The roster in authored order: "Player" first.
const std::array<CastMember, 6>& Roster();

// Builds one character under `parent`; `gm` is the round manager the bot's agent answers to.
Collector& BuildCharacter(Scene& s, Palette& p, SceneObject& parent, const CastMember& who, bool player,
                          Ref<GameManager> gm);

}  // namespace heist::content
