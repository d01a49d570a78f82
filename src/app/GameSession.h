#pragma once
// One run of the game, by any runner (the window, the browser page, screenshots, headless): the
// engine with the level registered, each build of the level seeded as its round.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "platform/core/Engine.h"

namespace heist {

struct GameSession {
  explicit GameSession(const Options& o) : engine(o.seed), seed(o.seed), nextRound(o.firstRound) {}
  Engine engine;
  std::uint64_t seed;
  int nextRound;  // the round the next build of the level is seeded as
};

// The round's joystick overlay is open: the live joystick under the thumb is drawn only then, so
// it never covers the start prompt's hint or an end screen's buttons (the stick reads zero then).
bool JoystickOpen(Engine& engine);

// What differs between the runners' sessions; the rest of the set-up is the same for all.
struct SessionSetUp {
  bool defaultProfile = false;  // without --profile: the windowed default folder (else in memory)
  bool logInFolder = false;     // the log goes to pocket-heist.log in the profile folder
  bool wallClock = false;       // dates by the local clock (a person playing), not the simulated one
  // Once the profile and the trace are open, before the level is registered and first built:
  // what the runner adds to the engine. An error ends the set-up as an unusable path does.
  std::function<std::optional<std::string>(Engine&)> beforeLevel = nullptr;
};

// Profile, trace, the runner's own additions, the level and `--level`; then the first load.
// Returns the error of an unusable path.
std::optional<std::string> PrepareSession(GameSession& session, const Options& options, const SessionSetUp& setUp);

}  // namespace heist
