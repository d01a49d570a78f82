/*
 * Turns linear progress into eased progress, and converts between eases and their text names.
 * Evaluate settles both ends itself and passes just the open interval between 0 and 1 to Curve,
 * which computes in double; the result is rounded to float once. The name functions share one
 * table whose index is the enum value, so table and enum must change together. There is no mutable
 * state, so calls can come in any order.
 */
#include "platform/animation/Ease.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/Failure.h"

namespace heist {

namespace {

constexpr double kPi = std::numbers::pi;

// Four parabolas with the same steepness, each shifted to its own centre and raised so the pieces
// join at 1. Since 7.5625 is 2.75 squared, the first reaches 1 at t = 1/2.75; the second is
// 0.5/2.75 from its centre at t = 2/2.75, giving 0.25 + 0.75 = 1.
double OutBounce(double t) {
  constexpr double n1 = 7.5625, d1 = 2.75;
  if (t < 1.0 / d1) return n1 * t * t;
  if (t < 2.0 / d1) {
    t -= 1.5 / d1;
    return n1 * t * t + 0.75;
  }
  if (t < 2.5 / d1) {
    t -= 2.25 / d1;
    return n1 * t * t + 0.9375;
  }
  t -= 2.625 / d1;
  return n1 * t * t + 0.984375;
}

double Curve(Ease ease, double t) {
  // c3 = c1 + 1 makes InBack end at c3 - c1 = 1; at t = 0.5 it is about -0.088.
  const double c1 = kBackOvershoot, c2 = c1 * 1.525, c3 = c1 + 1.0;
  const double c4 = 2.0 * kPi / 3.0, c5 = 2.0 * kPi / 4.5;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0 - std::cos(t * kPi / 2.0);
    case Ease::OutSine: return std::sin(t * kPi / 2.0);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0) / 2.0;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0 - (1.0 - t) * (1.0 - t);
    case Ease::InOutQuad: return t < 0.5 ? 2.0 * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 2) / 2.0;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0 - std::pow(1.0 - t, 3);
    case Ease::InOutCubic: return t < 0.5 ? 4.0 * t * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 3) / 2.0;
    case Ease::InQuart: return std::pow(t, 4);
    case Ease::OutQuart: return 1.0 - std::pow(1.0 - t, 4);
    case Ease::InOutQuart: return t < 0.5 ? 8.0 * std::pow(t, 4) : 1.0 - std::pow(-2.0 * t + 2.0, 4) / 2.0;
    case Ease::InQuint: return std::pow(t, 5);
    case Ease::OutQuint: return 1.0 - std::pow(1.0 - t, 5);
    case Ease::InOutQuint: return t < 0.5 ? 16.0 * std::pow(t, 5) : 1.0 - std::pow(-2.0 * t + 2.0, 5) / 2.0;
    // At t = 0 this would give 2^-10, about 0.001, not 0; Evaluate's end checks hide that step.
    case Ease::InExpo: return std::pow(2.0, 10.0 * t - 10.0);
    case Ease::OutExpo: return 1.0 - std::pow(2.0, -10.0 * t);
    case Ease::InOutExpo:
      return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0 : (2.0 - std::pow(2.0, -20.0 * t + 10.0)) / 2.0;
    // The root needs t within [0, 1]; beyond it the result would be NaN.
    case Ease::InCirc: return 1.0 - std::sqrt(1.0 - t * t);
    case Ease::OutCirc: return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
    case Ease::InOutCirc:
      return t < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0
                     : (std::sqrt(1.0 - std::pow(-2.0 * t + 2.0, 2)) + 1.0) / 2.0;
    case Ease::InElastic: return -std::pow(2.0, 10.0 * t - 10.0) * std::sin((t * 10.0 - 10.75) * c4);
    case Ease::OutElastic: return std::pow(2.0, -10.0 * t) * std::sin((t * 10.0 - 0.75) * c4) + 1.0;
    case Ease::InOutElastic:
      return t < 0.5 ? -(std::pow(2.0, 20.0 * t - 10.0) * std::sin((20.0 * t - 11.125) * c5)) / 2.0
                     : (std::pow(2.0, -20.0 * t + 10.0) * std::sin((20.0 * t - 11.125) * c5)) / 2.0 + 1.0;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1.0 + c3 * std::pow(t - 1.0, 3) + c1 * std::pow(t - 1.0, 2);
    case Ease::InOutBack:
      return t < 0.5 ? (std::pow(2.0 * t, 2) * ((c2 + 1.0) * 2.0 * t - c2)) / 2.0
                     : (std::pow(2.0 * t - 2.0, 2) * ((c2 + 1.0) * (t * 2.0 - 2.0) + c2) + 2.0) / 2.0;
    case Ease::InBounce: return 1.0 - OutBounce(1.0 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5 ? (1.0 - OutBounce(1.0 - 2.0 * t)) / 2.0 : (1.0 + OutBounce(2.0 * t - 1.0)) / 2.0;
  }
  // Reached only by a value outside the enum, which then moves linearly.
  return t;
}

constexpr std::array<std::string_view, 31> kNames = {
    "Linear",    "InSine",    "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",  "InOutCubic", "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",    "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic", "OutElastic", "InOutElastic", "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce", "InOutBounce"};
// Compares the last enum value with the array's declared size; it does not check the order of the
// names.
static_assert(static_cast<std::size_t>(Ease::InOutBounce) + 1 == kNames.size(), "a name per ease, in order");

}  // namespace

// NaN fails the t > 0 test and so yields 0.
float Evaluate(Ease ease, float t) {
  // The ends are exact for every curve, whatever rounding the formula would give there.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return static_cast<float>(Curve(ease, static_cast<double>(t)));
}

Ease EaseFromName(std::string_view name) {
  // The index found is the enum value: "InQuad" is at 4, as is Ease::InQuad.
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Ease>(i);
  throw OutOfRange("ease");
}

std::string_view EaseName(Ease ease) {
  // A negative value becomes a huge unsigned one, so the single upper bound check rejects it too.
  const auto i = static_cast<std::size_t>(ease);
  if (i >= kNames.size()) throw OutOfRange("ease");
  return kNames[i];
}

}  // namespace heist
