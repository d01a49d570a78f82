// The sound listener: what each moment of the game sounds like, as heard by the player, with
// the player's settings read live; and over whole headless rounds, that the moments the trace
// records are the ones heard.
#include "sound/SoundListener.h"
#include "ui/PlayerSettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <sstream>

#include "app/HeadlessRunner.h"
#include "content/Sounds.h"
#include "flow/Utils.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Trace.h"
#include "support/AudioLog.h"
#include "support/EngineFixture.h"

namespace heist::test {
namespace {

using Json = nlohmann::ordered_json;

float Rate(float semitones) { return std::pow(2.0f, semitones / 12.0f); }

class Listening : public EngineFixture {
 protected:
  Listening() {
    Build([](Scene& s) {
      s.CreateObject("Hero").SetTag("Player");
      s.CreateObject("Near").SetPosition({3.0f, 0.0f, 0.0f});
      s.CreateObject("Far").SetPosition({-20.0f, 0.0f, 0.0f});
    });
    engine->Service<AudioService>().UseDevice(std::make_unique<LoggingAudioDevice>(log));
    listener = &engine->Service<SoundListener>();
    listener->Start(GameSounds());
    RunFrames(1);
  }
  const AudioLog::Start& Heard(const std::string& name) {
    const AudioLog::Start* s = log.Last(name);
    if (!s) throw std::runtime_error(name + " was not heard");
    return *s;
  }
  SoundListener* listener;
  AudioLog log;
};

TEST_F(Listening, EachMomentHasItsSoundAsThePlayerHearsIt) {
  struct Case {
    const char* event;
    Json fields;
    const char* sound;
  } cases[] = {
      {"score", {{"who", "Hero"}, {"from", 0}, {"to", 1}, {"cause", "item"}}, "item"},
      {"score", {{"who", "Hero"}, {"from", 1}, {"to", 2}, {"cause", "pocket"}}, "pocket"},
      {"fight", {{"handler", "Hero"}, {"other", "Near"}, {"loser", "Near"}, {"lost", 3}}, "fight-won"},
      {"fight", {{"handler", "Near"}, {"other", "Hero"}, {"loser", "Near"}, {"lost", 3}}, "fight-won"},
      {"fight", {{"handler", "Near"}, {"other", "Hero"}, {"loser", "Hero"}, {"lost", 2}}, "robbed"},
      {"fight", {{"handler", "Near"}, {"other", "Far"}, {"loser", "Far"}, {"lost", 2}}, "scuffle"},
      {"stun", {{"who", "Hero"}, {"seconds", 2}}, "stun"},
      {"break", {{"what", "Crate"}, {"kind", "container"}, {"at", {1, 0, 1}}}, "container"},
      {"break", {{"what", "Pane"}, {"kind", "glass"}, {"at", {1, 0, 1}}}, "glass"},
      {"coin", {{"amount", 20}}, "coin"},
      {"button", {{"name", "Claim"}}, "tap"},
      {"round_start", {{"level", 1}}, "round-start"},
      {"round_end", {{"timer", 0}}, "round-end"},
  };
  for (const Case& c : cases) {
    const std::size_t before = log.starts.size();
    Trace::Emit(c.event, c.fields);
    ASSERT_EQ(log.starts.size(), before + 1) << c.event << " " << c.fields.dump();
    EXPECT_EQ(log.buffers.at(static_cast<std::size_t>(log.starts.back().start.buffer)), c.sound) << c.fields.dump();
    RunFrames(40);  // each heard alone
  }
  // A touch in which nobody loses is a soft bump, heard once though both sides report it, and
  // for the player's own in the middle. A fight's loss of score is the fight's sound, not another.
  const std::size_t before = log.starts.size();
  Trace::Emit("fight", {{"handler", "Near"}, {"other", "Hero"}, {"loser", nullptr}, {"lost", 0}});
  Trace::Emit("fight", {{"handler", "Hero"}, {"other", "Near"}, {"loser", nullptr}, {"lost", 0}});
  Trace::Emit("score", {{"who", "Hero"}, {"from", 5}, {"to", 2}, {"cause", "fight"}});
  ASSERT_EQ(log.starts.size(), before + 1);
  EXPECT_EQ(log.Started("bump"), 1);
  EXPECT_EQ(Heard("bump").start.pan, 0.0f);
  RunFrames(40);  // the same two again, later: heard again
  Trace::Emit("fight", {{"handler", "Hero"}, {"other", "Near"}, {"loser", nullptr}, {"lost", 0}});
  EXPECT_EQ(log.Started("bump"), 2);
}

TEST_F(Listening, WhatOthersDoIsQuieterTheFartherAwayAndPannedToTheirSide) {
  Trace::Emit("stun", {{"who", "Hero"}});
  const AudioLog::Start own = Heard("stun");
  RunFrames(40);
  Trace::Emit("stun", {{"who", "Near"}});
  const AudioLog::Start near = Heard("stun");
  RunFrames(40);
  Trace::Emit("stun", {{"who", "Far"}});
  const AudioLog::Start far = Heard("stun");
  EXPECT_EQ(own.start.pan, 0.0f);
  EXPECT_GT(near.start.pan, 0.0f);
  EXPECT_LT(far.start.pan, 0.0f);
  EXPECT_LT(near.start.gain, own.start.gain);
  EXPECT_LT(far.start.gain, near.start.gain * 0.5f);
  const std::size_t before = log.starts.size();
  Trace::Emit("stun", {{"who", "Nobody"}});  // gone, or never there: nothing to place, nothing heard
  EXPECT_EQ(log.starts.size(), before);
}

TEST_F(Listening, AQuickRunOfPickupsRisesAndAPauseStartsItAgain) {
  // Frames between one pickup and the next (60 a second); each character runs on its own.
  struct Pickup {
    const char* who;
    int framesAfter;
    float semitones;
  } run[] = {{"Hero", 0, 0}, {"Hero", 12, 2}, {"Hero", 12, 4}, {"Near", 0, 0}, {"Hero", 30, 7}, {"Hero", 12, 9},
             {"Hero", 12, 12}, {"Hero", 12, 14}, {"Hero", 12, 16}, {"Hero", 12, 16}, {"Hero", 60, 0}, {"Hero", 12, 2}};
  int score = 0;
  for (const Pickup& p : run) {
    RunFrames(p.framesAfter);
    Trace::Emit("score", {{"who", p.who}, {"from", score}, {"to", score + 1}, {"cause", "item"}});
    ++score;
    EXPECT_NEAR(log.starts.back().start.pitch, Rate(p.semitones), 1e-5f) << p.who << " at step " << score;
  }
}

TEST_F(Listening, TheSettingsAreReadEveryFrame) {
  RunFrames(60);
  const int music = Heard("screens-music").voice;
  EXPECT_GT(log.gain[music], 0.0f);

  Utils::SetBoolSetting("SoundEffectsOn", false);
  RunFrames(1);
  Trace::Emit("coin", {{"amount", 1}});
  EXPECT_EQ(log.Started("coin"), 0);
  EXPECT_GT(log.gain[music], 0.0f);  // the music is its own setting

  Utils::SetBoolSetting("MusicOn", false);
  RunFrames(1);
  EXPECT_EQ(log.gain[music], 0.0f);

  Utils::SetBoolSetting("SoundEffectsOn", true);
  Utils::SetBoolSetting("MusicOn", true);
  RunFrames(1);
  Trace::Emit("coin", {{"amount", 1}});
  EXPECT_EQ(log.Started("coin"), 1);
  EXPECT_EQ(log.Started("screens-music"), 2);
}

TEST_F(Listening, TheMusicStepsBackUnderThePauseMenu) {
  RunFrames(60);
  const int music = Heard("screens-music").voice;
  const float full = log.gain[music];
  engine->SetPaused(true);
  RunFrames(30);
  EXPECT_NEAR(log.gain[music], full * 0.4f, 1e-3f);
  engine->SetPaused(false);
  RunFrames(60);
  EXPECT_FLOAT_EQ(log.gain[music], full);
}

TEST_F(Listening, TheEndScreensJingleAfterTheRoundEndsAndTheMusicDucksUnderThem) {
  Trace::Emit("round_start", {{"level", 1}});
  RunFrames(60);
  const int music = Heard("round-music").voice;
  const float full = log.gain[music];
  Trace::Emit("round_end", {{"timer", 0}});
  Trace::Emit("screen", {{"name", "win"}});
  EXPECT_EQ(log.Started("win"), 0);  // after the whistle
  RunFrames(30);
  EXPECT_EQ(log.Started("win"), 1);
  EXPECT_EQ(log.Started("screens-music"), 2);  // the prompt's, and the end screen's
  EXPECT_LT(log.gain[Heard("screens-music").voice], full * 0.5f);
  Trace::Emit("screen", {{"name", "lose"}});
  RunFrames(30);
  EXPECT_EQ(log.Started("lose"), 1);
}

// ---- whole rounds ----

struct Round {
  std::vector<Json> trace;
  AudioLog log;
  std::map<std::string, int> pocket;
  std::string player;
  int dropped = 0;
};

Round PlayRound(std::uint64_t seed, int level) {
  Round r;
  std::vector<std::string> lines;
  Options o;
  o.headless = true;
  o.seed = seed;
  o.level = level;
  HeadlessHooks hooks;
  hooks.setUp = [&](Engine& e) {
    e.TraceOut().CaptureTo(&lines);
    e.Service<AudioService>().UseDevice(std::make_unique<LoggingAudioDevice>(r.log));
    e.Service<SoundListener>().Start(GameSounds());
  };
  hooks.roundDone = [&](Engine& e, const nlohmann::ordered_json&) {
    if (SceneObject* p = e.CurrentScene().FindWithTag("Player")) r.player = p->Name();
    r.dropped = e.Service<AudioService>().Dropped();
  };
  std::ostringstream out;
  EXPECT_EQ(RunHeadless(o, out, hooks), 0);
  for (const std::string& l : lines) r.trace.push_back(Json::parse(l));
  return r;
}

TEST(ListeningToRounds, TheRoundsMomentsAreTheOnesHeard) {
  for (const auto& [seed, level] : std::vector<std::pair<std::uint64_t, int>>{{3, 1}, {5, 8}, {2, 4}}) {
    const Round r = PlayRound(seed, level);
    std::map<std::string, int> expected;
    int coins = 0, mine = 0, items = 0;
    double started = 0, ended = 0, roundTime = 0;
    for (const Json& e : r.trace) {
      const std::string ev = e["event"];
      if (ev == "score" && e["to"] > e["from"] && e["cause"] == "item") {
        ++items;
        mine += e["who"] == r.player ? 1 : 0;
      }
      if (ev == "coin") ++coins;
      if (ev == "button") ++expected["tap"];
      if (ev == "round_start") {
        ++expected["round-start"];
        started = e["t"].get<double>();
        roundTime = e["round_time"].get<double>();
      }
      if (ev == "round_end") {
        ++expected["round-end"];
        ended = e["t"].get<double>();
      }
      if (ev == "screen") ++expected[e["name"] == "win" ? "win" : "lose"];
    }
    SCOPED_TRACE(testing::Message() << "seed " << seed << " level " << level);
    ASSERT_GT(mine, 3);
    ASSERT_GT(coins, 0);
    // Every item the player gets is heard; the others' are, unless too far away to hear.
    EXPECT_GE(r.log.Started("item"), mine);
    EXPECT_LE(r.log.Started("item"), items);
    for (const auto& [sound, n] : expected) EXPECT_EQ(r.log.Started(sound), n) << sound;
    // Coins land in bursts: every one is asked for, and only the mixer's headroom may drop any.
    EXPECT_GE(r.log.Started("coin") + r.dropped, coins);
    EXPECT_GT(r.log.Started("coin"), 0);
    // A round that ran its time out ticks its last five seconds: four ticks and a last one. One
    // cut short when its items ran out ticks only the seconds it reached before the jump to zero.
    const double left = roundTime - (ended - started);
    const bool ranOut = std::abs(left) < 0.05;
    int ticks = 0;
    for (int s = 2; s <= 5; ++s) ticks += left < s ? 1 : 0;
    EXPECT_EQ(r.log.Started("tick"), ticks);
    EXPECT_EQ(r.log.Started("last-tick"), ranOut ? 1 : 0);
    EXPECT_GE(r.log.Started("round-music"), 1);
    EXPECT_GE(r.log.Started("screens-music"), 2);
  }
}

}  // namespace
}  // namespace heist::test
