#pragma once
// TweenService: DOTween-like tweens of transforms and interface widgets
// (Engine::Service<TweenService>()).
//
//   auto& tweens = GetEngine().Service<TweenService>();
//   tweens.MoveX(Object(), 0.0f, 0.8f).SetEase(Ease::OutBack).OnComplete([this] { ... });
//   tweens.Fade(*_reward, 0.0f, 1.0f);                    // default ease (OutQuad)
//   tweens.Kill(Object());                                // stop them where they are
//
// Timing. Tweens advance once per frame in the Animate phase (after routines), by the frame's
// scaled time (SetIgnoreTimeScale: real time), counted in whole ticks, so a tween of d seconds
// lands exactly when a routine's WaitSeconds{d} started at the same moment resumes. A tween first
// advances in the frame after the one it was made in. Its start value is read when it starts
// moving (after its delay), its end value applied exactly at the end. Time left over in the frame
// that ends a delay or a loop carries into what follows.
// Zero duration (and no delay): the end value is applied at once, inside the call that made the
// tween; its OnComplete runs in the Animate of the following frame.
// Loops: SetLoops(n) plays n times; -1 forever (OnComplete never runs). Restart jumps back to the
// start value, Yoyo plays back, Incremental continues from the end.
// Targets. Every tween has a target (the object or widget it changes). A tween whose target is
// freed, or whose target's object is marked destroyed, is dropped without completing. Kill(target)
// stops the target's tweens where they are (no callback), Kill(target, true) first jumps them to
// their end value and runs their OnComplete. Callbacks run at the failure boundary.
// Killing or making tweens inside a callback is safe: tweens made during Animate start next frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/animation/Ease.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace heist {

class SceneObject;
class Label;
class Image;
class CanvasGroup;
class RectPlacement;

enum class LoopType { Restart, Yoyo, Incremental };
enum class RotateMode {
  Fast,           // the shortest way to the end rotation (each angle within 180° of the start)
  FastBeyond360,  // through the exact angles given: (0, 0, 360) is one full turn
};

struct TweenState;  // the service's record of one tween

// A handle to a tween, for chaining settings right after making it. Delay and loops count only
// before the tween first advances; the ease and the callbacks may change at any time. Every
// setting is harmless on a tween that has ended.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}

  Tween& SetEase(Ease ease);
  Tween& SetEase(std::string_view name);  // throws OutOfRange("ease") for an unknown name
  Tween& SetDelay(float seconds);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetIgnoreTimeScale(bool on = true);
  Tween& OnComplete(std::function<void()> callback);

  bool IsActive() const;    // still in the service (not finished, killed or dropped)
  bool IsComplete() const;  // ran to its end (or was completed by a kill)
  float Duration() const;
  explicit operator bool() const { return state_ != nullptr; }

 private:
  std::shared_ptr<TweenState> state_;
};

class TweenService : public EngineService {
 public:
  TweenService();
  ~TweenService() override;

  // ---- transforms ----
  Tween Move(SceneObject& target, Vec3 worldEnd, float duration);
  Tween MoveX(SceneObject& target, float worldX, float duration);
  Tween Scale(SceneObject& target, Vec3 localScaleEnd, float duration);
  Tween Scale(SceneObject& target, float uniformEnd, float duration);
  // World rotation, by Euler degrees (z, then x, then y, as the level is authored).
  Tween Rotate(SceneObject& target, Vec3 eulerEnd, float duration, RotateMode mode = RotateMode::Fast);
  // Swings the local scale out by `strength` and back `vibrato` times per second, each swing back
  // smaller by `elasticity` (0: never past the rest scale, 1: as far back as out), and ends exactly
  // on the scale it started from. Zero duration: does nothing.
  Tween PunchScale(SceneObject& target, Vec3 strength, float duration, int vibrato = 10, float elasticity = 1.0f);

  // ---- interface widgets ----
  Tween AnchorMove(RectPlacement& target, Vec2 anchoredEnd, float duration);
  Tween Fade(Label& target, float alphaEnd, float duration);
  Tween Fade(Image& target, float alphaEnd, float duration);
  Tween Fade(CanvasGroup& target, float alphaEnd, float duration);
  Tween Fill(Image& target, float fillEnd, float duration);

  // ---- control ----
  // The target's tweens (those made with it as target); returns how many were stopped.
  int Kill(const Lifetime& target, bool complete = false);
  int KillAll(bool complete = false);
  // Forgets every tween and resets the settings (default ease) to their start.
  void Clear();
  bool IsTweening(const Lifetime& target) const;
  int ActiveCount() const;

  Ease DefaultEase() const { return defaultEase_; }
  void DefaultEase(Ease e) { defaultEase_ = e; }

  // ---- engine side ----
  void Animate(float scaledDt, float realDt) override;
  // One advance by these tick counts, `frame` being the current frame number.
  void Advance(Ticks scaled, Ticks real, std::int64_t frame);

 private:
  Tween Add(std::shared_ptr<TweenState> state);
  std::vector<std::shared_ptr<TweenState>> tweens_;  // creation order
  Ease defaultEase_ = kDefaultEase;
};

}  // namespace heist
