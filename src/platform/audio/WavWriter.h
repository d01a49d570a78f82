#pragma once
// A 16-bit PCM WAV file written as it grows: the header first, the samples as they come, and
// the sizes filled in when it is closed (a file cut short by a crash still opens, as empty). A
// path that cannot seek (a FIFO, /dev/fd/N on a pipe, a device) gets a streaming header instead,
// its sizes 0xFFFFFFFF ("read to the end") as common tools write for pipes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ProfileFile.h"

namespace heist {

class WavWriter {
 public:
  // Throws std::runtime_error when the file cannot be created, or is a FIFO nobody reads (opened
  // once, without blocking: a probe that opened and closed it would end a reader's stream).
  WavWriter(const std::string& path, int channels, int rate);
  ~WavWriter();  // closes
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  void Write(const std::int16_t* samples, std::int64_t frames);  // interleaved
  std::int64_t Frames() const { return frames_; }
  bool Streaming() const { return streaming_; }  // written to something that cannot seek
  // Fills in the sizes and closes; false when the file could not be written.
  bool Close();

 private:
  FileHandle file_;
  std::vector<char> bytes_;  // one write's samples, little-endian
  int channels_;
  std::int64_t frames_ = 0;
  bool streaming_ = false;
  bool closed_ = false;
  bool failed_ = false;
};

}  // namespace heist
