#pragma once
// The browser page's URL query as a command line: `?seed=7&level=3&cheats` gives
// `--seed 7 --level 3 --cheats`,
// parsed by ParseCommandLine like the native arguments. Only the options a player's link may set
// pass; the others (paths, headless runs) are ignored, so a link cannot point the game at files.
#include <string>
#include <string_view>
#include <vector>

namespace heist {

// `search` is location.search, with or without its leading '?'. Names and values are
// percent-decoded ('+' is a space); a repeated name keeps its last value. A flag (cheats) is on
// when named bare or with any value but "0" or "false".
std::vector<std::string> QueryArguments(std::string_view search);

}  // namespace heist
