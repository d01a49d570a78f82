/*
 * Advances tick clocks by one frame and derives seconds and dates from them. BeginFrame sets the
 * deltas that the getters read until the next frame; in a paused one only the interface clock
 * moves. Between BeginStep and EndStep, DeltaTime and TimeSinceStart answer with the fixed step's
 * own time instead.
 */
#include "platform/core/Time.h"

#include <cmath>
#include <ctime>

namespace heist {

float GameTime::DeltaTime() const {
  if (inStep_) return kFixedStep;
  return static_cast<float>(TicksToSeconds(scaledDelta_));
}

float GameTime::UnscaledDeltaTime() const { return static_cast<float>(TicksToSeconds(realDelta_)); }

void GameTime::SetTimeScale(float scale) {
  // NaN fails the comparison and ends at 0 like infinity, which stops the scaled clock while real
  // time runs on.
  timeScale_ = (scale > 0.0f && std::isfinite(scale)) ? scale : 0.0f;
}

double GameTime::TimeSinceStart() const { return TicksToSeconds(inStep_ ? step_ * kFixedStepTicks : scaledNow_); }

double GameTime::RealtimeSinceStartup() const { return TicksToSeconds(realNow_); }

float GameTime::InterfaceDeltaTime() const { return static_cast<float>(TicksToSeconds(interfaceDelta_)); }

void GameTime::BeginFrame(Ticks realDelta, bool paused) {
  if (realDelta < 0) realDelta = 0;
  ++frame_;
  paused_ = paused;
  interfaceDelta_ = realDelta;
  interfaceNow_ += realDelta;
  if (paused) {
    realDelta_ = scaledDelta_ = 0;
    return;
  }
  realDelta_ = realDelta;
  realNow_ += realDelta;
  // Whole ticks of scaled time; the fraction carries over so a scale of 0.5 loses nothing.
  const double exact = static_cast<double>(realDelta) * static_cast<double>(timeScale_) + scaledRemainder_;
  // 10001 ticks at scale 0.5 make 5000.5: 5000 pass now, and the next equal frame passes 5001.
  const double whole = std::floor(exact);
  scaledRemainder_ = exact - whole;
  scaledDelta_ = static_cast<Ticks>(whole);
  scaledNow_ += scaledDelta_;
}

namespace {
// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  // Years are counted from March 1, so the leap day falls last. Day 20454 gives era 5, yoe 25, doy
  // 306 and mp 10, hence 2026-01-01.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}
constexpr std::int64_t kEpochDays = 20454;  // 2026-01-01 in days since 1970-01-01
}  // namespace

LocalDateTime GameTime::LocalNow() const {
  LocalDateTime out;
  if (wallClockDates_) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    return out;
  }
  // The real clock stands still in paused frames, and so does this date. 90000 s give one day and
  // 3600 s: 01:00 on 2026-01-02.
  const std::int64_t seconds = realNow_ / kTicksPerSecond;
  const std::int64_t days = kEpochDays + seconds / 86400;
  const std::int64_t inDay = seconds % 86400;
  CivilFromDays(days, out.year, out.month, out.day);
  out.hour = static_cast<int>(inDay / 3600);
  out.minute = static_cast<int>(inDay / 60 % 60);
  out.second = static_cast<int>(inDay % 60);
  return out;
}

}  // namespace heist
