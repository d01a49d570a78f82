/*
 * Turns each event into one ordered JSON object, shows it to the observers, then writes it as text
 * to the stream and the capture list, whichever are set. Nothing happens while On() is false.
 */
#include "platform/Trace.h"

#include <fstream>
#include <ostream>
#include <stdexcept>

#include "platform/Engine.h"
#include "platform/Time.h"

namespace heist {

void TraceSink::Emit(std::string_view event, const nlohmann::ordered_json& fields) {
  if (!On()) return;
  nlohmann::ordered_json line;
  line["t"] = time_ ? time_->TimeSinceStart() : 0.0;
  line["frame"] = time_ ? time_->FrameCount() : 0;
  line["step"] = time_ ? time_->StepCount() : 0;
  line["event"] = std::string(event);
  if (fields.is_object()) {
    // A field named like one of the four standard keys replaces that key's value, and the key
    // keeps its place in the line.
    for (const auto& [key, value] : fields.items()) line[key] = value;
  } else if (!fields.is_null()) {
    line["value"] = fields;
  }
  // An observer may itself emit: notifying_ stops that inner event from reaching observers again,
  // which could recurse without end. The inner line is still written, ahead of the outer one.
  if (!observers_.empty() && !notifying_) {
    notifying_ = true;
    // Copied: an observer may add or remove observers while it runs.
    const std::vector<Watcher> watchers = observers_;
    for (const Watcher& w : watchers) w.observer(event, line);
    notifying_ = false;
  }
  if (!out_ && !capture_) return;
  std::string text = line.dump();
  if (out_) {
    *out_ << text << '\n';
    // Flushed per line, so a crash of the game does not lose lines already emitted.
    out_->flush();
  }
  if (capture_) capture_->push_back(std::move(text));
}

void TraceSink::OpenFile(const std::string& path) {
  auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
  // Thrown before file_ and out_ change, so after a failed open the sink keeps its previous
  // output.
  if (!*file) throw std::runtime_error("cannot open the trace file " + path);
  file_ = std::move(file);
  out_ = file_.get();
}

void TraceSink::Close() {
  if (file_) file_->flush();
  file_.reset();
  capture_ = nullptr;
  out_ = nullptr;
}

std::uint64_t TraceSink::Observe(Observer observer) {
  const std::uint64_t id = nextObserver_++;
  observers_.push_back({id, std::move(observer)});
  return id;
}

void TraceSink::StopObserving(std::uint64_t id) {
  std::erase_if(observers_, [id](const Watcher& w) { return w.id == id; });
}

namespace Trace {
TraceSink& Sink() {
  if (Engine::Exists()) return Engine::Current().TraceOut();
  static TraceSink off;  // no engine: a sink that stays off
  return off;
}
}  // namespace Trace

}  // namespace heist
