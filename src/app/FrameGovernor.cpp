#include "app/FrameGovernor.h"

#include <algorithm>
#include <cmath>

#include "flow/GameManager.h"
#include "ui/FirstRoundHint.h"
#include "platform/animation/TweenService.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace heist {

bool GameIsQuiet(Engine& engine) {
  if (engine.Paused()) return true;
  if (!engine.HasScene()) return false;
  const GameManager* gm = engine.CurrentScene().FindObjectOfType<GameManager>();
  if (!gm || gm->roundStarted) return false;
  // The first run's hint draws a hand on its own clock.
  const FirstRoundHint* hint = engine.CurrentScene().FindObjectOfType<FirstRoundHint>();
  if (hint && hint->_hint && hint->_hint->ActiveInScene()) return false;
  return engine.Service<TweenService>().ActiveCount() == 0;
}

double FrameGovernor::WaitBefore(bool quiet, double now) const {
  if (!quiet) return 0.0;
  return std::max(0.0, lastDraw_ + quietGap_ - now);
}

bool FrameGovernor::ShouldDraw(bool quiet, double now) {
  // A wait for input wakes a little early or late: a millisecond short of the gap is on time.
  const bool draw = !quiet || !wasQuiet_ || now - lastDraw_ >= quietGap_ - 1e-3;
  wasQuiet_ = quiet;
  if (draw) lastDraw_ = now;
  return draw;
}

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
