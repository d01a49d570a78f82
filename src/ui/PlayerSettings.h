#pragma once
// The player's own switches, kept in the settings store through Utils' boolean settings. Every
// one reads as on until the player turns it off.
namespace heist {

inline constexpr const char* kSoundEffectsOn = "SoundEffectsOn";  // effects and button taps
inline constexpr const char* kMusicOn = "MusicOn";                // the loops of the round and the screens
inline constexpr const char* kVibrationOn = "VibrationOn";        // haptics, where the device has them
inline constexpr bool kPlayerSettingDefault = true;

}  // namespace heist
