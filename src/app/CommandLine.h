#pragma once
// The command line of pocket-heist. The headless flags are a contract that tests and tools rely
// on; a bad argument is exit 2 with one line on stderr.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace heist {

struct Options {
  bool headless = false;
  int rounds = 1;                      // headless: rounds played back to back
  int firstRound = 1;                  // number of the first round (replays one round of a run)
  std::uint64_t seed = 1;              // run seed; each round's streams derive from it
  std::optional<std::string> profile;  // profile folder (settings, analytics)
  std::optional<int> level;            // stores LVL before the first round
  std::optional<std::string> trace;    // round trace file (JSON lines)
  bool strict = false;                 // any caught failure ends the run with exit 1
  std::optional<std::string> screenshot;  // windowed: write a PNG of the window, offscreen
  std::string at = "start";               // when: start, end, pause, settings, or seconds into the round
};

struct ParseResult {
  Options options;
  int exitCode = -1;   // >= 0: exit now with this code (help printed, or a bad argument)
  std::string output;  // for stdout (help)
  std::string error;   // one line for stderr
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);  // args without argv[0]

// "start", "end", a non-negative number of seconds, or "pause" / "settings" (the pause menu, or
// the settings panel opened from it, five seconds into the round); nullopt for anything else.
struct ShotMoment {
  enum Kind { Start, End, Seconds, Pause, Settings } kind = Start;
  double seconds = 0;
};
std::optional<ShotMoment> ParseShotMoment(const std::string& text);

}  // namespace heist
