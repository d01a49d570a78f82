#include "app/FrameGovernor.h"

#include <algorithm>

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

}  // namespace heist
