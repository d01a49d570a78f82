#pragma once
// The round trace: one JSON object per line for every decision the game takes. Off by default
// and free when off: callers test On() before building anything.
//
//   if (Trace::On()) Trace::Emit("score", {{"who", name}, {"from", a}, {"to", b}, {"cause", "item"}});
//
// It is also the game's hook for presentation: sounds, effects and markers observe the lines the
// game already emits (score changes and their causes, fights, stuns, the crown) instead of the
// game calling them. An observer runs inside Emit, at the moment of the decision; it must not
// emit itself (a nested Emit is not observed) and must draw any randomness from the
// presentation stream, so that what the game decides never depends on who is watching.
#include <nlohmann/json.hpp>

#include <iosfwd>
#include <memory>
#include <string>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/ProfileFile.h"

namespace heist {

class GameTime;

class TraceSink {
 public:
  // Gets the whole line (t, frame, step, event and the fields) as it would be written.
  using Observer = std::function<void(std::string_view event, const nlohmann::ordered_json& line)>;

  bool On() const { return static_cast<bool>(file_) || out_ != nullptr || capture_ != nullptr || !observers_.empty(); }
  // Every line starts with t (simulated seconds since the run began), frame, step and event.
  void Emit(std::string_view event, const nlohmann::ordered_json& fields);
  // Truncates a regular file; a FIFO or a device is written as it is. Throws std::runtime_error
  // when it cannot be opened, a FIFO without a reader included (it is never waited on).
  void OpenFile(const std::string& path);
  void WriteTo(std::ostream* out) { out_ = out; }   // not owned
  void CaptureTo(std::vector<std::string>* lines) { capture_ = lines; }
  void Close();
  void SetClock(const GameTime* time) { time_ = time; }
  // A write to the file or stream failed (a full disk, /dev/full): logged once, the rest of the
  // trace dropped. The runners then end with exit 1.
  bool WriteFailed() const { return writeFailed_; }

  // Observers are called in the order they were added. Close() leaves them in place.
  std::uint64_t Observe(Observer observer);
  void StopObserving(std::uint64_t id);

 private:
  struct Watcher {
    std::uint64_t id;
    Observer observer;
  };

  void ReportWriteFailure(const std::string& why);

  FileHandle file_;
  std::string path_;
  bool writeFailed_ = false;
  std::ostream* out_ = nullptr;
  std::vector<std::string>* capture_ = nullptr;
  const GameTime* time_ = nullptr;
  std::vector<Watcher> observers_;
  std::uint64_t nextObserver_ = 1;
  bool notifying_ = false;  // an observer is running: its own emits are not observed
};

namespace Trace {
TraceSink& Sink();  // the current engine's
inline bool On() { return Sink().On(); }
inline void Emit(std::string_view event, const nlohmann::ordered_json& fields) { Sink().Emit(event, fields); }
}  // namespace Trace

}  // namespace heist
