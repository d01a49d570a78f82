/*
 * Turns the hub's level events into counter changes and analytics calls. Initialize has to come
 * first: it attaches the handlers and supplies the list length and filter with which a win picks
 * the next content index. A win is reported before the counters move, so they still describe the
 * level just played at that moment. LevelNumber keeps climbing, while CurrentLevel cycles through
 * the list and LevelLoop counts the wraps.
 */
#include "flow/LevelInfoContainer.h"

#include "analytics/AppsFlyerAdapter.h"
#include "flow/Communicator.h"
#include "platform/core/Engine.h"
#include "platform/core/Failure.h"
#include "platform/core/RunContext.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/StoredKeys.h"

namespace heist {

namespace {

// Lives in the run context, so a new run starts from these defaults, unlike the counters in the
// settings store.
struct Statics {
  int CurrentUILevel = 0;
  LocalDateTime StartLevelTime;
  int ReplaysForWatchingAds = 0;
  LevelInfoContainer::ComplexitySource GetComplexity;
  int _levelsAmount = 0;
  LevelInfoContainer::LevelFilter _isCorrectLevel;  // may be absent
  Ref<Communicator> subscribedTo;                   // the hub the handlers listen to
};
Statics& S() { return RunContext::Current().Get<Statics>(); }

}  // namespace

void LevelInfoContainer::Initialize(int levelsAmount, ComplexitySource getComplexityMethode,
                                    LevelFilter isCorrectLevel) {
  Communicator& hub = *Communicator::Instance();
  // A second set-up on the same hub must not count every moment twice.
  if (S().subscribedTo.Get() != &hub) {
    // The Ref of a hub that has died reads empty, so its replacement compares as different and
    // gets its own subscriptions.
    S().subscribedTo = &hub;
    Subscribe(hub);
  }

  S()._levelsAmount = levelsAmount;
  S().GetComplexity = std::move(getComplexityMethode);
  S()._isCorrectLevel = std::move(isCorrectLevel);
  CurrentUILevel(LevelNumber());
  if (ForwardToAnalytics()) AppsFlyerAdapter::Initialize();
}

void LevelInfoContainer::Subscribe(Communicator& hub) {
  // The handlers are static and have no object to tie their lifetime to, so the hub itself is
  // named as owner.
  hub.OnWin.Subscribe(hub, &LevelInfoContainer::OnWin);
  hub.OnLoose.Subscribe(hub, &LevelInfoContainer::OnLoose);
  hub.OnGameStart.Subscribe(hub, &LevelInfoContainer::OnStart);
  hub.OnRestart.Subscribe(hub, &LevelInfoContainer::OnRestart);
  hub.OnReplayForWatchingAds.Subscribe(hub, &LevelInfoContainer::OnReplayForWatchingAd);
}

int LevelInfoContainer::CurrentLevel() { return Settings().GetInt(kCurrentLevelKey, 0); }
void LevelInfoContainer::CurrentLevel(int value) { Settings().SetInt(kCurrentLevelKey, value); }
int LevelInfoContainer::LevelNumber() { return Settings().GetInt(kLevelNumberKey, 1); }
void LevelInfoContainer::LevelNumber(int value) { Settings().SetInt(kLevelNumberKey, value); }
int LevelInfoContainer::PlayedLevelsCount() { return Settings().GetInt(kPlayedLevelsCountKey, 0); }
void LevelInfoContainer::PlayedLevelsCount(int value) { Settings().SetInt(kPlayedLevelsCountKey, value); }
int LevelInfoContainer::LevelLoop() { return Settings().GetInt(kLevelLoopKey, 1); }
void LevelInfoContainer::LevelLoop(int value) { Settings().SetInt(kLevelLoopKey, value); }

int LevelInfoContainer::CurrentUILevel() { return S().CurrentUILevel; }
void LevelInfoContainer::CurrentUILevel(int value) { S().CurrentUILevel = value; }
LocalDateTime LevelInfoContainer::StartLevelTime() { return S().StartLevelTime; }
void LevelInfoContainer::StartLevelTime(LocalDateTime value) { S().StartLevelTime = value; }
int LevelInfoContainer::ReplaysForWatchingAds() { return S().ReplaysForWatchingAds; }
void LevelInfoContainer::ReplaysForWatchingAds(int value) { S().ReplaysForWatchingAds = value; }
std::string LevelInfoContainer::GetComplexity() { return S().GetComplexity ? S().GetComplexity() : std::string(); }

bool LevelInfoContainer::ForwardToAnalytics() { return Communicator::Instance()->EnableAppmetrica; }

// The counters come from the profile and may hold any 32-bit value: they stop at the limit.
void LevelInfoContainer::OnStart() {
  PlayedLevelsCount(SaturatingAdd(PlayedLevelsCount(), 1));
  StartLevelTime(Engine::Current().Time().LocalNow());
  if (ForwardToAnalytics()) AppsFlyerAdapter::OnGameStart();
}

void LevelInfoContainer::OnWin() {
  if (ForwardToAnalytics()) AppsFlyerAdapter::OnGameEnd(EndGameType::Win);
  LevelNumber(SaturatingAdd(LevelNumber(), 1));
  ReplaysForWatchingAds(0);
  ChangeLevelNumber();
}

void LevelInfoContainer::OnLoose() {
  // A loss moves no counter: the same content index comes up again and the advert replays keep
  // adding up.
  if (ForwardToAnalytics()) AppsFlyerAdapter::OnGameEnd(EndGameType::Lose);
}

void LevelInfoContainer::OnRestart() {
  if (ForwardToAnalytics()) AppsFlyerAdapter::OnGameEnd(EndGameType::Restart);
  ReplaysForWatchingAds(0);
}

void LevelInfoContainer::OnReplayForWatchingAd() {
  ReplaysForWatchingAds(CheckedAdd(ReplaysForWatchingAds(), 1));
}

void LevelInfoContainer::ChangeLevelNumber() {
  // A filter that accepts no index would spin for ever; one full pass through the list is the
  // most that can find an acceptable one.
  const long long tries = S()._levelsAmount > 0 ? S()._levelsAmount : 1;
  // With five levels and index 4, the first try reaches 5, wraps to 0 and raises LevelLoop; if the
  // filter refuses 0, the next try stores 1. Each try writes to the store, so when all five are
  // refused the index is back at 4 but LevelLoop stays one higher when this throws.
  for (long long i = 0; i < tries; ++i) {
    CurrentLevel(SaturatingAdd(CurrentLevel(), 1));
    // Not a test for equality, because a stored index may lie beyond a list that has become
    // shorter; it wraps to 0 as well.
    if (CurrentLevel() >= S()._levelsAmount) {
      CurrentLevel(0);
      LevelLoop(SaturatingAdd(LevelLoop(), 1));
    }
    if (!S()._isCorrectLevel || S()._isCorrectLevel(CurrentLevel())) return;
  }
  throw OutOfRange("isCorrectLevel");
}

}  // namespace heist
