#include "platform/services/BrowserHaptics.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "platform/services/HapticsService.h"

namespace heist {

void UseBrowserVibration(HapticsService& haptics) {
  // Desktop browsers define vibrate() too, with nothing to vibrate: a phone or tablet also has
  // touch (or a coarse pointer).
  const bool canVibrate = EM_ASM_INT({
    if (typeof navigator.vibrate !== 'function') return 0;
    var coarse = typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches;
    return (navigator.maxTouchPoints > 0 || coarse) ? 1 : 0;
  }) != 0;
  if (!canVibrate) return;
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
      case HapticType::Selection:
        emscripten_vibrate(6);
        break;
      case HapticType::HeavyImpact: {
        int pattern[] = {30, 40, 15};
        emscripten_vibrate_pattern(pattern, 3);
        break;
      }
    }
  });
}

}  // namespace heist
