#pragma once
// AnalyticsService: the analytics client (Engine::Service<AnalyticsService>()).
//
// Report(name, params) buffers an event; its parameters keep the order in which they were set,
// each an int or a string. Flush() sends the buffer: it appends one JSON object per event,
//     {"event": "level_start", "params": {"level_number": 1, "level_name": "1_level", ...}}
// one per line, parameters in order, ints as JSON numbers and strings as strings, to
// analytics.jsonl in the profile folder (the settings store's folder unless one is set here), and
// empties the buffer. Without a folder nothing is written. Before appending, the settings store
// writes what it has pending; while it cannot, the events stay buffered. The events go in whole
// lines: a failed append takes the file back to its length before; a last line left without its
// newline is given one when it is a whole event, and cut off first when it is not (an append that
// never finished). A file that does not begin with an event is not the game's: it is kept aside
// as analytics.jsonl.bad (later ones .bad.2 to .bad.5), never cut, and a new file begins. A file that cannot be written,
// or a path that is not a regular file (never opened then), keeps the events buffered for the
// next flush and logs one line per run; the game goes on. Events still buffered when the service
// ends are flushed then, by the same rule.
// Every reported event is also kept in memory, in order, for the headless round summary
// (Marker / Since). With the round trace on, each Report emits the trace event "analytics" with
// "name" and "params".
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/EngineService.h"
#include "platform/core/Failure.h"

namespace heist {

using AnalyticsValue = std::variant<int, std::string>;

// Parameters in the order they were added. A key appears at most once.
class AnalyticsParams {
 public:
  AnalyticsParams() = default;
  AnalyticsParams(std::initializer_list<std::pair<std::string, AnalyticsValue>> items);

  // Appends; a key already present throws DuplicateKey and changes nothing.
  AnalyticsParams& Add(std::string key, AnalyticsValue value);
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  const AnalyticsValue* Find(std::string_view key) const;
  std::size_t Size() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  const std::vector<std::pair<std::string, AnalyticsValue>>& Items() const { return items_; }
  nlohmann::ordered_json ToJson() const;

  friend bool operator==(const AnalyticsParams&, const AnalyticsParams&) = default;

 private:
  std::vector<std::pair<std::string, AnalyticsValue>> items_;
};

class DuplicateKey : public Failure {
 public:
  explicit DuplicateKey(std::string_view key) : Failure("duplicate key: " + std::string(key)) {}
};

struct AnalyticsEvent {
  std::string name;
  AnalyticsParams params;
  // {"event": name, "params": {...}}
  nlohmann::ordered_json ToJson() const;
  friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

class AnalyticsService : public EngineService {
 public:
  AnalyticsService() = default;
  ~AnalyticsService() override;  // flushes what is still buffered, settings first

  void Report(std::string name, AnalyticsParams params);
  void Flush();

  // The folder analytics.jsonl goes to; unset: the settings store's folder, if it has one.
  void UseFolder(std::optional<std::filesystem::path> folder) { folder_ = std::move(folder); }
  std::optional<std::filesystem::path> FilePath() const;

  std::size_t Buffered() const { return buffer_.size(); }
  // Every event reported so far, in order; Marker() is the count now, Since(m) those after it.
  const std::vector<AnalyticsEvent>& Reported() const { return reported_; }
  std::size_t Marker() const { return reported_.size(); }
  std::vector<AnalyticsEvent> Since(std::size_t marker) const;
  // Drops the in-memory record (markers start again from 0), so a long headless run does not grow
  // with every round it has summarised.
  void ForgetReported() { reported_.clear(); }

  // Whether the device can reach the internet now (Reachability.h).
  bool InternetReachable() const;

  // Test seam: called after each step of an append ("open", "cut", "write"), so a crash test can
  // stop the process between any two.
  using WriteStepHook = std::function<void(std::string_view step)>;
  void SetWriteStepHook(WriteStepHook hook) { writeStepHook_ = std::move(hook); }

 private:
  std::vector<AnalyticsEvent> buffer_;
  std::vector<AnalyticsEvent> reported_;
  std::optional<std::filesystem::path> Folder() const;
  bool Write(const std::filesystem::path& file);
  // One write of whole lines at the end of `fd`, now `size` long; a short one is taken back.
  bool Append(const std::filesystem::path& file, int fd, off_t size, const std::string& text);
  bool Failed(const std::filesystem::path& file, const std::string& why);
  void Step(std::string_view step) const;

  std::optional<std::filesystem::path> folder_;
  std::optional<std::filesystem::path> lastFile_;  // where the last flush went (for the final one)
  bool warned_ = false;           // one log line per run for failed appends
  bool irregularLogged_ = false;  // and one for a path that is not a regular file
  WriteStepHook writeStepHook_;
};

}  // namespace heist
