#pragma once
// Clocks. Every clock counts integer ticks and derives seconds from them, so "2 real seconds" is
// an exact number of frames. All routines and components read one snapshot per frame.
#include <cstdint>

namespace heist {

using Ticks = std::int64_t;
inline constexpr Ticks kTicksPerSecond = 600000;  // divides 1/60 s, 0.02 s and 0.01 s exactly
inline constexpr float kFixedStep = 0.02f;        // the physics step, as the game sees it
inline constexpr Ticks kFixedStepTicks = 12000;
inline constexpr Ticks kHeadlessFrameTicks = 10000;  // 1/60 s
inline constexpr int kMaxStepsPerFrame = 8;

// Longest duration a wait can ask for: about 487,000 years, far beyond any run, and far from
// the int64 limit, so later sums of ticks cannot overflow either.
inline constexpr Ticks kMaxWaitTicks = Ticks{1} << 53;

inline constexpr Ticks SecondsToTicks(double seconds) {
  // Rounded to the nearest tick; negative and NaN durations count as zero, endless ones as the
  // longest wait (converting an out-of-range double to an integer would be undefined).
  if (!(seconds > 0)) return 0;
  const double ticks = seconds * static_cast<double>(kTicksPerSecond) + 0.5;
  return ticks >= static_cast<double>(kMaxWaitTicks) ? kMaxWaitTicks : static_cast<Ticks>(ticks);
}
static_assert(SecondsToTicks(kFixedStep) == kFixedStepTicks);
inline constexpr double TicksToSeconds(Ticks t) { return static_cast<double>(t) / kTicksPerSecond; }

struct LocalDateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// The clocks of one engine. The engine advances them; everyone else reads them.
class GameTime {
 public:
  // Inside a fixed step DeltaTime is the fixed step and TimeSinceStart the step's own time (the
  // fixed steps run so far times the step), as physics code expects; elsewhere the frame's.
  float DeltaTime() const;                 // scaled seconds of this frame
  float UnscaledDeltaTime() const;         // real seconds of this frame
  float FixedDeltaTime() const { return kFixedStep; }
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float scale);          // negative counts as 0
  double TimeSinceStart() const;           // scaled seconds since the engine began
  double RealtimeSinceStartup() const;     // real seconds since the engine began
  Ticks ScaledNow() const { return scaledNow_; }
  Ticks RealNow() const { return realNow_; }
  std::int64_t FrameCount() const { return frame_; }  // frames begun so far (1 in the first)
  std::int64_t StepCount() const { return step_; }    // physics steps run so far
  LocalDateTime LocalNow() const;          // simulated: a fixed epoch plus real time; windowed: the wall clock
  // The interface clock: real time that runs on through a pause, for what runs while paused
  // (the pause menu, the settings panel). Unpaused it moves with the real clock.
  float InterfaceDeltaTime() const;        // seconds of this frame
  Ticks InterfaceNow() const { return interfaceNow_; }
  bool Paused() const { return paused_; }  // this frame is a paused one

  // Engine side.
  // Advances the clocks by one frame. A paused frame advances only the frame count and the
  // interface clock: the real and scaled clocks, and the sub-tick carry, stand still.
  void BeginFrame(Ticks realDelta, bool paused = false);
  void BeginStep() { ++step_; inStep_ = true; }
  void EndStep() { inStep_ = false; }
  void UseWallClockForDates(bool on) { wallClockDates_ = on; }
  Ticks ScaledDeltaTicks() const { return scaledDelta_; }
  Ticks RealDeltaTicks() const { return realDelta_; }

 private:
  Ticks realNow_ = 0, scaledNow_ = 0, realDelta_ = 0, scaledDelta_ = 0;
  Ticks interfaceNow_ = 0, interfaceDelta_ = 0;
  bool paused_ = false;
  double scaledRemainder_ = 0;  // sub-tick carry under a fractional time scale
  float timeScale_ = 1.0f;
  std::int64_t frame_ = 0, step_ = 0;
  bool inStep_ = false;
  bool wallClockDates_ = false;
};

}  // namespace heist
