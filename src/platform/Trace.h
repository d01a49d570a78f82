#pragma once
// The round trace: one JSON object per line for every decision the game takes. Off by default
// and free when off: callers test On() before building anything.
//
//   if (Trace::On()) Trace::Emit("score", {{"who", name}, {"from", a}, {"to", b}, {"cause", "item"}});
#include <nlohmann/json.hpp>

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace heist {

class GameTime;

class TraceSink {
 public:
  bool On() const { return out_ != nullptr || capture_ != nullptr; }
  // Every line starts with t (simulated seconds since the run began), frame, step and event.
  void Emit(std::string_view event, const nlohmann::ordered_json& fields);
  void OpenFile(const std::string& path);           // throws std::runtime_error if it cannot
  void WriteTo(std::ostream* out) { out_ = out; }   // not owned
  void CaptureTo(std::vector<std::string>* lines) { capture_ = lines; }
  void Close();
  void SetClock(const GameTime* time) { time_ = time; }

 private:
  std::unique_ptr<std::ostream> file_;
  std::ostream* out_ = nullptr;
  std::vector<std::string>* capture_ = nullptr;
  const GameTime* time_ = nullptr;
};

namespace Trace {
TraceSink& Sink();  // the current engine's
inline bool On() { return Sink().On(); }
inline void Emit(std::string_view event, const nlohmann::ordered_json& fields) { Sink().Emit(event, fields); }
}  // namespace Trace

}  // namespace heist
