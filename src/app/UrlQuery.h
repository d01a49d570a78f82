#pragma once
// The browser page's URL query as a command line: `?seed=7&level=3&cheats` gives
// `--seed 7 --level 3 --cheats`,
// parsed by ParseCommandLine like the native arguments. Only the options a player's link may set
// pass; the others (paths, headless runs) are ignored, so a link cannot point the game at files.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace heist {

namespace content {
class Tuning;
}

// `search` is location.search, with or without its leading '?'. Names and values are
// percent-decoded ('+' is a space); a repeated name keeps its last value. A flag (cheats) is on
// when named bare or with any value but "0" or "false".
std::vector<std::string> QueryArguments(std::string_view search);

// A tuning link, for trying a balance change in the browser (`?tune={"speed.Pink":3}`, the JSON
// percent-encoded; the page plays it on a copy of the profile that is never written back): sets
// its knobs in `tuning`, all or none. The reason, escaped like a bad option's value, when the
// value is not a JSON object of knob names and numbers in their ranges. No `tune`: untouched.
std::optional<std::string> TuneFromQuery(std::string_view search, content::Tuning& tuning);

}  // namespace heist
