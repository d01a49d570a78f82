/*
 * Builds each shape as a plain list of triangles, with no shared vertices, so every face keeps its
 * own normal. Flat shapes are spelled out as quads; round ones are a profile of (radius, y) points
 * that Revolve() turns about the y axis. All of it ends in Triangle(), which derives the normal
 * from the corner order, so that order decides both the lighting and which side counts as outside.
 */
#include "render/Meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace heist {
namespace {

constexpr int kSides = 12;  // around the y axis
constexpr int kRings = 8;   // pole to pole on a sphere

void Triangle(MeshData& m, Vec3 a, Vec3 b, Vec3 c) {
  Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  // This length is twice the triangle's area; dividing by zero would give a NaN normal.
  if (len <= 1e-9f) return;  // degenerate at a pole
  n /= len;
  m.vertices.push_back({a, n});
  m.vertices.push_back({b, n});
  m.vertices.push_back({c, n});
}

void Quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {  // a b c d counter-clockwise
  Triangle(m, a, b, c);
  Triangle(m, a, c, d);
}

Vec3 Around(float angle, float radius, float y) {
  return {std::sin(angle) * radius, y, std::cos(angle) * radius};
}

// Angle 0 is +z and a quarter turn, i = 3 of 12, is +x. i = kSides is the full turn that closes
// the last side.
float SideAngle(int i) { return 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSides; }

void BuildBox(MeshData& m) {
  const float h = 0.5f;
  Quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // +z
  Quad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});  // -z
  Quad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});      // +x
  Quad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // -x
  Quad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});      // +y
  Quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // -y
}

void BuildPlane(MeshData& m) {
  const float h = 0.5f;
  Quad(m, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h});
}

// A solid of revolution about y through the given (radius, y) profile, bottom to top.
void Revolve(MeshData& m, const std::vector<Vec2>& profile) {
  for (int i = 0; i < kSides; ++i) {
    const float a0 = SideAngle(i), a1 = SideAngle(i + 1);
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
      const Vec2 p = profile[k], q = profile[k + 1];
      // Where p or q lies on the axis two corners coincide, and Triangle() drops the empty half of
      // the quad. The profile must run bottom to top for the faces to point outward.
      Quad(m, Around(a0, p.x, p.y), Around(a1, p.x, p.y), Around(a1, q.x, q.y), Around(a0, q.x, q.y));
    }
  }
}

void BuildCylinder(MeshData& m) {
  // The points on the axis make the two end caps; without them the tube would be open.
  Revolve(m, {{0.0f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {0.0f, 0.5f}});
}

void BuildCone(MeshData& m) { Revolve(m, {{0.0f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.5f}}); }

void BuildPyramid(MeshData& m) {
  const float h = 0.5f;
  const Vec3 apex{0, h, 0};
  const Vec3 a{-h, -h, h}, b{h, -h, h}, c{h, -h, -h}, d{-h, -h, -h};
  Triangle(m, a, b, apex);
  Triangle(m, b, c, apex);
  Triangle(m, c, d, apex);
  Triangle(m, d, a, apex);
  // The base runs in reverse order so that it faces down.
  Quad(m, d, c, b, a);
}

// Sphere of radius 0.5 split at the equator, the halves `stretch` apart (0 for a ball).
void BuildRounded(MeshData& m, float stretch) {
  std::vector<Vec2> profile;
  const int half = kRings / 2;
  for (int k = 0; k <= kRings; ++k) {
    const float t = std::numbers::pi_v<float> * static_cast<float>(k) / kRings;  // 0 at the bottom
    const float y = -std::cos(t) * 0.5f + (k < half ? -stretch : k > half ? stretch : 0.0f);
    const float radius = (k == 0 || k == kRings) ? 0.0f : std::sin(t) * 0.5f;  // poles exactly closed
    profile.push_back({radius, y});
    // The equator is needed twice, at -stretch and +stretch, to make the straight wall. With
    // stretch 0.5 the wall runs from -0.5 to 0.5 and the poles sit at -1 and 1.
    if (k == half && stretch > 0) {
      profile.back().y = -stretch;
      profile.push_back({0.5f, stretch});
    }
  }
  Revolve(m, profile);
}

}  // namespace

float CapsuleRatio(Vec3 size) {
  // Written as negations so NaN also ends here; a size no taller than its diameter, taken from x,
  // is drawn as a ball.
  if (!(size.x > 0.0f) || !(size.y > size.x)) return 1.0f;
  const float ratio = std::min(size.y / size.x, 64.0f);
  // A size 0.5 wide and 1.8 high has ratio 3.6, which is 57.6 steps, rounded to 58: 3.625.
  return std::max(1.0f, std::round(ratio / kCapsuleRatioStep) * kCapsuleRatioStep);
}

MeshData BuildMesh(MeshKind kind, float ratio) {
  MeshData m;
  switch (kind) {
    case MeshKind::Box: BuildBox(m); break;
    case MeshKind::Plane: BuildPlane(m); break;
    case MeshKind::Cylinder: BuildCylinder(m); break;
    case MeshKind::Cone: BuildCone(m); break;
    case MeshKind::Pyramid: BuildPyramid(m); break;
    case MeshKind::Sphere: BuildRounded(m, 0.0f); break;
    // Each half moves by half the extra height: ratio 3 gives stretch 1 and ends at -1.5 and 1.5.
    case MeshKind::Capsule: BuildRounded(m, std::max(0.0f, ratio - 1.0f) * 0.5f); break;
  }
  return m;
}

}  // namespace heist
