// The presentation's haptics around the rules' own: what a pickup, a stun of a rival and the
// claim's coins play, how a quick run ripples, and that the rules' own vibration is never cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/HapticCues.h"
#include "flow/TraceEvents.h"
#include "platform/core/Engine.h"
#include "platform/services/HapticsService.h"

namespace heist::test {
namespace {

struct Cues {
  Engine engine{1};
  HapticCues cues{engine};
  HapticsService& haptics = engine.Service<HapticsService>();

  // Runs real time on in headless frames (1/60 s each).
  void Wait(double seconds) { engine.RunSeconds(seconds); }
  std::vector<HapticType> Played() const { return haptics.Types(); }
};

using H = HapticType;

TEST(HapticCues, ThePlayersPickupsTickAndAQuickRunRipples) {
  Cues c;
  Trace::Emit(traced::Pickup{"Coke", "Pink"});  // a rival's pickup
  EXPECT_TRUE(c.Played().empty());
  // Ten pickups a frame apart (1/60 s), then one after a pause.
  for (int i = 0; i < 10; ++i) {
    Trace::Emit(traced::Pickup{"Coke", "Player"});
    c.Wait(1.0 / 60.0);
  }
  c.Wait(0.2);
  Trace::Emit(traced::Pickup{"Coke", "Player"});
  // The run spans 0.15 s: ticks at 0 and 0.083 s (at most one per 0.07 s), then the late one.
  EXPECT_EQ(c.Played(), (std::vector<H>{H::Selection, H::Selection, H::Selection}));
}

TEST(HapticCues, NothingLandsOnTheRulesOwnVibrationWhileItPlays) {
  Cues c;
  c.haptics.Play(H::LightImpact);  // a pocket item arrived
  c.Wait(0.05);
  Trace::Emit(traced::Pickup{"Coke", "Player"});
  Trace::Emit(traced::Fight{"Player", "Pink", 9, 3, false, "Pink", 3, {"Pink"}});
  EXPECT_EQ(c.Played(), std::vector<H>{H::LightImpact}) << "cut short by a tick or a knock";
  c.Wait(0.15);
  Trace::Emit(traced::Pickup{"Coke", "Player"});
  EXPECT_EQ(c.Played(), (std::vector<H>{H::LightImpact, H::Selection}));
}

TEST(HapticCues, AKnockWhenThePlayerStunsARivalOnly) {
  struct Case {
    traced::Fight fight;
    bool knock;
  };
  const Case cases[] = {
      {{"Player", "Pink", 9, 3, false, "Pink", 3, {"Pink"}}, true},        // the player stuns Pink
      {{"Pink", "Player", 3, 9, false, "Pink", 3, {"Pink"}}, false},       // Pink's own report of it
      {{"Player", "Pink", 3, 9, false, "Player", 3, {"Player"}}, false},   // the player is stunned
      {{"Player", "Pink", 5, 5, false, std::nullopt, 0, {}}, false},       // a bump, nobody loses
  };
  for (const Case& k : cases) {
    Cues c;
    Trace::Emit(k.fight);
    EXPECT_EQ(c.Played(), k.knock ? std::vector<H>{H::HeavyImpact} : std::vector<H>{}) << k.fight.handler;
  }
}

TEST(HapticCues, TheClaimsCoinsTickAsARipple) {
  Cues c;
  // 35 coins over about half a second, one every other frame.
  for (int i = 0; i < 35; ++i) {
    Trace::Emit(traced::Coin{1, i + 1, i + 1, 0});
    c.Wait(2.0 / 60.0);
  }
  const auto played = c.Played();
  EXPECT_GE(played.size(), 10u);
  EXPECT_LE(played.size(), 18u) << "a ripple, not a tick per coin";
  for (H h : played) EXPECT_EQ(h, H::Selection);
}

}  // namespace
}  // namespace heist::test
