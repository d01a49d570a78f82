// The procedural meshes: every shape fits its unit box, faces point outwards, and capsules keep
// round ends whatever their height.
#include <gtest/gtest.h>

#include <cmath>

#include "render/Meshes.h"

namespace heist {
namespace {

struct ShapeCase {
  MeshKind kind;
  float ratio;
  Vec3 half;  // the extents the mesh must reach and not pass
};

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshShapes, FitsItsBoxWithOutwardFaces) {
  const ShapeCase c = GetParam();
  const MeshData m = BuildMesh(c.kind, c.ratio);
  ASSERT_FALSE(m.vertices.empty());
  ASSERT_EQ(m.vertices.size() % 3, 0u);
  Vec3 lo{1e9f}, hi{-1e9f};
  for (std::size_t i = 0; i < m.vertices.size(); i += 3) {
    const Vec3 a = m.vertices[i].position, b = m.vertices[i + 1].position, d = m.vertices[i + 2].position;
    const Vec3 n = m.vertices[i].normal;
    EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    // Winding and normal agree: counter-clockwise seen from outside.
    EXPECT_GT(glm::dot(glm::cross(b - a, d - a), n), 0.0f);
    // Every shape is convex around its centre (the plane faces up), so faces look away from it.
    const Vec3 centre = (a + b + d) / 3.0f;
    if (c.kind == MeshKind::Plane) EXPECT_GT(n.y, 0.99f);
    else EXPECT_GT(glm::dot(n, centre), 0.0f) << "triangle " << i / 3;
    for (const Vec3& p : {a, b, d}) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(hi[axis], c.half[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(lo[axis], -c.half[axis], 1e-4f) << "axis " << axis;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MeshShapes,
    ::testing::Values(ShapeCase{MeshKind::Box, 1, {0.5f, 0.5f, 0.5f}}, ShapeCase{MeshKind::Cylinder, 1, {0.5f, 0.5f, 0.5f}},
                      ShapeCase{MeshKind::Sphere, 1, {0.5f, 0.5f, 0.5f}}, ShapeCase{MeshKind::Cone, 1, {0.5f, 0.5f, 0.5f}},
                      ShapeCase{MeshKind::Pyramid, 1, {0.5f, 0.5f, 0.5f}}, ShapeCase{MeshKind::Plane, 1, {0.5f, 0.0f, 0.5f}},
                      ShapeCase{MeshKind::Capsule, 1, {0.5f, 0.5f, 0.5f}}, ShapeCase{MeshKind::Capsule, 2.5f, {0.5f, 1.25f, 0.5f}}));

TEST(CapsuleRatio, IsHeightOverDiameterQuantisedAndNeverBelowOne) {
  struct Case {
    Vec3 size;
    float ratio;
  };
  const Case cases[] = {
      {{1.0f, 2.0f, 1.0f}, 2.0f},
      {{0.8f, 1.6f, 0.8f}, 2.0f},
      {{1.0f, 2.01f, 1.0f}, 2.0f},    // within a step: shares the mesh of 2
      {{1.0f, 0.5f, 1.0f}, 1.0f},     // shorter than wide draws as a ball
      {{0.0f, 1.0f, 0.0f}, 1.0f},     // no width: no division by it
      {{1.0f, 1e9f, 1.0f}, 64.0f},    // absurd heights are capped
      {{NAN, 1.0f, 1.0f}, 1.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(CapsuleRatio(c.size), c.ratio) << c.size.x << " x " << c.size.y;
}

}  // namespace
}  // namespace heist
