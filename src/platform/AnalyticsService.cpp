/*
 * Collects events in two lists: reported_, which Since reads from a marker, and buffer_, which
 * Flush appends to analytics.jsonl as one JSON object per line. Report adds to both and remembers
 * the file path, so the destructor can still write what is left without asking the engine. A
 * failed write in Flush keeps the buffer for the next try.
 */
#include "platform/AnalyticsService.h"

#include <fstream>
#include <system_error>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Reachability.h"
#include "platform/SettingsStore.h"
#include "platform/Trace.h"

namespace heist {

namespace {
constexpr const char* kFileName = "analytics.jsonl";

nlohmann::ordered_json ValueJson(const AnalyticsValue& v) {
  if (const int* i = std::get_if<int>(&v)) return *i;
  return std::get<std::string>(v);
}

// Text from outside (placements, reasons) may not be valid UTF-8: it is written replaced, never
// allowed to throw.
std::string Line(const nlohmann::ordered_json& j) {
  // Indent -1 keeps the object on a single line, as a file with one event per line needs; newlines
  // inside strings come out escaped.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
}  // namespace

// ---- parameters ----

AnalyticsParams::AnalyticsParams(std::initializer_list<std::pair<std::string, AnalyticsValue>> items) {
  for (const auto& [k, v] : items) Add(k, v);
}

AnalyticsParams& AnalyticsParams::Add(std::string key, AnalyticsValue value) {
  // Checked before the append, so a duplicate leaves the first value and the order as they were.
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
  // Destructors are noexcept by default: an exception that got out here would end the program.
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
  if (Engine::Exists() && Trace::On()) Trace::Emit("analytics", {{"name", event.name}, {"params", event.params.ToJson()}});
  // Overwritten only when there is a path, so the last known one stays for the destructor.
  if (auto file = FilePath()) lastFile_ = file;
  // The copy must come first, because the next line moves the event away.
  reported_.push_back(event);
  buffer_.push_back(std::move(event));
}

bool AnalyticsService::Write(const std::filesystem::path& file) {
  // The whole text is built before the file is opened, so an exception while serializing leaves
  // the file untouched.
  std::string text;
  for (const AnalyticsEvent& e : buffer_) text += Line(e.ToJson()) + "\n";
  std::error_code ec;
  // The error code is not looked at: if the folder could not be made, the open below fails and the
  // result is false.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::app | std::ios::binary);
  if (!out) return false;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  return static_cast<bool>(out);
}

void AnalyticsService::Flush() {
  if (buffer_.empty()) return;
  const auto file = FilePath();
  if (!file) {  // an in-memory profile: the events live on in Reported() only
    buffer_.clear();
    return;
  }
  lastFile_ = file;
  if (Write(*file)) {
    buffer_.clear();
    warned_ = false;
    return;
  }
  // Logged once per run of failures; a successful write resets warned_.
  if (!warned_) Log::Info("analytics: cannot write {}; {} events kept for the next flush", file->string(), buffer_.size());
  warned_ = true;
}

std::vector<AnalyticsEvent> AnalyticsService::Since(std::size_t marker) const {
  // The marker is a count of earlier events: with 5 reported, marker 3 gives the events at 3 and
  // 4, and marker 5 gives none.
  if (marker >= reported_.size()) return {};
  return {reported_.begin() + static_cast<std::ptrdiff_t>(marker), reported_.end()};
}

bool AnalyticsService::InternetReachable() const { return Reachability::InternetReachable(); }

}  // namespace heist
