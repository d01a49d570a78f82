/*
 * Steers one bot: each frame drops a spent target or room, draws a new room and an item in it at
 * random, and sends the navigation agent there. A score check can replace the item with a
 * character to hunt, chosen through the state number: 1 for the player, 2 for a random rival. Item
 * picks and hunts share a single target field, and timed routines clear it. Stun and wait routines
 * disable the agent and set a flag that keeps the frame code off it.
 */
#include "bots/AiAgent.h"

#include <algorithm>

#include "characters/Collector.h"
#include "flow/GameManager.h"
#include "platform/animation/AnimationGraph.h"
#include "platform/core/Failure.h"
#include "platform/core/Layers.h"
#include "platform/navigation/NavAgent.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "flow/TraceEvents.h"
#include "world/LevelManager.h"
#include "world/LevelPart.h"

namespace heist {

namespace {

constexpr float kStunSeconds = 3.5f;
constexpr float kWaitSeconds = 3.0f;
constexpr float kHuntSeconds = 4.0f;
constexpr float kItemSeconds = 7.0f;

// The bound of the hunting draw by level band.
int HuntDrawBound(int level) {
  if (level == 1) return 75;
  if (level == 2 || level == 3) return 82;
  if (level >= 4 && level <= 10) return 92;
  return 100;
}

}  // namespace

void AiAgent::OnSceneStart() {
  _lvlManager = At(GM_->currentLevelManager, 0, "currentLevelManager");
  navMeshAgent = GetComponent<NavAgent>();
  _player = Ref<SceneObject>(GetScene().FindWithTag("Player"))->GetComponent<Collector>();
  _aiCollector = GetComponent<Collector>();
  for (const Ref<Collector>& c : GM_->players) _attackTargets.push_back(c);
  // The bot takes itself out of its rivals so it cannot draw itself as prey. The end check matters
  // because erasing end() is undefined.
  auto own = std::find(_attackTargets.begin(), _attackTargets.end(), _aiCollector);
  if (own != _attackTargets.end()) _attackTargets.erase(own);
}

void AiAgent::OnFrame() {
  // Clearing comes first so that a replacement is picked and walked to within the same frame.
  RemoveTarget();
  AiMoveToTheTarget();
  TraceState();
}

void AiAgent::AIStateNumber(int value) {
  AIStateNumber_ = value;
  if (value == 1)
    HuntPlayerState();
  else if (value == 2)
    HuntAllPlayersState();
  TraceState();
}

void AiAgent::RemoveTarget() {
  // A taken item is deactivated; a destroyed one reads empty.
  if (target && !target->ActiveInScene()) target.Reset();
  if (currentRoom && currentRoom->collectables.empty()) currentRoom.Reset();
}

void AiAgent::AiMoveToTheTarget() {
  if (!GM_->roundStarted) {
    // A stun or wait may have disabled the agent when the round stops, hence the check before
    // touching it.
    if (navMeshAgent->Enabled()) navMeshAgent->IsStopped(true);
    return;
  }
  ChooseRoom();
  ChooseTarget();
  // Room and target are still chosen while stunned; only the movement is skipped.
  if (_stunned) return;  // the agent is disabled and left alone
  if (!target) {
    navMeshAgent->IsStopped(true);
    return;
  }
  navMeshAgent->IsStopped(false);
  navMeshAgent->SetDestination(target->Position());
}

void AiAgent::ChooseRoom() {
  if (currentRoom && !currentRoom->collectables.empty()) return;
  const std::vector<Ref<LevelPart>>& rooms = _lvlManager->levelParts;
  if (rooms.empty()) return;
  // May pick the room just left: the list holds only rooms with items.
  currentRoom = At(rooms, Random::Range(0, static_cast<int>(rooms.size())), "levelParts");
}

void AiAgent::ChooseTarget() {
  if (!currentRoom) return;
  if (target) {
    // An item ready to be counted, or a hunted character, stays; anything else (a pocket item,
    // an item still on its starting layer) is replaced.
    const int layer = target->Layer();
    if (layer == Layers::Collectable || layer == Layers::Man) return;
  }
  const std::vector<Ref<SceneObject>>& items = currentRoom->collectables;
  if (items.empty()) return;
  target = At(items, Random::Range(0, static_cast<int>(items.size())), "collectables");
  StartRoutine(ChangeAttackedCollectable());
  TraceState();
}

void AiAgent::CheckAIState() {
  const int p = _player->PlayerScore();
  const int s = _aiCollector->PlayerScore();
  // Hunting needs a player with at least one point and a bot strictly ahead: at 4 against 4 the
  // state stays as it was.
  if (p < 1 || s <= p) return;
  const int r = Random::Range(0, HuntDrawBound(GM_->LVL()));
  if (r >= 51 && r <= 75) {
    AIStateNumber(2);
  } else if (r >= 77 && r <= 99) {
    AIStateNumber(1);
  } else {
    // Only the number: a hunt in progress keeps its target.
    AIStateNumber_ = 0;
    TraceState();
  }
}

void AiAgent::HuntPlayerState() {
  // Without permission to hunt the state falls back to 0, which starts no hunt, so the nested call
  // ends there.
  if (!canHit) {
    AIStateNumber(0);
    return;
  }
  target = Ref<SceneObject>(_player->Object());
  StartRoutine(ChangeAttackedTarget());
  TraceState();
}

void AiAgent::HuntAllPlayersState() {
  if (!canHit || _attackTargets.size() < 2) {
    AIStateNumber(0);
    return;
  }
  const int i = Random::Range(0, static_cast<int>(_attackTargets.size()));
  target = Ref<SceneObject>(At(_attackTargets, i, "_attackTargets")->Object());
  StartRoutine(ChangeAttackedTarget());
  TraceState();
}

// Timers are not cancelled when the target changes. An item picked at 0 s and taken at 5 s leaves
// a timer that ends the next target at 7 s, after only 2 s. Permission to hunt ends with it.
void AiAgent::EndTimedTarget() {
  // Whatever target is current ends, not necessarily the one this routine was started for.
  target.Reset();
  canHit = false;
  AIStateNumber(0);
}

Routine AiAgent::ChangeAttackedCollectable() {
  co_await WaitRealSeconds{kItemSeconds};
  EndTimedTarget();
}

Routine AiAgent::ChangeAttackedTarget() {
  co_await WaitRealSeconds{kHuntSeconds};
  EndTimedTarget();
}

Routine AiAgent::AiStun() {
  _stunned = true;
  _aiCollector->stunned = true;
  navMeshAgent->SetEnabled(false);
  stunEffect->SetActive(true);
  anim->SetBool("stunned", true);
  if (Trace::On()) Trace::Emit(traced::Stun{Object().Name(), kStunSeconds});
  co_await WaitRealSeconds{kStunSeconds};
  anim->SetBool("stunned", false);
  stunEffect->SetActive(false);
  navMeshAgent->SetEnabled(true);
  _stunned = false;
  _aiCollector->stunned = false;
}

Routine AiAgent::AiWait() {
  _stunned = true;
  navMeshAgent->SetEnabled(false);
  co_await WaitRealSeconds{kWaitSeconds};
  navMeshAgent->SetEnabled(true);
  _stunned = false;
}

void AiAgent::TraceState() {
  const SceneObject* current = target.Get();
  // The separate flag tells a target destroyed since the last line from having had none, as both
  // references read empty.
  const bool same = tracedState_ == AIStateNumber_ && tracedHasTarget_ == (current != nullptr) &&
                    (current == nullptr || tracedTarget_.Get() == current);
  if (same) return;
  tracedState_ = AIStateNumber_;
  tracedHasTarget_ = current != nullptr;
  tracedTarget_ = target;
  if (!Trace::On()) return;
  traced::BotState state{Object().Name(), AIStateNumber_, "none", std::nullopt};
  if (current != nullptr) {
    state.target = current->Name();
    state.target_kind = current->GetComponent<Collector>() ? "character" : "item";
  }
  Trace::Emit(state);
}

}  // namespace heist
