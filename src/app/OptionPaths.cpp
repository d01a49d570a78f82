#include "app/OptionPaths.h"

#include <exception>
#include <filesystem>
#include <memory>

#include "platform/Engine.h"
#include "platform/ProfileFolder.h"
#include "platform/SettingsStore.h"

namespace heist {

std::optional<std::string> OpenOptionPaths(Engine& engine, const Options& options, bool defaultFolder) {
  try {
    std::optional<std::filesystem::path> folder;
    if (options.profile) folder = *options.profile;
    else if (defaultFolder) folder = DefaultProfileFolder();
    if (folder) engine.UseSettings(std::make_unique<SettingsStore>(OpenProfileFolder(*folder)));
    if (options.trace) engine.TraceOut().OpenFile(*options.trace);
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

}  // namespace heist
