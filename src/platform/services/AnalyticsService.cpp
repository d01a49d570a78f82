#include "platform/services/AnalyticsService.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
    // The same rule as every flush: no event on disk for progress the settings never got.
    if (Engine::Exists()) {
      SettingsStore& settings = Engine::Current().Settings();
      settings.Flush();
      if (settings.Dirty()) return;
    }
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

// Longest line looked at when telling our events from someone else's text.
constexpr off_t kLongestEvent = 64 * 1024;
constexpr int kBadKept = 5;  // analytics.jsonl.bad, then .bad.2 to .bad.5

bool ReadAt(int fd, std::string& out, off_t start, off_t length) {
  out.assign(static_cast<std::size_t>(length), '\0');
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(fd, out.data() + done, out.size() - done, start + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// One whole event as Flush writes it: {"event": NAME, "params": {...}}.
bool IsEvent(std::string_view text) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  return j.is_object() && j.contains("event") && j["event"].is_string() && j.contains("params") &&
         j["params"].is_object();
}

// Whether the file begins with one of our events: else it is not the game's file.
std::optional<bool> StartsWithEvent(int fd, off_t size) {
  std::string head;
  if (!ReadAt(fd, head, 0, std::min(size, kLongestEvent))) return std::nullopt;
  const std::size_t newline = head.find('\n');
  return IsEvent(std::string_view(head).substr(0, newline));
}

// The first free name of analytics.jsonl.bad, .bad.2 ... .bad.5; the last when all are taken.
std::filesystem::path BadName(const std::filesystem::path& file) {
  std::filesystem::path name;
  for (int i = 1; i <= kBadKept; ++i) {
    name = file;
    name += i == 1 ? std::string(".bad") : ".bad." + std::to_string(i);
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
  }
  return name;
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
    // Text that does not begin with one of our events is not ours to cut: it is kept aside whole,
    // as an unreadable settings file is, and the events start a new file.
    const std::optional<bool> ours = StartsWithEvent(fd, size);
    if (!ours) return Failed(file, "cannot read its start");
    if (!*ours) {
      const std::filesystem::path bad = BadName(file);
      std::filesystem::rename(file, bad, ec);
      if (ec) return Failed(file, "cannot set it aside: " + ec.message());
      Log::Warning("analytics: {} is not the game's events; kept aside as {}", file.string(), bad.filename().string());
      opened = OpenProfileFileForAppending(file);
      if (!opened) return Failed(file, opened.error.empty() ? "cannot make it again" : opened.error);
      Step("aside");
      return Append(file, opened.file.Get(), 0, text);
    }
    const std::optional<off_t> whole = EndOfLastLine(fd, size);
    if (!whole) return Failed(file, "cannot read its end");
    if (*whole != size) {
      // A last event that only lacks its newline is whole: it gets the newline. Anything else
      // there is an append that never finished, and goes.
      std::string tail;
      if (size - *whole <= kLongestEvent && ReadAt(fd, tail, *whole, size - *whole) && IsEvent(tail)) {
        text.insert(0, "\n");
      } else {
        if (::ftruncate(fd, *whole) != 0) return Failed(file, ErrnoText(errno));
        Log::Warning("analytics: cut an unfinished last line off {}", file.string());
        size = *whole;
        Step("cut");
      }
    }
  }
  return Append(file, fd, size, text);
}

bool AnalyticsService::Append(const std::filesystem::path& file, int fd, off_t size, const std::string& text) {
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
