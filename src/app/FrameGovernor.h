#pragma once
// How the browser's page draws: the drawing buffer's density (canvas pixels per CSS pixel). A
// phone's screen has 3 or more to a CSS pixel, which the game's flat colours and its HUD do not
// need; so the density is the device's, at most kMaxDensity, and is lowered a step while the
// frames come slower than the budget, and raised a step again after a long while within it.
// Fed the time between frames, one object for every rule of how the page is drawn: a rule for an
// idle page (fewer frames while nothing moves) belongs here too, and frames it holds back on
// purpose must not be fed as slow ones.
#include <vector>

namespace heist {

class FrameGovernor {
 public:
  static constexpr float kMaxDensity = 2.0f;
  static constexpr float kMinDensity = 1.0f;
  static constexpr float kStep = 0.25f;
  static constexpr double kBudgetSeconds = 1.0 / 40.0;  // a frame gap the player should not feel
  static constexpr int kWindow = 30;                    // gaps judged together, by their median
  static constexpr int kWindowsBeforeRaise = 20;        // within budget this long: try a step up

  // The density to draw at on a screen of `deviceRatio`.
  float Density(float deviceRatio) const;
  // One frame's gap from the previous one, drawn on a screen of `deviceRatio`; gaps after a
  // pause or a load are not to be fed.
  void FrameGap(double seconds, float deviceRatio);
  // Forget the gaps gathered so far (the page was hidden, a load ran): they say nothing of now.
  void Restart() { gaps_.clear(); }
  float Cap() const { return cap_; }

 private:
  std::vector<double> gaps_;
  float cap_ = kMaxDensity;
  int calmWindows_ = 0;
  int raiseAfter_ = kWindowsBeforeRaise;  // doubled each time a step up proves too much
  bool justRaised_ = false;
};

}  // namespace heist
