#include "platform/services/AnalyticsService.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProfileFile.h"
#include "platform/services/Reachability.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/PlatformTraceEvents.h"

namespace heist {

namespace {
constexpr const char* kFileName = "analytics.jsonl";
constexpr std::size_t kTailChunk = 4096;

nlohmann::ordered_json ValueJson(const AnalyticsValue& v) {
  if (const int* i = std::get_if<int>(&v)) return *i;
  return std::get<std::string>(v);
}

// Text from outside (placements, reasons) may not be valid UTF-8: it is written replaced, never
// allowed to throw.
std::string Line(const nlohmann::ordered_json& j) {
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
}  // namespace

// ---- parameters ----

AnalyticsParams::AnalyticsParams(std::initializer_list<std::pair<std::string, AnalyticsValue>> items) {
  for (const auto& [k, v] : items) Add(k, v);
}

AnalyticsParams& AnalyticsParams::Add(std::string key, AnalyticsValue value) {
  if (Contains(key)) throw DuplicateKey(key);
  items_.emplace_back(std::move(key), std::move(value));
  return *this;
}

const AnalyticsValue* AnalyticsParams::Find(std::string_view key) const {
  for (const auto& [k, v] : items_)
    if (k == key) return &v;
  return nullptr;
}

nlohmann::ordered_json AnalyticsParams::ToJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [k, v] : items_) j[k] = ValueJson(v);
  return j;
}

nlohmann::ordered_json AnalyticsEvent::ToJson() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["event"] = name;
  j["params"] = params.ToJson();
  return j;
}

// ---- service ----

AnalyticsService::~AnalyticsService() {
  // The engine may be half torn down here: only the remembered file is used, and nothing throws.
  if (buffer_.empty()) return;
  const std::optional<std::filesystem::path> file = folder_ ? std::optional(*folder_ / kFileName) : lastFile_;
  if (!file) return;
  try {
    Write(*file);
  } catch (...) {
  }
}

std::optional<std::filesystem::path> AnalyticsService::Folder() const {
  if (folder_) return folder_;
  if (Engine::Exists())
    if (auto settings = Engine::Current().Settings().FilePath()) return settings->parent_path();
  return std::nullopt;
}

std::optional<std::filesystem::path> AnalyticsService::FilePath() const {
  if (auto folder = Folder()) return *folder / kFileName;
  return std::nullopt;
}

void AnalyticsService::Report(std::string name, AnalyticsParams params) {
  AnalyticsEvent event{std::move(name), std::move(params)};
  if (Engine::Exists() && Trace::On()) Trace::Emit(traced::Analytics{event.name, event.params.ToJson()});
  if (auto file = FilePath()) lastFile_ = file;
  reported_.push_back(event);
  buffer_.push_back(std::move(event));
}

namespace {

// Where the file's last whole line ends: a tail without its newline is an event whose write
// never finished (a crash, a full disk) and would glue the next event onto it.
std::optional<off_t> EndOfLastLine(int fd, off_t size) {
  char buffer[kTailChunk];
  off_t end = size;
  while (end > 0) {
    const off_t start = end > static_cast<off_t>(kTailChunk) ? end - static_cast<off_t>(kTailChunk) : 0;
    const auto want = static_cast<std::size_t>(end - start);
    const ssize_t got = ::pread(fd, buffer, want, start);
    if (got < 0 && errno == EINTR) continue;
    if (got != static_cast<ssize_t>(want)) return std::nullopt;
    for (std::size_t i = want; i > 0; --i)
      if (buffer[i - 1] == '\n') return start + static_cast<off_t>(i);
    end = start;
  }
  return 0;
}

}  // namespace

bool AnalyticsService::Write(const std::filesystem::path& file) {
  std::string text;
  for (const AnalyticsEvent& e : buffer_) text += Line(e.ToJson()) + "\n";
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  OpenedFile opened = OpenProfileFileForAppending(file);
  if (!opened) {
    if (opened.irregular) {
      if (!irregularLogged_) Log::Warning("analytics: {} is not a regular file; events are not written to it", file.string());
      irregularLogged_ = true;
    } else if (!warned_) {
      Log::Warning("analytics: cannot write {} ({}); {} events kept for the next flush", file.string(), opened.error,
                buffer_.size());
      warned_ = true;
    }
    return false;
  }
  Step("open");
  const int fd = opened.file.Get();
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Failed(file, ErrnoText(errno));
  off_t size = st.st_size;
  if (size > 0) {
    const std::optional<off_t> whole = EndOfLastLine(fd, size);
    if (!whole) return Failed(file, "cannot read its end");
    if (*whole != size) {
      if (::ftruncate(fd, *whole) != 0) return Failed(file, ErrnoText(errno));
      Log::Warning("analytics: cut an unfinished last line off {}", file.string());
      size = *whole;
      Step("cut");
    }
  }
  // One write of whole lines; if it does not all land, the file goes back to its length before.
  if (!WriteFully(fd, text)) {
    const std::string why = ErrnoText(errno);
    if (::ftruncate(fd, size) != 0) Log::Warning("analytics: could not take a partial write back off {}", file.string());
    return Failed(file, why);
  }
  Step("write");
  return true;
}

bool AnalyticsService::Failed(const std::filesystem::path& file, const std::string& why) {
  if (!warned_)
    Log::Warning("analytics: cannot write {} ({}); {} events kept for the next flush", file.string(), why, buffer_.size());
  warned_ = true;
  return false;
}

void AnalyticsService::Step(std::string_view step) const {
  if (writeStepHook_) writeStepHook_(step);
}

void AnalyticsService::Flush() {
  if (buffer_.empty()) return;
  const auto file = FilePath();
  if (!file) {  // an in-memory profile: the events live on in Reported() only
    buffer_.clear();
    return;
  }
  lastFile_ = file;
  // The settings first: an event is on disk only once the progress it reports is, so a crash
  // between the two can lose an event but never make the next run report it again.
  if (Engine::Exists()) {
    SettingsStore& settings = Engine::Current().Settings();
    settings.Flush();
    if (settings.Dirty()) return;  // the store logged its failure; the events wait
  }
  if (Write(*file)) buffer_.clear();
}

std::vector<AnalyticsEvent> AnalyticsService::Since(std::size_t marker) const {
  if (marker >= reported_.size()) return {};
  return {reported_.begin() + static_cast<std::ptrdiff_t>(marker), reported_.end()};
}

bool AnalyticsService::InternetReachable() const { return Reachability::InternetReachable(); }

}  // namespace heist
