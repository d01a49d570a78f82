// The hunting decision of a bot after its score changed: the draw's band by level, the states it
// selects, and who may hunt.
#include <gtest/gtest.h>

#include "bots/BotWorld.h"

namespace heist::test {
namespace {

class AiAgentHunt : public BotWorld {
 protected:
  // Player, the bot "Red" and the bot "Blue"; Red leads with 9 against the player's 4 and
  // Blue's 2, and is walking to an item of the only room.
  void Build3(int lvl) {
    Build([&](Scene& s) {
      Round(s);
      gm->_lvl = lvl;
      Room(s, "Shop", 3);
      Player(s);
      Bot(s, "Red");
      Bot(s, "Blue");
    });
    RunFrames(1);  // scene start: the bots fetch the roster
    Scores({{&Of(*bots[0]), 9}, {&Of(*bots[1]), 2}}, 4);
    red().target = Item(*rooms[0], 1);
  }
  AiAgent& red() { return *bots[0]; }
  AiAgent& blue() { return *bots[1]; }
};

TEST_F(AiAgentHunt, TheDrawSelectsTheStateByItsBandAtEveryLevel) {
  struct Band {
    int lvl, n;
  };
  const Band bands[] = {{1, 75}, {2, 82}, {3, 82}, {4, 92}, {10, 92}, {11, 100}, {0, 100}, {-4, 100}};
  const int rs[] = {0, 50, 51, 74, 75, 76, 77, 81, 91, 99};
  for (const Band& band : bands) {
    for (int r : rs) {
      if (r >= band.n) continue;  // outside the band's range: cannot be drawn
      SCOPED_TRACE("LVL " + std::to_string(band.lvl) + ", r " + std::to_string(r));
      engine.reset();
      engine = std::make_unique<Engine>(kSeed);
      auto stream = std::make_unique<InjectedDraws>();
      draws = stream.get();
      engine->SetRandom(RandomKind::Gameplay, std::move(stream));
      rooms.clear();
      bots.clear();
      Build3(band.lvl);
      ASSERT_TRUE(red().canHit);
      SceneObject* item = red().target.Get();
      Push({r, 1});  // the hunting draw, then (state 2) the victim: index 1 is Blue
      red().CheckAIState();
      ASSERT_FALSE(draws->asked.empty());
      EXPECT_EQ(draws->asked[0], (std::pair<int, int>(0, band.n)));
      const int expected = (r >= 51 && r <= 75) ? 2 : (r >= 77 && r <= 99) ? 1 : 0;
      EXPECT_EQ(red().AIStateNumber(), expected);
      if (expected == 2) {
        EXPECT_EQ(draws->asked.at(1), (std::pair<int, int>(0, 2)));  // the player and Blue
        EXPECT_EQ(red().target.Get(), &blue().Object());
      } else if (expected == 1) {
        EXPECT_EQ(red().target.Get(), &player->Object());
      } else {
        EXPECT_EQ(red().target.Get(), item);
      }
    }
  }
}

TEST_F(AiAgentHunt, NoDrawUnlessTheBotCarriesMoreThanAPlayerWhoCarriesSomething) {
  struct Case {
    int bot, player;
  };
  const Case cases[] = {{5, 5}, {9, 0}, {3, 4}, {0, 0}};
  Build3(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bot) + " against " + std::to_string(c.player));
    player->PlayerScore(0);
    Scores({{&Of(red()), c.bot}}, c.player);
    SceneObject* before = red().target.Get();
    Push({80});
    red().CheckAIState();
    EXPECT_TRUE(draws->asked.empty());
    EXPECT_EQ(red().AIStateNumber(), 0);
    EXPECT_EQ(red().target.Get(), before);
    draws->script = ScriptedRandom();
  }
}

TEST_F(AiAgentHunt, OnlyTheLeaderHuntsAnyOtherBotFallsBackToGatheringWithItsTarget) {
  Build3(11);
  Scores({{&Of(red()), 9}, {&Of(blue()), 6}}, 4);  // Blue now carries more than the player
  ASSERT_FALSE(blue().canHit);
  blue().target = Item(*rooms[0], 2);
  for (int r : {60, 80}) {
    SCOPED_TRACE(r);
    Push({r});
    blue().CheckAIState();
    EXPECT_EQ(blue().AIStateNumber(), 0);
    EXPECT_EQ(blue().target.Get(), &Item(*rooms[0], 2));
  }
}

TEST_F(AiAgentHunt, ARandomVictimNeedsTwoPossibleVictims) {
  Build([&](Scene& s) {
    Round(s);
    Room(s, "Shop", 1);
    Player(s);
    Bot(s, "Red");
  });
  RunFrames(1);
  Scores({{&Of(*bots[0]), 9}}, 4);
  AiAgent& red = *bots[0];
  ASSERT_TRUE(red.canHit);
  ASSERT_EQ(red._attackTargets.size(), 1u);
  EXPECT_EQ(red._attackTargets[0].Get(), player);
  red.target = Item(*rooms[0], 0);
  Push({60});
  red.CheckAIState();
  EXPECT_EQ(red.AIStateNumber(), 0);
  EXPECT_EQ(red.target.Get(), &Item(*rooms[0], 0));
}

TEST_F(AiAgentHunt, AGatheringDrawDuringAHuntKeepsTheHuntedTarget) {
  Build3(11);
  Push({80});
  red().CheckAIState();
  ASSERT_EQ(red().AIStateNumber(), 1);
  Push({10});
  red().CheckAIState();
  EXPECT_EQ(red().AIStateNumber(), 0);
  EXPECT_EQ(red().target.Get(), &player->Object());
}

TEST_F(AiAgentHunt, TheLeadersOwnScoreChangeAsksOnceAndAFallingScoreDoesNot) {
  Build3(11);
  Push({80});
  Of(red()).PlayerScore(10);  // through the collector: re-rank first, then the decision
  EXPECT_EQ(draws->asked, (std::vector<std::pair<int, int>>{{0, 100}}));
  EXPECT_EQ(red().AIStateNumber(), 1);
  EXPECT_EQ(red().target.Get(), &player->Object());
  draws->asked.clear();
  Of(red()).PlayerScore(0);
  EXPECT_TRUE(draws->asked.empty());
}

TEST_F(AiAgentHunt, TheVictimIsDrawnFromEveryoneButTheBotItself) {
  Build3(11);
  ASSERT_EQ(red()._attackTargets.size(), 2u);
  EXPECT_EQ(red()._attackTargets[0].Get(), player);
  EXPECT_EQ(red()._attackTargets[1].Get(), &Of(blue()));
  Push({60, 0});
  red().CheckAIState();
  EXPECT_EQ(red().AIStateNumber(), 2);
  EXPECT_EQ(red().target.Get(), &player->Object());
}

}  // namespace
}  // namespace heist::test
