// Fights between two characters, handled from both sides in the engine's order, and the drops.
#include <gtest/gtest.h>

#include "support/RoundFixture.h"
#include "support/ScriptedRandom.h"

namespace heist::test {
namespace {

using Names = std::vector<std::string>;

class CollectorFightsTest : public RoundFixture {
 protected:
  static Template Named(const std::string& name, int layer) {
    return Template(name, [layer](SceneObject& o) { o.SetLayer(layer); });
  }
  void GiveTemplates(Collector& c) {
    c.lostObjects = {Named("Loose0", Layers::Collectable), Named("Loose1", Layers::Collectable)};
    c.lostBags = {Named("Bag0", Layers::CollectablePocket)};
  }
  int CountNamed(const std::string& prefix) const {
    int n = 0;
    for (SceneObject* o : engine->CurrentScene().Objects())
      if (o->Name().rfind(prefix, 0) == 0) ++n;
    return n;
  }
  // Points lying on the floor: singles count 1, bags a pocket.
  int DroppedPoints(int d) const { return CountNamed("Loose") + d * CountNamed("Bag"); }
  bool Stunned(const std::string& who) { return RoundFixture::Named(who).stunned; }
  Collector& Who(const std::string& who) { return RoundFixture::Named(who); }
};

// Each contact is delivered to both characters, the one created first handling first.
TEST_F(CollectorFightsTest, FightTable) {
  struct Case {
    const char* name;
    Names roster;          // creation order: roster[0] handles first
    int a, b;              // scores of roster[0] and roster[1]
    bool bStunned;         // roster[1] is stunned before the contact
    int wantA, wantB;
    bool stunA, stunB;
  };
  const Case cases[] = {
      {"player weaker", {"Player", "Red", "Blue"}, 3, 10, false, 0, 10, true, false},
      // the winner handles first; the loser's own run takes more from it
      {"player stronger", {"Player", "Red", "Blue"}, 10, 7, false, 10, 0, false, true},
      {"player equal", {"Player", "Red", "Blue"}, 5, 5, false, 5, 5, true, true},
      {"player empty", {"Player", "Red", "Blue"}, 0, 5, false, 0, 5, false, false},
      {"bot empty", {"Player", "Red", "Blue"}, 5, 0, false, 5, 0, false, false},
      // a stunned bot is left alone by the player, but its own run still robs the player
      {"bot stunned", {"Player", "Red", "Blue"}, 8, 10, true, 6, 10, true, true},
      {"bot weaker", {"Red", "Player", "Blue"}, 3, 10, false, 0, 10, true, false},
      {"bot stronger", {"Red", "Player", "Blue"}, 10, 8, false, 10, 2, false, true},
      {"bot equal", {"Red", "Player", "Blue"}, 4, 4, false, 4, 4, true, true},
      {"bots", {"Red", "Blue", "Player"}, 10, 7, false, 10, 0, false, true},
      {"bots weaker", {"Red", "Blue", "Player"}, 8, 10, false, 6, 10, true, false},
      {"bots equal", {"Red", "Blue", "Player"}, 6, 6, false, 6, 6, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reboot();
    BuildRound({.lvl = 2, .roster = c.roster, .pocketsDevider = 100});
    RunFrames(1);
    Collector& A = Who(c.roster[0]);
    Collector& B = Who(c.roster[1]);
    GiveTemplates(A);
    GiveTemplates(B);
    A.PlayerScore(c.a);
    B.PlayerScore(c.b);
    if (c.bStunned) B.stunned = true;
    Contacts().Queue(ContactKind::CollisionBegin, A.Object(), B.Object());
    RunSteps(1);
    RunFrames(30);  // the drops finish; the stuns (2 s and more) still hold
    EXPECT_EQ(A.PlayerScore(), c.wantA);
    EXPECT_EQ(B.PlayerScore(), c.wantB);
    EXPECT_EQ(A.stunned, c.stunA);
    EXPECT_EQ(B.stunned, c.stunB || c.bStunned);
    // Lost points are not handed over: they lie on the floor.
    EXPECT_EQ(DroppedPoints(100), (c.a - c.wantA) + (c.b - c.wantB));
    EXPECT_FALSE(A.hitTarget);
    EXPECT_FALSE(B.hitTarget);
  }
}

TEST_F(CollectorFightsTest, ABotMeetingThePlayerForgetsItsTarget) {
  for (int botScore : {0, 3, 12}) {
    SCOPED_TRACE(botScore);
    Reboot();
    BuildRound({.lvl = 1, .roster = {"Red", "Player"}});
    RunFrames(1);
    Collector& bot = Who("Red");
    GiveTemplates(bot);
    GiveTemplates(Player());
    bot.PlayerScore(botScore);
    Player().PlayerScore(5);
    bot.AI->target = Player().Object();
    Contacts().Queue(ContactKind::CollisionBegin, bot.Object(), Player().Object());
    RunSteps(1);
    EXPECT_FALSE(bot.AI->target);
  }
}

// The order in which the consequences start, and on whom, in each of the nine cells: three tag
// pairs by three outcomes, as the first side's handling records them in the trace.
TEST_F(CollectorFightsTest, ConsequencesStartInTheirOrder) {
  using Step = std::pair<std::string, std::string>;  // (event, who)
  using Steps = std::vector<Step>;
  struct Case {
    const char* name;
    Names roster;  // roster[0] is S, the side that handles first; roster[1] is T
    int a, b;
    Steps steps;
  };
  const Case cases[] = {
      {"bot meets player, weaker", {"Red", "Player"}, 3, 10, {{"score", "Red"}, {"drop", "Red"}, {"stun", "Red"}}},
      {"bot meets player, equal", {"Red", "Player"}, 5, 5, {{"stun", "Player"}, {"stun", "Red"}}},
      {"bot meets player, stronger", {"Red", "Player"}, 10, 7,
       {{"score", "Player"}, {"stun", "Player"}, {"drop", "Player"}}},
      {"player meets bot, weaker", {"Player", "Red"}, 3, 10,
       {{"score", "Player"}, {"stun", "Player"}, {"drop", "Player"}}},
      {"player meets bot, equal", {"Player", "Red"}, 5, 5, {{"stun", "Player"}, {"stun", "Red"}}},
      {"player meets bot, stronger", {"Player", "Red"}, 10, 7, {{"score", "Red"}, {"stun", "Red"}, {"drop", "Red"}}},
      {"bot meets bot, weaker", {"Red", "Blue", "Player"}, 3, 10, {{"score", "Red"}, {"stun", "Red"}, {"drop", "Red"}}},
      {"bot meets bot, equal", {"Red", "Blue", "Player"}, 5, 5, {{"stun", "Blue"}, {"stun", "Red"}}},
      {"bot meets bot, stronger", {"Red", "Blue", "Player"}, 10, 7,
       {{"score", "Blue"}, {"stun", "Blue"}, {"drop", "Blue"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reboot();
    BuildRound({.lvl = 2, .roster = c.roster});
    RunFrames(1);
    Collector& A = Who(c.roster[0]);
    Collector& B = Who(c.roster[1]);
    GiveTemplates(A);
    GiveTemplates(B);
    A.PlayerScore(c.a);
    B.PlayerScore(c.b);
    CaptureTrace();
    Contacts().Queue(ContactKind::CollisionBegin, A.Object(), B.Object());
    RunSteps(1);
    Steps seen;
    for (const auto& line : trace) {
      auto j = nlohmann::json::parse(line);
      const std::string e = j["event"];
      if (e == "fight") break;  // the first side's handling ends here
      if (e == "score" || e == "drop" || e == "stun") seen.emplace_back(e, j["who"]);
    }
    EXPECT_EQ(seen, c.steps);
    auto fights = TraceEvents("fight");
    ASSERT_EQ(fights.size(), 2u);  // both sides considered the contact
    EXPECT_EQ(fights[0]["handler"], c.roster[0]);
    EXPECT_EQ(fights[0]["handler_score"], c.a);
    EXPECT_EQ(fights[0]["other_score"], c.b);
  }
}

TEST_F(CollectorFightsTest, DropsAreCappedAndSplitIntoBagsAndSingles) {
  struct Case {
    int lost, d;
    int bags, singles;
  };
  const Case cases[] = {
      {2, 5, 0, 2},    // s = 8 against t = 10
      {40, 3, 13, 1},  // under the cap of 42
      {50, 3, 14, 0},  // over it: 8 points vanish
      {42, 3, 14, 0},
      {0, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lost);
    Reboot();
    BuildRound({.lvl = 1, .pocketsDevider = c.d});
    CaptureTrace();
    RunFrames(1);
    Collector& p = Player();
    GiveTemplates(p);
    engine->LogLines().Clear();
    p.StartRoutine(p.LoseCollectables(c.lost, p.Object()));
    RunFrames(60);
    EXPECT_EQ(CountNamed("Bag"), c.bags);
    EXPECT_EQ(CountNamed("Loose"), c.singles);
    const auto& lines = engine->LogLines().Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::to_string(c.bags)), lines.end());
    auto drops = TraceEvents("drop");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0]["asked"], c.lost);
    EXPECT_EQ(drops[0]["scattered"], c.bags * c.d + c.singles);
  }
}

TEST_F(CollectorFightsTest, DropsRotateTemplatesAndFallFromAboveTheLoser) {
  BuildRound({.lvl = 1, .pocketsDevider = 10});
  RunFrames(1);
  Collector& p = Player();
  GiveTemplates(p);
  p.lostBags = {Named("BagA", Layers::CollectablePocket), Named("BagB", Layers::CollectablePocket),
                Named("BagC", Layers::CollectablePocket)};
  auto scripted = std::make_unique<ScriptedRandom>();
  const float draws[] = {-0.5f, 0.5f, 0.25f, -0.25f, 0.0f, 0.5f};
  for (float f : draws) scripted->Push(f);
  engine->SetRandom(RandomKind::Gameplay, std::move(scripted));
  engine->Time().SetTimeScale(1.0f);

  std::vector<SceneObject*> before = engine->CurrentScene().Objects();
  SceneObject& anchor = engine->CurrentScene().CreateObject("Anchor");
  anchor.SetPosition({1.0f, 0.0f, 1.0f});
  p.StartRoutine(p.LoseCollectables(45, anchor));  // 5 singles, 4 bags
  std::vector<Vec3> anchorAt = {anchor.Position()};
  for (int i = 1; i < 9; ++i) {
    anchor.SetPosition(anchor.Position() + Vec3{1.0f, 0.0f, 0.0f});  // the loser moves on
    anchorAt.push_back(anchor.Position());
    RunFrames(1);
  }
  std::vector<SceneObject*> made;
  for (SceneObject* o : engine->CurrentScene().Objects())
    if (std::find(before.begin(), before.end(), o) == before.end() && o != &anchor) made.push_back(o);
  Names names;
  for (SceneObject* o : made) names.push_back(o->Name());
  EXPECT_EQ(names, (Names{"Loose0", "Loose1", "Loose0", "Loose1", "Loose0", "BagA", "BagB", "BagC", "BagA"}));
  ASSERT_EQ(made.size(), anchorAt.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    const Vec3 off = made[i]->Position() - anchorAt[i];
    EXPECT_FLOAT_EQ(off.y, 2.0f) << i;
    EXPECT_LE(std::abs(off.x), 0.5f) << i;
    EXPECT_LE(std::abs(off.z), 0.5f) << i;
  }
  // The injected draws land exactly: x first, then z.
  EXPECT_FLOAT_EQ(made[0]->Position().x - anchorAt[0].x, -0.5f);
  EXPECT_FLOAT_EQ(made[0]->Position().z - anchorAt[0].z, 0.5f);
  EXPECT_FLOAT_EQ(made[1]->Position().x - anchorAt[1].x, 0.25f);
  EXPECT_FLOAT_EQ(made[1]->Position().z - anchorAt[1].z, -0.25f);
}

TEST_F(CollectorFightsTest, AnEmptyTemplateListStopsTheDropAfterTheFight) {
  BuildRound({.lvl = 1});
  RunFrames(1);
  Collector& red = Who("Red");
  red.lostBags = {Named("Bag0", Layers::CollectablePocket)};  // no single items to drop
  Player().PlayerScore(10);
  red.PlayerScore(8);
  Contacts().Queue(ContactKind::CollisionBegin, Player().Object(), red.Object());
  RunSteps(1);
  RunFrames(10);
  EXPECT_EQ(red.PlayerScore(), 2);  // 8 - 2, then 6 - 4 in its own run
  EXPECT_TRUE(red.stunned);
  EXPECT_EQ(CountNamed("Bag"), 0);
}

}  // namespace
}  // namespace heist::test
