/*
 * Plays a success haptic through the engine's service whenever its component becomes enabled.
 */
#include "characters/PlayerPockets.h"

#include "platform/core/Engine.h"
#include "platform/services/HapticsService.h"

namespace heist {

void PlayerPockets::OnEnabled() { GetEngine().Service<HapticsService>().Play(HapticType::Success); }

}  // namespace heist
