#include "platform/audio/WavWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string_view>

#include "platform/core/ProfileFile.h"

namespace heist {

namespace {

// WAV is little-endian whatever the machine is.
void Put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A RIFF chunk holds at most 4 GiB: a longer recording keeps its first 4 GiB readable.
constexpr std::int64_t kMaxDataBytes = 0xFFFFFFFFll - 36;

}  // namespace

WavWriter::WavWriter(const std::string& path, int channels, int rate) : channels_(channels) {
  // A pipe is welcome, but one nobody reads would block the open for ever: opened without
  // blocking (ENXIO then), and made blocking once open, so writes wait for a slow reader.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == ENXIO) throw std::runtime_error("the audio file " + path + " is a FIFO without a reader");
    throw std::runtime_error("cannot open the audio file " + path + ": " + ErrnoText(errno));
  }
  file_ = FileHandle(fd);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    throw std::runtime_error("cannot use the audio file " + path + ": " + ErrnoText(errno));
  // Only a regular file can be gone back to: a pipe or a device gets the streaming header's
  // "unknown" sizes, which players and converters read to the end of the stream.
  struct stat st {};
  streaming_ = ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
  const std::uint32_t unknown = 0xFFFFFFFFu;
  const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels) * 2;
  std::string header = "RIFF";
  Put(header, streaming_ ? unknown : 36u, 4);  // a file's sizes say "empty" until Close
  header += "WAVEfmt ";
  Put(header, 16, 4);
  Put(header, 1, 2);  // PCM
  Put(header, static_cast<std::uint32_t>(channels), 2);
  Put(header, static_cast<std::uint32_t>(rate), 4);
  Put(header, static_cast<std::uint32_t>(rate) * blockAlign, 4);
  Put(header, blockAlign, 2);
  Put(header, 16, 2);
  header += "data";
  Put(header, streaming_ ? unknown : 0u, 4);
  if (!WriteFully(fd, header)) failed_ = true;
}

WavWriter::~WavWriter() { Close(); }

void WavWriter::Write(const std::int16_t* samples, std::int64_t frames) {
  if (closed_ || failed_ || frames <= 0) return;
  const std::size_t count = static_cast<std::size_t>(frames * channels_);
  bytes_.resize(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    const auto v = static_cast<std::uint16_t>(samples[i]);
    bytes_[2 * i] = static_cast<char>(v & 0xFF);
    bytes_[2 * i + 1] = static_cast<char>(v >> 8);
  }
  frames_ += frames;
  if (!WriteFully(file_.Get(), std::string_view(bytes_.data(), bytes_.size()))) failed_ = true;
}

bool WavWriter::Close() {
  if (closed_) return !failed_;
  closed_ = true;
  std::int64_t bytes = frames_ * channels_ * 2;
  if (bytes > kMaxDataBytes) bytes = kMaxDataBytes;
  if (!streaming_ && !failed_) {
    std::string riff, data;
    Put(riff, static_cast<std::uint32_t>(36 + bytes), 4);
    Put(data, static_cast<std::uint32_t>(bytes), 4);
    if (::pwrite(file_.Get(), riff.data(), 4, 4) != 4 || ::pwrite(file_.Get(), data.data(), 4, 40) != 4) failed_ = true;
  }
  if (!file_.Close()) failed_ = true;
  return !failed_;
}

}  // namespace heist
