#include "app/OptionPaths.h"

#include <exception>
#include <filesystem>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProfileFile.h"
#include "platform/services/ProfileFolder.h"
#include "platform/core/SettingsStore.h"

namespace heist {

std::optional<std::string> OpenOptionPaths(Engine& engine, const Options& options, bool defaultFolder,
                                           bool logInFolder) {
  try {
    std::optional<std::filesystem::path> folder;
    if (options.profile) folder = *options.profile;
    else if (defaultFolder) folder = DefaultProfileFolder();
    if (folder) {
      const std::filesystem::path opened = OpenProfileFolder(*folder);
      if (logInFolder) {
        // Never through a FIFO, a device or a folder someone put there: then stderr it is.
        if (OpenedFile log = OpenProfileFileForRewriting(opened / kLogFileName))
          engine.LogLines().WriteToFile(std::move(log.file), kMaxLogBytes);
      }
      engine.UseSettings(std::make_unique<SettingsStore>(opened));
    }
    if (options.trace) engine.TraceOut().OpenFile(*options.trace);
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

}  // namespace heist
