#pragma once
// The window's controls, apart from the window: the phone's virtual joystick made from a mouse
// drag, how the sticks combine, and the frame time the game is given.
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "render/Renderer.h"

namespace heist {

// A press anywhere puts the joystick's base there; dragging away deflects it, normalised over
// the radius (a drag of the radius or more is full deflection); releasing recentres it. The knob
// is drawn under the finger, up to the rim, dead zone included.
class VirtualJoystick {
 public:
  float radiusShare = 0.15f;  // radius, as a share of the window's shorter side: a thumb's reach
  float deadZone = 0.08f;    // deflections below this share of the radius read as none

  // One frame of the pointer. Returns the stick: x right, y up (screen up), length at most 1.
  // `ignorePress`: a press that begins now is not the joystick's (it landed on an interface
  // button, or the game is paused); it steers nothing until it is released.
  Vec2 Update(bool held, Vec2 cursor, Vec2 windowPixels, bool ignorePress = false);
  void Release() { active_ = false; }
  bool Active() const { return active_; }
  // A press is under way, steering or sitting out: only a new press asks about ignorePress.
  bool Pressed() const { return active_ || ignoring_; }
  JoystickView View() const;

 private:
  bool active_ = false;
  bool ignoring_ = false;  // the press held now is an interface press
  Vec2 base_{0.0f}, knob_{0.0f};
  float radius_ = 1.0f;
};

// Drag, keys and gamepad together: summed, each axis clamped to -1..1.
Vec2 CombineSticks(Vec2 drag, Vec2 keys, Vec2 pad);

// The real time one frame hands the game: a stall (a dragged window, a debugger) counts as at
// most kMaxFrameSeconds, so the game never leaps; a clock that runs backwards counts as none.
inline constexpr double kMaxFrameSeconds = 0.1;
Ticks FrameTicks(double realSeconds);

}  // namespace heist
