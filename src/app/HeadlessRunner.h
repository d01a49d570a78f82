#pragma once
// The headless game: whole rounds through the real flow (start prompt, round, end screen, claim,
// coin flight, loading overlay, reload), the autopilot at the player's joystick, all clocks
// simulated. One JSON summary line per round goes to `out`; logs go to stderr.
#include <functional>
#include <iosfwd>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"

namespace heist {

class Engine;

// Optional probes for tests and benchmarks; the command line uses none.
struct HeadlessHooks {
  std::function<void(Engine&)> setUp;  // once, after the engine exists and before the first scene
  std::function<void(Engine&, const nlohmann::ordered_json& summary)> roundDone;  // after each line
  // Simulated real seconds after which a round that has not ended counts as stuck.
  double roundLimitSeconds = 600.0;
};

// Returns the process exit status: 0; 1 when a round does not reach its end within the limit
// (10 simulated minutes on the real clock, so a game that stops its own time is caught too), or,
// with --strict, when a failure was caught at the failure boundary, or when writing the trace,
// the summaries or the recording failed (said once on stderr; the run goes on to its end); 2 for
// a profile, trace or audio path that cannot be used. With --audio the run is also rendered, in
// simulated time, from the first frame to the last, into that WAV file.
int RunHeadless(const Options& options, std::ostream& out, const HeadlessHooks& hooks = {});

// Each round's random streams are seeded from the run seed and the round number, so
// `--seed S --level L --first-round K` plays round K of a longer run with seed S again.

}  // namespace heist
