/*
 * Eases the bar's fill towards the target late in each frame, starting from empty whenever it is
 * enabled.
 */
#include "ui/ProgressBar.h"

#include <algorithm>
#include <string>

#include "flow/LevelInfoContainer.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Label.h"
#include "platform/core/Time.h"

namespace heist {

void ProgressBar::OnEnabled() {
  const int level = LevelInfoContainer::CurrentUILevel();
  _fromLevel->Text(std::to_string(level));
  _toLevel->Text(std::to_string(SaturatingAdd(level, 1)));
  _progressBar->FillAmount(0.0f);
  _currentProgress = 0.0f;
}

void ProgressBar::OnLateFrame() {
  // The clamp stops a long frame from overshooting. At speed 1, a 0.1 s frame takes fill 0 to 0.05
  // for target 0.5.
  const float t = std::clamp(Time().DeltaTime() * _speed, 0.0f, 1.0f);
  const float fill = _progressBar->FillAmount();
  _progressBar->FillAmount(fill + (_currentProgress - fill) * t);
}

}  // namespace heist
