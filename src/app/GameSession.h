#pragma once
// One run of the game as a person plays it (the window, the browser page, screenshots): the
// engine with the level registered, each build of the level seeded as its round.
#include <cstdint>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "platform/core/Engine.h"

namespace heist {

struct GameSession {
  explicit GameSession(const Options& o) : engine(o.seed), seed(o.seed) {}
  Engine engine;
  std::uint64_t seed;
  int nextRound = 1;
};

// The round's joystick overlay is open: the live joystick under the thumb is drawn only then, so
// it never covers the start prompt's hint or an end screen's buttons (the stick reads zero then).
bool JoystickOpen(Engine& engine);

// Profile, trace and level; then the first load. `defaultProfile` and `logInFolder` as
// OpenOptionPaths takes them; `wallClock` dates the game by the local clock (a person playing)
// rather than the simulated one. Returns the error of an unusable path.
std::optional<std::string> PrepareSession(GameSession& session, const Options& options, bool defaultProfile,
                                          bool logInFolder, bool wallClock);

}  // namespace heist
