// A whole round on the authored level: the mall keeps six characters busy for a minute.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Level.h"
#include "platform/core/SettingsStore.h"
#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/input/InputAxes.h"
#include "platform/navigation/NavSurface.h"
#include <cmath>
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "world/LevelManager.h"
#include "world/LevelPart.h"

namespace heist::test {
namespace {

struct RoundLog {
  int pickups = 0, fights = 0, breaks = 0;  // breaks: containers broken open
  std::map<std::string, int> pickupsBy;
  bool ended = false;
  double seconds = 0;
};

// Plays one round at `lvl`: taps the start prompt, then steers the player at the nearest item.
RoundLog PlayRound(int lvl, std::uint64_t seed) {
  Engine engine(seed);
  engine.Settings().SetInt("LVL", lvl);
  std::vector<std::string> lines;
  engine.TraceOut().CaptureTo(&lines);
  RegisterGame(engine);
  engine.BootScene(kLevelScene);
  engine.RunFrames(3);
  InputAxes& input = engine.Service<InputAxes>();
  input.SetMouseButton(0, true);
  engine.RunFrame();
  input.SetMouseButton(0, false);
  engine.RunFrame();

  Scene& scene = engine.CurrentScene();
  GameManager& gm = *scene.FindObjectOfType<GameManager>();
  SceneObject& player = *scene.FindWithTag("Player");
  NavWorld& nav = engine.Service<NavWorld>();
  RoundLog log;
  const int maxFrames = 60 * 75;
  int frame = 0;
  for (; frame < maxFrames && (gm.roundStarted || frame < 5); ++frame) {
    if (frame % 4 != 0) {  // re-aim a few times a second, as a thumb would
      engine.RunFrame();
      continue;
    }
    // Steer at the nearest item still in play.
    Vec3 best(0.0f);
    float bestD = 1e9f;
    for (LevelPart* room : scene.FindObjectsOfType<LevelPart>())
      for (const Ref<SceneObject>& item : room->collectables) {
        if (!item || !item->ActiveInScene()) continue;
        const Vec3 d = item->Position() - player.Position();
        const float dd = d.x * d.x + d.z * d.z;
        if (dd < bestD) {
          bestD = dd;
          best = d;
        }
      }
    // Along the walkable surface, towards the next corner of the path.
    Vec3 aim = best;
    std::vector<Vec3> corners;
    if (bestD < 1e9f && nav.FindPath(player.Position(), player.Position() + best, corners)) {
      for (const Vec3& c : corners) {
        const Vec3 d = c - player.Position();
        if (d.x * d.x + d.z * d.z > 0.04f) {
          aim = d;
          break;
        }
      }
    }
    const float len = std::sqrt(aim.x * aim.x + aim.z * aim.z);
    input.SetAxis("Horizontal", bestD < 1e9f && len > 0 ? aim.x / len : 0.0f);
    input.SetAxis("Vertical", bestD < 1e9f && len > 0 ? aim.z / len : 0.0f);
    engine.RunFrame();
  }
  log.ended = !gm.roundStarted && gm.LVL() == lvl + 1;
  log.seconds = frame / 60.0;
  for (const std::string& line : lines) {
    const auto j = nlohmann::json::parse(line);
    const std::string ev = j.value("event", "");
    if (ev == "pickup") {
      ++log.pickups;
      ++log.pickupsBy[j.value("who", "")];
    }
    if (ev == "fight" && !j["loser"].is_null()) ++log.fights;
    if (ev == "break" && j.value("kind", "") == "container") ++log.breaks;
  }
  return log;
}

TEST(RoundPlay, TheMallKeepsEveryoneBusy) {
  // A player who always runs for the nearest item, against the level's bots.
  struct Case {
    int lvl;
    std::uint64_t seed;
    int seated;
    int minFights;
    int minBreaks;
  };
  for (const Case c : {Case{2, 11, 3, 1, 10}, Case{8, 11, 6, 3, 10}}) {
    SCOPED_TRACE("level " + std::to_string(c.lvl));
    const RoundLog log = PlayRound(c.lvl, c.seed);
    EXPECT_TRUE(log.ended);
    EXPECT_GE(log.pickups, 100);
    EXPECT_GE(log.fights, c.minFights);
    EXPECT_GE(log.breaks, c.minBreaks) << "containers broken open";
    // Everyone seated got their hands on something, the bots included.
    EXPECT_EQ(static_cast<int>(log.pickupsBy.size()), c.seated);
    for (const auto& [who, n] : log.pickupsBy) EXPECT_GE(n, 5) << who;
  }
}

}  // namespace
}  // namespace heist::test
