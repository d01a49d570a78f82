#pragma once
// Opening the files of a player's profile (settings.json, analytics.jsonl, a log) so that what
// someone placed at the path cannot hang or redirect the game: a FIFO, a device or a folder there
// is refused before it is opened, and the open itself never blocks. Symlinks to regular files
// are followed. Temporaries are made exclusively under a name nothing else holds.
#include <filesystem>
#include <string>
#include <string_view>

namespace heist {

// An open file descriptor, closed when it goes.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now; false (errno set) when the close reports an error, which a write may hide behind.
  bool Close();

 private:
  int fd_ = -1;
};

struct OpenedFile {
  FileHandle file;          // open when usable
  bool missing = false;     // nothing at the path (reading)
  bool irregular = false;   // something that is not a regular file is there
  std::string error;        // why it cannot be used, when neither open nor missing
  explicit operator bool() const { return static_cast<bool>(file); }
};

// For reading the whole file.
OpenedFile OpenProfileFileForReading(const std::filesystem::path& file);
// For appending (O_APPEND; reading too, to check its end), made with mode 0644 less the umask
// when absent.
OpenedFile OpenProfileFileForAppending(const std::filesystem::path& file);
// For writing from empty (O_TRUNC), made with mode 0644 less the umask when absent.
OpenedFile OpenProfileFileForRewriting(const std::filesystem::path& file);

// A new regular file in `target`'s folder named "<target's name>.tmp.<pid>-<n>", created with
// O_EXCL (so a symlink or anything else already there is never followed or reused), mode 0644
// less the umask. `path` is empty and `error` set when none could be made.
struct Temporary {
  FileHandle file;
  std::filesystem::path path;
  std::string error;
};
Temporary CreateTemporaryBeside(const std::filesystem::path& target);

// Removes the temporaries a crash left for `target` (regular files named "<name>.tmp" or
// "<name>.tmp.*" in its folder); anything else of that name is left alone. Returns how many.
int RemoveStaleTemporaries(const std::filesystem::path& target);

// Nothing at the path, or a regular file (not through a symlink): what a new file may replace.
bool RegularOrAbsent(const std::filesystem::path& file);

// A FIFO at the path that nobody reads: opening it to write would wait for ever.
bool FifoWithoutReader(const std::filesystem::path& file);

// Writes all of `text`, through short writes and interruptions. False with errno set otherwise.
bool WriteFully(int fd, std::string_view text);

std::string ErrnoText(int error);

}  // namespace heist
