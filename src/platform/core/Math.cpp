/*
 * Builds rotations from angles in degrees and normalises vectors without dividing by a vanishing
 * length.
 */
#include "platform/core/Math.h"

#include <cmath>

namespace heist {

Quat YawDegrees(float degrees) { return glm::angleAxis(glm::radians(degrees), kUp); }

Quat EulerDegrees(Vec3 degrees) {
  const Quat x = glm::angleAxis(glm::radians(degrees.x), Vec3{1.0f, 0.0f, 0.0f});
  const Quat y = glm::angleAxis(glm::radians(degrees.y), Vec3{0.0f, 1.0f, 0.0f});
  const Quat z = glm::angleAxis(glm::radians(degrees.z), Vec3{0.0f, 0.0f, 1.0f});
  return y * x * z;  // z applied first, then x, then y
}

Vec3 NormalizedOrZero(Vec3 v) {
  const float len = glm::length(v);
  // A length that is tiny, infinite or NaN gives zero too, so no non-finite component comes out.
  if (!(len > 1e-20f) || !std::isfinite(len)) return Vec3{0.0f};
  return v / len;
}

}  // namespace heist
