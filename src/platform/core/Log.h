#pragma once
// The text log: lines to stderr (never stdout: that carries the headless summaries), or to a log
// file the window keeps in the profile folder, and kept in memory for tests.
#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ProfileFile.h"

namespace heist {

class LogSink {
 public:
  void Write(std::string line);
  const std::vector<std::string>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

  // From now on lines go to `file` instead of stderr, up to `maxBytes` of it: the line that
  // would pass the cap is replaced by one short line saying so, and later lines reach memory only. A write
  // that fails sends this line and the later ones back to stderr.
  void WriteToFile(FileHandle file, std::uintmax_t maxBytes);
  bool WritingToFile() const { return static_cast<bool>(file_); }

 private:
  void WriteToStderr(const std::string& line);
  std::vector<std::string> lines_;
  FileHandle file_;
  std::uintmax_t written_ = 0, maxBytes_ = 0;
  bool capped_ = false;
};

namespace Log {
LogSink& Sink();  // the current engine's, or a process-wide one when no engine runs
template <class... A>
void Info(fmt::format_string<A...> f, A&&... args) {
  Sink().Write(fmt::format(f, std::forward<A>(args)...));
}
}  // namespace Log

}  // namespace heist
