/*
 * Keeps int and float settings in one map by key, with a shared template behind both typed
 * getters. Setters and deletes mark the store dirty, except a delete that finds nothing to remove.
 */
#include "platform/SettingsStore.h"

#include <utility>

#include "platform/Engine.h"

namespace heist {

namespace {
template <class T>
T Get(const auto& values, std::string_view key, T defaultValue) {
  auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  // get_if gives null when the other type is held: after SetInt of 3, GetFloat with default 0.5
  // returns 0.5, without conversion.
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return defaultValue;
}
}  // namespace

SettingsStore::SettingsStore(std::filesystem::path profileFolder) : folder_(std::move(profileFolder)) {
  Load();
}

SettingsStore::~SettingsStore() { Flush(); }

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
  return Get<int>(values_, key, defaultValue);
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  return Get<float>(values_, key, defaultValue);
}

void SettingsStore::SetInt(std::string_view key, int value) {
  // Replaces the type along with the value, so a SetFloat on an int key makes GetInt return its
  // default from then on. The store becomes dirty even if the value is the same.
  values_.insert_or_assign(std::string(key), Value(value));
  dirty_ = true;
}

void SettingsStore::SetFloat(std::string_view key, float value) {
  values_.insert_or_assign(std::string(key), Value(value));
  dirty_ = true;
}

bool SettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SettingsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void SettingsStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

void SettingsStore::Flush() { dirty_ = false; }

std::optional<std::filesystem::path> SettingsStore::FilePath() const {
  if (!folder_) return std::nullopt;
  return *folder_ / "settings.json";
}

void SettingsStore::Load() {}

SettingsStore& Settings() { return Engine::Current().Settings(); }

}  // namespace heist
