#pragma once
// The windowed game: a person plays in a window (mouse drag = the phone's virtual joystick, a
// click = a tap, WASD / arrows, a gamepad's left stick), and --screenshot, which plays with the
// autopilot in simulated time and writes a PNG of what the window shows, offscreen.
#include <functional>

#include "app/CommandLine.h"
#include "platform/core/Math.h"

namespace heist {

class Engine;
struct Picture;

inline constexpr int kWindowWidth = 1280;  // the window's first size, and the screenshot's
inline constexpr int kWindowHeight = 720;

// What a running window reports after each frame (the window smoke test drives it with this).
struct WindowedFrame {
  Engine& engine;
  long frame;         // frames run so far, 1 after the first
  Vec2 pixels;        // the framebuffer's size
  Vec2 desktopAt;     // the client area's top-left corner on the desktop
  bool paused;        // the window has no focus (the game holds itself, or pauses a round)
  int drawCalls;      // of the frame just drawn
};
struct WindowedHooks {
  // Called after every frame; returning false closes the window.
  std::function<bool(const WindowedFrame&)> afterFrame;
  int width = kWindowWidth, height = kWindowHeight;
};

// Exit status: 0 when the window closes; 1 when no window can be opened (with one line on
// stderr); 2 for a profile or trace path that cannot be used.
int RunWindowed(const Options& options, const WindowedHooks& hooks = {});

// What a screenshot saw, for tests: the game at that moment, the picture, and a way to draw the
// same moment again (after changing the scene) without writing anything.
struct ShotView {
  Engine& engine;
  const Picture& picture;
  std::function<Picture()> redraw;
};
using ShotInspector = std::function<void(const ShotView&)>;

// Exit status: 0 with the PNG written; 1 when the moment is never reached (10 simulated minutes),
// no offscreen context exists, or the file cannot be written; 2 for a bad --at, profile or trace.
int TakeScreenshot(const Options& options, int width = kWindowWidth, int height = kWindowHeight,
                   const ShotInspector& inspect = {});

}  // namespace heist
