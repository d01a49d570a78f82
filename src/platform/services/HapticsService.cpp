#include "platform/services/HapticsService.h"
#include "platform/core/SettingsStore.h"

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StoredKeys.h"

namespace heist {

std::string_view HapticName(HapticType type) {
  switch (type) {
    case HapticType::LightImpact: return "LightImpact";
    case HapticType::Warning: return "Warning";
    case HapticType::Success: return "Success";
    case HapticType::Selection: return "Selection";
    case HapticType::HeavyImpact: return "HeavyImpact";
  }
  return "?";
}

void HapticsService::Play(HapticType type) {
  const bool engine = Engine::Exists();
  played_.push_back({type, engine ? Engine::Current().Time().FrameCount() : 0,
                     engine ? Engine::Current().Time().RealtimeSinceStartup() : 0.0});
  if (!hook_ || !VibrationOn()) return;
  // A vibration that fails must not stop the game code that asked for it.
  try {
    hook_(type);
  } catch (const std::exception& e) {
    Log::Warning("haptics: {} failed: {}", HapticName(type), e.what());
  }
}

bool HapticsService::VibrationOn() {
  // The player's setting, stored as the game's bool settings are (1 on, 0 off; on by default).
  return !Engine::Exists() || Engine::Current().Settings().GetInt(kVibrationOnKey, 1) == 1;
}

std::vector<HapticType> HapticsService::Types() const {
  std::vector<HapticType> out;
  out.reserve(played_.size());
  for (const Played& p : played_) out.push_back(p.type);
  return out;
}

}  // namespace heist
