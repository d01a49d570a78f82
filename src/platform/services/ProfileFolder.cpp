#include "platform/services/ProfileFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace heist {

namespace {
constexpr const char* kGameFolder = "pocket-heist";

std::optional<std::string_view> Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string_view(v);
}
}  // namespace

std::optional<std::filesystem::path> DefaultProfileFolder(std::optional<std::string_view> xdgDataHome,
                                                          std::optional<std::string_view> home) {
  if (xdgDataHome && !xdgDataHome->empty()) {
    std::filesystem::path base(*xdgDataHome);
    if (base.is_absolute()) return base / kGameFolder;
  }
  if (home && !home->empty()) {
    std::filesystem::path base(*home);
    if (base.is_absolute()) return base / ".local" / "share" / kGameFolder;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> DefaultProfileFolder() {
  std::optional<std::string_view> home = Env("HOME");
  if (!home || home->empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = std::string_view(pw->pw_dir);
  }
  return DefaultProfileFolder(Env("XDG_DATA_HOME"), home);
}

std::filesystem::path OpenProfileFolder(const std::filesystem::path& folder) {
  if (folder.empty()) throw std::runtime_error("profile folder: empty path");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder))
    throw std::runtime_error("profile folder " + folder.string() + " cannot be used: " +
                             (ec ? ec.message() : std::string("not a folder")));
  return folder;
}

}  // namespace heist
