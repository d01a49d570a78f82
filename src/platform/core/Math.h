#pragma once
// Vector maths for game code: glm, under the names the game uses.
#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace heist {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};  // local +z is where an object faces
inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation about the y axis, in degrees (how the level is authored).
Quat YawDegrees(float degrees);
// Rotation from Euler angles in degrees, applied z, then x, then y (the usual authoring order).
Quat EulerDegrees(Vec3 degrees);
// Length-1 copy of v; the zero vector stays zero.
Vec3 NormalizedOrZero(Vec3 v);
// Clamped to 0..1; not a number (or infinite, as scene data may hold) counts as 0.
inline float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace heist
