#pragma once
// CheatMenu: the developer menu panel, toggled by ten quick taps on a hidden image
// (CheatMenuImage). What the panel offers is laid out with the screens.
#include "flow/ModifiedSingleton.h"
#include "platform/core/Handle.h"

namespace heist {

class SceneObject;

class CheatMenu : public ModifiedSingleton<CheatMenu> {
 public:
  Ref<SceneObject> CheatMenuGO;  // the panel

  // Shows the panel if it was last hidden, hides it otherwise.
  void Activate();
  bool IsActive() const { return _active; }

 private:
  bool _active = false;  // whether the panel was last switched on
};

}  // namespace heist
