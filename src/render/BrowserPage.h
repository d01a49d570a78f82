#pragma once
// The browser's counterpart of Window: the page's canvas with a WebGL 2 context, and the raw
// state of touches, mouse, keys and page visibility, gathered from the page's events between two
// frames. Positions are canvas pixels, origin bottom-left, y up (as InputAxes and the renderer
// use them); the canvas is kept at its CSS size times the density it is drawn at (the device
// pixel ratio, or less).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace heist {

struct FingerEvent {
  enum Kind { Down, Move, Up, Cancel } kind = Down;
  int id = 0;  // the browser's touch identifier
  Vec2 position{0.0f};
};

struct PageState {
  Vec2 pixels{0.0f};                 // canvas size
  float deviceRatio = 1.0f;          // the screen's pixels per CSS pixel
  float density = 1.0f;              // the canvas's pixels per CSS pixel
  std::vector<FingerEvent> fingers;  // since the last poll, in the order they came
  Vec2 cursor{0.0f};
  bool mouseHeld = false;            // primary button, now
  int presses = 0, releases = 0;     // primary button edges since the last poll
  Vec2 keys{0.0f};                   // WASD / arrows: x right, y up
  int escapes = 0;                   // Escape presses (and back gestures) since the last poll
  int pPresses = 0;                  // P presses since the last poll
  bool visible = true;               // the page is shown (tab in front, screen on)
  bool hiddenMeanwhile = false;      // it was hidden at some moment since the last poll
};

class BrowserPage {
 public:
  explicit BrowserPage(const char* canvasSelector = "#canvas");
  ~BrowserPage();
  BrowserPage(const BrowserPage&) = delete;
  BrowserPage& operator=(const BrowserPage&) = delete;

  bool Valid() const { return valid_; }
  const std::string& Error() const { return error_; }

  // Resizes the canvas to the page at the device's pixel ratio, at most `maxDensity`, then hands
  // over what happened.
  PageState Poll(float maxDensity);
  // Called the moment the page is hidden: a hidden page gets no frames, and may never be shown
  // again.
  void OnHidden(std::function<void()> callback);
  double Seconds() const;  // a monotonic clock

  struct Events;  // what the page's callbacks gather

 private:
  std::string selector_;
  std::unique_ptr<Events> events_;
  int context_ = 0;
  bool valid_ = false;
  std::string error_;
};

}  // namespace heist
