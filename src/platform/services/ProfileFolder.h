#pragma once
// Where a player's profile (settings.json, analytics.jsonl) lives on this machine.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/EngineService.h"
#include "platform/core/ProfileFile.h"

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

// The lock file in a profile folder: while a game holds it, no other game touches the folder.
inline constexpr const char* kProfileLockName = "profile.lock";

// One game per profile: an exclusive flock on kProfileLockName, which holds the holder's PID as
// decimal text. flock, not fcntl locks, because closing any other descriptor of the file would
// drop an fcntl lock; the kernel drops a flock when its holder dies, so a kill never leaves the
// profile stuck. A forked child shares its parent's hold.
struct ProfileHold {
  FileHandle lock;               // held while open
  std::optional<pid_t> heldBy;   // another process holds it (its PID, when it has written it)
  bool busy = false;             // another process holds it
  std::string error;             // the lock file cannot be made or locked (not because it is held)
  explicit operator bool() const { return static_cast<bool>(lock); }
};
ProfileHold HoldProfileFolder(const std::filesystem::path& folder);

// The one-line reason a held profile cannot be used: "profile in use by process N".
std::string ProfileInUseText(const ProfileHold& hold);

// Keeps a run's hold on its profile for as long as the engine lives. The hold goes last of all
// the engine's writers: when the engine ends this service, it first writes what the analytics
// sink and the settings store still have pending, so nothing is written after it lets go.
class ProfileLock : public EngineService {
 public:
  ProfileLock() = default;
  ~ProfileLock() override;
  void Keep(ProfileHold hold) { hold_ = std::move(hold); }
  bool Held() const { return static_cast<bool>(hold_); }

 private:
  ProfileHold hold_;
};

}  // namespace heist
