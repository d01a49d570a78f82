#pragma once
// The browser's vibration (navigator.vibrate) as the haptics device. Phones without it, and
// desktop browsers, ignore the call. Built into the browser build only.

namespace heist {

class HapticsService;

void UseBrowserVibration(HapticsService& haptics);

}  // namespace heist
