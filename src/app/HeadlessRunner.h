#pragma once
// The headless game: whole rounds through the real flow (start prompt, round, end screen, claim,
// coin flight, loading overlay, reload), the autopilot at the player's joystick, all clocks
// simulated. One JSON summary line per round goes to `out`; logs go to stderr.
#include <iosfwd>

#include "app/CommandLine.h"

namespace heist {

// Returns the process exit status: 0; 1 when a round does not reach its end within 10 simulated
// minutes, or, with --strict, when a failure was caught at the failure boundary; 2 for a profile
// or trace path that cannot be used.
int RunHeadless(const Options& options, std::ostream& out);

// Each round's random streams are seeded from the run seed and the round number, so
// `--seed S --level L --first-round K` plays round K of a longer run with seed S again.

}  // namespace heist
