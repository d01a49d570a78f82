// The collector record: pockets, arms, crown and item arrival.
#include <gtest/gtest.h>

#include <set>

#include "support/RoundFixture.h"

namespace heist::test {
namespace {

using Pockets = std::set<int>;

// The helpers treat pockets as a set of indexes into the collector's pocket list, so one
// comparison covers the pockets that must be shown and those that must stay hidden.
class CollectorTest : public RoundFixture {
 protected:
  Pockets Shown(const Collector& c) const {
    Pockets out;
    for (int i = 0; i < static_cast<int>(c.pockets.size()); ++i)
      if (c.pockets[static_cast<std::size_t>(i)]->ActiveSelf()) out.insert(i);
    return out;
  }
  // Sets the pocket objects directly and leaves the score alone, so a case can start from a
  // display that does not match the score.
  void Show(Collector& c, const Pockets& shown) {
    for (int i = 0; i < static_cast<int>(c.pockets.size()); ++i)
      c.pockets[static_cast<std::size_t>(i)]->SetActive(shown.count(i) > 0);
  }
  static Pockets Range(int from, int to) {  // from..to inclusive
    Pockets out;
    for (int i = from; i <= to; ++i) out.insert(i);
    return out;
  }
  // The item has no collider and no pickup component: the tests queue its contacts by hand, and
  // its layer alone tells the collector what it is worth.
  SceneObject& Item(int layer, const std::string& name = "Item") {
    SceneObject& o = CurrentScene().CreateObject(name);
    o.SetLayer(layer);
    return o;
  }
};

TEST_F(CollectorTest, PocketsFollowTheScore) {
  BuildRound({.pocketsDevider = 5});
  RunFrames(1);
  Collector& p = Player();
  // With 5 points to a pocket, number is score / 5 and remain is score % 5; a remainder shows one
  // more pocket, up to the twelve there are. So 11 gives 2 and 1 and shows pockets 0 to 2, while
  // 99 gives 19 and 4 and shows all twelve.
  struct Case {
    Pockets before;
    int score;
    Pockets after;
    int number, remain;
  };
  const Case cases[] = {
      {Range(0, 2), 0, {}, 0, 0},                  // empty: every pocket off
      {{}, 1, {0}, 0, 1},
      {{0, 1}, 5, {0}, 1, 0},                      // one full pocket hides the next
      {{0}, 6, {0, 1}, 1, 1},
      {Range(0, 11), 55, Range(0, 10), 11, 0},     // 11 full pockets
      {Range(0, 10), 56, Range(0, 11), 11, 1},     // the twelfth begun: nothing hidden
      {Range(0, 3), 60, Range(0, 11), 12, 0},      // more than the pockets hold: all shown
      {Range(0, 3), 99, Range(0, 11), 19, 4},
      {Range(0, 4), 5, {0}, 1, 0},                 // a fall of several pockets hides them all
      {{3, 7}, 11, {0, 1, 2}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    // The score carries over from the previous case and only the display is reset. The first case
    // sets 0 on a score that is already 0, so the setter has to refresh the pockets even when the
    // score does not change.
    Show(p, c.before);
    p.PlayerScore(c.score);
    EXPECT_EQ(Shown(p), c.after);
    EXPECT_EQ(p.pocketsNumber, c.number);
    EXPECT_EQ(p.pocketsDeviderRemain, c.remain);
  }
}

TEST_F(CollectorTest, ArmsFollowTheAnimationOnlyWhenEmptyHanded) {
  BuildRound();
  RunFrames(1);
  Collector& p = Player();
  PartsControl& arms = *p.partsControl;
  // Bodies and followers must switch together: kinematic with the followers enabled while the
  // animation leads, dynamic with them disabled while the arms swing under physics.
  auto rigOn = [&](bool on) {
    for (auto* rb : {&arms.LeftShoulderRb, &arms.LeftElbowRb, &arms.RightShoulderRb, &arms.RightElbowRb})
      EXPECT_EQ((*rb)->IsKinematic(), on);
    for (auto* f : {&arms.LeftShoulder, &arms.LeftElbow, &arms.RightShoulder, &arms.RightElbow})
      EXPECT_EQ((*f)->Enabled(), on);
  };
  rigOn(true);  // as loaded
  p.PlayerScore(1);
  rigOn(false);
  // Going from one non-zero score to another must not switch the rig back on; only the return to 0
  // does.
  p.PlayerScore(7);
  rigOn(false);
  p.PlayerScore(0);
  rigOn(true);
}

TEST_F(CollectorTest, ItemsTouchingTheBodyCount) {
  struct Case {
    const char* who;
    int layer;
    int gained;
    bool vibrates;
  };
  // A single item is worth 1 and a bag one whole pocket, here 5. Only the player's bag gives the
  // light impact.
  const Case cases[] = {
      {"Player", Layers::Collectable, 1, false},
      {"Player", Layers::CollectablePocket, 5, true},
      {"Red", Layers::Collectable, 1, false},
      {"Red", Layers::CollectablePocket, 5, false},
      {"Player", Layers::Default, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.who) + " " + std::to_string(c.layer));
    // A new round for each case starts the score at 0, so the final score is the gain itself.
    // References into the scene are taken again after the build.
    Reboot();
    BuildRound({.pocketsDevider = 5});
    RunFrames(1);
    Collector& who = Named(c.who);
    // Raised by hand so that the pickup has something to clear; both bot cases gain points, so
    // both expect it lowered.
    if (who.AI) who.AI->switchedTarget = true;
    who.stunned = true;  // a stunned character still takes what touches it
    SceneObject& item = Item(c.layer);
    Haptics().ClearHistory();
    Contacts().Queue(ContactKind::CollisionStay, who.Object(), item);
    RunSteps(1);
    EXPECT_EQ(who.PlayerScore(), c.gained);
    EXPECT_EQ(item.ActiveSelf(), c.gained == 0);
    const auto haptics = Haptics().Types();
    // Counted by type, because the player's first pocket coming into view adds a Success haptic of
    // its own.
    EXPECT_EQ(std::count(haptics.begin(), haptics.end(), HapticType::LightImpact), c.vibrates ? 1 : 0);
    if (who.AI) {
      EXPECT_EQ(who.AI->switchedTarget, c.gained == 0);
    }
  }
}

TEST_F(CollectorTest, AnItemCountsOnceAlthoughTwoBodiesTouchIt) {
  BuildRound();
  RunFrames(1);
  SceneObject& item = Item(Layers::Collectable);
  Contacts().Queue(ContactKind::CollisionStay, Player().Object(), item);
  Contacts().Queue(ContactKind::CollisionStay, Named("Red").Object(), item);
  RunSteps(1);
  // Both contacts are handled in the same step. The sum is checked, so either character may be the
  // one that gets the item.
  EXPECT_EQ(Player().PlayerScore() + Named("Red").PlayerScore(), 1);
}

TEST_F(CollectorTest, RolesComeFromTheTag) {
  // Nothing authored: the player's flag unset, and a bot's set by mistake. The tags decide.
  BuildRound({.lvl = 2, .extra = [](Scene& s) { s.FindByName("Red")->GetComponent<Collector>()->isPlayer = true; },
              .authoredRoles = false});
  // The roles are settled during the first frame, so this has to be read before any frame runs.
  EXPECT_FALSE(Player().isPlayer) << "unset until the scene starts";
  RunFrames(1);
  EXPECT_TRUE(Player().isPlayer);
  EXPECT_TRUE(Player().PMove);
  EXPECT_FALSE(Player().AI);
  EXPECT_FALSE(Named("Red").isPlayer);
  EXPECT_TRUE(Named("Red").AI);
  EXPECT_FALSE(Named("Red").PMove);
  EXPECT_EQ(Player().GM_.Get(), gm);
  // The player has no agent: permitting it changes nothing, on it or on any bot.
  Named("Red").CanNotAttack();
  EXPECT_NO_THROW(Player().CanAttack());
  EXPECT_NO_THROW(Player().CanNotAttack());
  EXPECT_FALSE(Player().AI);
  // Red was forbidden to attack just before the player's calls, so a permission that leaked from
  // the player to a bot would show here as true.
  EXPECT_FALSE(Named("Red").AI->canHit);
  Named("Red").CanAttack();
  EXPECT_TRUE(Named("Red").AI->canHit);
  Named("Red").CanNotAttack();
  EXPECT_FALSE(Named("Red").AI->canHit);
}

TEST_F(CollectorTest, ScoreChangesAreTraced) {
  BuildRound({.pocketsDevider = 4});
  CaptureTrace();
  RunFrames(1);
  Contacts().Queue(ContactKind::CollisionStay, Player().Object(), Item(Layers::CollectablePocket));
  RunSteps(1);
  const auto scores = TraceEvents("score");
  // A bag worth 4 is recorded as one change from 0 to 4, not as four single points. The trace was
  // already on during the first frame, so start-up must not record a score either.
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0]["who"], "Player");
  EXPECT_EQ(scores[0]["from"], 0);
  EXPECT_EQ(scores[0]["to"], 4);
  EXPECT_EQ(scores[0]["cause"], "pocket");
}

}  // namespace
}  // namespace heist::test
