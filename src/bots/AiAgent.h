#pragma once
// AiAgent: a bot's brain. Every frame it forgets targets that left play, picks a room of the level
// that still holds items and an item in it, and walks there over the navigation surface by
// steering its NavAgent. A score change may send the roster's leader hunting a character for a
// few seconds; a lost fight stands it still for 3.5 real seconds.
//
// Behaviour states (AIStateNumber): 0 gathering, 1 hunting the player, 2 hunting a random victim.
// The number is informative: the bot always walks to `target`; the hunts only set it on entry.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace heist {

class AnimationGraph;
class Collector;
class GameManager;
class LevelManager;
class LevelPart;
class NavAgent;
class SceneObject;

class AiAgent : public Component {
 public:
  // ---- scene data ----
  Ref<GameManager> GM_;            // the round manager
  Ref<LevelManager> _lvlManager;   // replaced at scene start by GM_'s currentLevelManager[0]
  Ref<Collector> _aiCollector;     // this bot's collector; replaced at scene start by the root's
  Ref<AnimationGraph> anim;        // gets the bool "stunned"
  Ref<SceneObject> stunEffect;     // shown while stunned; inactive as loaded

  // ---- state (empty, false or 0 as loaded) ----
  Ref<LevelPart> currentRoom;                // the room the bot gathers in
  Ref<SceneObject> target;                   // an item, or a character root while hunting
  Ref<Collector> _player;                    // found by the tag "Player" at scene start
  std::vector<Ref<Collector>> _attackTargets;  // every collector of the round but this one
  Ref<NavAgent> navMeshAgent;                // the root's, fetched at scene start
  bool switchedTarget = false;  // the sensor redirected the bot; cleared when it takes an item
  bool _stunned = false;        // a stun (or AiWait) holds the bot: no movement commands
  bool canHit = false;          // permission to hunt: the round manager gives it to the leader

  // The behaviour state; setting it runs the state's entry action (1 and 2 start a hunt).
  int AIStateNumber() const { return AIStateNumber_; }
  void AIStateNumber(int value);

  // ---- the per-frame loop: RemoveTarget, then AiMoveToTheTarget (which chooses) ----
  void ChooseRoom();
  void ChooseTarget();
  void RemoveTarget();
  void AiMoveToTheTarget();

  // Called by the bot's collector after a score change to 1 or more (after the re-rank): may
  // start a hunt when the bot carries more than a player who carries something.
  void CheckAIState();
  void HuntPlayerState();
  void HuntAllPlayersState();

  // ---- routines, started by the caller ----
  Routine AiStun();                     // 3.5 real s: stands still, effect and "stunned" shown
  Routine AiWait();                     // 3 real s: stands still, nothing shown
  Routine ChangeAttackedTarget();       // 4 real s after a hunt began: ends whatever target is current
  Routine ChangeAttackedCollectable();  // 7 real s after an item was chosen: the same

  // Records the bot's state in the round trace when it differs from the last one recorded.
  // The agent calls it after each of its own changes; whoever else writes `target` may too.
  void TraceState();

 protected:
  void OnSceneStart() override;
  void OnFrame() override;

 private:
  void EndTimedTarget();

  int AIStateNumber_ = 0;
  // What TraceState last recorded.
  int tracedState_ = 0;
  bool tracedHasTarget_ = false;
  Ref<SceneObject> tracedTarget_;
};

}  // namespace heist
