/*
 * Flips a flag and makes the panel's visibility follow it.
 */
#include "ui/CheatMenu.h"

#include "platform/core/SceneObject.h"

namespace heist {

void CheatMenu::Activate() {
  _active = !_active;
  CheatMenuGO->SetActive(_active);
}

}  // namespace heist
