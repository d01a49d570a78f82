#pragma once
// LevelRandomize: places one level set piece from a list of templates when it is created, at a
// fixed spot, and records which template under "LevelCounter".
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Template.h"

namespace heist {

class SceneObject;

class LevelRandomize : public Component {
 public:
  Ref<SceneObject> levelParents;            // the created object's parent
  std::vector<Template> _levelPrefabs;      // the set pieces
  Ref<SceneObject> levelInst;               // the object created at start-up

  Vec3 LevelPos() const { return _levelPos; }
  int LevelCount() const { return _levelCount; }

 protected:
  void OnCreated() override;

 private:
  Vec3 _levelPos{58.7f, 0.95204f, 136.273f};  // where the set piece stands
  int _levelCount = 0;                        // starts at 0 for every new component
};

}  // namespace heist
