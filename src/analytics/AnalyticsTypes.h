#pragma once
// The vocabulary of analytics and adverts: event kinds, advert kinds, round outcomes, advert
// results and the record of a watched advert.
#include <string>

namespace heist {

enum class AdsEventType : int {
  LevelFinish = 0,       // "level_finish"
  LevelStart = 1,        // "level_start"
  VideAdsStarted = 2,    // "video_ads_started"
  VideAdsAvailable = 3,  // "video_ads_available"
  VideoAdsWatched = 4,   // "video_ads_watch"
  RateUs = 5,            // "rate_us"
};

enum class AdType : int { Interstitial = 0, Reward = 1 };

enum class EndGameType : int { Win = 0, Lose = 1, Restart = 2, Leave = 3 };

enum class AdResult : int { Idle = 0, Showing = 1, Watched = 2, Cancelled = 3 };

// What the advert layer hands to the advert-finished report.
struct WatchedAdCallback {
  heist::AdType AdType = heist::AdType::Reward;
  std::string WatchStatus;  // the watch result as text
};

}  // namespace heist
