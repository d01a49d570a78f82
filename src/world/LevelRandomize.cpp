/*
 * Steps a counter, stores it, then creates the template at that index.
 */
#include "world/LevelRandomize.h"

#include "platform/core/Scene.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/StoredKeys.h"

namespace heist {

void LevelRandomize::OnCreated() {
  _levelCount = _levelCount + 1;
  // From 0, three templates give index 1 and a single one wraps to 0; an empty list stores 0 too.
  if (_levelCount >= static_cast<int>(_levelPrefabs.size())) _levelCount = 0;
  Settings().SetInt(kLevelCounterKey, _levelCount);
  if (_levelPrefabs.empty()) return;
  SceneObject& parent = levelParents.Checked();
  levelInst = &GetScene().Instantiate(_levelPrefabs[static_cast<std::size_t>(_levelCount)], &parent,
                                      _levelPos, kIdentity);
}

}  // namespace heist
