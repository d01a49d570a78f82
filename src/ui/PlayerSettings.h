#pragma once
// The player's own switches, kept in the settings store through Utils' boolean settings (their
// keys in platform/core/StoredKeys.h): sound effects and button taps, the music loops, haptics
// where the device has them. Every one reads as on until the player turns it off.
#include "platform/core/StoredKeys.h"

namespace heist {

inline constexpr bool kPlayerSettingDefault = true;

}  // namespace heist
