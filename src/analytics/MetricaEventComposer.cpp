/*
 * Collects the fields of one analytics event and hands them to the engine's AnalyticsService. Each
 * setter turns its argument into a key and value and passes it through Put, which returns the
 * composer so that calls can be chained. Nothing leaves the composer until Report or
 * ReportImmediate, which look up the event's name from its kind. Setters that cannot map their
 * argument throw, which breaks the chain before anything is sent.
 */
#include "analytics/MetricaEventComposer.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Engine.h"

namespace heist {

namespace {

// Works byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values other than EOF, which a plain char above 127 could give.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

MetricaEventComposer& MetricaEventComposer::Put(std::string key, AnalyticsValue value) {
  _eventContainer.Add(std::move(key), std::move(value));
  return *this;
}

MetricaEventComposer& MetricaEventComposer::SetType(AdType adType) {
  switch (adType) {
    case AdType::Reward: return Put("ad_type", std::string("rewarded"));
    case AdType::Interstitial: return Put("ad_type", std::string("interstitial"));
  }
  // Reached only by a value outside the enumerators, such as one cast from an int.
  throw OutOfRange("adType");
}

MetricaEventComposer& MetricaEventComposer::SetPlacement(std::optional<std::string> placement) {
  // A missing placement is an error, while an empty string passes and is reported as empty.
  if (!placement) throw MissingReference("placement");
  return Put("placement", Lower(std::move(*placement)));
}

MetricaEventComposer& MetricaEventComposer::SetConnectionCheck() {
  // Connectivity is sampled when this setter runs, not when the event is reported, and goes out as
  // the number 1 or 0.
  return Put("connection", Engine::Current().Service<AnalyticsService>().InternetReachable() ? 1 : 0);
}

// Uses the same "result" key as SetEndGameResult, so an event should take one or the other; the
// rating goes under "rate_result" instead.
MetricaEventComposer& MetricaEventComposer::SetAdsResult(const std::string& result) { return Put("result", result); }
MetricaEventComposer& MetricaEventComposer::SetLevelNumber(int levelNumber) { return Put("level_number", levelNumber); }
MetricaEventComposer& MetricaEventComposer::SetLevelName(const std::string& name) { return Put("level_name", name); }
MetricaEventComposer& MetricaEventComposer::SetLevelCount(int count) { return Put("level_count", count); }
MetricaEventComposer& MetricaEventComposer::SetLevelDifficult(const std::string& difficult) { return Put("level_diff", difficult); }
MetricaEventComposer& MetricaEventComposer::SetLevelLoop(int loop) { return Put("level_loop", loop); }
MetricaEventComposer& MetricaEventComposer::SetLevelType(const std::string& type) { return Put("level_type", type); }

MetricaEventComposer& MetricaEventComposer::SetEndGameResult(EndGameType endGameType) {
  switch (endGameType) {
    case EndGameType::Win: return Put("result", std::string("win"));
    case EndGameType::Lose: return Put("result", std::string("lose"));
    case EndGameType::Restart: return Put("result", std::string("restart"));
    case EndGameType::Leave: return Put("result", std::string("leave"));
  }
  throw OutOfRange("endGameType");
}

MetricaEventComposer& MetricaEventComposer::SetLevelPlayTime(int seconds) { return Put("time", seconds); }
MetricaEventComposer& MetricaEventComposer::SetProgress(int progress) { return Put("progress", progress); }
MetricaEventComposer& MetricaEventComposer::SetAmountContinuePlayForAds(int amount) { return Put("continue", amount); }
MetricaEventComposer& MetricaEventComposer::SetReason(const std::string& reason) { return Put("show_reason", reason); }
MetricaEventComposer& MetricaEventComposer::SetResult(int result) { return Put("rate_result", result); }

// The returned views point at string literals, so they stay valid for the whole program.
std::string_view MetricaEventComposer::GetEventName(AdsEventType adsEventType) {
  switch (adsEventType) {
    case AdsEventType::LevelFinish: return "level_finish";
    case AdsEventType::LevelStart: return "level_start";
    case AdsEventType::VideAdsStarted: return "video_ads_started";
    case AdsEventType::VideAdsAvailable: return "video_ads_available";
    case AdsEventType::VideoAdsWatched: return "video_ads_watch";
    case AdsEventType::RateUs: return "rate_us";
  }
  throw OutOfRange("adsEventType");
}

void MetricaEventComposer::Report() {
  // Resolved first, so an unknown kind throws before the service is touched. The fields are not
  // cleared here, so a second call would send the event again.
  const std::string_view name = GetEventName(_adsEventType);
  Engine::Current().Service<AnalyticsService>().Report(std::string(name), _eventContainer);
}

void MetricaEventComposer::ReportImmediate() {
  // The event must be handed over before the flush, or the flush would not cover it.
  Report();
  Engine::Current().Service<AnalyticsService>().Flush();
}

}  // namespace heist
