#pragma once
// The text log: lines to stderr (never stdout: that carries the headless summaries) and kept in
// memory for tests.
#include <fmt/format.h>

#include <string>
#include <vector>

namespace heist {

class LogSink {
 public:
  void Write(std::string line);
  const std::vector<std::string>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
};

namespace Log {
LogSink& Sink();  // the current engine's, or a process-wide one when no engine runs
template <class... A>
void Info(fmt::format_string<A...> f, A&&... args) {
  Sink().Write(fmt::format(f, std::forward<A>(args)...));
}
}  // namespace Log

}  // namespace heist
