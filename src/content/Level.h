#pragma once
// The level scene: the mall (hub, shop rooms, characters), the round's managers and the screens,
// wired together. It is scene 0 of the game; every round is a fresh load of it.
namespace heist {
class Engine;
class Scene;

inline constexpr int kLevelScene = 0;

// How a build of the level differs from the shipped one.
struct LevelOptions {
  bool cheatMenu = false;  // the hidden cheat menu answers its ten taps
};

void BuildLevel(Scene& scene, const LevelOptions& options = {});
// Registers the level as scene 0.
void RegisterGame(Engine& engine);

}  // namespace heist
