#pragma once
// How a runner draws; one object for every rule of it, so they see each other.
// - How often. While the game moves, every frame; while nothing of it can move (the start prompt
//   with nothing animating, the pause menu and its settings panel, an end screen whose
//   animations are done) at most `quietFps`, so an idle screen does not keep a core and a phone's
//   battery busy. The loop itself still runs and reads input in every frame it runs: the window
//   waits for input up to the next quiet frame (an input wakes it at once), the browser's frame
//   callback cannot wait and only skips drawing.
// - How fine (the browser's page). The drawing buffer's density, canvas pixels per CSS pixel: a
//   phone's screen has 3 or more to a CSS pixel, which the game's flat colours and its HUD do not
//   need; so the density is the device's, at most kMaxDensity, lowered a step while the frames
//   come slower than the budget, and raised a step again after a long while within it. It is fed
//   the gaps between drawn moving frames only: frames held back on purpose are not slow ones.
#include <vector>

namespace heist {

class Engine;

// True while nothing of the game moves by itself: paused, or no round in play with no tween
// running (a looping tween, such as a pulsing prompt, keeps the game moving).
bool GameIsQuiet(Engine& engine);

class FrameGovernor {
 public:
  static constexpr float kMaxDensity = 2.0f;
  static constexpr float kMinDensity = 1.5f;  // below it text on a phone's screen goes soft
  static constexpr float kStep = 0.25f;
  static constexpr double kBudgetSeconds = 1.0 / 40.0;  // a frame gap the player should not feel
  static constexpr int kWindow = 30;                    // gaps judged together, by their median
  static constexpr int kWindowsBeforeRaise = 20;        // within budget this long: try a step up

  explicit FrameGovernor(double quietFps = 30.0) : quietGap_(1.0 / quietFps) {}

  // Seconds the loop may wait for input before its next frame (0: run at once).
  double WaitBefore(bool quiet, double now) const;
  // After a frame has run: whether to draw it. A change from moving to quiet draws at once, so
  // the last moving frame is never the one left on screen.
  bool ShouldDraw(bool quiet, double now);

  // The density to draw at on a screen of `deviceRatio`.
  float Density(float deviceRatio) const;
  // The gap from the previous drawn frame to this one, both moving, on a screen of
  // `deviceRatio`; gaps across a pause, a load or a quiet stretch are not to be fed.
  void FrameGap(double seconds, float deviceRatio);
  // Forget the gaps gathered so far (the page was hidden, a load ran): they say nothing of now.
  void RestartGaps() { gaps_.clear(); }
  float DensityCap() const { return cap_; }

 private:
  double quietGap_;
  double lastDraw_ = -1e300;
  bool wasQuiet_ = false;

  std::vector<double> gaps_;
  float cap_ = kMaxDensity;
  int calmWindows_ = 0;
  int raiseAfter_ = kWindowsBeforeRaise;  // doubled each time a step up proves too much
  bool justRaised_ = false;
};

}  // namespace heist
