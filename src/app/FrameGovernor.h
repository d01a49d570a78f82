#pragma once
// How often a runner draws. While the game moves, every frame; while nothing of it can move (the
// start prompt with nothing animating, the pause menu and its settings panel, an end screen whose
// animations are done) at most `quietFps`, so an idle screen does not keep a core and a phone's
// battery busy. The loop itself still runs and reads input in every frame it runs: the window
// waits for input up to the next quiet frame (an input wakes it at once), the browser's frame
// callback cannot wait and only skips drawing.
namespace heist {

class Engine;

// True while nothing of the game moves by itself: paused, or no round in play with no tween
// running (a looping tween, such as a pulsing prompt, keeps the game moving).
bool GameIsQuiet(Engine& engine);

class FrameGovernor {
 public:
  explicit FrameGovernor(double quietFps = 30.0) : quietGap_(1.0 / quietFps) {}

  // Seconds the loop may wait for input before its next frame (0: run at once).
  double WaitBefore(bool quiet, double now) const;
  // After a frame has run: whether to draw it. A change from moving to quiet draws at once, so
  // the last moving frame is never the one left on screen.
  bool ShouldDraw(bool quiet, double now);

 private:
  double quietGap_;
  double lastDraw_ = -1e300;
  bool wasQuiet_ = false;
};

}  // namespace heist
