#include "platform/core/ProfileFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace heist {

namespace {

constexpr int kTemporaryTries = 1000;

// Checks what is at the path before opening it: opening a FIFO or a device can block or act.
// Returns false (with `out` filled) when the path must not be opened.
bool MayOpen(const std::filesystem::path& file, OpenedFile& out) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) {
      out.missing = true;
    } else {
      out.error = ErrnoText(errno);
    }
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    out.irregular = true;
    out.error = "not a regular file";
    return false;
  }
  return true;
}

// O_NONBLOCK keeps an open that raced a swap to a FIFO from hanging; the type is checked again on
// what was opened, then the descriptor goes back to ordinary blocking reads and writes.
OpenedFile OpenChecked(const std::filesystem::path& file, int flags) {
  OpenedFile out;
  const int fd = ::open(file.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == ENOENT) {
      out.missing = true;
    } else if (errno == ENXIO) {  // a FIFO without a reader, opened for writing
      out.irregular = true;
      out.error = "not a regular file";
    } else {
      out.error = ErrnoText(errno);
    }
    return out;
  }
  FileHandle handle(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    out.error = ErrnoText(errno);
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    out.irregular = true;
    out.error = "not a regular file";
    return out;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    out.error = ErrnoText(errno);
    return out;
  }
  out.file = std::move(handle);
  return out;
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileHandle::~FileHandle() { Close(); }

bool FileHandle::Close() {
  if (fd_ < 0) return true;
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0;
}

std::string ErrnoText(int error) { return std::strerror(error); }

OpenedFile OpenProfileFileForReading(const std::filesystem::path& file) {
  OpenedFile out;
  if (!MayOpen(file, out)) return out;
  return OpenChecked(file, O_RDONLY);
}

OpenedFile OpenProfileFileForAppending(const std::filesystem::path& file) {
  OpenedFile out;
  if (!MayOpen(file, out) && !out.missing) return out;
  return OpenChecked(file, O_RDWR | O_APPEND | O_CREAT);
}

OpenedFile OpenProfileFileForRewriting(const std::filesystem::path& file) {
  OpenedFile out;
  if (!MayOpen(file, out) && !out.missing) return out;
  return OpenChecked(file, O_WRONLY | O_TRUNC | O_CREAT);
}

Temporary CreateTemporaryBeside(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  Temporary out;
  const std::string base = target.filename().string() + ".tmp." + std::to_string(::getpid()) + "-";
  int lastError = 0;
  for (int i = 0; i < kTemporaryTries; ++i) {
    const std::filesystem::path candidate = target.parent_path() / (base + std::to_string(counter++));
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd >= 0) {
      out.file = FileHandle(fd);
      out.path = candidate;
      return out;
    }
    lastError = errno;
    if (lastError != EEXIST) break;  // only a taken name is worth another try
  }
  out.error = ErrnoText(lastError);
  return out;
}

int RemoveStaleTemporaries(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const std::string exact = target.filename().string() + ".tmp";
  const std::string prefix = exact + ".";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != exact && name.substr(0, prefix.size()) != prefix) continue;
    const std::filesystem::path path = folder / std::string(name);
    struct stat st {};
    // lstat: a symlink of that name is not ours to follow or remove.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

bool RegularOrAbsent(const std::filesystem::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

bool FifoWithoutReader(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return false;
  const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
  return fd < 0 && errno == ENXIO;
}

bool WriteFully(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace heist
