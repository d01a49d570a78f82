#pragma once
// InputAxes: the player's input as the game reads it (Engine::Service<InputAxes>()): joystick
// axes, touches and the mouse buttons. Whoever drives the game (the window's mouse drag, keys and
// gamepad; the browser's touches; the headless autopilot; tests) feeds the raw state through the
// Feed side at any time; BeginFrame samples it, so every reader sees one state for the whole frame
// and the edges (went down / up this frame, touch phases) come from comparing frames.
//
// Nothing fed between two frames is lost: a press and release fed before one frame reads as down
// in that frame and up in the next; a finger that touched and lifted reads Began, then Ended.
// After sampling, BeginFrame delivers pointer clicks to the interface (Button.h): a mouse button 0
// or finger press and release over the same interface object is a click on it.
//
// Keys the game reads (Escape, P) and the window's focus are fed the same way: the browser feeds
// its back gesture as an Escape press and a hidden page as focus loss. Losing focus forgets every
// finger, button and axis. While the engine is paused, clicks reach only objects that run while
// paused (SceneObject::RunsWhilePaused).
//
// Positions are screen pixels, origin bottom-left, y up, in a screen of ScreenSize (headless
// 1080 by 1920).
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace heist {

class SceneObject;

enum class Key { Escape, P };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};
  Vec2 deltaPosition{0.0f};  // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

class InputAxes : public EngineService {
 public:
  // ---- reading (game side) ----
  // "Horizontal" or "Vertical", -1..1, as sampled at the start of the frame; another name throws
  // OutOfRange("axis").
  float GetAxisRaw(std::string_view axis) const;
  // Touches of this frame, the oldest first; GetTouch throws OutOfRange("index") past the end.
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  Touch GetTouch(int index) const;
  // Mouse buttons 0 (primary), 1, 2: went down this frame, is held, went up this frame. Other
  // buttons read false.
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButton(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vec2 MousePosition() const { return mouse_; }
  Vec2 ScreenSize() const { return screen_; }
  // Keys: went down this frame (a press quicker than a frame included).
  bool GetKeyDown(Key key) const;
  // Focus, as sampled: lost or regained this frame (a loss and return between two frames reads
  // lost in one frame and regained in the next), and held now.
  bool HasFocus() const { return !away_.held; }
  bool FocusLost() const { return away_.down; }
  bool FocusGained() const { return away_.up; }
  // An interface object would take a press at this pixel (the current scene's click targets):
  // such a press is the interface's, and never also steers the virtual joystick.
  bool OverInterface(Vec2 pixel) const;

  // ---- feeding (driver side), applied at the next BeginFrame ----
  void SetAxis(std::string_view axis, float value);  // clamped to -1..1; throws OutOfRange("axis")
  void SetMousePosition(Vec2 pixel) { rawMouse_ = pixel; }
  void SetMouseButton(int button, bool down);        // buttons outside 0..2 are ignored
  void FingerDown(int fingerId, Vec2 pixel);         // a new touch (a finger already down: moves it)
  void FingerMove(int fingerId, Vec2 pixel);
  void FingerUp(int fingerId, Vec2 pixel);
  void FingerCancel(int fingerId);
  void ScreenSize(Vec2 pixels);                       // the window's size; non-positive: ignored
  void SetKey(Key key, bool down);
  void PressKey(Key key) { SetKey(key, true); SetKey(key, false); }  // a press and release
  void SetFocused(bool focused);                      // false also forgets everything held
  // Forgets every finger, button and axis (a window losing focus).
  void ReleaseAll();

  void BeginFrame() override;

 private:
  struct Finger {
    int id = 0;
    Vec2 position{0.0f};
    Vec2 lastSampled{0.0f};
    bool down = true;         // still touching
    bool canceled = false;
    bool beganUnseen = true;  // went down since the last sample
    bool endReported = false; // its Ended / Canceled frame has been read: gone at the next sample
    Ref<SceneObject> pressTarget;
  };
  struct Button {
    bool raw = false;  // as fed
    bool held = false, down = false, up = false;  // as sampled
    bool pressedUnseen = false, releasedUnseen = false, upNext = false;
  };
  Finger* ActiveFinger(int id);
  static void Feed(Button& b, bool down);
  static void Sample(Button& b);
  void DeliverClicks();

  float rawAxes_[2] = {0, 0}, axes_[2] = {0, 0};
  Vec2 rawMouse_{0.0f}, mouse_{0.0f};
  Vec2 screen_{1080.0f, 1920.0f};
  Button buttons_[3];
  Button keys_[2];  // by Key
  Button away_;     // "held" while the window has no focus
  std::vector<Finger> fingers_;  // in touch-down order
  std::vector<Touch> touches_;   // this frame's
  Ref<SceneObject> mousePressTarget_;
};

}  // namespace heist
