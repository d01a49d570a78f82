#include "app/FrameGovernor.h"

#include <algorithm>
#include <cmath>

namespace heist {

float FrameGovernor::Density(float deviceRatio) const {
  if (!std::isfinite(deviceRatio) || deviceRatio <= 0.0f) return 1.0f;
  // A screen coarser than the floor is drawn at its own density, never blown up.
  return std::min(deviceRatio, cap_);
}

void FrameGovernor::FrameGap(double seconds, float deviceRatio) {
  if (!std::isfinite(seconds) || seconds <= 0.0) return;
  gaps_.push_back(seconds);
  if (static_cast<int>(gaps_.size()) < kWindow) return;
  std::nth_element(gaps_.begin(), gaps_.begin() + kWindow / 2, gaps_.end());
  const double median = gaps_[kWindow / 2];
  gaps_.clear();
  const float drawn = Density(deviceRatio);
  if (median > kBudgetSeconds) {
    calmWindows_ = 0;
    if (drawn > kMinDensity) {
      cap_ = std::max(kMinDensity, drawn - kStep);
      // The step up just taken was too much: wait twice as long before the next try.
      if (justRaised_) raiseAfter_ = std::min(raiseAfter_ * 2, kWindowsBeforeRaise << 8);
    }
    justRaised_ = false;
    return;
  }
  justRaised_ = false;
  if (cap_ < kMaxDensity && drawn < deviceRatio && ++calmWindows_ >= raiseAfter_) {
    cap_ = std::min(kMaxDensity, cap_ + kStep);
    calmWindows_ = 0;
    justRaised_ = true;
  }
}

}  // namespace heist
