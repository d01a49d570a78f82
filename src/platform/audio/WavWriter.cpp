#include "platform/audio/WavWriter.h"

#include <sys/stat.h>

#include <stdexcept>

#include "platform/core/ProfileFile.h"

namespace heist {

namespace {

// WAV is little-endian whatever the machine is.
void Put(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A RIFF chunk holds at most 4 GiB: a longer recording keeps its first 4 GiB readable.
constexpr std::int64_t kMaxDataBytes = 0xFFFFFFFFll - 36;

}  // namespace

WavWriter::WavWriter(const std::string& path, int channels, int rate) : channels_(channels) {
  // A pipe is welcome, but one nobody reads would block the open for ever.
  if (FifoWithoutReader(path)) throw std::runtime_error("the audio file " + path + " is a FIFO without a reader");
  file_.open(path, std::ios::binary | std::ios::out | std::ios::trunc);
  if (!file_) throw std::runtime_error("cannot open the audio file " + path);
  // Only a regular file can be gone back to: a pipe or a device gets the streaming header's
  // "unknown" sizes, which players and converters read to the end of the stream.
  struct stat st {};
  streaming_ = ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode);
  const std::uint32_t unknown = 0xFFFFFFFFu;
  const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels) * 2;
  file_.write("RIFF", 4);
  Put(file_, streaming_ ? unknown : 36u, 4);  // a file's sizes say "empty" until Close
  file_.write("WAVEfmt ", 8);
  Put(file_, 16, 4);
  Put(file_, 1, 2);  // PCM
  Put(file_, static_cast<std::uint32_t>(channels), 2);
  Put(file_, static_cast<std::uint32_t>(rate), 4);
  Put(file_, static_cast<std::uint32_t>(rate) * blockAlign, 4);
  Put(file_, blockAlign, 2);
  Put(file_, 16, 2);
  file_.write("data", 4);
  Put(file_, streaming_ ? unknown : 0u, 4);
}

WavWriter::~WavWriter() { Close(); }

void WavWriter::Write(const std::int16_t* samples, std::int64_t frames) {
  if (closed_ || frames <= 0) return;
  const std::size_t count = static_cast<std::size_t>(frames * channels_);
  bytes_.resize(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    const auto v = static_cast<std::uint16_t>(samples[i]);
    bytes_[2 * i] = static_cast<char>(v & 0xFF);
    bytes_[2 * i + 1] = static_cast<char>(v >> 8);
  }
  file_.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  frames_ += frames;
  if (!file_) failed_ = true;
}

bool WavWriter::Close() {
  if (closed_) return !failed_;
  closed_ = true;
  std::int64_t bytes = frames_ * channels_ * 2;
  if (bytes > kMaxDataBytes) bytes = kMaxDataBytes;
  if (!streaming_) {
    file_.seekp(4);
    Put(file_, static_cast<std::uint32_t>(36 + bytes), 4);
    file_.seekp(40);
    Put(file_, static_cast<std::uint32_t>(bytes), 4);
  }
  file_.close();
  if (file_.fail()) failed_ = true;
  return !failed_;
}

}  // namespace heist
