#pragma once
// MetricaEventComposer: builds one analytics event. Created for an event kind, filled through
// chained setters that each write one fixed key, then reported under the kind's event name.
// A composer is used once: created, filled, reported, dropped.
//
//   MetricaEventComposer(AdsEventType::VideAdsAvailable).SetType(AdType::Reward)
//       .SetPlacement("win_screen").SetAdsResult("success").SetConnectionCheck().Report();
#include <optional>
#include <string>
#include <string_view>

#include "analytics/AnalyticsTypes.h"
#include "platform/services/AnalyticsService.h"
#include "platform/core/Failure.h"

namespace heist {

class MetricaEventComposer {
 public:
  explicit MetricaEventComposer(AdsEventType adsEventType) : _adsEventType(adsEventType) {}

  MetricaEventComposer& SetType(AdType adType);                      // "ad_type"
  MetricaEventComposer& SetPlacement(std::optional<std::string> placement);  // "placement", lower case
  MetricaEventComposer& SetConnectionCheck();                        // "connection": 1 or 0
  MetricaEventComposer& SetAdsResult(const std::string& result);     // "result"
  MetricaEventComposer& SetLevelNumber(int levelNumber);             // "level_number"
  MetricaEventComposer& SetLevelName(const std::string& name);       // "level_name"
  MetricaEventComposer& SetLevelCount(int count);                    // "level_count"
  MetricaEventComposer& SetLevelDifficult(const std::string& difficult);  // "level_diff"
  MetricaEventComposer& SetLevelLoop(int loop);                      // "level_loop"
  MetricaEventComposer& SetLevelType(const std::string& type);       // "level_type"
  MetricaEventComposer& SetEndGameResult(EndGameType endGameType);   // "result": "win", "lose", ...
  MetricaEventComposer& SetLevelPlayTime(int seconds);               // "time"
  MetricaEventComposer& SetProgress(int progress);                   // "progress"
  MetricaEventComposer& SetAmountContinuePlayForAds(int amount);     // "continue"
  MetricaEventComposer& SetReason(const std::string& reason);        // "show_reason"
  MetricaEventComposer& SetResult(int result);                       // "rate_result"

  // A key can be set once: a second set (SetAdsResult and SetEndGameResult share "result")
  // throws DuplicateKey, so the event is never reported.

  // Hands name and parameters to the analytics service, which may buffer them.
  void Report();
  // Report(), then the service sends its buffer.
  void ReportImmediate();

  const AnalyticsParams& Params() const { return _eventContainer; }
  // The event name of a kind; OutOfRange("adsEventType") outside the table.
  static std::string_view GetEventName(AdsEventType adsEventType);

 private:
  MetricaEventComposer& Put(std::string key, AnalyticsValue value);

  AdsEventType _adsEventType;
  AnalyticsParams _eventContainer;  // in the order set
};

}  // namespace heist
