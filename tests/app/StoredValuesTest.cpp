// Every value the settings reader accepts lets a round run through: the arithmetic on stored
// values saturates instead of failing. Each profile holds one edge value of one stored key; its
// round runs with --strict (any caught failure ends it with exit 1) and must show the in-game
// screen and end with exit 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/HeadlessRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SettingsStore.h"
#include "ui/InGameScreen.h"
#include "ui/UIManager.h"

namespace heist {
namespace {

namespace fs = std::filesystem;

// Whether the in-game screen was active at the end of any frame.
struct InGameWatch final : EngineService {
  // Set once and never cleared, so a screen that has closed again by the end of the round still
  // counts as shown.
  bool shown = false;
  void EndFrame() override {
    // The manager and its in-game screen are both checked for null, since a frame can end while
    // either does not exist.
    if (Ref<UIManager> ui = UIManager::Instance(); ui && ui->InGame() && ui->InGame()->Object().ActiveInScene())
      shown = true;
  }
};

// The type held by each variant picks the setter that stores it, SetInt or SetFloat, so a float
// key needs float literals.
struct StoredKey {
  const char* key;
  std::vector<std::variant<int, float>> values;
};

// INT_MIN has no positive counterpart in an int, while INT_MIN + 1 negates to INT_MAX. INT_MAX -
// 19 still takes 19 more but overflows at 20. Values in more are added after these for keys with
// edges of their own.
std::vector<std::variant<int, float>> IntEdges(std::initializer_list<int> more = {}) {
  std::vector<std::variant<int, float>> v = {INT_MIN, INT_MIN + 1, -1, INT_MAX - 19, INT_MAX - 1, INT_MAX};
  for (int m : more) v.emplace_back(m);
  return v;
}

std::string Describe(const std::variant<int, float>& v) {
  std::ostringstream s;
  if (const int* i = std::get_if<int>(&v)) {
    s << *i;
  } else {
    // The suffix tells a float from an int with the same digits in a failure message.
    s << std::get<float>(v) << "f";
  }
  return s.str();
}

// gtest finds this by argument-dependent lookup and prints the key; without it the parameter would
// be shown as raw bytes.
void PrintTo(const StoredKey& k, std::ostream* os) { *os << k.key; }

class StoredValues : public ::testing::TestWithParam<StoredKey> {};

TEST_P(StoredValues, EveryEdgeValueStillPlaysARound) {
  const StoredKey& param = GetParam();
  for (const auto& value : param.values) {
    SCOPED_TRACE(std::string(param.key) + " = " + Describe(value));
    const fs::path folder = fs::temp_directory_path() /
                            ("heist-stored-" + std::string(param.key) + "-" + std::to_string(::getpid()));
    // The folder name carries the key but not the value, so each pass must clear it or it could
    // start with what the last one stored.
    fs::remove_all(folder);
    {
      // The inner scope ends both the store and this engine before RunHeadless is called, so the
      // round has only the profile folder to take the value from.
      Engine writer(1);
      SettingsStore store(folder);
      if (const int* i = std::get_if<int>(&value)) {
        store.SetInt(param.key, *i);
      } else {
        store.SetFloat(param.key, std::get<float>(value));
      }
    }
    Options o;
    o.headless = true;
    o.seed = 4;
    o.profile = folder.string();
    o.strict = true;
    HeadlessHooks hooks;
    InGameWatch* watch = nullptr;
    hooks.setUp = [&](Engine& e) { watch = &e.Service<InGameWatch>(); };
    bool shown = false;
    // The flag is copied while the run's engine is still at hand. The watch is a service of that
    // engine, so the pointer must not be followed after RunHeadless returns.
    hooks.roundDone = [&](Engine&, const nlohmann::ordered_json&) { shown = watch && watch->shown; };
    std::ostringstream out;
    ::testing::internal::CaptureStderr();
    const int exit = RunHeadless(o, out, hooks);
    // Captured so that a failed run can show its own messages next to the exit code.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(exit, 0) << err;
    EXPECT_TRUE(shown) << "the in-game screen was shown";
    EXPECT_NE(out.str().find("\"round\":1"), std::string::npos);
    fs::remove_all(folder);
  }
}

const float kInf = std::numeric_limits<float>::infinity();

// A float has 24 significant bits, so (1 << 26) + 1 cannot be held exactly and rounds to 1 << 26;
// the pairs around that size test both signs. The key doubles as the test name, so it must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EachKey, StoredValues,
    ::testing::Values(StoredKey{"CurrentLevel", IntEdges()}, StoredKey{"LevelNumber", IntEdges()},
                      StoredKey{"playedLevelsCount", IntEdges()}, StoredKey{"LevelLoop", IntEdges()},
                      StoredKey{"ColorNumber", IntEdges({7, 10})}, StoredKey{"GameScore", IntEdges({19})},
                      StoredKey{"GameRang", IntEdges({1 << 26, (1 << 26) + 1, -(1 << 26), -(1 << 26) - 1})},
                      StoredKey{"RangProgressValue",
                                {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf,
                                 std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                                 std::numeric_limits<float>::denorm_min(), -0.0f}},
                      StoredKey{"money", IntEdges()}),
    [](const ::testing::TestParamInfo<StoredKey>& info) { return std::string(info.param.key); });

}  // namespace
}  // namespace heist
