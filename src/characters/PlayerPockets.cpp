/*
 * Each time the component is enabled, it plays the success haptic.
 */
#include "characters/PlayerPockets.h"

#include "platform/Engine.h"
#include "platform/HapticsService.h"

namespace heist {

void PlayerPockets::OnEnabled() { GetEngine().Service<HapticsService>().Play(HapticType::Success); }

}  // namespace heist
