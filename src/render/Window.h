#pragma once
// The desktop window (GLFW) with a GL context of the ES 3.0 subset, and the raw state of the
// mouse, keys and gamepad, polled once a frame. Positions are framebuffer pixels, origin
// bottom-left, y up (as InputAxes and the renderer use them).
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace heist {

struct WindowState {
  Vec2 pixels{0.0f};       // framebuffer size
  Vec2 cursor{0.0f};
  bool mouseHeld = false;  // primary button, now
  int presses = 0;         // primary button presses and releases since the last poll, so a
  int releases = 0;        // click quicker than a frame is not lost
  bool focused = true;
  Vec2 keys{0.0f};         // WASD / arrows: x right, y up, each -1, 0 or 1
  Vec2 stick{0.0f};        // the first gamepad's left stick, x right, y up, dead zone applied
  int escapePresses = 0;   // Esc and P presses since the last poll (they pause and resume)
  int pPresses = 0;
  bool closeRequested = false;  // the window's close button
};

class Window {
 public:
  Window(int width, int height, const std::string& title);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool Valid() const { return valid_; }
  const std::string& Error() const { return error_; }

  // Handles pending events (waiting up to `waitSeconds` for one when positive) and reads the
  // input devices.
  WindowState Poll(double waitSeconds = 0.0);
  void Present();          // shows the frame drawn since the last Present
  double Seconds() const;  // a monotonic clock
  // Where the window's client area sits on the desktop, in desktop coordinates (top-left origin).
  Vec2 DesktopPosition() const;

 private:
  struct Edges {
    int presses = 0, releases = 0;
    int escapes = 0, ps = 0;
  };
  void* window_ = nullptr;
  std::unique_ptr<Edges> edges_ = std::make_unique<Edges>();
  bool valid_ = false;
  std::string error_;
};

}  // namespace heist
