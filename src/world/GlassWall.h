#pragma once
// GlassWall: a pane that shatters when a character or a tumbling container hits it (a swinging
// arm does not). The effect and the remains are siblings of the pane, so they can show while the
// pane itself goes inactive.
#include <utility>

#include "platform/core/Component.h"

namespace heist {

class SceneObject;

class GlassWall : public Component {
 public:
  Ref<SceneObject> _effect;    // the shatter effect, inactive until the break
  Ref<SceneObject> _leftWall;  // the broken remains, inactive until the break

  void OnCollisionBegin(const Contact& contact) override;
};

}  // namespace heist
