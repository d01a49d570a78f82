// The persisted rank progression and level number of the round manager.
#include <string>

#include "flow/GameManager.h"
#include "platform/core/Failure.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Label.h"
#include "platform/core/SettingsStore.h"

namespace heist {

namespace {
constexpr const char* kGameScoreKey = "GameScore";
constexpr const char* kRangKey = "GameRang";  // the rank's key differs from its property name
constexpr const char* kProgressKey = "RangProgressValue";
constexpr const char* kLevelKey = "LVL";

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
  Store(kRangKey, value);
}

void GameManager::RangProgressValue(float value) {
  rangProgressValue = value;
  RangProgress->FillAmount(value);
  Store(kProgressKey, value);
}

void GameManager::LVL(int value) {
  Store(kLevelKey, value);
  _lvl = value;
}

void GameManager::LoadProgress() {
  SettingsStore& store = Settings();
  // The stored score is taken without a rank check: start-up runs its own check afterwards.
  if (store.HasKey(kGameScoreKey)) _gameScore = store.GetInt(kGameScoreKey);
  if (store.HasKey(kRangKey)) Rang(store.GetInt(kRangKey));
  if (store.HasKey(kProgressKey)) RangProgressValue(store.GetFloat(kProgressKey));
  // A level number below 1 is no level at all (it would seat nobody): it counts as absent.
  const int stored = store.HasKey(kLevelKey) ? store.GetInt(kLevelKey, 0) : 0;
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
