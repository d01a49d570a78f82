#pragma once
// CollectablesRandom: a spot in a room that shows one of several alternative items. The
// alternatives are inactive as loaded; each time the spot is enabled one of them is drawn and
// activated (a spot enabled twice may show two).
#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace heist {

class SceneObject;

class CollectablesRandom : public Component {
 public:
  std::vector<Ref<SceneObject>> collectables;  // the alternatives; never empty
  int _rand = 0;                               // index of the alternative shown last

 protected:
  void OnEnabled() override;
};

}  // namespace heist
