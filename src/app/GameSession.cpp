/*
 * Prepares a session up to its first loaded level, and tells whether the joystick overlay shows.
 */
#include "app/GameSession.h"

#include "app/OptionPaths.h"
#include "content/Level.h"
#include "flow/GameManager.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/StoredKeys.h"

namespace heist {

// The first error returns before the level is registered or booted.
std::optional<std::string> PrepareSession(GameSession& g, const Options& o, const SessionSetUp& setUp) {
  if (auto error = OpenOptionPaths(g.engine, o, setUp.defaultProfile, setUp.logInFolder)) return error;
  if (setUp.beforeLevel)
    if (auto error = setUp.beforeLevel(g.engine)) return error;
  g.engine.RegisterScene(kLevelScene, [&g, level = LevelOptions{.cheatMenu = o.cheats}](Scene& scene) {
    // Seeding precedes building, so the build draws from its own round's streams. The lambda
    // refers to g, which must therefore stay in place.
    g.engine.SeedRound(g.seed, g.nextRound++);
    BuildLevel(scene, level);
  });
  // Stored before the boot, so the first build can already find it.
  if (o.level) g.engine.Settings().SetInt(kLVLKey, *o.level);
  g.engine.Time().UseWallClockForDates(setUp.wallClock);
  g.engine.BootScene(kLevelScene);
  return std::nullopt;
}

bool JoystickOpen(Engine& engine) {
  const GameManager* gm = engine.CurrentScene().FindObjectOfType<GameManager>();  // the first object of a level
  return gm && gm->joyCanvas && gm->joyCanvas->ActiveInScene();
}

}  // namespace heist
