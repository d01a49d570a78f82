#pragma once
// Level glue: hooks the player's movement to the level event hub, so the character stands still
// on the start prompt, runs from the first tap, and stops when the round is won or lost.
#include <utility>

#include "platform/core/Component.h"

namespace heist {
class PlayerMovement;
}

namespace heist::content {

class MovementBinding : public Component {
 public:
  Ref<PlayerMovement> movement;

 protected:
  void OnSceneStart() override;
};

}  // namespace heist::content
