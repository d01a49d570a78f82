// The round: who plays at which level, the ranking, the timer and the end of the round.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "flow/LevelInfoContainer.h"
#include "support/RoundFixture.h"
#include "support/ScriptedRandom.h"

namespace heist::test {
namespace {

using Names = std::vector<std::string>;

// Each test builds its round, then sets scores or timer by hand and moves time on with frames or
// physics steps. Tables that build one round per row call Reboot first, so that coins and reports
// from the row before are not counted again.
class GameManagerTest : public RoundFixture {};

TEST_F(GameManagerTest, LevelNumberSeatsCollectorsAndSetsRoundTime) {
  struct Case {
    int stored;
    Names roster;
    float timer;
  };
  const Names all = {"Player", "Red", "Blue", "Green", "Pink", "Gold"};
  const Case cases[] = {
      {0, {"Player", "Red"}, 25.0f},  // a stored 0 is no level: played as the first
      {1, {"Player", "Red"}, 25.0f},
      {2, {"Player", "Red", "Blue"}, 60.0f},
      {3, {"Player", "Red", "Blue"}, 60.0f},
      {5, {"Player", "Red", "Blue", "Green"}, 60.0f},
      {7, {"Player", "Red", "Blue", "Green", "Pink"}, 60.0f},
      {8, all, 60.0f},
      {20, all, 60.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Reboot();
    engine->Settings().SetInt("LVL", c.stored);
    LevelInfoContainer::CurrentUILevel(-7);
    Build([this](Scene& s) { BuildScene(s); });
    // The level the interface shows is set at creation, before any scene start writes it again.
    EXPECT_EQ(LevelInfoContainer::CurrentUILevel(), c.stored < 1 ? 1 : c.stored);
    EXPECT_EQ(RosterNames(), c.roster);
    EXPECT_EQ(gm->timer, c.timer);
    EXPECT_EQ(gm->timerText->Text(), "");  // assigned directly, not through Timer
    for (Collector* ch : characters) {
      const bool seated = std::find(c.roster.begin(), c.roster.end(), ch->Object().Name()) != c.roster.end();
      EXPECT_EQ(ch->Object().ActiveSelf(), seated) << ch->Object().Name();
    }
  }
}

// Start-up plays a stored 0 as level 1, so these levels are set on the running manager and
// SetLevel is called directly. The roster still holds Player and Red from the build, so an empty
// list shows that SetLevel clears it. No level sets 42, so finding it again shows the timer was
// left alone.
TEST_F(GameManagerTest, LevelZeroOrBelowSeatsNobodyAndKeepsTheTimer) {
  BuildRound({.lvl = 1});
  for (int lvl : {0, -3}) {
    gm->timer = 42.0f;
    gm->LVL(lvl);
    gm->SetLevel();
    EXPECT_TRUE(gm->players.empty());
    EXPECT_EQ(gm->timer, 42.0f);
  }
}

// Scores carry over from step to step, and each ranking starts from the order before it, not from
// the authored one. In the last step Gold falls to 2 and ties with Green; it stays ahead because
// it already stood ahead.
TEST_F(GameManagerTest, ReRankingIsStableAndMovesCrownAndPermission) {
  BuildRound({.lvl = 8});
  RunFrames(1);
  struct Step {
    const char* who;
    int score;
    Names order;
  };
  const Step steps[] = {
      {"Blue", 0, {"Player", "Red", "Blue", "Green", "Pink", "Gold"}},  // all equal: authored order
      {"Green", 3, {"Green", "Player", "Red", "Blue", "Pink", "Gold"}},
      {"Gold", 3, {"Green", "Gold", "Player", "Red", "Blue", "Pink"}},  // tie: Green stays ahead
      {"Green", 2, {"Gold", "Green", "Player", "Red", "Blue", "Pink"}},
      {"Player", 3, {"Gold", "Player", "Green", "Red", "Blue", "Pink"}},
      {"Gold", 2, {"Player", "Gold", "Green", "Red", "Blue", "Pink"}},  // ties keep the order before
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(std::string(st.who) + " " + std::to_string(st.score));
    // Setting a score ranks the roster at once; no frame is needed before the order is read.
    Named(st.who).PlayerScore(st.score);
    EXPECT_EQ(RosterNames(), st.order);
    for (std::size_t i = 0; i < gm->players.size(); ++i) {
      const Collector& c = *gm->players[i];
      EXPECT_EQ(c._crown->ActiveSelf(), i == 0) << c.Object().Name();
      // Only collectors with an AI carry the permission. A bot that is overtaken must lose it
      // again, as Green does when its score drops to 2 and Gold takes the lead.
      if (c.AI) {
        EXPECT_EQ(c.AI->canHit, i == 0) << c.Object().Name();
      }
      EXPECT_EQ(gm->smallLeaderBoard.at(i), (SmallLeaderBoardEntry{c.Object().Name(), c.isPlayer}));
      EXPECT_EQ(gm->leaderBoard.at(i), (LeaderBoardEntry{c.Object().Name(), c.PlayerScore()}));
    }
  }
  // The loop above would miss surplus entries, so the sizes show that each ranking rebuilds the
  // lists instead of adding to them.
  EXPECT_EQ(gm->smallLeaderBoard.size(), 6u);
  EXPECT_EQ(gm->leaderBoard.size(), 6u);
}

// The limit is strict: at exactly 0.1 the visible board already stays as it is, though the roster
// and both lists are still ranked.
TEST_F(GameManagerTest, InRoundBoardFollowsOnlyAboveATenthOfASecond) {
  struct Case {
    float timer;
    bool refreshed;
  };
  const Case cases[] = {{0.11f, true}, {0.1f, false}, {0.05f, false}, {0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    Reboot();
    BuildRound({.lvl = 2});
    RunFrames(1);
    // Fills the visible board with the starting order, so that a board left alone has known names
    // to keep.
    smallBoard->Set(gm->smallLeaderBoard);
    gm->timer = c.timer;
    Named("Blue").PlayerScore(4);
    EXPECT_EQ(RosterNames(), (Names{"Blue", "Player", "Red"}));
    EXPECT_EQ(gm->smallLeaderBoard.at(0).first, "Blue");  // the lists always follow
    EXPECT_EQ(SmallBoardNames(), c.refreshed ? (Names{"Blue", "Player", "Red"}) : (Names{"Player", "Red", "Blue"}));
  }
}

TEST_F(GameManagerTest, TimerWaitsForTheTapThenCountsDownAndShowsTheBoard) {
  BuildRound({.lvl = 1});
  RunSteps(5);
  EXPECT_EQ(gm->timer, 25.0f);
  EXPECT_FALSE(joy->ActiveSelf());
  gm->roundStarted = true;
  RunSteps(1);
  // One physics step takes off 0.02 seconds. The text still reads 25 because 24.98 is rounded, not
  // cut.
  EXPECT_EQ(gm->timer, 25.0f - 0.02f);
  EXPECT_EQ(gm->timerText->Text(), "25");
  EXPECT_TRUE(joy->ActiveSelf());
  EXPECT_EQ(SmallBoardNames(), (Names{"Player", "Red"}));
  // 26 steps have now run: 25 - 26 * 0.02 = 24.48, which rounds to 24.
  RunSteps(25);
  EXPECT_EQ(gm->timerText->Text(), "24");
}

TEST_F(GameManagerTest, ProgressIsTheLargerShareOfTimeGoneAndItemsTakenAndNeverGoesBack) {
  // Ten items out of everyone's reach; `taken` of them leave play after `atSecond` seconds.
  struct Case {
    int lvl;
    float atSecond;
    int taken;
    float seconds;   // of the round run in all
    float expected;  // progress then
  };
  const Case cases[] = {
      {1, 0.0f, 0, 12.5f, 0.5f},   // half of level 1's 25 s
      {9, 0.0f, 0, 15.0f, 0.25f},  // a quarter of 60 s
      {9, 1.0f, 7, 6.0f, 0.7f},    // the items lead the clock
      {1, 1.0f, 4, 20.0f, 0.8f},   // then the clock overtakes them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.lvl) + ", " + std::to_string(c.taken) + " taken");
    Reboot();
    std::vector<SceneObject*> items;
    BuildRound({.lvl = c.lvl, .stockRoom = false, .extra = [&items](Scene& s) {
                  SceneObject& room = s.CreateObject("Room");
                  LevelPart& part = room.AddComponent<LevelPart>();
                  for (int i = 0; i < 10; ++i) {
                    SceneObject& item = s.CreateObject("Item", &room);
                    item.SetPosition({200.0f + 2.0f * static_cast<float>(i), 0.0f, 200.0f});
                    part.collectables.push_back(item);
                    items.push_back(&item);
                  }
                }});
    RunFrames(1);
    gm->roundStarted = true;
    float last = 0.0f;
    const int steps = static_cast<int>(c.seconds / 0.02f + 0.5f);
    for (int step = 0; step < steps; ++step) {
      if (step == static_cast<int>(c.atSecond / 0.02f + 0.5f))
        for (int i = 0; i < c.taken; ++i) items[static_cast<std::size_t>(i)]->SetActive(false);
      // A dropped load put back in play would shrink the share taken: the bar holds.
      if (c.taken > 0 && step == steps / 2) items[0]->SetActive(true);
      RunSteps(1);
      ASSERT_GE(gm->RoundProgress(), last);
      last = gm->RoundProgress();
    }
    EXPECT_NEAR(gm->RoundProgress(), c.expected, 0.002f);
  }
}

// The text rounds to the nearest second with halves going up: 24.5 shows 25, so halves do not go
// to the even number. Just below zero it shows 0 with no minus sign, while the timer field keeps
// the exact value it was given.
TEST_F(GameManagerTest, TimerTextShowsWholeSeconds) {
  BuildRound({.lvl = 1});
  const std::pair<float, const char*> cases[] = {
      {24.98f, "25"}, {24.5f, "25"}, {24.49f, "24"}, {0.5f, "1"}, {0.49f, "0"}, {-0.01f, "0"}, {-0.02f, "0"}};
  for (auto [value, text] : cases) {
    gm->Timer(value);
    EXPECT_EQ(gm->timer, value);
    EXPECT_EQ(gm->timerText->Text(), text) << value;
  }
}

// Coins depend on the placement alone, but a win depends on the roster size as well: second place
// pays 15 in every row and wins only among four or more.
TEST_F(GameManagerTest, PayoutTable) {
  // Rows: roster size; columns: placement 1..6. Coins, and W for a win.
  const std::map<int, std::vector<std::pair<int, bool>>> table = {
      {6, {{20, true}, {15, true}, {10, true}, {5, false}, {3, false}, {1, false}}},
      {5, {{20, true}, {15, true}, {10, true}, {5, false}, {3, false}}},
      {4, {{20, true}, {15, true}, {10, true}, {5, false}}},
      {3, {{20, true}, {15, false}, {10, false}}},
      {2, {{20, true}, {15, false}}},
  };
  for (const auto& [size, row] : table) {
    for (int place = 1; place <= 6; ++place) {
      SCOPED_TRACE(std::to_string(size) + " " + std::to_string(place));
      const auto p = GameManager::PayoutFor(size, place);
      // The inner loop asks for all six places whatever the size, so small rosters are also asked
      // for places they do not have, such as third of two.
      if (place > size) {
        EXPECT_FALSE(p.found);
        continue;
      }
      ASSERT_TRUE(p.found);
      EXPECT_EQ(p.coins, row[static_cast<std::size_t>(place - 1)].first);
      EXPECT_EQ(p.win, row[static_cast<std::size_t>(place - 1)].second);
    }
  }
  // Sizes without a row pay nobody, not even first place.
  for (int size : {0, 1, 7}) EXPECT_FALSE(GameManager::PayoutFor(size, 1).found) << size;
}

// The round played to its end: the player's placement is paid and the matching screen opens.
TEST_F(GameManagerTest, EndOfRoundPaysThePlacementOnce) {
  // The level sets the roster size, and that picks the payout row. At level 8 each bot has 1 point
  // and the player 0, so the player is sixth: one coin and a loss.
  struct Case {
    int lvl;
    std::vector<std::pair<const char*, int>> scores;
    int placement, coins;
    const char* result;
  };
  const Case cases[] = {
      {2, {{"Red", 5}, {"Player", 3}}, 2, 15, "lose"},                 // three: only first wins
      {4, {{"Red", 5}, {"Player", 3}}, 2, 15, "win"},                  // four: the first three win
      {8, {{"Red", 1}, {"Blue", 1}, {"Green", 1}, {"Pink", 1}, {"Gold", 1}}, 6, 1, "lose"},
      {1, {{"Player", 1}}, 1, 20, "win"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lvl);
    Reboot();
    BuildRound({.lvl = c.lvl});
    // Called after the reboot in each case, so that only this round's end is found in the trace.
    CaptureTrace();
    RunFrames(1);
    for (const auto& [who, score] : c.scores) Named(who).PlayerScore(score);
    gm->roundStarted = true;
    RunSteps(2);
    // The timer is put at zero by hand instead of counting down a full round; the physics step
    // after it lets the manager end the round.
    gm->Timer(0.0f);  // the level ran out of items
    RunSteps(1);
    EXPECT_FALSE(gm->roundStarted);
    EXPECT_FALSE(joy->ActiveSelf());
    EXPECT_EQ(gm->LVL(), c.lvl + 1);
    EXPECT_EQ(engine->Settings().GetInt("LVL"), c.lvl + 1);
    EXPECT_EQ(money->VirtualAmount(), c.coins);
    const auto finish = Analytics().Reported();
    ASSERT_EQ(finish.size(), 1u);
    EXPECT_EQ(finish[0].name, "level_finish");
    EXPECT_EQ(*finish[0].params.Find("result"), AnalyticsValue(std::string(c.result)));
    EXPECT_EQ(*finish[0].params.Find("level_number"), AnalyticsValue(c.lvl));  // LVL already raised
    // The end empties the in-round board and fills the final one, whose first row must name the
    // leader of the ranking.
    EXPECT_TRUE(SmallBoardNames().empty());
    EXPECT_EQ(board->_items.at(0)->_playerName->Text(), gm->leaderBoard.at(0).first);
    auto ends = TraceEvents("round_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["placement"], c.placement);
    EXPECT_EQ(ends[0]["payout"], c.coins);
    EXPECT_EQ(ends[0]["result"], c.result);

    RunSteps(50);  // physics goes on; the end does not run again
    EXPECT_EQ(gm->LVL(), c.lvl + 1);
    EXPECT_EQ(money->VirtualAmount(), c.coins);
    EXPECT_EQ(Analytics().Reported().size(), 1u);
    EXPECT_EQ(TraceEvents("round_end").size(), 1u);
  }
}

// The last level the game can store is played again: the end of its round pays and reports the
// level below it, as after any raise.
TEST_F(GameManagerTest, TheTopLevelEndsItsRoundAndIsPlayedAgain) {
  constexpr int kTop = 2147483647;
  BuildRound({.lvl = kTop});
  RunFrames(1);
  Player().PlayerScore(3);
  gm->roundStarted = true;
  RunSteps(1);
  gm->Timer(0.0f);
  RunSteps(1);
  EXPECT_FALSE(gm->roundStarted);
  EXPECT_EQ(gm->LVL(), kTop);
  EXPECT_EQ(engine->Settings().GetInt("LVL"), kTop);
  EXPECT_EQ(money->VirtualAmount(), 20);
  const auto finish = Analytics().Reported();
  ASSERT_EQ(finish.size(), 1u);
  EXPECT_EQ(finish[0].name, "level_finish");
  // The level played, not LVL - 1: at the top the two part.
  EXPECT_EQ(*finish[0].params.Find("level_number"), AnalyticsValue(kTop));
  EXPECT_EQ(gm->PlayedLevel(), kTop);
  EXPECT_EQ(FailureLines(), std::vector<std::string>{});
}

TEST_F(GameManagerTest, EndOfRoundStoresANewWallColour) {
  // One of ten, [0, 10): 9 is a draw it can make, 10 is not (the scripted 10 is never taken).
  const struct {
    int pushed;
    bool taken;
  } cases[] = {{7, true}, {9, true}, {10, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pushed);
    Reboot();
    BuildRound({.lvl = 1});
    auto scripted = std::make_unique<ScriptedRandom>();
    scripted->Push(c.pushed);
    ScriptedRandom& draws = *scripted;
    engine->SetRandom(RandomKind::Gameplay, std::move(scripted));
    RunFrames(1);
    gm->roundStarted = true;
    gm->Timer(0.0f);
    RunSteps(1);
    EXPECT_EQ(draws.Pending(), c.taken ? 0u : 1u);
    EXPECT_EQ(gm->ColorManager_->ColorNumber() == c.pushed, c.taken);
    EXPECT_EQ(engine->Settings().GetInt("ColorNumber"), gm->ColorManager_->ColorNumber());
    EXPECT_GE(gm->ColorManager_->ColorNumber(), 0);
    EXPECT_LT(gm->ColorManager_->ColorNumber(), 10);
  }
}

// The plan's roster replaces the one level 2 would seat. Without the player there is no placement,
// so no coins and no finish report, yet the level still rises from 2 to 3.
TEST_F(GameManagerTest, NoPlayerInTheRosterPaysNothingAndOpensNothing) {
  BuildRound({.lvl = 2, .roster = {"Red", "Blue", "Green"}});
  RunFrames(1);
  gm->roundStarted = true;
  gm->Timer(0.0f);
  RunSteps(1);
  EXPECT_EQ(gm->LVL(), 3);
  EXPECT_EQ(money->VirtualAmount(), 0);
  EXPECT_TRUE(Analytics().Reported().empty());
}

TEST_F(GameManagerTest, LoadStartsTheHeldBackLevelLoad) {
  BuildRound({.lvl = 1});
  EXPECT_EQ(gm->asyncOperationLoad, nullptr);
  RunFrames(1);  // the routine waits one frame, then starts the load
  ASSERT_NE(gm->asyncOperationLoad, nullptr);
  EXPECT_FALSE(gm->asyncOperationLoad->allowSceneActivation);
  EXPECT_EQ(gm->asyncOperationLoad->SceneIndex(), 0);
  RunFrames(3);
  // The one completed load is the one that brought up this scene; the new one stays pending while
  // allowSceneActivation is false.
  EXPECT_EQ(engine->LoadsCompleted(), 1);  // held back until released
}

TEST_F(GameManagerTest, LevelReportsCarryTheLevelPlayed) {
  BuildRound({.lvl = 3});
  // Drops what start-up logged, so that the lines found below come from the three reports.
  engine->LogLines().Clear();
  gm->LevelMetricasStart();
  // The start report uses the level as it is and the finish reports take one off, so 3 before the
  // raise and 4 - 1 after it name the same level. Changing when the level is raised would break
  // one of them.
  gm->LVL(4);  // the end of the round raises it before the screens report
  gm->LooseMetricTrigger();
  gm->WinMetricTrigger();
  const auto& events = Analytics().Reported();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].ToJson().dump(),
            R"({"event":"level_start","params":{"level_number":3,"level_name":"3_level","level_count":3}})");
  EXPECT_EQ(events[1].ToJson().dump(),
            R"({"event":"level_finish","params":{"level_number":3,"level_name":"3_level","level_count":3,"result":"lose"}})");
  // The value is a variant with the string as its second alternative, index 1, so the std::get
  // below cannot throw.
  EXPECT_EQ(events[2].params.Find("result")->index(), 1u);
  EXPECT_EQ(std::get<std::string>(*events[2].params.Find("result")), "win");
  EXPECT_EQ(Analytics().Buffered(), 0u);  // each report is sent at once
  const auto& lines = engine->LogLines().Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "3Level Start"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "3Level End"), lines.end());
}

}  // namespace
}  // namespace heist::test
