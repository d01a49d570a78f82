/*
 * Collects tap times as they come, while a routine started with the scene prunes and counts them
 * once a frame.
 */
#include "ui/CheatMenuImage.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "ui/CheatMenu.h"

namespace heist {

void CheatMenuImage::OnPointerClick(const PointerEvent&) {
  _clickTime.push_back(static_cast<float>(Time().RealtimeSinceStartup()));
}

void CheatMenuImage::OnSceneStart() {
  if (_activateCheatMenu) StartRoutine(CheatMenuWatcher());
}

Routine CheatMenuImage::CheatMenuWatcher() {
  for (;;) {
    if (!_clickTime.empty()) {
      // The window reaches back from the newest tap, not from now.
      const float cutoff = _clickTime.back() - 5.0f;
      // With the newest tap at 12.0, taps at 7.0 or earlier go.
      std::erase_if(_clickTime, [cutoff](float t) { return !(t > cutoff); });
    }
    if (static_cast<int>(_clickTime.size()) >= _clickAmount) {
      // Emptied so the same taps cannot toggle the menu again next frame.
      _clickTime.clear();
      _cheatMenu->Activate();
    }
    co_await EndOfFrame{};
  }
}

}  // namespace heist
