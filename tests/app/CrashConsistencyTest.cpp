// A headless run killed at each step of a sample of its file writes (the settings rewrites of the
// round's end, the claim and the coin flight; every analytics append), then started again from
// the same profile: no level is reported finished twice, the claimed coins all reach the wallet,
// and the level number never goes back.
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
#include <vector>

#include "app/HeadlessRunner.h"
#include "platform/services/AnalyticsService.h"
#include "platform/core/Engine.h"
#include "platform/core/SettingsStore.h"

namespace heist {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr std::uint64_t kSeed = 4;

struct Step {
  std::string what;  // "settings open", "analytics write", ...
  int flush = 0;     // which settings rewrite (for settings steps)
};

// Calls `onStep` after every step of every write of the store and the sink.
void HookWrites(Engine& e, const std::function<void(const std::string&)>& onStep) {
  e.Settings().SetWriteStepHook([onStep](std::string_view step) { onStep("settings " + std::string(step)); });
  e.Service<AnalyticsService>().SetWriteStepHook(
      [onStep](std::string_view step) { onStep("analytics " + std::string(step)); });
}

Options FromProfile(const fs::path& profile) {
  Options o;
  o.headless = true;
  o.seed = kSeed;
  o.profile = profile.string();
  return o;
}

struct Disk {
  int lvl = 0, money = 0, owed = 0;
};
Disk Read(const fs::path& profile) {
  SettingsStore s(profile);
  return {s.GetInt("LVL", 1), s.GetInt("money", 0), s.GetInt("CoinsOwedAmount", 0)};
}

std::vector<Json> Events(const fs::path& profile) {
  std::vector<Json> out;
  std::ifstream in(profile / "analytics.jsonl");
  for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));  // a torn line throws
  return out;
}

TEST(CrashConsistency, AKillAtAnyStepOfTheWritesLosesNoClaimAndRepeatsNoFinish) {
  const fs::path base = fs::temp_directory_path() / ("heist-crash-" + std::to_string(::getpid()));
  fs::remove_all(base);

  // The writes of one round as they happen, with what each settings rewrite carries.
  std::vector<Step> steps;
  struct Carried {
    int lvl, money, owedCount;
  };
  std::vector<Carried> flushes;
  int payout = 0;
  {
    Engine* engine = nullptr;
    HeadlessHooks hooks;
    hooks.setUp = [&](Engine& e) {
      engine = &e;
      HookWrites(e, [&](const std::string& what) {
        if (what == "settings open")
          flushes.push_back({engine->Settings().GetInt("LVL", 1), engine->Settings().GetInt("money", 0),
                             engine->Settings().GetInt("CoinsOwedCount", 0)});
        steps.push_back({what, static_cast<int>(flushes.size()) - 1});
      });
    };
    hooks.roundDone = [&](Engine&, const nlohmann::ordered_json& line) { payout = line.at("payout"); };
    std::ostringstream out;
    ASSERT_EQ(RunHeadless(FromProfile(base / "dry"), out, hooks), 0);
  }
  ASSERT_GT(payout, 0);

  // The sample: the first rewrite, the one that raises LVL, the claim, the first, a middle and
  // the last coin's; every analytics step.
  std::set<int> sampled = {0};
  int firstCoin = -1, lastCoin = -1, raise = -1, claim = -1;
  for (int f = 0; f < static_cast<int>(flushes.size()); ++f) {
    if (raise < 0 && flushes[f].lvl == 2) raise = f;
    if (claim < 0 && flushes[f].owedCount > 0) claim = f;
    if (firstCoin < 0 && flushes[f].money > 0) firstCoin = f;
    if (lastCoin < 0 && flushes[f].money == payout) lastCoin = f;
  }
  ASSERT_TRUE(raise >= 0 && claim >= 0 && firstCoin > claim && lastCoin >= firstCoin);
  sampled.insert({raise, claim, firstCoin, (firstCoin + lastCoin) / 2, lastCoin});
  std::vector<std::size_t> kills;
  for (std::size_t k = 0; k < steps.size(); ++k)
    if (steps[k].what.rfind("analytics", 0) == 0 || sampled.count(steps[k].flush)) kills.push_back(k + 1);
  ASSERT_GT(kills.size(), 30u);

  for (const std::size_t k : kills) {
    SCOPED_TRACE("killed after step " + std::to_string(k) + " (" + steps[k - 1].what + " of rewrite " +
                 std::to_string(steps[k - 1].flush) + ")");
    const fs::path profile = base / std::to_string(k);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);
      ::alarm(60);  // a hang ends the child instead of the test
      std::size_t count = 0;
      HeadlessHooks hooks;
      hooks.setUp = [&](Engine& e) {
        HookWrites(e, [&](const std::string&) {
          if (++count == k) ::raise(SIGKILL);
        });
      };
      std::ostringstream out;
      RunHeadless(FromProfile(profile), out, hooks);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    const Disk killed = Read(profile);
    EXPECT_GE(killed.lvl, 1);
    // The claim is on disk whole or not at all: landed and owed coins make the payout.
    EXPECT_TRUE(killed.money + killed.owed == 0 || killed.money + killed.owed == payout)
        << "money " << killed.money << " owed " << killed.owed;

    // Started again from the same profile.
    Json again;
    HeadlessHooks hooks;
    hooks.roundDone = [&](Engine&, const nlohmann::ordered_json& line) { again = Json::parse(line.dump()); };
    std::ostringstream out;
    ::testing::internal::CaptureStderr();
    const int exit = RunHeadless(FromProfile(profile), out, hooks);
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(exit, 0);
    EXPECT_EQ(again.at("level"), killed.lvl) << "the level stored is the one played";
    EXPECT_EQ(again.at("next_level"), killed.lvl + 1);
    EXPECT_EQ(again.at("money"), killed.money + killed.owed + again.at("payout").get<int>())
        << "the coins owed were paid at the load";

    std::map<int, int> finishes;
    for (const Json& e : Events(profile))
      if (e.at("event") == "level_finish") ++finishes[e.at("params").at("level_number").get<int>()];
    for (const auto& [level, times] : finishes) EXPECT_EQ(times, 1) << "level_finish of level " << level;
    fs::remove_all(profile);
  }
  fs::remove_all(base);
}

}  // namespace
}  // namespace heist
