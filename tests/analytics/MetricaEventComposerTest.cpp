// The analytics event composer: event names, the key each setter writes and its value form, and
// the failures that keep a malformed event from being reported.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "analytics/MetricaEventComposer.h"
#include "platform/services/AnalyticsService.h"
#include "platform/core/Engine.h"
#include "platform/services/Reachability.h"

namespace heist::test {
namespace {

// Runs composers against a bare engine with no scene. The test framework constructs the fixture
// anew for each test, so events reported in one test are not seen by another.
struct Composer : ::testing::Test {
  Engine engine{3};
  AnalyticsService& service() { return engine.Service<AnalyticsService>(); }
};

TEST_F(Composer, EachKindReportsUnderItsName) {
  const std::pair<AdsEventType, const char*> cases[] = {
      {AdsEventType::LevelFinish, "level_finish"},      {AdsEventType::LevelStart, "level_start"},
      {AdsEventType::VideAdsStarted, "video_ads_started"}, {AdsEventType::VideAdsAvailable, "video_ads_available"},
      {AdsEventType::VideoAdsWatched, "video_ads_watch"},  {AdsEventType::RateUs, "rate_us"},
  };
  // One service collects the whole loop's events, so back() picks the one just reported. The
  // ASSERT guards it, since back() on an empty vector is undefined.
  for (const auto& [kind, name] : cases) {
    MetricaEventComposer(kind).Report();  // no setter: an empty map
    ASSERT_FALSE(service().Reported().empty());
    EXPECT_EQ(service().Reported().back().name, name);
    EXPECT_TRUE(service().Reported().back().params.Empty());
  }
}

// Chains fifteen setters, each writing a key of its own. SetEndGameResult is left out because it
// writes the same result key as SetAdsResult, and a repeated key throws; it has its own test
// below.
TEST_F(Composer, SettersWriteTheirKeysInOrderWithTheirValueForms) {
  // Must precede SetConnectionCheck, which turns the connection state into a number: 1 here, 0 for
  // the offline composer below.
  Reachability::Override(true);
  MetricaEventComposer c(AdsEventType::VideoAdsWatched);
  c.SetType(AdType::Reward)
      .SetPlacement("Win_Screen")
      .SetConnectionCheck()
      .SetAdsResult("Watched")
      .SetLevelNumber(3)
      .SetLevelName("3_level")
      .SetLevelCount(9)
      .SetLevelDifficult("easy")
      .SetLevelLoop(1)
      .SetLevelType("normal")
      .SetLevelPlayTime(25)
      .SetProgress(50)
      .SetAmountContinuePlayForAds(2)
      .SetReason("after_win")
      .SetResult(4);
  // Placement is lowered, Win_Screen to win_screen, but the advert result keeps its case, so
  // Watched stays as given. Numbers stay numbers rather than becoming text.
  const AnalyticsParams expected{
      {"ad_type", std::string("rewarded")}, {"placement", std::string("win_screen")},
      {"connection", 1},                    {"result", std::string("Watched")},
      {"level_number", 3},                  {"level_name", std::string("3_level")},
      {"level_count", 9},                   {"level_diff", std::string("easy")},
      {"level_loop", 1},                    {"level_type", std::string("normal")},
      {"time", 25},                         {"progress", 50},
      {"continue", 2},                      {"show_reason", std::string("after_win")},
      {"rate_result", 4}};
  EXPECT_EQ(c.Params(), expected);
  // Nothing may be left in the buffer afterwards: the event is already in the reported list, with
  // the same parameters the composer held.
  c.ReportImmediate();
  EXPECT_EQ(service().Buffered(), 0u);
  EXPECT_EQ(service().Reported().back().params, expected);

  // Offline needs a second composer, because the first already holds a connection key and setting
  // it again would be a duplicate.
  Reachability::Override(false);
  MetricaEventComposer offline(AdsEventType::VideAdsAvailable);
  offline.SetType(AdType::Interstitial).SetConnectionCheck();
  EXPECT_EQ(offline.Params(), (AnalyticsParams{{"ad_type", std::string("interstitial")}, {"connection", 0}}));
  // Lifted by hand, since this fixture has no TearDown to do it.
  Reachability::Override(std::nullopt);
}

TEST_F(Composer, EndGameResultsAreTheValueNamesInLowerCase) {
  const std::pair<EndGameType, const char*> cases[] = {
      {EndGameType::Win, "win"}, {EndGameType::Lose, "lose"}, {EndGameType::Restart, "restart"}, {EndGameType::Leave, "leave"}};
  for (const auto& [type, text] : cases) {
    // A new composer for each value, because a second SetEndGameResult on the same one would
    // repeat the result key. Nothing is reported; the parameters are read directly.
    MetricaEventComposer c(AdsEventType::LevelFinish);
    c.SetEndGameResult(type);
    EXPECT_EQ(c.Params(), (AnalyticsParams{{"result", std::string(text)}}));
  }
}

// Each build creates, fills and reports an event in one expression, so the test does not depend on
// which step throws, only on the kind of failure and on nothing reaching the service.
TEST_F(Composer, MalformedEventsFailAndAreNeverReported) {
  struct Case {
    const char* name;
    std::function<void()> build;
    std::string argument;  // the OutOfRange argument, "" for other failures
  };
  // The casts make values outside the enums: with six event kinds, 6 is one past the last and -1
  // lies below the first. These must name the offending argument, while the duplicate keys and the
  // absent placement need only raise a Failure.
  const Case cases[] = {
      {"duplicate key", [] { MetricaEventComposer(AdsEventType::LevelStart).SetLevelNumber(1).SetLevelNumber(2).Report(); }, ""},
      {"shared result key",
       [] { MetricaEventComposer(AdsEventType::LevelFinish).SetAdsResult("x").SetEndGameResult(EndGameType::Win).Report(); }, ""},
      {"absent placement", [] { MetricaEventComposer(AdsEventType::VideAdsStarted).SetPlacement(std::nullopt).Report(); }, ""},
      {"ad type", [] { MetricaEventComposer(AdsEventType::VideAdsStarted).SetType(static_cast<AdType>(2)).Report(); }, "adType"},
      {"event type", [] { MetricaEventComposer(static_cast<AdsEventType>(6)).Report(); }, "adsEventType"},
      {"negative event type", [] { MetricaEventComposer(static_cast<AdsEventType>(-1)).Report(); }, "adsEventType"},
      {"end game type",
       [] { MetricaEventComposer(AdsEventType::LevelFinish).SetEndGameResult(static_cast<EndGameType>(4)).Report(); },
       "endGameType"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case, so an event that slipped through is blamed on the case that made
    // it.
    const auto before = service().Marker();
    if (c.argument.empty()) {
      EXPECT_THROW(c.build(), Failure);
    } else {
      // Caught by hand because EXPECT_THROW would not give access to the argument's name. An
      // exception of another type escapes the catch and fails the test.
      try {
        c.build();
        ADD_FAILURE() << "no failure";
      } catch (const OutOfRange& e) {
        EXPECT_EQ(e.Argument(), c.argument);
      }
    }
    EXPECT_EQ(service().Marker(), before);
  }
  // The duplicate keeps the first value.
  MetricaEventComposer c(AdsEventType::LevelStart);
  // Built outside the table because the composer must outlive the throw for its parameters to be
  // read: level_number is still 1, not 2.
  c.SetLevelNumber(1);
  EXPECT_THROW(c.SetLevelNumber(2), DuplicateKey);
  EXPECT_EQ(c.Params(), (AnalyticsParams{{"level_number", 1}}));
}

}  // namespace
}  // namespace heist::test
