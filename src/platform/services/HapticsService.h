#pragma once
// HapticsService: short vibrations (Engine::Service<HapticsService>()). Every Play is recorded
// (with the frame it was played in) for tests and the headless run, and passed to the device hook
// when one is installed (a phone's vibration API; the desktop has none) and the player has not
// turned vibration off (the setting VibrationOn, read at each Play).
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/EngineService.h"

namespace heist {

// LightImpact, Warning and Success are the rules' own; Selection (the lightest tick) and
// HeavyImpact (a knock) are the presentation's, played around them (effects/HapticCues.h).
enum class HapticType { LightImpact, Warning, Success, Selection, HeavyImpact };

std::string_view HapticName(HapticType type);

class HapticsService : public EngineService {
 public:
  struct Played {
    HapticType type;
    std::int64_t frame;  // Time().FrameCount() when played
    double realSeconds;  // Time().RealtimeSinceStartup() when played
  };

  void Play(HapticType type);

  const std::vector<Played>& History() const { return played_; }
  std::vector<HapticType> Types() const;  // History's types, in order
  void ClearHistory() { played_.clear(); }
  // The device: called synchronously for each Play; its failures are its own (caught and logged).
  void SetDeviceHook(std::function<void(HapticType)> hook) { hook_ = std::move(hook); }
  // A device that can vibrate is there (its hook is installed): only then is vibration offered.
  bool HasDevice() const { return static_cast<bool>(hook_); }
  static bool VibrationOn();  // the player's setting, live

 private:
  std::vector<Played> played_;
  std::function<void(HapticType)> hook_;
};

}  // namespace heist
