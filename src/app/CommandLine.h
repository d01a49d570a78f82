#pragma once
// The command line of pocket-heist. The headless flags are a contract that tests and tools rely
// on; a bad argument is exit 2 with one line on stderr.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace heist {

// A picture or window size in pixels.
struct PixelSize {
  int width = 0, height = 0;
};

struct Options {
  bool headless = false;
  int rounds = 1;                      // headless: rounds played back to back
  int firstRound = 1;                  // number of the first round (replays one round of a run)
  std::uint64_t seed = 1;              // run seed; each round's streams derive from it
  std::optional<std::string> profile;  // profile folder (settings, analytics)
  std::optional<int> level;            // stores LVL before the first round
  std::optional<std::string> trace;    // round trace file (JSON lines)
  std::optional<std::string> traceSchema;  // write the trace's events and fields (JSON) here, and exit
  std::optional<std::string> audio;    // headless: what a player would have heard, as a WAV file
  std::optional<std::string> log;      // headless: every log line into this file (warnings stay on stderr)
  bool verbose = false;                // headless: every log line on stderr, not only warnings and errors
  bool strict = false;                 // any caught failure ends the run with exit 1
  std::string skill = "expert";        // headless autopilot: novice, average or expert
  std::optional<std::string> screenshot;  // windowed: write a PNG of the window, offscreen
  std::string at = "start";               // when: start, end, fight, pause, settings, or seconds into the round
  std::optional<PixelSize> size;          // windowed: the window's first size, and the screenshot's
  bool cheats = false;                    // the hidden cheat menu answers its ten taps
  std::optional<std::string> tune;        // headless: knob overrides for the run (JSON object)
  bool knobs = false;                     // headless: print every knob (as tuned) as JSON and exit
};

struct ParseResult {
  Options options;
  int exitCode = -1;   // >= 0: exit now with this code (help printed, or a bad argument)
  std::string output;  // for stdout (help)
  std::string error;   // one line for stderr
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);  // args without argv[0]

// A value as an error message shows it: printable ASCII as it is, a backslash doubled, and any
// other byte (a NUL, a control, a byte of a multi-byte character) as \xHH, so that nothing of it
// is cut short or hidden (a link's values can hold any byte).
std::string ShownValue(std::string_view text);

// Every number on the command line is decimal digits only: no sign, prefix, exponent or space.
// nullopt when `text` is not such a number or is outside [min, max] (int and uint64 only).
template <class T>
std::optional<T> ParseWholeNumber(std::string_view text, T min, T max);

// "start", "end", "fight", "pause", "settings" or decimal seconds (digits, optionally a point and
// more digits); nullopt for anything else. Fight: just after the player's first fight with a
// loser. Pause and settings: the pause menu, or the settings panel opened from it, five seconds
// into the round.
struct ShotMoment {
  enum Kind { Start, End, Seconds, Fight, Pause, Settings } kind = Start;
  double seconds = 0;
};
std::optional<ShotMoment> ParseShotMoment(const std::string& text);

// "WxH" in decimal digits, each side 1 to kMaxPixelSide (390x844); nullopt for anything else.
inline constexpr int kMaxPixelSide = 8192;
std::optional<PixelSize> ParsePixelSize(const std::string& text);

}  // namespace heist
