#pragma once
// SettingsStore: typed int and float values by key, and key presence. A set takes effect in
// memory at once; the file settings.json in the profile folder is rewritten atomically
// (temporary file, flush, rename, directory sync) at the end of each frame in which something
// changed, and on exit, so a crash loses at most the current frame and never tears the file.
// An unreadable file is kept aside as settings.json.bad, one log line says so, and the store
// starts from defaults. Without a folder the store lives in memory only.
#include <filesystem>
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

  // A get of a key stored with the other type returns the default.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Rewrites the file when something changed since the last flush. Called by the engine at the
  // end of every frame and on exit.
  void Flush();
  bool Dirty() const { return dirty_; }
  std::optional<std::filesystem::path> FilePath() const;

 private:
  using Value = std::variant<int, float>;
  void Load();
  std::optional<std::filesystem::path> folder_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
};

// The current engine's store.
SettingsStore& Settings();

}  // namespace heist
