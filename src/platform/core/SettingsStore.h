#pragma once
// SettingsStore: typed int and float values by key, and key presence. A set takes effect in
// memory at once; the file settings.json in the profile folder is rewritten atomically
// (temporary file, flush, rename, directory sync) at the end of each frame in which something
// changed, and on exit, so a crash loses at most the current frame and never tears the file.
// A symlinked settings.json is written through to its target (the temporary beside the target).
// An unreadable file (not a regular file, too large, not our layout) is kept aside as
// settings.json.bad (later ones as .bad.2 to .bad.5, the last replaced once all are taken), one
// log line says so, and the store starts from defaults. Without a folder the store lives in
// memory only. Temporaries a crash left behind are removed when the store opens.
//
// The file: {"version": 1, "values": {"LVL": {"int": 3}, "RangProgressValue": {"float": 0.25}}}.
// A float is written with the digits that read back as the same float; the non-finite ones as
// the strings "nan", "inf" and "-inf". Keys are any valid UTF-8 text.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace heist {

class SettingsStore {
 public:
  SettingsStore() = default;  // in memory
  explicit SettingsStore(std::filesystem::path profileFolder);
  ~SettingsStore();  // flushes
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // A get of a key stored with the other type returns the default.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  // A key that is not valid UTF-8 throws std::invalid_argument (the file could not hold it).
  // Setting the value a key already has changes nothing on disk.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Rewrites the file when something changed since the last flush. Called by the engine at the
  // end of every frame and on exit. Never throws: a failed write is logged once per run, the file
  // on disk stays as it was, and the store stays dirty so the next flush tries again.
  void Flush();
  bool Dirty() const { return dirty_; }
  // Completed rewrites of the file (the browser copies the profile to its storage after each).
  std::uint64_t Rewrites() const { return rewrites_; }
  std::optional<std::filesystem::path> FilePath() const;

  // Test seam: called after each step of a rewrite ("open", "write" per chunk, "fsync",
  // "close", "rename", "dirsync"), so a crash test can stop the process between any two.
  using WriteStepHook = std::function<void(std::string_view step)>;
  void SetWriteStepHook(WriteStepHook hook) { writeStepHook_ = std::move(hook); }

 private:
  using Value = std::variant<int, float>;
  void Load();
  bool WriteFile(const std::filesystem::path& file);
  void Step(std::string_view step) const;
  void Store(std::string_view key, Value value);
  std::optional<std::filesystem::path> folder_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
  std::uint64_t rewrites_ = 0;
  bool writeFailureLogged_ = false;  // one log line per run for failed writes
  bool syncFailureLogged_ = false;   // and one for a folder that cannot be synced
  WriteStepHook writeStepHook_;
};

// The current engine's store.
SettingsStore& Settings();

}  // namespace heist
