#pragma once
// Level glue: hooks the player's movement to the level event hub, so the character stands still
// on the start prompt and runs from the first tap. The round's own end stops it through the
// joystick overlay the round manager closes (PlayerMovement::joystickOverlay); the hub's win and
// lose events, bound here too, are raised only by whoever calls Win or Lose on the hub.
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
