// The headless runner: replayable rounds, a clean stdout, and a round trace that stays true to
// the rules it records.
#include "app/HeadlessRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/OptionPaths.h"
#include "characters/Collector.h"
#include "platform/core/Engine.h"
#include "platform/core/SettingsStore.h"
#include "platform/services/ProfileFolder.h"
#include "ui/FirstRoundHint.h"
#include "ui/Notice.h"

namespace heist {
namespace {

using Json = nlohmann::json;

struct Outcome {
  int exit = -1;
  std::vector<Json> lines;          // the summaries
  std::string stray;                // anything else that reached std::cout
  std::vector<std::string> trace;   // captured trace lines, when asked for
  std::map<std::string, int> pocket;  // pocketsDevider by character name
};

Outcome Play(Options o, bool traced) {
  Outcome run;
  o.headless = true;
  std::ostringstream out, stray;
  HeadlessHooks hooks;
  if (traced) hooks.setUp = [&](Engine& e) { e.TraceOut().CaptureTo(&run.trace); };
  hooks.roundDone = [&](Engine& e, const nlohmann::ordered_json&) {
    for (Collector* c : e.CurrentScene().FindObjectsOfType<Collector>(true))
      run.pocket[c->Object().Name()] = c->pocketsDevider;
  };
  std::streambuf* was = std::cout.rdbuf(stray.rdbuf());
  run.exit = RunHeadless(o, out, hooks);
  std::cout.rdbuf(was);
  run.stray = stray.str();
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) run.lines.push_back(Json::parse(line));
  return run;
}

// What a round played: the totals persisted across rounds (money, rank, counters in the events)
// belong to the run, not to the round.
Json Played(const Json& line) {
  Json p;
  for (const char* key : {"round", "level", "seed", "duration", "result", "placement", "payout", "roster"})
    p[key] = line.at(key);
  return p;
}

Options Seeded(std::uint64_t seed, int level, int rounds = 1, int firstRound = 1) {
  Options o;
  o.seed = seed;
  o.level = level;
  o.rounds = rounds;
  o.firstRound = firstRound;
  return o;
}

// The stream's rules, checked event by event. Returns the problems found.
std::vector<std::string> BrokenRules(const std::vector<std::string>& trace, const std::map<std::string, int>& pocket,
                                     int& fights, int& drops, int& pockets) {
  std::vector<std::string> broken;
  auto fail = [&](const std::string& what, const Json& e) { broken.push_back(what + ": " + e.dump()); };
  std::map<std::string, int> score;  // each character's score as the stream tells it
  std::vector<Json> fightScores;     // score changes by fights, not yet matched to their fight
  std::vector<int> losses;           // losses of fights, not yet matched to their drop
  std::vector<int> drops_;           // drops not yet matched to their fight
  std::map<std::string, int> atEnd;  // the scores when the round ended
  Json roundEnd;
  for (const std::string& text : trace) {
    const Json e = Json::parse(text);
    for (const char* key : {"t", "frame", "step", "event"})
      if (!e.contains(key)) fail(std::string("no ") + key, e);
    const std::string event = e.at("event");
    if (event == "score") {
      const std::string who = e.at("who");
      const int from = e.at("from"), to = e.at("to");
      if (score[who] != from) fail("score starts where the last change left it", e);
      score[who] = to;
      const std::string cause = e.at("cause");
      if (cause == "item" && to != from + 1) fail("an item is worth 1", e);
      if (cause == "pocket") {
        ++pockets;
        if (!pocket.count(who) || to != from + pocket.at(who)) fail("a pocket is worth pocketsDevider", e);
      }
      if (cause == "fight") fightScores.push_back(e);
      if (cause != "item" && cause != "pocket" && cause != "fight") fail("unknown cause", e);
      if (to < 0) fail("negative score", e);
    } else if (event == "fight") {
      const std::string handler = e.at("handler"), other = e.at("other");
      const int s = e.at("handler_score"), t = e.at("other_score");
      Json loser = nullptr;
      int lost = 0;
      std::vector<std::string> stunned;
      if (s < 1 || t < 1 || e.at("other_stunned").get<bool>()) {
      } else if (s < t) {
        loser = handler, lost = std::min(s, t - s), stunned = {handler};
      } else if (s > t) {
        loser = other, lost = std::min(t, s - t), stunned = {other};
      } else {
        stunned = {handler, other};
      }
      std::vector<std::string> said = e.at("stunned");
      std::sort(said.begin(), said.end());
      std::sort(stunned.begin(), stunned.end());
      if (e.at("loser") != loser || e.at("lost") != lost || said != stunned) fail("fight table", e);
      if (!loser.is_null()) {
        ++fights;
        // The drop routine's first step runs when it starts, so its line may come first.
        if (!drops_.empty()) {
          if (drops_.front() != lost) fail("a drop asks for what its fight lost", e);
          drops_.erase(drops_.begin());
        } else {
          losses.push_back(lost);
        }
        // The loser's score was written just before the fight was recorded.
        if (fightScores.empty()) {
          fail("a lost fight without its score change", e);
        } else {
          const Json change = fightScores.front();
          fightScores.erase(fightScores.begin());
          const int before = loser == handler ? s : t;
          if (change.at("who") != loser || change.at("from") != before || change.at("to") != before - lost)
            fail("fight score change " + change.dump(), e);
        }
      }
    } else if (event == "drop") {
      ++drops;
      const std::string who = e.at("who");
      const int asked = e.at("asked"), scattered = e.at("scattered");
      const int d = pocket.count(who) ? pocket.at(who) : 0;
      if (d <= 0) {
        fail("drop by an unknown character", e);
        continue;
      }
      if (scattered != std::min(asked, 12 * d + 6) || e.at("bags") != scattered / d || e.at("singles") != scattered % d)
        fail("drop cap", e);
      if (losses.empty()) {
        drops_.push_back(asked);
      } else {
        if (losses.front() != asked) fail("a drop asks for what its fight lost", e);
        losses.erase(losses.begin());
      }
    } else if (event == "round_end") {
      roundEnd = e;
      atEnd = score;  // items still arriving after the end count, but not in its ranking
    }
  }
  if (!fightScores.empty()) broken.push_back("score changes by fights without a fight");
  if (!losses.empty() || !drops_.empty()) broken.push_back("fights and drops do not pair up");
  if (roundEnd.is_null()) {
    broken.push_back("no round_end");
  } else {
    for (const Json& entry : roundEnd.at("roster"))
      if (atEnd[entry.at("name")] != entry.at("score")) fail("round_end roster against the score changes", entry);
  }
  return broken;
}

TEST(HeadlessRunner, RoundKOfARunReplaysAloneAndTheTraceKeepsToTheRules) {
  // Two six-character rounds: level 7, then 8. Round 2 again alone, traced and not.
  const Outcome run = Play(Seeded(21, 7, 2), false);
  const Outcome alone = Play(Seeded(21, 8, 1, 2), true);
  const Outcome untraced = Play(Seeded(21, 8, 1, 2), false);
  for (const Outcome* r : {&run, &alone, &untraced}) {
    EXPECT_EQ(r->exit, 0);
    EXPECT_EQ(r->stray, "");  // stdout carries the summaries only
  }
  ASSERT_EQ(run.lines.size(), 2u);
  ASSERT_EQ(alone.lines.size(), 1u);
  ASSERT_EQ(untraced.lines.size(), 1u);
  EXPECT_EQ(run.lines[0].at("level"), 7);
  EXPECT_EQ(Played(run.lines[1]), Played(alone.lines[0]));
  EXPECT_EQ(untraced.lines[0], alone.lines[0]);  // the same seed, the same line; tracing changes nothing

  int fights = 0, drops = 0, pockets = 0;
  for (const std::string& problem : BrokenRules(alone.trace, alone.pocket, fights, drops, pockets))
    ADD_FAILURE() << problem;
  EXPECT_GT(fights, 0) << "the round should hold a fight that someone lost";
  EXPECT_EQ(drops, fights);

  // The summary's roster is the trace's final ranking.
  Json end;
  for (const std::string& text : alone.trace)
    if (Json e = Json::parse(text); e.at("event") == "round_end") end = e;
  ASSERT_FALSE(end.is_null());
  const Json& roster = alone.lines[0].at("roster");
  ASSERT_EQ(roster.size(), end.at("roster").size());
  for (std::size_t i = 0; i < roster.size(); ++i) {
    EXPECT_EQ(roster[i].at("name"), end.at("roster")[i].at("name"));
    EXPECT_EQ(roster[i].at("score"), end.at("roster")[i].at("score"));
  }
  EXPECT_EQ(alone.lines[0].at("placement"), end.at("placement"));
  EXPECT_EQ(alone.lines[0].at("payout"), end.at("payout"));
  EXPECT_EQ(alone.lines[0].at("result"), end.at("result"));
}

TEST(HeadlessRunner, EachSkillReplaysItsOwnRoundsAndTheExpertIsTheDefault) {
  // A level-4 round (four characters): the lesser skills play rounds of their own, and each
  // replays to the byte, its wobble included.
  for (std::uint64_t seed : {3u}) {
    std::map<std::string, Outcome> runs;
    for (const char* skill : {"novice", "average", "expert"}) {
      Options o = Seeded(seed, 4);
      o.skill = skill;
      runs[skill] = Play(o, false);
      const Outcome again = Play(o, false);
      ASSERT_EQ(runs[skill].exit, 0) << skill;
      ASSERT_EQ(runs[skill].lines.size(), 1u) << skill;
      EXPECT_EQ(again.lines, runs[skill].lines) << skill;
    }
    EXPECT_EQ(Play(Seeded(seed, 4), false).lines, runs["expert"].lines);
    EXPECT_NE(runs["novice"].lines, runs["expert"].lines) << seed;
    EXPECT_NE(runs["average"].lines, runs["expert"].lines) << seed;
    EXPECT_NE(runs["average"].lines, runs["novice"].lines) << seed;
  }
}

TEST(HeadlessRunner, TheSummaryLineCarriesEveryFieldOfTheContract) {
  const Outcome run = Play(Seeded(3, 1), false);
  ASSERT_EQ(run.exit, 0);
  ASSERT_EQ(run.lines.size(), 1u);
  const Json& line = run.lines[0];
  std::vector<std::string> keys;
  for (auto it = line.begin(); it != line.end(); ++it) keys.push_back(it.key());
  std::vector<std::string> expected{"round", "level", "seed", "duration", "result", "placement", "payout", "roster",
                                    "money", "rank", "game_score", "next_level", "events"};
  std::sort(keys.begin(), keys.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(line.at("level"), 1);
  EXPECT_EQ(line.at("next_level"), 2);
  const int placement = line.at("placement");
  const int payout = line.at("payout");
  // Two characters at level 1: first wins 20, second loses with 15.
  EXPECT_EQ(payout, placement == 1 ? 20 : 15);
  EXPECT_EQ(line.at("result"), placement == 1 ? "win" : "lose");
  EXPECT_EQ(line.at("money"), payout);  // the claimed coins have all arrived
  ASSERT_EQ(line.at("roster").size(), 2u);
  int players = 0;
  for (const Json& r : line.at("roster")) players += r.at("player").get<bool>() ? 1 : 0;
  EXPECT_EQ(players, 1);
  EXPECT_LE(line.at("duration").get<double>(), 25.0);
  std::vector<std::string> events;
  for (const Json& e : line.at("events")) events.push_back(e.at("event"));
  EXPECT_EQ(events, (std::vector<std::string>{"level_start", "level_finish"}));
}

TEST(HeadlessRunner, TheAutopilotsFirstDragEndsTheFirstRoundHintAsAPersonsWould) {
  Options o = Seeded(2, 1, 2);
  o.headless = true;
  std::ostringstream out;
  HeadlessHooks hooks;
  std::vector<int> done;
  hooks.roundDone = [&](Engine& e, const nlohmann::ordered_json&) {
    done.push_back(e.Settings().GetInt("FirstRoundHintDone", 0));
  };
  ASSERT_EQ(RunHeadless(o, out, hooks), 0);
  EXPECT_EQ(done, (std::vector<int>{1, 1}));
}

// The autopilot feeds neither keys nor focus: no frame of a headless run is a paused one.
struct CountPausedFrames final : EngineService {
  Engine* engine = nullptr;
  int paused = 0, frames = 0;
  void EndFrame() override {
    ++frames;
    if (engine && engine->Time().Paused()) ++paused;
  }
};

TEST(HeadlessRunner, TheAutopilotNeverPauses) {
  Options o = Seeded(3, 1, 2);
  o.headless = true;
  std::ostringstream out;
  HeadlessHooks hooks;
  int pauses = 0, paused = 0, frames = 0;
  hooks.setUp = [&](Engine& e) {
    e.Service<CountPausedFrames>().engine = &e;
    e.TraceOut().Observe([&](std::string_view event, const nlohmann::ordered_json&) { pauses += event == "pause"; });
  };
  hooks.roundDone = [&](Engine& e, const nlohmann::ordered_json&) {
    paused = e.Service<CountPausedFrames>().paused;
    frames = e.Service<CountPausedFrames>().frames;
  };
  ASSERT_EQ(RunHeadless(o, out, hooks), 0);
  EXPECT_GT(frames, 1000);
  EXPECT_EQ(paused, 0);
  EXPECT_EQ(pauses, 0);
}

// A stored level at the top of the range ends its rounds like any other and stays there.
TEST(HeadlessRunner, TheTopLevelPlaysItsRoundsToTheirEnd) {
  constexpr int kTop = 2147483647;
  const Outcome run = Play(Seeded(4, kTop, 2), false);
  ASSERT_EQ(run.exit, 0);
  ASSERT_EQ(run.lines.size(), 2u);
  for (const Json& line : run.lines) {
    EXPECT_EQ(line.at("level"), kTop);
    EXPECT_EQ(line.at("next_level"), kTop);
    EXPECT_GT(line.at("payout").get<int>(), 0);
    ASSERT_EQ(line.at("events").size(), 2u);
    EXPECT_EQ(line.at("events")[1].at("event"), "level_finish");
    // The level played is reported, though LVL stays where it was.
    EXPECT_EQ(line.at("events")[1].at("params").at("level_number"), kTop);
  }
}

// A game that stops its own clock never ends its round: the runner gives up on the real clock,
// says so on stderr and exits 1, with no summary for the round it could not finish.
struct StopTime final : EngineService {
  Engine* engine = nullptr;
  void BeginFrame() override { engine->Time().SetTimeScale(0.0f); }
};

TEST(HeadlessRunner, ARoundThatNeverEndsExitsOneWithoutASummary) {
  Options o = Seeded(5, 1, 2);
  o.headless = true;
  std::ostringstream out;
  HeadlessHooks hooks;
  hooks.roundLimitSeconds = 20.0;
  int summaries = 0;
  hooks.setUp = [&](Engine& e) { e.Service<StopTime>().engine = &e; };
  hooks.roundDone = [&](Engine&, const nlohmann::ordered_json&) { ++summaries; };
  testing::internal::CaptureStderr();
  const int exit = RunHeadless(o, out, hooks);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(exit, 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(summaries, 0);
  EXPECT_NE(err.find("round 1 did not end within 20 simulated seconds\n"), std::string::npos) << err;
}

// ---- output paths ---------------------------------------------------------------------------

namespace fs = std::filesystem;

class OutputPaths : public ::testing::Test {
 protected:
  OutputPaths() {
    dir = fs::temp_directory_path() / (std::string("heist-outputs-") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                                       std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~OutputPaths() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Runs the game under a timeout (exit 124 when it hangs); `prefix` runs in the shell first.
  int Run(const std::string& args, const std::string& prefix = "") {
    const std::string cmd = prefix + " exec timeout 60 '" HEIST_BINARY "' " + args + " >'" + (dir / "out").string() +
                            "' 2>'" + (dir / "err").string() + "'";
    const int status = std::system(("sh -c \"" + cmd + "\"").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string Read(const char* name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static long Lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }
  static long LinesWith(const std::string& text, const std::string& part) {
    long n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  fs::path dir;
};

TEST_F(OutputPaths, ATraceIntoAFifoWithoutAReaderIsRefusedNotWaitedOn) {
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  EXPECT_EQ(Run("--headless --trace '" + (dir / "fifo").string() + "'"), 2) << "124: it hung";
  EXPECT_EQ(Lines(Read("err")), 1) << Read("err");
  EXPECT_NE(Read("err").find("without a reader"), std::string::npos) << Read("err");
  EXPECT_EQ(Read("out"), "");
  // The same for a recording.
  EXPECT_EQ(Run("--headless --audio '" + (dir / "fifo").string() + "'"), 2) << "124: it hung";
  EXPECT_EQ(Lines(Read("err")), 1) << Read("err");
  EXPECT_NE(Read("err").find("without a reader"), std::string::npos) << Read("err");
}

TEST_F(OutputPaths, ATraceIntoADeviceIsWritten) {
  // Our own null device: a trace written through a device node, as --trace /dev/stderr is.
  if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device node";
  EXPECT_EQ(Run("--headless --trace '" + (dir / "null").string() + "'"), 0) << Read("err");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "null").c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(Lines(Read("out")), 1);
}

TEST_F(OutputPaths, AFailingTraceOrSummaryWriteIsSaidOnceAndExitsOne) {
  // A full disk, as a file-size limit (in 512-byte blocks) with its signal ignored.
  const std::string full = "trap '' XFSZ; ulimit -f 8;";
  EXPECT_EQ(Run("--headless --rounds 2 --trace '" + (dir / "trace.jsonl").string() + "'", full), 1) << Read("err");
  EXPECT_EQ(LinesWith(Read("err"), "cannot write"), 1) << Read("err");
  EXPECT_EQ(LinesWith(Read("err"), "trace: cannot write"), 1) << Read("err");
  EXPECT_EQ(Lines(Read("out")), 2) << "the rounds still ran to their end";

  // Summaries of a long run, past the limit on stdout.
  const std::string tiny = "trap '' XFSZ; ulimit -f 1;";
  EXPECT_EQ(Run("--headless --rounds 3", tiny), 1) << Read("err");
  EXPECT_EQ(LinesWith(Read("err"), "cannot write"), 1) << Read("err");
  EXPECT_EQ(LinesWith(Read("err"), "cannot write the round summaries"), 1) << Read("err");
}

// A second game on a profile another holds: headless refuses it (exit 2, one line naming the
// holder) before it touches anything there; the file a crash left and the log stay as they are.
TEST_F(OutputPaths, AProfileAnotherGameHoldsIsRefusedHeadlessBeforeAnythingInItIsTouched) {
  const fs::path profile = dir / "profile";
  fs::create_directories(profile);
  const ProfileHold holder = HoldProfileFolder(profile);
  ASSERT_TRUE(holder) << holder.error;
  std::ofstream(profile / "settings.json.tmp.1-1") << "left by a crash";
  EXPECT_EQ(Run("--headless --profile '" + profile.string() + "'"), 2) << Read("err");
  EXPECT_EQ(Read("err"), "pocket-heist: profile in use by process " + std::to_string(::getpid()) + "\n");
  EXPECT_EQ(Read("out"), "");
  EXPECT_TRUE(fs::exists(profile / "settings.json.tmp.1-1")) << "the holder's temporaries are left alone";
  EXPECT_FALSE(fs::exists(profile / "settings.json"));
  EXPECT_FALSE(fs::exists(profile / "analytics.jsonl"));
}

// A window on a held profile plays on from a profile in memory and puts the notice up.
TEST_F(OutputPaths, AWindowOnAHeldProfilePlaysFromMemoryAndSaysSo) {
  const fs::path profile = dir / "profile";
  fs::create_directories(profile);
  const ProfileHold holder = HoldProfileFolder(profile);
  ASSERT_TRUE(holder) << holder.error;
  Options o;
  o.profile = profile.string();
  {
    Engine engine(1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(OpenOptionPaths(engine, o, true, true), std::nullopt);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("profile in use by process " + std::to_string(::getpid())), std::string::npos) << said;
    EXPECT_FALSE(engine.Settings().FilePath()) << "the settings live in memory";
    ASSERT_NE(engine.FindService<Notices>(), nullptr);
    ASSERT_NE(engine.FindService<Notices>()->Shown(), nullptr);
    EXPECT_EQ(*engine.FindService<Notices>()->Shown(), NoticeReason::ProfileInUse);
    engine.Settings().SetInt("LVL", 5);
    engine.Settings().Flush();
    EXPECT_FALSE(fs::exists(profile / "settings.json"));
    EXPECT_FALSE(fs::exists(profile / kLogFileName));
  }

  // The same game on a free profile holds it until its engine goes.
  const fs::path free = dir / "free";
  {
    Engine second(1);
    o.profile = free.string();
    EXPECT_EQ(OpenOptionPaths(second, o, true, true), std::nullopt);
    EXPECT_TRUE(second.Settings().FilePath());
    EXPECT_TRUE(HoldProfileFolder(free).busy);
  }
  EXPECT_TRUE(HoldProfileFolder(free));
}

// A profile that cannot be saved (settings.json a link to nowhere) fails the run, --strict or
// not, with one line; the level it never saved is not reported finished either, run after run.
TEST_F(OutputPaths, AProfileThatCannotBeSavedExitsOneAndReportsNothingItDidNotSave) {
  const fs::path profile = dir / "profile";
  fs::create_directories(profile);
  fs::create_symlink("/nonexistent/settings.json", profile / "settings.json");
  for (const char* strict : {"", " --strict"}) {
    SCOPED_TRACE(strict);
    for (int run = 0; run < 2; ++run) {
      EXPECT_EQ(Run("--headless --seed 1 --profile '" + profile.string() + "'" + strict), 1) << Read("err");
      EXPECT_EQ(LinesWith(Read("err"), "pocket-heist: the profile could not be saved"), 1) << Read("err");
      EXPECT_EQ(Lines(Read("out")), 1) << "the round still ran and was summarised";
    }
  }
  std::ifstream events(profile / "analytics.jsonl");
  long finishes = 0;
  for (std::string line; std::getline(events, line);) finishes += line.find("level_finish") != std::string::npos;
  EXPECT_EQ(finishes, 0) << "no level finished whose progress was never saved";
}

}  // namespace
}  // namespace heist
