// The persisted rank progression and level number of the round manager.
#include <string>

#include "flow/GameManager.h"
#include "platform/core/Failure.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Label.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/StoredKeys.h"

namespace heist {

namespace {

void Store(std::string_view key, int value) { Settings().SetInt(key, value); }
void Store(std::string_view key, float value) { Settings().SetFloat(key, value); }
}  // namespace

void GameManager::GameScore(int value) {
  _gameScore = value;
  Store(kGameScoreKey, value);
  CheckRang();
}

void GameManager::Rang(int value) {
  _rang = value;
  Store(kGameRangKey, value);
}

void GameManager::RangProgressValue(float value) {
  rangProgressValue = value;
  RangProgress->FillAmount(value);
  Store(kRangProgressValueKey, value);
}

void GameManager::LVL(int value) {
  Store(kLVLKey, value);
  _lvl = value;
}

void GameManager::LoadProgress() {
  SettingsStore& store = Settings();
  // The stored score is taken without a rank check: start-up runs its own check afterwards.
  if (store.HasKey(kGameScoreKey)) _gameScore = store.GetInt(kGameScoreKey);
  if (store.HasKey(kGameRangKey)) Rang(store.GetInt(kGameRangKey));
  if (store.HasKey(kRangProgressValueKey)) RangProgressValue(store.GetFloat(kRangProgressValueKey));
  // A level number below 1 is no level at all (it would seat nobody): it counts as absent.
  const int stored = store.HasKey(kLVLKey) ? store.GetInt(kLVLKey, 0) : 0;
  LVL(stored >= 1 ? stored : 1);
}

void GameManager::SetRang() {
  // A stored rank may be any 32-bit value: the requirement and the next rank stop at the limits.
  _nextRangReq = _rang == 0 ? 20 : SaturatingMul(_rang, 32);
  currentRang->Text(std::to_string(_rang));
  nextRang->Text(std::to_string(SaturatingAdd(_rang, 1)));
}

void GameManager::CheckRang() {
  if (_gameScore == _nextRangReq) {  // equality: a score past the requirement never ranks up
    Rang(SaturatingAdd(_rang, 1));
    RangProgressValue(0.0f);
    SetRang();
    GameScore(0);  // its own check finds 0 below any requirement and only refreshes the texts
  } else {
    SetRang();
  }
  _rangProgressValueText->Text(std::to_string(_gameScore) + "/" + std::to_string(_nextRangReq));
}

}  // namespace heist
