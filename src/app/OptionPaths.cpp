#include "app/OptionPaths.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <filesystem>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProfileFile.h"
#include "platform/services/ProfileFolder.h"
#include "platform/core/SettingsStore.h"
#include "ui/Notice.h"

namespace heist {

std::optional<std::string> OpenOptionPaths(Engine& engine, const Options& options, bool defaultFolder,
                                           bool logInFolder) {
  try {
    std::optional<std::filesystem::path> folder;
    if (options.profile) folder = *options.profile;
    else if (defaultFolder) folder = DefaultProfileFolder();
    if (folder) {
      const std::filesystem::path opened = OpenProfileFolder(*folder);
      // Before anything in the folder is touched (the log rewritten, stale temporaries swept):
      // another game may be writing there.
      ProfileHold hold = HoldProfileFolder(opened);
      if (!hold) {
        if (!hold.busy) throw std::runtime_error("profile folder " + opened.string() + ": " + hold.error);
        if (options.headless) throw std::runtime_error(ProfileInUseText(hold));
        // A second window plays on, from a profile in memory, and says so.
        std::fprintf(stderr, "pocket-heist: %s: this game keeps its progress in memory only\n",
                     ProfileInUseText(hold).c_str());
        engine.Service<Notices>().Raise(NoticeReason::ProfileInUse);
        if (options.trace) engine.TraceOut().OpenFile(*options.trace);
        return std::nullopt;
      }
      engine.Service<ProfileLock>().Keep(std::move(hold));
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
