#pragma once
// The paths the command line names for a run: the profile folder and the trace file.
#include <optional>
#include <string>

#include "app/CommandLine.h"

namespace heist {

class Engine;

// Opens the profile folder (--profile, else the player's default folder when `defaultFolder`),
// then the trace file. Returns the error of a path that cannot be used.
std::optional<std::string> OpenOptionPaths(Engine& engine, const Options& options, bool defaultFolder);

}  // namespace heist
