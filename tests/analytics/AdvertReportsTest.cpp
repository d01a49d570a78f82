// The advert and rating reports, with the level snapshot they carry, and the rewarded-advert
// listener contract.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/AppsFlyerAdapter.h"
#include "analytics/RewardAd.h"
#include "flow/Communicator.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Reachability.h"
#include "platform/core/SettingsStore.h"
#include "support/EngineFixture.h"

namespace heist::test {
namespace {

// Builds a scene with a Communicator and a RewardAd and forces the connection state to online, so
// the reports carry connection 1. Reported gives the events collected by this engine's analytics
// service, oldest first.
struct Adverts : EngineFixture {
  Communicator* hub = nullptr;
  RewardAd* ad = nullptr;
  void SetUp() override {
    Reachability::Override(true);
    Build([&](Scene& s) {
      hub = &s.CreateObject("Hub").AddComponent<Communicator>();
      ad = &s.CreateObject("RewardAd").AddComponent<RewardAd>();
    });
  }
  // The override is set through a static call, not on the engine, so it is lifted here to keep it
  // out of the next test.
  void TearDown() override { Reachability::Override(std::nullopt); }
  const std::vector<AnalyticsEvent>& Reported() { return engine->Service<AnalyticsService>().Reported(); }
};

// Only the availability call names a placement; the started and watched reports repeat the stored
// one, so DoubleCoins_WIN comes back as doublecoins_win in all three. Only the watched report adds
// the six level fields.
TEST_F(Adverts, ReportsCarryTheStoredPlacementInLowerCaseAndTheRoundSnapshot) {
  hub->StartLevel();  // first round at content index 0
  AppsFlyerAdapter::OnAdAvailable(AdType::Reward, "DoubleCoins_WIN", true);
  // The flag picks the result text: false reports cancel, true reports start.
  AppsFlyerAdapter::OnAdStart(AdType::Reward, false);
  AppsFlyerAdapter::OnAdFinish({AdType::Reward, "watched"});
  AppsFlyerAdapter::OnRateUs("after_level", 5);
  // Four adapter calls give four events, so StartLevel adds none of its own. This is an ASSERT
  // because the lines below index the list.
  ASSERT_EQ(Reported().size(), 4u);
  EXPECT_EQ(Reported()[0], (AnalyticsEvent{"video_ads_available",
                                           {{"ad_type", std::string("rewarded")},
                                            {"placement", std::string("doublecoins_win")},
                                            {"result", std::string("success")},
                                            {"connection", 1}}}));
  EXPECT_EQ(Reported()[1], (AnalyticsEvent{"video_ads_started",
                                           {{"ad_type", std::string("rewarded")},
                                            {"placement", std::string("doublecoins_win")},
                                            {"result", std::string("cancel")},
                                            {"connection", 1}}}));
  EXPECT_EQ(Reported()[2], (AnalyticsEvent{"video_ads_watch",
                                           {{"ad_type", std::string("rewarded")},
                                            {"placement", std::string("doublecoins_win")},
                                            {"result", std::string("watched")},
                                            {"connection", 1},
                                            {"level_number", 1},
                                            {"level_name", std::string("1_level")},
                                            {"level_count", 1},
                                            {"level_diff", std::string("easy")},
                                            {"level_loop", 1},
                                            {"level_type", std::string("normal")}}}));
  EXPECT_EQ(Reported()[3], (AnalyticsEvent{"rate_us", {{"show_reason", std::string("after_level")}, {"rate_result", 5}}}));
}

// Distinct counters: each field carries its own (a swap of two would show).
TEST_F(Adverts, TheWatchedReportCarriesEachCounterInItsOwnField) {
  // All of these are stored before StartLevel, so the round it opens reports from them.
  // LevelNumber passes through unchanged as 7, while the played count moves with the start.
  Settings().SetInt("LevelNumber", 7);
  Settings().SetInt("playedLevelsCount", 3);  // the start makes it 4
  Settings().SetInt("LevelLoop", 2);
  Settings().SetInt("CurrentLevel", 4);  // the level's name counts from one past it
  hub->StartLevel();
  AppsFlyerAdapter::OnAdAvailable(AdType::Reward, "DoubleCoins_WIN", true);
  AppsFlyerAdapter::OnAdFinish({AdType::Reward, "watched"});
  // The start is not reported here, so index 1 is the watched report.
  ASSERT_EQ(Reported().size(), 2u);
  const AnalyticsParams& p = Reported()[1].params;
  EXPECT_EQ(*p.Find("level_number"), AnalyticsValue(7));
  EXPECT_EQ(*p.Find("level_name"), AnalyticsValue(std::string("5_level")));
  EXPECT_EQ(*p.Find("level_count"), AnalyticsValue(4));
  EXPECT_EQ(*p.Find("level_loop"), AnalyticsValue(2));
}

// The two throwing calls run before any OnAdAvailable, because that call stores the placement they
// lack. One uses a rewarded advert and the other an interstitial, so the rule holds for both
// types.
TEST_F(Adverts, StartedAndWatchedReportsNeedAnAvailabilityReportFirst) {
  EXPECT_THROW(AppsFlyerAdapter::OnAdStart(AdType::Reward, true), Failure);
  EXPECT_THROW(AppsFlyerAdapter::OnAdFinish({AdType::Interstitial, "watched"}), Failure);
  // The throw comes before anything is recorded, so no event without a placement reaches the
  // service.
  EXPECT_TRUE(Reported().empty());
  // An advert reported as unavailable still stores its placement, so the start that follows
  // succeeds and carries menu.
  AppsFlyerAdapter::OnAdAvailable(AdType::Interstitial, "Menu", false);
  AppsFlyerAdapter::OnAdStart(AdType::Interstitial, true);
  EXPECT_EQ(*Reported()[0].params.Find("result"), AnalyticsValue(std::string("not_available")));
  EXPECT_EQ(*Reported()[1].params.Find("result"), AnalyticsValue(std::string("start")));
  EXPECT_EQ(*Reported()[1].params.Find("placement"), AnalyticsValue(std::string("menu")));
}

// A listener subscribes to OnComplete when it is made, keeps the first result raised and
// unsubscribes during that raise. Two made before the raise therefore both get Cancelled, and one
// made afterwards hears only the next result, Watched.
TEST_F(Adverts, ListenersTakeTheNextResultOnceAndThenLetGo) {
  AdListener fresh = ad->GetResultListener();
  EXPECT_FALSE(fresh.IsComplete());
  EXPECT_EQ(fresh.AdResult(), AdResult::Idle);
  AdListener second = ad->GetResultListener();
  ad->OnComplete.Raise(AdResult::Cancelled);
  // Both are checked because a listener that lets go in the middle of a raise must not make the
  // event skip the one after it.
  for (const AdListener* l : {&fresh, &second}) {
    EXPECT_TRUE(l->IsComplete());
    EXPECT_EQ(l->AdResult(), AdResult::Cancelled);
  }
  EXPECT_TRUE(ad->OnComplete.Empty());  // both let go during the raise
  // Made once the event is empty, so it shows that the event can be subscribed to again, while
  // fresh shows that a finished listener keeps its result.
  AdListener late = ad->GetResultListener();
  ad->OnComplete.Raise(AdResult::Watched);
  EXPECT_EQ(fresh.AdResult(), AdResult::Cancelled);  // a second completion changes nothing
  EXPECT_EQ(late.AdResult(), AdResult::Watched);
  ad->ShowAd("win");  // no provider: nothing happens
  // Comparing addresses shows that the static accessor leads to the very component the fixture
  // added.
  EXPECT_EQ(&*RewardAd::Instance(), ad);
}

}  // namespace
}  // namespace heist::test
