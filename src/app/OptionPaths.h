#pragma once
// The paths the command line names for a run: the profile folder and the trace file.
#include <cstdint>
#include <optional>
#include <string>

#include "app/CommandLine.h"

namespace heist {

class Engine;

// The window's diagnostic log in the profile folder: rewritten at each start, at most this long.
inline constexpr const char* kLogFileName = "pocket-heist.log";
inline constexpr std::uintmax_t kMaxLogBytes = 1 << 20;

// Opens the profile folder (--profile, else the player's default folder when `defaultFolder`)
// and holds it (ProfileLock) before touching anything in it, then the trace file. A profile that
// another game holds is an error headless ("profile in use by process N"); a window plays on from
// a profile in memory and raises the ProfileInUse notice. Returns the error of a path that cannot be used. With `logInFolder`, the
// engine's log lines go to kLogFileName in the profile folder once it is open (before the
// settings are read, so a line about a bad settings file lands there too); without a folder, or
// when the log file cannot be opened as a regular file, they stay on stderr.
std::optional<std::string> OpenOptionPaths(Engine& engine, const Options& options, bool defaultFolder,
                                           bool logInFolder = false);

}  // namespace heist
