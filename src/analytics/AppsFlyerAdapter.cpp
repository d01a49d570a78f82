/*
 * Turns advert and rating callbacks into analytics events, each built as one chain on a
 * MetricaEventComposer and sent by the closing Report. The chains share a snapshot held in the run
 * context: level counters are copied in at set-up and round start, and the placement at each
 * availability report. Start and finish events read the placement back from there, so an
 * availability report with a placement has to come first; without one SetPlacement throws and
 * nothing is sent.
 */
#include "analytics/AppsFlyerAdapter.h"

#include "analytics/MetricaEventComposer.h"
#include "flow/LevelInfoContainer.h"
#include "platform/core/RunContext.h"

namespace heist {

namespace {
AppsFlyerAdapter::Snapshot& S() { return RunContext::Current().Get<AppsFlyerAdapter::Snapshot>(); }
}  // namespace

const AppsFlyerAdapter::Snapshot& AppsFlyerAdapter::State() { return S(); }

// Leaves _lastPlacement alone, so a placement outlives a new round. With CurrentLevel() at 4,
// offset 1 stores 5, which OnAdFinish reports as "5_level".
void AppsFlyerAdapter::TakeSnapshot(int levelOffset) {
  S()._lastLevel = LevelInfoContainer::LevelNumber();
  S()._lastPlayedLevelsCount = LevelInfoContainer::PlayedLevelsCount();
  S()._lastLevelLoop = LevelInfoContainer::LevelLoop();
  S()._currentRealLevel = SaturatingAdd(LevelInfoContainer::CurrentLevel(), levelOffset);
}

void AppsFlyerAdapter::Initialize() { TakeSnapshot(0); }
void AppsFlyerAdapter::OnGameStart() { TakeSnapshot(1); }
void AppsFlyerAdapter::OnGameEnd(EndGameType) {}

std::string AppsFlyerAdapter::Complexity() { return LevelInfoContainer::GetComplexity(); }
int AppsFlyerAdapter::CurrentCorrectLevel() { return LevelInfoContainer::LevelNumber(); }

void AppsFlyerAdapter::OnAdAvailable(AdType adType, std::optional<std::string> placement, bool isAvailable) {
  // Copied before the chain below moves placement away.
  S()._lastPlacement = placement;
  MetricaEventComposer(AdsEventType::VideAdsAvailable)
      .SetType(adType)
      .SetPlacement(std::move(placement))
      .SetAdsResult(isAvailable ? "success" : "not_available")
      .SetConnectionCheck()
      .Report();
}

void AppsFlyerAdapter::OnAdStart(AdType adType, bool result) {
  MetricaEventComposer(AdsEventType::VideAdsStarted)
      .SetType(adType)
      .SetPlacement(S()._lastPlacement)
      .SetAdsResult(result ? "start" : "cancel")
      .SetConnectionCheck()
      .Report();
}

// Level fields come from the snapshot, except the difficulty, which is read at the time of the
// call.
void AppsFlyerAdapter::OnAdFinish(const WatchedAdCallback& callback) {
  MetricaEventComposer(AdsEventType::VideoAdsWatched)
      .SetType(callback.AdType)
      .SetPlacement(S()._lastPlacement)
      .SetAdsResult(callback.WatchStatus)
      .SetConnectionCheck()
      .SetLevelNumber(S()._lastLevel)
      .SetLevelName(std::to_string(S()._currentRealLevel) + "_level")
      .SetLevelCount(S()._lastPlayedLevelsCount)
      .SetLevelDifficult(Complexity())
      .SetLevelLoop(S()._lastLevelLoop)
      .SetLevelType("normal")
      .Report();
}

void AppsFlyerAdapter::OnRateUs(const std::string& reason, int result) {
  MetricaEventComposer(AdsEventType::RateUs).SetReason(reason).SetResult(result).Report();
}

}  // namespace heist
