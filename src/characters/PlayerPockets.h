#pragma once
// PlayerPockets: sits on each of the player's pocket visuals; a pocket shown vibrates once.
#include "platform/core/Component.h"

namespace heist {

class PlayerPockets : public Component {
 protected:
  void OnEnabled() override;
};

}  // namespace heist
