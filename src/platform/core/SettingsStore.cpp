#include "platform/core/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/core/BitCast.h"
#include "platform/core/Engine.h"
#include "platform/core/PlatformTraceEvents.h"
#include "platform/core/ProfileFile.h"

namespace heist {

namespace {

using nlohmann::json;

constexpr int kFormatVersion = 1;
constexpr const char* kFileName = "settings.json";
constexpr const char* kBadName = "settings.json.bad";
constexpr int kBadKept = 5;  // settings.json.bad, then .bad.2 to .bad.5
constexpr std::size_t kWriteChunk = 4096;
// A settings file of the game is well under a kilobyte; one this large is not ours, and parsing
// it (deeply nested brackets) could take far more memory than its size.
constexpr off_t kMaxFileBytes = 256 * 1024;
constexpr int kMaxSymlinkHops = 40;

// Valid UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool ValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra = 0;
    std::uint32_t cp = 0, min = 0;
    if ((b & 0xE0) == 0xC0) {
      extra = 1, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, cp = b & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (s.size() - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// A float as JSON: finite values as numbers (the float widens to double exactly, and a double is
// written with the digits that read back as the same double), the others as strings.
json FloatToJson(float v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return static_cast<double>(v);
}

std::optional<float> FloatFromJson(const json& j) {
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<float>::infinity();
    if (s == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
  }
  if (!j.is_number()) return std::nullopt;
  const double d = j.get<double>();
  // Narrowing a double outside float's range is undefined; such a file is not ours.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    return std::nullopt;
  return static_cast<float>(d);
}

std::optional<int> IntFromJson(const json& j) {
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(u);
  }
  if (j.is_number_integer()) {
    const auto i = j.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(i);
  }
  return std::nullopt;
}

// Reads the whole file. nullopt with `error` set when it cannot; `missing` when there is none.
std::optional<std::string> ReadFile(const std::filesystem::path& file, bool& missing, std::string& error) {
  OpenedFile opened = OpenProfileFileForReading(file);
  missing = opened.missing;
  if (!opened) {
    error = opened.error;
    return std::nullopt;
  }
  const int fd = opened.file.Get();
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = ErrnoText(errno);
    return std::nullopt;
  }
  if (st.st_size > kMaxFileBytes) {
    error = "larger than any settings file";
    return std::nullopt;
  }
  std::string text;
  char buffer[kWriteChunk];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = ErrnoText(errno);
      return std::nullopt;
    }
    if (n == 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > static_cast<std::size_t>(kMaxFileBytes)) {  // it grew while being read
      error = "larger than any settings file";
      return std::nullopt;
    }
  }
}

// Where a rewrite of `file` lands: through symlinks to their final target, so a profile whose
// settings.json links elsewhere keeps the link.
std::filesystem::path WriteTarget(const std::filesystem::path& file) {
  std::filesystem::path at = file;
  for (int hop = 0; hop < kMaxSymlinkHops; ++hop) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, ec)) || ec) return at;
    const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
    if (ec) return at;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return at;
}

// The first free name of settings.json.bad, .bad.2 ... .bad.5; the last when all are taken, so
// the first bad file is always kept and the newest replaces only the newest.
std::filesystem::path BadName(const std::filesystem::path& folder) {
  std::filesystem::path name;
  for (int i = 1; i <= kBadKept; ++i) {
    name = folder / (i == 1 ? std::string(kBadName) : std::string(kBadName) + "." + std::to_string(i));
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
  }
  return name;
}

using ValueMap = std::map<std::string, std::variant<int, float>, std::less<>>;

// Parses the typed layout strictly: anything that is not exactly it makes the whole file
// unreadable, so a half-understood file is never partly applied and then overwritten.
std::optional<ValueMap> ParseSettings(const std::string& text, std::string& error) {
  const json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!doc.is_object() || !doc.contains("version") || !doc.contains("values")) {
    error = "not a settings document";
    return std::nullopt;
  }
  const auto version = IntFromJson(doc["version"]);
  if (!version || *version != kFormatVersion) {
    error = "unknown version";
    return std::nullopt;
  }
  const json& values = doc["values"];
  if (!values.is_object()) {
    error = "values is not an object";
    return std::nullopt;
  }
  ValueMap out;
  for (const auto& [key, entry] : values.items()) {
    if (!entry.is_object() || entry.size() != 1) {
      error = "a value without exactly one type";
      return std::nullopt;
    }
    if (entry.contains("int")) {
      const auto v = IntFromJson(entry["int"]);
      if (!v) {
        error = "an int that is not a 32-bit integer";
        return std::nullopt;
      }
      out.emplace(key, *v);
    } else if (entry.contains("float")) {
      const auto v = FloatFromJson(entry["float"]);
      if (!v) {
        error = "a float that is not a float";
        return std::nullopt;
      }
      out.emplace(key, *v);
    } else {
      error = "a value of unknown type";
      return std::nullopt;
    }
  }
  return out;
}

// Same type and same bits: a rewrite of -0 over 0 or of one NaN over another is a change.
bool SameValue(const std::variant<int, float>& a, const std::variant<int, float>& b) {
  if (a.index() != b.index()) return false;
  if (const int* i = std::get_if<int>(&a)) return *i == std::get<int>(b);
  return BitCast<std::uint32_t>(std::get<float>(a)) == BitCast<std::uint32_t>(std::get<float>(b));
}

void TraceSetting(std::string_view key, const json& value) {
  if (Trace::On()) Trace::Emit(traced::Setting{std::string(key), value});
}

template <class T>
T Get(const ValueMap& values, std::string_view key, T defaultValue) {
  auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return defaultValue;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path profileFolder) : folder_(std::move(profileFolder)) {
  std::error_code ec;
  std::filesystem::create_directories(*folder_, ec);
  if (ec || !std::filesystem::is_directory(*folder_)) {
    Log::Warning("settings: the profile folder {} cannot be used ({}); settings stay in memory", folder_->string(),
              ec ? ec.message() : std::string("not a folder"));
    folder_.reset();
    return;
  }
  RemoveStaleTemporaries(WriteTarget(*folder_ / kFileName));
  Load();
}

SettingsStore::~SettingsStore() { Flush(); }

int SettingsStore::GetInt(std::string_view key, int defaultValue) const { return Get<int>(values_, key, defaultValue); }

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  return Get<float>(values_, key, defaultValue);
}

void SettingsStore::Store(std::string_view key, Value value) {
  if (!ValidUtf8(key)) throw std::invalid_argument("settings key is not valid UTF-8");
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
    dirty_ = true;
  } else if (!SameValue(it->second, value)) {
    it->second = value;
    dirty_ = true;
  }
}

void SettingsStore::SetInt(std::string_view key, int value) {
  Store(key, value);
  TraceSetting(key, value);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
  Store(key, value);
  TraceSetting(key, FloatToJson(value));
}

bool SettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SettingsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
  TraceSetting(key, nullptr);
}

void SettingsStore::DeleteAll() {
  if (values_.empty()) return;
  if (Trace::On())
    for (const auto& entry : values_) TraceSetting(entry.first, nullptr);
  values_.clear();
  dirty_ = true;
}

std::optional<std::filesystem::path> SettingsStore::FilePath() const {
  if (!folder_) return std::nullopt;
  return *folder_ / kFileName;
}

void SettingsStore::Load() {
  const std::filesystem::path file = *folder_ / kFileName;
  bool missing = false;
  std::string error;
  const std::optional<std::string> text = ReadFile(file, missing, error);
  if (missing) return;
  if (text) {
    if (auto parsed = ParseSettings(*text, error)) {
      values_ = std::move(*parsed);
      return;
    }
  }
  // Keep the unreadable file for a person to look at; never overwrite it with defaults.
  // The rename never opens what is there: a FIFO or a device is moved aside untouched.
  const std::filesystem::path bad = BadName(*folder_);
  if (::rename(file.c_str(), bad.c_str()) == 0) {
    Log::Warning("settings: {} is unreadable ({}); kept it as {} and started from defaults", file.string(), error,
              bad.string());
  } else {
    const std::string why = ErrnoText(errno);
    Log::Warning("settings: {} is unreadable ({}) and could not be kept aside ({}); settings stay in memory",
              file.string(), error, why);
    folder_.reset();
  }
}

void SettingsStore::Step(std::string_view step) const {
  if (writeStepHook_) writeStepHook_(step);
}

void SettingsStore::Flush() {
  if (!dirty_) return;
  if (!folder_) {
    dirty_ = false;
    return;
  }
  if (WriteFile(WriteTarget(*folder_ / kFileName))) {
    dirty_ = false;
    ++rewrites_;
  }
}

bool SettingsStore::WriteFile(const std::filesystem::path& file) {
  std::string text;
  try {
    json values = json::object();
    for (const auto& [key, value] : values_) {
      if (const int* i = std::get_if<int>(&value)) {
        values[key] = {{"int", *i}};
      } else {
        values[key] = {{"float", FloatToJson(std::get<float>(value))}};
      }
    }
    text = json{{"version", kFormatVersion}, {"values", std::move(values)}}.dump(2);
    text += '\n';
  } catch (const std::exception& e) {  // allocation; keys were checked at the set
    if (!writeFailureLogged_) Log::Warning("settings: could not write {}: {}", file.string(), e.what());
    writeFailureLogged_ = true;
    return false;
  }

  std::string failedStep;
  int failedErrno = 0;
  auto fail = [&](const char* what) {
    failedStep = what;
    failedErrno = errno;
  };

  // A fresh name each time: nothing placed at a temporary's name is followed or blocks the write.
  Temporary temp = CreateTemporaryBeside(file);
  if (!temp.file) {
    failedStep = "open";
    failedErrno = 0;
  } else {
    Step("open");
    const int fd = temp.file.Get();
    std::size_t done = 0;
    while (done < text.size() && failedStep.empty()) {
      const std::size_t n = std::min(kWriteChunk, text.size() - done);
      const ssize_t wrote = ::write(fd, text.data() + done, n);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) {
        if (wrote == 0) errno = EIO;
        fail("write");
        break;
      }
      done += static_cast<std::size_t>(wrote);
      Step("write");
    }
    if (failedStep.empty()) {
      if (::fsync(fd) != 0) {
        fail("fsync");
      } else {
        Step("fsync");
      }
    }
    if (!temp.file.Close() && failedStep.empty()) {
      fail("close");
    } else if (failedStep.empty()) {
      Step("close");
    }
    if (failedStep.empty()) {
      if (::rename(temp.path.c_str(), file.c_str()) != 0) {
        fail("rename");
      } else {
        Step("rename");
      }
    }
    if (!failedStep.empty()) ::unlink(temp.path.c_str());
  }
  if (failedStep.empty()) {
    // The rename is durable only once the folder itself is on disk.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) {
      // The new file is in place; only its durability across power loss is uncertain.
      if (!syncFailureLogged_)
        Log::Warning("settings: could not sync the folder of {}: {}", file.string(), ErrnoText(errno));
      syncFailureLogged_ = true;
    } else {
      Step("dirsync");
    }
    if (dir >= 0) ::close(dir);
    return true;
  }
  if (!writeFailureLogged_)
    Log::Warning("settings: could not write {} ({}: {}); the file keeps its previous values", file.string(), failedStep,
              failedErrno ? ErrnoText(failedErrno) : temp.error);
  writeFailureLogged_ = true;
  return false;
}

SettingsStore& Settings() { return Engine::Current().Settings(); }

}  // namespace heist
