#include "platform/core/Trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProfileFile.h"
#include "platform/core/Time.h"

namespace heist {

void TraceSink::Emit(std::string_view event, const nlohmann::ordered_json& fields) {
  if (!On()) return;
  nlohmann::ordered_json line;
  line["t"] = time_ ? time_->TimeSinceStart() : 0.0;
  line["frame"] = time_ ? time_->FrameCount() : 0;
  line["step"] = time_ ? time_->StepCount() : 0;
  line["event"] = std::string(event);
  if (fields.is_object()) {
    for (const auto& [key, value] : fields.items()) line[key] = value;
  } else if (!fields.is_null()) {
    line["value"] = fields;
  }
  if (!observers_.empty() && !notifying_) {
    notifying_ = true;
    // Copied: an observer may add or remove observers while it runs.
    const std::vector<Watcher> watchers = observers_;
    for (const Watcher& w : watchers) w.observer(event, line);
    notifying_ = false;
  }
  if (!out_ && !capture_ && !file_) return;
  std::string text = line.dump();
  if (file_ && !writeFailed_) {
    text += '\n';
    if (!WriteFully(file_.Get(), text)) ReportWriteFailure(ErrnoText(errno));
    text.pop_back();
  }
  if (out_ && !writeFailed_) {
    *out_ << text << '\n';
    out_->flush();
    if (!*out_) ReportWriteFailure("the stream failed");
  }
  if (capture_) capture_->push_back(std::move(text));
}

void TraceSink::ReportWriteFailure(const std::string& why) {
  // Said once; the trace is cut from here, and the run ends with exit 1.
  writeFailed_ = true;
  Log::Error("trace: cannot write {}: {}; the trace stops here", path_.empty() ? std::string("the trace") : path_, why);
}

void TraceSink::OpenFile(const std::string& path) {
  // A FIFO or a device (a pipe, /dev/stderr) is welcome, but a FIFO nobody reads would block the
  // open for ever: O_NONBLOCK makes that an error instead.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == ENXIO) throw std::runtime_error("the trace file " + path + " is a FIFO without a reader");
    throw std::runtime_error("cannot open the trace file " + path + ": " + ErrnoText(errno));
  }
  FileHandle file(fd);
  struct stat st {};
  const int status = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) || status < 0 ||
      ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
    throw std::runtime_error("cannot open the trace file " + path + ": " + ErrnoText(errno));
  file_ = std::move(file);
  path_ = path;
  writeFailed_ = false;
}

void TraceSink::Close() {
  if (file_ && !file_.Close() && !writeFailed_) ReportWriteFailure(ErrnoText(errno));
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
