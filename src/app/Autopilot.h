#pragma once
// Autopilot: plays the player's character the way a decent person would, through the same input
// a person uses. It taps the start prompt, runs for the nearest item that can be taken (path
// found on the navigation surface), keeps away from characters that carry more, robs those that
// carry less, runs into containers when the floor is bare, and presses claim on the end screen.
// Call BeforeFrame once before every Engine::RunFrame.
#include <cstdint>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace heist {

class CollectableItem;
class Collector;
class Engine;
class GameManager;
class SceneObject;
class TapToStart;

class Autopilot {
 public:
  explicit Autopilot(Engine& engine) : engine_(engine) {}

  void BeforeFrame();

 private:
  void Look();  // finds the round's pieces once per scene load
  void TapIfPrompted();
  void ClaimIfOffered();
  void Steer();
  Vec3 ChooseGoal(SceneObject& player, bool& found);

  Engine& engine_;
  // The scene's pieces, found once per load: scanning the scene every frame costs more than the
  // rest of the autopilot together.
  std::int64_t seenLoad_ = -1;
  Ref<GameManager> gm_;
  Ref<TapToStart> prompt_;
  Ref<SceneObject> player_;
  std::vector<Ref<SceneObject>> keepers_;  // breakable containers
  // Every item of the scene, inactive ones too; found again only when objects have been created.
  std::vector<Ref<CollectableItem>> items_;
  std::uint64_t itemsAt_ = 0;  // the scene's ObjectsCreated() when they were found
  int frame_ = 0;
  bool haveGoal_ = false;  // the goal is chosen every few frames
  Vec3 goal_{0.0f};
  bool mouseHeld_ = false;      // a tap is a press for one frame, then a release
  std::int64_t claimedLoad_ = -1;  // the scene load on whose end screen it pressed claim
  Vec3 stick_{0.0f};
  // Path following: replanned every few frames or when the goal moves.
  std::vector<Vec3> corners_;
  std::size_t cornerIndex_ = 0;
  Vec3 plannedGoal_{0.0f};
  int replanIn_ = 0;
  Vec3 lastPosition_{0.0f};
  int stuckFrames_ = 0;
};

}  // namespace heist
