#pragma once
// The text log: lines to stderr (never stdout: that carries the headless summaries; in the
// browser, the console at the line's level), or to a log file, and kept in memory for tests.
// Each line has a level: the game's own lines (the bags dropped, the level's start and end) are
// information, a caught failure or a file that cannot be written a warning, a run that cannot
// end well an error. The window writes every line to its file; a headless run prints warnings
// and errors only, unless asked for more (--verbose, --log FILE).
#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ProfileFile.h"

namespace heist {

enum class LogLevel { Info, Warning, Error };

class LogSink {
 public:
  void Write(std::string line) { Write(LogLevel::Info, std::move(line)); }
  void Write(LogLevel level, std::string line);
  const std::vector<std::string>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

  // From now on lines go to `file` instead of stderr, up to `maxBytes` of it: the line that
  // would pass the cap is replaced by one short line saying so, and later lines reach memory only. A write
  // that fails sends this line and the later ones back to stderr.
  // With `warningsToStderr`, warnings and errors reach stderr as well.
  void WriteToFile(FileHandle file, std::uintmax_t maxBytes, bool warningsToStderr = false);
  bool WritingToFile() const { return static_cast<bool>(file_); }
  // Lines below `level` that no file takes go to memory only (every line goes to stderr at first).
  void SetStderrLevel(LogLevel level) { stderrFrom_ = level; }

 private:
  void WriteToStderr(LogLevel level, const std::string& line);
  std::vector<std::string> lines_;
  FileHandle file_;
  std::uintmax_t written_ = 0, maxBytes_ = 0;
  bool capped_ = false;
  bool warningsToStderr_ = false;
  LogLevel stderrFrom_ = LogLevel::Info;
};

namespace Log {
LogSink& Sink();  // the current engine's, or a process-wide one when no engine runs
template <class... A>
void Info(fmt::format_string<A...> f, A&&... args) {
  Sink().Write(LogLevel::Info, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void Warning(fmt::format_string<A...> f, A&&... args) {
  Sink().Write(LogLevel::Warning, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... args) {
  Sink().Write(LogLevel::Error, fmt::format(f, std::forward<A>(args)...));
}
}  // namespace Log

}  // namespace heist
