#pragma once
// Where a player's profile (settings.json, analytics.jsonl) lives on this machine.
#include <filesystem>
#include <optional>
#include <string_view>

namespace heist {

// The windowed game's default: $XDG_DATA_HOME/pocket-heist, else ~/.local/share/pocket-heist.
// An unset, empty or relative XDG_DATA_HOME is ignored, as the XDG rules ask. The two values are
// passed in so the choice can be tested; nullopt when neither gives an absolute folder.
std::optional<std::filesystem::path> DefaultProfileFolder(std::optional<std::string_view> xdgDataHome,
                                                          std::optional<std::string_view> home);
// The same, from this process's environment (HOME, else the password database).
std::optional<std::filesystem::path> DefaultProfileFolder();

// Makes sure the folder exists (creating it and its parents) and returns it as given. Throws
// std::runtime_error naming the folder when it cannot be made or is not a folder.
std::filesystem::path OpenProfileFolder(const std::filesystem::path& folder);

}  // namespace heist
