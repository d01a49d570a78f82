// A bot's stun and wait: what they switch, for how long in real time, and what goes on meanwhile.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bots/BotWorld.h"

namespace heist::test {
namespace {

class AiAgentStun : public BotWorld {
 protected:
  void SetUp() override {
    Build([&](Scene& s) {
      Round(s);
      gm->roundStarted = true;
      Room(s, "A", 3);
      Player(s);
      Bot(s, "Red");
    });
    // Answers the draws for the room and then the item, so each test starts with Red walking to
    // the first item of room A.
    Push({0, 0});
    RunFrames(1);
  }
  AiAgent& red() { return *bots[0]; }
  struct Effects {
    bool flag, agentOff, effectShown, animated, held;
    bool operator==(const Effects&) const = default;
  };
  // flag is read from the collector and held from the bot itself; they are separate because a wait
  // sets only the second.
  Effects Now() {
    return {Of(red()).stunned, !Nav(red()).Enabled(), red().stunEffect->ActiveSelf(),
            Anim(red()).GetBool("stunned"), red()._stunned};
  }
  static constexpr Effects kStunned{true, true, true, true, true};
  static constexpr Effects kFree{false, false, false, false, false};
};

TEST_F(AiAgentStun, AllFourEffectsHoldForThreeAndAHalfRealSecondsAndRevertTogether) {
  engine->Time().SetTimeScale(0.25f);
  red().StartRoutine(red().AiStun());
  EXPECT_EQ(Now(), kStunned);
  // At 60 frames a second 3.5 s are 210 frames, so the stun still holds after 209. Counted in game
  // time at this scale it would last 840.
  RunFrames(209);
  EXPECT_EQ(Now(), kStunned);
  RunFrames(1);
  EXPECT_EQ(Now(), kFree);
}

TEST_F(AiAgentStun, ASecondStunDoesNotExtendTheFirst) {
  red().StartRoutine(red().AiStun());
  RunFrames(60);
  red().StartRoutine(red().AiStun());
  // 60 + 150 = 210 frames since the first stun began; the second, had it counted, would hold until
  // frame 270.
  RunFrames(150);  // the first one's 3.5 s
  EXPECT_EQ(Now(), kFree);
  RunFrames(60);  // the second one ends on a free bot
  EXPECT_EQ(Now(), kFree);
}

TEST_F(AiAgentStun, AStunnedBotKeepsChoosingButLeavesItsAgentAlone) {
  Nav(red()).IsStopped(false);
  red().StartRoutine(red().AiStun());
  Item(*rooms[0], 0).SetActive(false);  // its item is taken meanwhile
  // The room drops the taken item before the bot draws, so index 1 picks from the two left. Item()
  // below reads the same shortened list and means the same object.
  Push({1});
  RunFrames(1);
  EXPECT_EQ(red().target.Get(), &Item(*rooms[0], 1));
  EXPECT_FALSE(Nav(red()).Enabled());
  EXPECT_FALSE(Nav(red()).IsStopped());
}

TEST_F(AiAgentStun, ABotStunnedWhenTheRoundEndsStopsOnceTheStunIsOver) {
  Nav(red()).IsStopped(false);
  red().StartRoutine(red().AiStun());
  gm->roundStarted = false;
  RunFrames(209);
  EXPECT_FALSE(Nav(red()).Enabled());
  // The running flag set above is unchanged although the round is over: the bot leaves a disabled
  // agent alone, so the stop has to wait for the first frame after the stun.
  EXPECT_FALSE(Nav(red()).IsStopped());
  RunFrames(1);  // the stun ends after the frame callbacks
  EXPECT_TRUE(Nav(red()).Enabled());
  RunFrames(1);
  EXPECT_TRUE(Nav(red()).IsStopped());
}

TEST_F(AiAgentStun, TheWaitHoldsOnlyTheAgentForThreeRealSeconds) {
  red().StartRoutine(red().AiWait());
  const Effects waiting{false, true, false, false, true};
  EXPECT_EQ(Now(), waiting);
  // 3 s are 180 frames.
  RunFrames(179);
  EXPECT_EQ(Now(), waiting);
  RunFrames(1);
  EXPECT_EQ(Now(), kFree);
}

TEST_F(AiAgentStun, TheTraceRecordsTheStun) {
  std::vector<std::string> lines;
  engine->TraceOut().CaptureTo(&lines);
  red().StartRoutine(red().AiStun());
  // Capture begins after SetUp, which keeps the first choice of target out. The line is there
  // before any frame runs because StartRoutine executes the routine at once up to its first wait.
  ASSERT_EQ(lines.size(), 1u);
  auto j = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(j["event"], "stun");
  EXPECT_EQ(j["who"], "Red");
  EXPECT_EQ(j["seconds"], 3.5);
}

}  // namespace
}  // namespace heist::test
