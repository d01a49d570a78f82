#pragma once
// AppsFlyerAdapter: reports the advert and rating events. Keeps a snapshot of the level counters,
// taken when the counters are set up and at every round start, and attaches it to the
// advert-watched event. Static; its state lives in the run context.
#include <optional>
#include <string>

#include "analytics/AnalyticsTypes.h"

namespace heist {

class AppsFlyerAdapter {
 public:
  static void Initialize();   // snapshot, with the current level index
  static void OnGameStart();  // snapshot, with the level index + 1
  static void OnGameEnd(EndGameType endGameType);  // reports nothing

  // Entry points of the advert layer and a rating prompt.
  static void OnAdAvailable(AdType adType, std::optional<std::string> placement, bool isAvailable);
  static void OnAdStart(AdType adType, bool result);
  static void OnAdFinish(const WatchedAdCallback& callback);
  static void OnRateUs(const std::string& reason, int result);

  // The snapshot, as last taken.
  struct Snapshot {
    int _lastLevel = 0;
    int _lastPlayedLevelsCount = 0;
    int _lastLevelLoop = 0;
    std::optional<std::string> _lastPlacement;  // of the last availability report
    int _currentRealLevel = 0;
  };
  static const Snapshot& State();

 private:
  static void TakeSnapshot(int levelOffset);
  static std::string Complexity();
  static int CurrentCorrectLevel();
};

}  // namespace heist
