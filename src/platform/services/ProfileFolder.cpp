/*
 * Finds the folder for a player's profile, creates it and keeps a second game out of it. The hold
 * is an open, locked descriptor, so it lasts as long as that descriptor does; ProfileLock keeps it
 * while the engine lives and flushes pending writes before letting go. An unusable folder throws,
 * while a failure to lock comes back inside the returned ProfileHold, where busy tells a held lock
 * from an error.
 */
#include "platform/services/ProfileFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/SettingsStore.h"
#include "platform/services/AnalyticsService.h"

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
  // A relative value falls through to the next choice: "data" with a home of /home/ann gives
  // /home/ann/.local/share/pocket-heist.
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
    // The view points into storage getpwuid owns, which a later lookup may overwrite, so it is
    // used at once below.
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

ProfileHold HoldProfileFolder(const std::filesystem::path& folder) {
  ProfileHold hold;
  const std::filesystem::path path = folder / kProfileLockName;
  // Never through a symlink or onto a FIFO: the lock file is ours, made here.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    hold.error = "cannot open " + path.string() + ": " + ErrnoText(errno);
    return hold;
  }
  FileHandle file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    hold.error = path.string() + " is not a regular file";
    return hold;
  }
  int locked;
  // LOCK_NB fails at once when the lock is taken instead of waiting; only an interrupted call is
  // tried again.
  while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    if (errno != EWOULDBLOCK) {
      hold.error = "cannot lock " + path.string() + ": " + ErrnoText(errno);
      return hold;
    }
    hold.busy = true;
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    long long pid = 0;
    if (got > 0) {
      // Parsing stops at the newline, so "4321\n" gives 4321; an empty or unreadable file leaves
      // heldBy unset while busy stays true.
      const auto [end, ec] = std::from_chars(text, text + got, pid);
      if (ec == std::errc() && end != text && pid > 0) hold.heldBy = static_cast<pid_t>(pid);
    }
    return hold;
  }
  // Ours: the PID says who, for the message another game shows.
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Emptied first so no digits of a longer PID stay behind. The lock itself is the hold, so a
  // failed write affects only the message another game shows.
  if (::ftruncate(fd, 0) == 0) (void)::pwrite(fd, pid.data(), pid.size(), 0);
  hold.lock = std::move(file);
  return hold;
}

std::string ProfileInUseText(const ProfileHold& hold) {
  if (hold.heldBy) return "profile in use by process " + std::to_string(*hold.heldBy);
  return "profile in use by another process";
}

ProfileLock::~ProfileLock() {
  if (!Held() || !Engine::Exists()) return;
  try {
    Engine& engine = Engine::Current();
    // Analytics first, settings last; hold_ is destroyed after this body, so the lock outlasts
    // both writes.
    if (AnalyticsService* analytics = engine.FindService<AnalyticsService>()) analytics->Flush();
    engine.Settings().Flush();
  } catch (...) {
  }
}

}  // namespace heist
