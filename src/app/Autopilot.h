#pragma once
// Autopilot: plays the player's character the way a decent person would, through the same input
// a person uses. It taps the start prompt, runs for the nearest item that can be taken (path
// found on the navigation surface), keeps away from characters that carry more, robs those that
// carry less, runs into containers when the floor is bare, and presses claim on the end screen.
// Call BeforeFrame once before every Engine::RunFrame.
//
// Its skill is what a person of that skill would do: the expert (the default) thinks ten times a
// second and watches its rivals; an average player thinks less often, reacts a little late and
// steers with some wobble; a novice reacts late, wobbles more and ignores the others. The wobble
// draws from the autopilot's own stream, seeded per round, so it never moves the game's draws.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace heist {

class CollectableItem;
class Collector;
class Engine;
class GameManager;
class Scene;
class SceneObject;
class TapToStart;

struct AutopilotSkill {
  int thinkFrames = 6;        // frames between two choices of where to go
  int reactionFrames = 0;     // frames the stick lags behind what it decided
  float wobbleDegrees = 0.0f; // steering off the path by up to this much, either way
  int wobbleFrames = 20;      // frames one wobble lasts
  bool watchesRivals = true;  // flees the stronger, chases the weaker
  float threatRadius = 3.5f;  // keeps this far from anyone who would rob it
  float preyRadius = 9.0f;    // chases a weaker carrier only when it is this close
  float pounceRadius = 4.0f;  // closer than this, a weaker carrier beats any item

  // "novice", "average" or "expert"; anything else is the expert.
  static AutopilotSkill Named(const std::string& name);
};

class Autopilot {
 public:
  explicit Autopilot(Engine& engine, AutopilotSkill skill = {}, std::uint64_t seed = 0)
      : engine_(engine), skill_(skill), wobble_(seed) {}

  void BeforeFrame();

 private:
  void Look();  // finds the round's pieces once per scene load
  void TapIfPrompted();
  void ClaimIfOffered();
  void Steer();
  void Fumble();  // what a less skilled hand does to the stick: wobble, and a late reaction
  Vec3 ChooseGoal(SceneObject& player, bool& found);
  Collector* Me(SceneObject& player);
  void FindNewItems(Scene& scene);

  Engine& engine_;
  AutopilotSkill skill_;
  SeededRandom wobble_;        // the autopilot's own stream: the game never sees it
  float wobbleRadians_ = 0.0f;
  int wobbleLeft_ = 0;
  std::deque<Vec3> decided_;   // sticks decided, waiting out the reaction time
  // The scene's pieces, found once per load: scanning the scene every frame costs more than the
  // rest of the autopilot together.
  std::int64_t seenLoad_ = -1;
  Ref<GameManager> gm_;
  Ref<TapToStart> prompt_;
  Ref<SceneObject> player_;
  std::vector<Ref<SceneObject>> keepers_;  // breakable containers
  Ref<Collector> me_;  // the player's collector
  // Every item of the scene, inactive ones too, in creation order; when objects have been
  // created, only the new ones are looked through.
  std::vector<Ref<CollectableItem>> items_;
  std::uint64_t itemsAt_ = 0;    // the scene's ObjectsCreated() when they were last looked for
  std::uint64_t itemsFrom_ = 0;  // the first creation order not yet looked through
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
