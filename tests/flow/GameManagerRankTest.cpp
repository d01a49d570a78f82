// The persisted rank, its requirement and the level number.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/RoundFixture.h"
#include "ui/Coin.h"

namespace heist::test {
namespace {

class GameManagerRankTest : public RoundFixture {
 protected:
  // Coins flying in from the end screens, each carrying one: returns once all have arrived.
  void Coins(int n = 1) {
    std::vector<Ref<SceneObject>> flying;
    for (int i = 0; i < n; ++i) {
      SceneObject& o = CurrentScene().CreateObject("Coin");
      o.AddComponent<heist::Coin>().Initialize(Vec3{0.0f, 5.0f, 0.0f}, 1);
      flying.emplace_back(o);
    }
    for (int frame = 0; frame < 120; ++frame) {
      if (std::none_of(flying.begin(), flying.end(), [](const Ref<SceneObject>& c) { return bool(c); })) return;
      RunFrames(1);
    }
    ADD_FAILURE() << "a coin did not arrive";
  }
  std::string Texts() const {
    return gm->currentRang->Text() + " " + gm->nextRang->Text() + " " + gm->_rangProgressValueText->Text();
  }
};

TEST_F(GameManagerRankTest, FirstRunStoresLevelOneAndShowsRankZero) {
  BuildRound({.lvl = 0});
  EXPECT_EQ(gm->LVL(), 1);
  EXPECT_EQ(engine->Settings().GetInt("LVL"), 1);
  EXPECT_FALSE(engine->Settings().HasKey("GameScore"));
  EXPECT_FALSE(engine->Settings().HasKey("GameRang"));
  EXPECT_EQ(gm->_nextRangReq, 20);
  EXPECT_EQ(Texts(), "0 1 0/20");
}

TEST_F(GameManagerRankTest, RequirementByRank) {
  BuildRound();
  const std::pair<int, int> cases[] = {{0, 20}, {1, 32}, {2, 64}, {3, 96}, {10, 320}};
  for (auto [rank, req] : cases) {
    gm->Rang(rank);
    gm->SetRang();
    EXPECT_EQ(gm->_nextRangReq, req) << rank;
    EXPECT_EQ(gm->nextRang->Text(), std::to_string(rank + 1));
  }
}

TEST_F(GameManagerRankTest, CoinsToEachRank) {
  BuildRound();
  struct Leg {
    int coins;  // to reach the next rank from the start of this one
    int rank;   // after them
  };
  for (Leg leg : {Leg{20, 1}, Leg{32, 2}, Leg{64, 3}}) {
    Coins(leg.coins - 1);
    EXPECT_EQ(gm->Rang(), leg.rank - 1);
    EXPECT_EQ(gm->GameScore(), leg.coins - 1);
    Coins();
    EXPECT_EQ(gm->Rang(), leg.rank);
    EXPECT_EQ(gm->GameScore(), 0);
  }
}

TEST_F(GameManagerRankTest, TheTwentiethCoinRanksUpAndRestarts) {
  BuildRound();
  Coins(19);
  EXPECT_EQ(Texts(), "0 1 19/20");
  Coins();
  EXPECT_EQ(gm->Rang(), 1);
  EXPECT_EQ(engine->Settings().GetInt("GameRang"), 1);
  EXPECT_EQ(engine->Settings().GetInt("GameScore"), 0);
  EXPECT_EQ(gm->_nextRangReq, 32);
  EXPECT_EQ(Texts(), "1 2 0/32");
  EXPECT_EQ(gm->RangProgressValue(), 1.0f / 32.0f);
  EXPECT_EQ(engine->Settings().GetFloat("RangProgressValue"), 1.0f / 32.0f);
  EXPECT_EQ(gm->RangProgress->FillAmount(), 1.0f / 32.0f);
}

// The requirement is met only by equality: a score stored past it keeps counting up.
TEST_F(GameManagerRankTest, StoredValuesAtStartUp) {
  struct Case {
    int score, rank;
    int wantScore, wantRank;
    const char* texts;
  };
  const Case cases[] = {
      {0, 2, 0, 2, "2 3 0/64"},     // restarted right after a rank-up
      {7, 1, 7, 1, "1 2 7/32"},
      {32, 1, 0, 2, "2 3 0/64"},    // exactly the requirement: start-up's check ranks up
      {40, 1, 40, 1, "1 2 40/32"},  // past it: never
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts);
    Reboot();
    engine->Settings().SetInt("GameScore", c.score);
    engine->Settings().SetInt("GameRang", c.rank);
    engine->Settings().SetFloat("RangProgressValue", 0.25f);
    BuildRound({.lvl = 4});
    EXPECT_EQ(gm->GameScore(), c.wantScore);
    EXPECT_EQ(gm->Rang(), c.wantRank);
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_EQ(gm->LVL(), 4);
    EXPECT_EQ(gm->RangProgress->FillAmount(), c.wantRank == c.rank ? 0.25f : 0.0f);
  }
  Coins();
  EXPECT_EQ(gm->GameScore(), 41);
  EXPECT_EQ(gm->Rang(), 1);
}

}  // namespace
}  // namespace heist::test
