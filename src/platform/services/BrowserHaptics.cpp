#include "platform/services/BrowserHaptics.h"

#include <emscripten/html5.h>

#include "platform/services/HapticsService.h"

namespace heist {

void UseBrowserVibration(HapticsService& haptics) {
  haptics.SetDeviceHook([](HapticType type) {
    // Short enough to read as a tap under the thumb; a warning buzzes twice.
    switch (type) {
      case HapticType::LightImpact:
        emscripten_vibrate(12);
        break;
      case HapticType::Success:
        emscripten_vibrate(25);
        break;
      case HapticType::Warning: {
        int pattern[] = {35, 60, 35};
        emscripten_vibrate_pattern(pattern, 3);
        break;
      }
    }
  });
}

}  // namespace heist
