#include "characters/Collector.h"

#include <algorithm>

#include "bots/AiAgent.h"
#include "characters/PartsControl.h"
#include "characters/PlayerMovement.h"
#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Failure.h"
#include "platform/services/HapticsService.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "flow/TraceEvents.h"

namespace heist {

namespace {
constexpr int kPocketSlots = 12;  // the display addresses pockets 0 to 11
}

void Collector::OnCreated() { GM_ = GetScene().FindObjectOfType<GameManager>(); }

void Collector::OnSceneStart() {
  if (Object().CompareTag("Enemy")) {
    AI = GetComponent<AiAgent>();
    isPlayer = false;
  } else if (Object().CompareTag("Player")) {
    isPlayer = true;
    PMove = GetComponent<PlayerMovement>();
  }
}

void Collector::PlayerScore(int value) {
  _playerScore = value;
  GM_->SortPlayerList();
  if (_playerScore < 1) {
    partsControl->PartsOn();
  } else {
    partsControl->PartsOff();
    if (Object().CompareTag("Enemy")) AI->CheckAIState();
  }
  ShowPockets();
}

void Collector::ChangeScore(int value, std::string_view cause) {
  if (Trace::On())
    Trace::Emit(traced::Score{Object().Name(), _playerScore, value, std::string(cause)});
  PlayerScore(value);
}

void Collector::ShowPockets() {
  const int d = pocketsDevider;
  const int q = CheckedDiv(_playerScore, d);
  const int r = _playerScore - q * d;  // |q*d| <= |score|: no overflow
  pocketsNumber = q;
  pocketsDeviderRemain = r;
  // A deliberate mend: every pocket begun is shown and every other one hidden, where switching
  // only the last pocket begun and the one after it would leave a fall of several pockets at once
  // (a lost fight) showing pockets the character no longer fills. On the player, a pocket hidden
  // by such a fall vibrates again (PlayerPockets) when it is filled again; a score rises by one
  // pocket at most, so that is as many vibrations as switching two pockets gives.
  const int begun = _playerScore <= 0 ? 0 : std::min(r == 0 ? q : q + 1, kPocketSlots);
  for (int i = 0; i < kPocketSlots; ++i) At(pockets, i, "pockets")->SetActive(i < begun);
}

void Collector::TurnOffPockets() {
  for (const auto& p : pockets) p->SetActive(false);
}

void Collector::CanAttack() {
  if (!Object().CompareTag("Player")) AI->canHit = true;
}

void Collector::CanNotAttack() {
  if (!Object().CompareTag("Player")) AI->canHit = false;
}

void Collector::EnableCrown() { _crown->SetActive(true); }
void Collector::DisableCrown() { _crown->SetActive(false); }

void Collector::OnCollisionStay(const Contact& contact) {
  SceneObject& item = contact.other;
  // The item leaves play before the score is written: a score change that stops halfway (a short
  // pocket list) must not leave the item touching and counted again at every step.
  if (item.Layer() == Layers::Collectable) {
    const int score = CheckedAdd(PlayerScore(), 1);
    item.SetActive(false);
    ChangeScore(score, "item");
    if (AI) AI->switchedTarget = false;
  }
  if (item.Layer() == Layers::CollectablePocket) {
    const int score = CheckedAdd(PlayerScore(), pocketsDevider);
    item.SetActive(false);
    ChangeScore(score, "pocket");
    if (Object().CompareTag("Player")) GetEngine().Service<HapticsService>().Play(HapticType::LightImpact);
    if (AI) AI->switchedTarget = false;
  }
}

}  // namespace heist
