// A headless run killed at each step of a sample of its file writes (the settings rewrites of the
// round's end, the claim and the coin flight; every analytics append, the end screen's report
// among them), on the win screen and on the lose screen, and killed while a claim waits for its
// advert; then started again from the same profile. No level is reported finished twice, the
// level number never goes back, and the payout is never lost: once the owed coins are paid, the
// wallet, the game score and the rank are what a player who was never killed has.
//
// Each scenario's kill points are dealt round-robin to shards, so ctest runs them side by side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/HeadlessRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SettingsStore.h"
#include "platform/services/AnalyticsService.h"
#include "ui/WinScreen.h"

namespace heist {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kShards = 6;

struct Scenario {
  const char* name;
  std::uint64_t seed;
  const char* skill;
  const char* result;  // how the round ends
  bool advert;         // the win screen's claim waits for an advert that never comes
};
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

// Seed 4 wins as the expert and loses as the novice.
const Scenario kWin{"Win", 4, "expert", "win", false};
const Scenario kLose{"Lose", 4, "novice", "lose", false};
const Scenario kAdvert{"AdvertWait", 4, "expert", "win", true};

Options FromProfile(const Scenario& s, const fs::path& profile) {
  Options o;
  o.headless = true;
  o.seed = s.seed;
  o.skill = s.skill;
  o.profile = profile.string();
  return o;
}

// Calls `onStep` after every step of every write of the store and the sink.
void HookWrites(Engine& e, const std::function<void(const std::string&)>& onStep) {
  e.Settings().SetWriteStepHook([onStep](std::string_view step) { onStep("settings " + std::string(step)); });
  e.Service<AnalyticsService>().SetWriteStepHook(
      [onStep](std::string_view step) { onStep("analytics " + std::string(step)); });
}

// Makes the win screen's claim the advert one, the moment the screen is up; counts the frames
// since, and stops the process `killAfter` frames into the wait (never, for 0).
struct ClaimWithAdvert final : EngineService {
  int killAfter = 0;
  int waited = -1;
  void EndFrame() override {
    if (waited >= 0) {
      if (++waited == killAfter) ::raise(SIGKILL);
      return;
    }
    if (WinScreen* win = Engine::Current().CurrentScene().FindObjectOfType<WinScreen>(); win && !win->Claimed()) {
      win->Claim(true);
      waited = 0;
    }
  }
};

struct Disk {
  int lvl = 0, money = 0, owed = 0, owedCount = 0, score = 0, rang = 0;
};
Disk Read(const fs::path& profile) {
  SettingsStore s(profile);
  return {s.GetInt("LVL", 1),           s.GetInt("money", 0),    s.GetInt("CoinsOwedAmount", 0),
          s.GetInt("CoinsOwedCount", 0), s.GetInt("GameScore", 0), s.GetInt("GameRang", 0)};
}

std::vector<Json> Events(const fs::path& profile) {
  std::vector<Json> out;
  std::ifstream in(profile / "analytics.jsonl");
  for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));  // a torn line throws
  return out;
}

Json PlayOnce(const Options& o) {
  Json summary;
  HeadlessHooks hooks;
  hooks.roundDone = [&](Engine&, const nlohmann::ordered_json& line) { summary = Json::parse(line.dump()); };
  std::ostringstream out;
  ::testing::internal::CaptureStderr();
  const int exit = RunHeadless(o, out, hooks);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(exit, 0);
  return summary;
}

// What a player who was never killed has: the first round played through, and the round that
// follows it played from that profile (the same round a restart at level 2 plays).
struct Reference {
  std::vector<std::string> steps;  // the writes of the first round, in order
  std::vector<int> flushOf;        // which settings rewrite each step belongs to
  std::vector<Disk> flushes;       // what each rewrite carries
  Json first, second;              // their summaries
};

Reference Dry(const Scenario& s, const fs::path& base) {
  Reference r;
  Engine* engine = nullptr;
  HeadlessHooks hooks;
  hooks.setUp = [&](Engine& e) {
    engine = &e;
    HookWrites(e, [&](const std::string& what) {
      if (what == "settings open") {
        const SettingsStore& st = engine->Settings();
        r.flushes.push_back({st.GetInt("LVL", 1), st.GetInt("money", 0), st.GetInt("CoinsOwedAmount", 0),
                             st.GetInt("CoinsOwedCount", 0), st.GetInt("GameScore", 0), st.GetInt("GameRang", 0)});
      }
      r.steps.push_back(what);
      r.flushOf.push_back(static_cast<int>(r.flushes.size()) - 1);
    });
  };
  hooks.roundDone = [&](Engine&, const nlohmann::ordered_json& line) { r.first = Json::parse(line.dump()); };
  std::ostringstream out;
  EXPECT_EQ(RunHeadless(FromProfile(s, base / "dry"), out, hooks), 0);
  r.second = PlayOnce(FromProfile(s, base / "dry"));
  return r;
}

// The kill points of a scenario: step numbers (1-based) of the writes, or, for the advert wait,
// frames into the wait.
std::vector<int> KillPoints(const Scenario& s, const Reference& r) {
  if (s.advert) return {1, 2, 10, 30, 120, 240};
  const int payout = r.first.at("payout");
  int raise = -1, firstCoin = -1, lastCoin = -1;
  for (int f = 0; f < static_cast<int>(r.flushes.size()); ++f) {
    if (raise < 0 && r.flushes[f].lvl == 2) raise = f;
    if (firstCoin < 0 && r.flushes[f].money > 0) firstCoin = f;
    if (lastCoin < 0 && r.flushes[f].money == payout) lastCoin = f;
  }
  EXPECT_TRUE(raise >= 0 && firstCoin > raise && lastCoin >= firstCoin);
  // The payout is owed in the very write that raises the level, before any report of the end.
  EXPECT_EQ(r.flushes.at(static_cast<std::size_t>(raise)).owed, payout);
  EXPECT_EQ(r.flushes.at(static_cast<std::size_t>(raise)).owedCount, std::min(payout, 35));
  const std::set<int> sampled = {0, raise, firstCoin, (firstCoin + lastCoin) / 2, lastCoin};
  std::vector<int> kills;
  for (std::size_t k = 0; k < r.steps.size(); ++k)
    if (r.steps[k].rfind("analytics", 0) == 0 || sampled.count(r.flushOf[k])) kills.push_back(static_cast<int>(k) + 1);
  EXPECT_GT(kills.size(), 30u);
  return kills;
}

class CrashConsistency : public ::testing::TestWithParam<std::tuple<Scenario, int>> {};

TEST_P(CrashConsistency, AKillLosesNoPayoutRepeatsNoFinishAndNeverTakesTheLevelBack) {
  const auto& [scenario, shard] = GetParam();
  const fs::path base = fs::temp_directory_path() / ("heist-crash-" + std::string(scenario.name) + "-" +
                                                     std::to_string(shard) + "-" + std::to_string(::getpid()));
  fs::remove_all(base);
  const Reference ref = Dry(scenario, base);
  ASSERT_EQ(ref.first.at("result"), scenario.result);
  const int payout = ref.first.at("payout");
  ASSERT_GT(payout, 0);
  const std::vector<int> kills = KillPoints(scenario, ref);

  for (std::size_t i = static_cast<std::size_t>(shard); i < kills.size(); i += kShards) {
    const int k = kills[i];
    SCOPED_TRACE(scenario.advert ? "killed " + std::to_string(k) + " frames into the advert's wait"
                                 : "killed after step " + std::to_string(k) + " (" + ref.steps[k - 1] +
                                       " of rewrite " + std::to_string(ref.flushOf[k - 1]) + ")");
    const fs::path profile = base / std::to_string(k);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);
      ::alarm(60);  // a hang ends the child instead of the test
      int count = 0;
      HeadlessHooks hooks;
      hooks.setUp = [&](Engine& e) {
        if (scenario.advert) {
          e.Service<ClaimWithAdvert>().killAfter = k;
          return;
        }
        HookWrites(e, [&](const std::string&) {
          if (++count == k) ::raise(SIGKILL);
        });
      };
      std::ostringstream out;
      RunHeadless(FromProfile(scenario, profile), out, hooks);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    const Disk killed = Read(profile);
    ASSERT_TRUE(killed.lvl == 1 || killed.lvl == 2) << killed.lvl;
    // From the raised level on, what has landed and what is owed make the payout.
    if (killed.lvl == 2) EXPECT_EQ(killed.money + killed.owed, payout) << "money " << killed.money << " owed " << killed.owed;
    else EXPECT_EQ(killed.money + killed.owed, 0);

    // Started again: the owed coins are paid at the load, and the round played then is the one a
    // player who was never killed plays next (or the first again, if the level had not moved).
    const Json again = PlayOnce(FromProfile(scenario, profile));
    const Json& want = killed.lvl == 2 ? ref.second : ref.first;
    for (const char* key : {"level", "next_level", "payout", "money", "game_score", "rank"})
      EXPECT_EQ(again.at(key), want.at(key)) << key;

    std::map<int, int> finishes;
    for (const Json& e : Events(profile))
      if (e.at("event") == "level_finish") ++finishes[e.at("params").at("level_number").get<int>()];
    for (const auto& [level, times] : finishes) EXPECT_EQ(times, 1) << "level_finish of level " << level;
    fs::remove_all(profile);
  }
  fs::remove_all(base);
}

INSTANTIATE_TEST_SUITE_P(Kills, CrashConsistency,
                         ::testing::Combine(::testing::Values(kWin, kLose, kAdvert), ::testing::Range(0, kShards)),
                         [](const ::testing::TestParamInfo<std::tuple<Scenario, int>>& info) {
                           return std::string(std::get<0>(info.param).name) + "Shard" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace heist
