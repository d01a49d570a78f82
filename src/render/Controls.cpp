/*
 * Turns a held pointer into a stick vector, with the first held frame deciding for the whole press
 * whether it steers or is ignored, and also merges sticks and caps frame time.
 */
#include "render/Controls.h"

#include <algorithm>
#include <cmath>

namespace heist {

Vec2 VirtualJoystick::Update(bool held, Vec2 cursor, Vec2 windowPixels, bool ignorePress) {
  if (!held) {
    active_ = ignoring_ = false;
    return Vec2{0.0f};
  }
  if (!active_ && ignorePress) ignoring_ = true;
  if (ignoring_) return Vec2{0.0f};
  const float shorter = std::min(windowPixels.x, windowPixels.y);
  radius_ = std::max(1.0f, shorter * radiusShare);
  if (!active_) {
    active_ = true;
    base_ = cursor;
  }
  Vec2 d = cursor - base_;
  const float len = glm::length(d);
  if (!std::isfinite(len)) {
    knob_ = base_;
    return Vec2{0.0f};
  }
  // With a shorter side of 720 the radius is 108: a drag of 216 is halved onto the rim and returns
  // length 1, while one under 8.64 returns zero though the knob still follows.
  if (len > radius_) d *= radius_ / len;
  knob_ = base_ + d;
  if (len < deadZone * radius_) return Vec2{0.0f};
  return d / radius_;
}

JoystickView VirtualJoystick::View() const {
  JoystickView v;
  v.shown = active_;
  v.base = base_;
  v.knob = active_ ? knob_ : base_;
  v.radius = radius_;
  return v;
}

Vec2 CombineSticks(Vec2 drag, Vec2 keys, Vec2 pad) {
  const Vec2 sum = drag + keys + pad;
  return {std::clamp(sum.x, -1.0f, 1.0f), std::clamp(sum.y, -1.0f, 1.0f)};
}

Ticks FrameTicks(double realSeconds) {
  if (!(realSeconds > 0.0)) return 0;  // also NaN
  return SecondsToTicks(std::min(realSeconds, kMaxFrameSeconds));
}

}  // namespace heist
